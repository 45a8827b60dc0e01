#include "platform/sdl/FramePacer.h"

#include <SDL.h>

#include <chrono>
#include <thread>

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
    if (!started_) {
        started_ = true;
        frameStart_ = now();
        return slotSeconds(fps);
    }
#ifdef __EMSCRIPTEN__
    // The page's animation frames set the pace in the browser; waiting would only freeze the page.
    (void)fps;
#else
    // Sleeps in the finest steps the system offers; a wake-up a little early sleeps again.
    for (double left = remaining(now() - frameStart_, fps); left > 0.0; left = remaining(now() - frameStart_, fps))
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
#endif
    const double t = now();
    const double frameTime = t - frameStart_;
    frameStart_ = t;
    return frameTime;
}

}  // namespace rl
