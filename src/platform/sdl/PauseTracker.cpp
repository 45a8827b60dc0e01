/*
 * Folds SDL window and application events into four independent flags, any of which is enough to
 * pause. Each event handled changes one flag and goes through update(), which compares the
 * combined state with the last one reported. A window that is both minimised and unfocused
 * therefore resumes only after both conditions have cleared.
 */
#include "platform/sdl/PauseTracker.h"

#include <SDL.h>

namespace rl {

std::optional<bool> PauseTracker::update() {
    const bool now = !focused_ || minimized_ || hidden_ || background_;
    // Losing focus and then being minimised gives true for the first event and nothing for the
    // second.
    if (now == paused_) return std::nullopt;
    paused_ = now;
    return now;
}

std::optional<bool> PauseTracker::onEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: background_ = true; return update();
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: background_ = false; return update();
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; return update();
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; return update();
                case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; return update();
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; return update();
                case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; return update();
                case SDL_WINDOWEVENT_SHOWN: hidden_ = false; return update();
                default: return std::nullopt;
            }
        default: return std::nullopt;
    }
}

}  // namespace rl
