#include "platform/sdl/FramePacer.h"

#include <SDL.h>

namespace rl {

FramePacer::FramePacer() : frameStart_(now()) {}

double FramePacer::now() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

double FramePacer::slotSeconds(int fps) { return 1.0 / static_cast<double>(fps > 0 ? fps : kDefaultFrameRate); }

double FramePacer::remaining(double elapsed, int fps) {
    const double left = slotSeconds(fps) - elapsed;
    return left > 0.0 ? left : 0.0;
}

double FramePacer::sinceFrameStart() const { return now() - frameStart_; }

double FramePacer::waitAndStartFrame(int fps) {
#ifdef __EMSCRIPTEN__
    // The page's animation frames set the pace in the browser; waiting would only freeze the page.
    (void)fps;
#else
    double left = remaining(now() - frameStart_, fps);
    if (left > kSpinMargin) SDL_Delay(static_cast<Uint32>((left - kSpinMargin) * 1000.0));
    while (remaining(now() - frameStart_, fps) > 0.0) {
    }
#endif
    const double t = now();
    const double frameTime = t - frameStart_;
    frameStart_ = t;
    return frameTime;
}

}  // namespace rl
