#pragma once
#include <optional>

union SDL_Event;

namespace rl {

/// Decides from window and application events when the game goes to the background and when it
/// comes back: it is paused while the window has no keyboard focus, is minimised or hidden, or
/// the system has sent the application to the background. Each change is reported once.
class PauseTracker {
public:
    /// The change this event makes: true = pause now, false = resume now; nothing when none.
    std::optional<bool> onEvent(const SDL_Event& e);
    /// The browser's page was hidden or shown again: the application's background for a web page.
    std::optional<bool> onPageHidden(bool hidden) {
        background_ = hidden;
        return update();
    }
    bool paused() const { return paused_; }

private:
    std::optional<bool> update();
    bool focused_ = true;
    bool minimized_ = false;
    bool hidden_ = false;
    bool background_ = false;
    bool paused_ = false;
};

}  // namespace rl
