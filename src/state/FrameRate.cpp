/*
 * Averages the per-frame rate over an interval of game time, writes it to the label and starts the
 * next interval from zero.
 */
#include "state/FrameRate.h"

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/UiLabel.h"

namespace rl {

void FrameRate::start() {
    fpsText = gameObject().getComponent<UiLabel>();
    timeleft = updateInterval;
}

void FrameRate::update(float dt) {
    const float frameTime = dt;  // scaled: time scale / frame time is the real frame rate
    if (frameTime <= 0.0f) return;
    timeleft -= frameTime;
    // At time scale 0.5 and 60 real frames a second, dt is 1/120, and 0.5 / (1/120) gives 60.
    accum += time().timeScale() / frameTime;
    ++frames;
    if (timeleft > 0.0f) return;
    if (fpsText) fpsText->setText(fmt::format("{:.1f} fps", accum / static_cast<float>(frames)));
    accum = 0.0f;
    frames = 0;
    timeleft = updateInterval;
}

}  // namespace rl
