#pragma once
#include <bitset>
#include <vector>

#include "platform/Math.h"

namespace rl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen; position in pixels from the bottom-left corner.
struct Touch {
    int id = 0;
    Vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
    /// Held by a key (the keyboard's gas and brake zones), not a finger: menus driven by keys
    /// leave it alone.
    bool fromKey = false;
};

/// Keys the game asks about. Back is the device's back key (Esc on a keyboard, B on a game
/// controller); Confirm presses the focused button of a menu (Enter, A); Pause is a controller's
/// Start.
enum class Key { Back, Screenshot, Left, Right, Up, Down, Headlights, Confirm, Pause, Count };

/// The input model of one frame. Backends (headless script, SDL devices) fill it before the frame.
class Input {
public:
    /// Device acceleration in g; x is the sideways tilt in landscape.
    Vec3 acceleration{0.0f};
    std::vector<Touch> touches;

    bool keyHeld(Key k) const { return held_[static_cast<std::size_t>(k)]; }
    /// True only in the frame in which the key went down.
    bool keyDown(Key k) const { return down_[static_cast<std::size_t>(k)]; }

    void setKey(Key k, bool isHeld) {
        const auto i = static_cast<std::size_t>(k);
        if (isHeld && !held_[i]) down_[i] = true;
        held_[i] = isHeld;
    }
    /// Called by the engine after each frame: key-down edges last one frame.
    void endFrame() { down_.reset(); }
    /// Lets go of every key and touch (the window lost focus).
    void releaseAll() {
        held_.reset();
        down_.reset();
        touches.clear();
    }

private:
    std::bitset<static_cast<std::size_t>(Key::Count)> held_;
    std::bitset<static_cast<std::size_t>(Key::Count)> down_;
};

/// Screen size in pixels and density in dots per inch (0 when unknown).
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 0.0f;
};

}  // namespace rl
