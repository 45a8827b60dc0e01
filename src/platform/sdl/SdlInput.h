#pragma once
#include <cstdint>
#include <vector>

#include "platform/Input.h"
#include "platform/sdl/KeyboardTilt.h"

union SDL_Event;

namespace rl {

/// Turns SDL's keyboard, mouse and finger events into the engine's input model:
///  - fingers become touches (several at once), the mouse's left button one more touch;
///  - Left/Right and A/D hold Key::Left/Right and lean a virtual tilt (KeyboardTilt) that
///    replaces the sensor's sideways reading while the keyboard steers;
///  - Up/W hold Key::Up (gas), Down/S Key::Down (brake), H Key::Headlights (high beam and horn),
///    Esc and the device's back key Key::Back, F9 Key::Screenshot.
/// While `keyTouchZones` is set, Up and Down also hold a touch low in the gas zone (right of the
/// middle) or the brake zone (left of it), so tilt steering's touch-zone gas and brake answer
/// the keyboard too.
/// Game controllers (SDL's game controller API, plugged in and out at any time): the left stick
/// leans the tilt as far as the keyboard's full tilt, the right and left triggers hold the gas
/// and the brake (as Up and Down do), A flashes the headlights and presses the focused menu
/// button, B is the back key, Start is Key::Pause, the d-pad moves like the arrow keys.
/// Enter presses the focused menu button (Key::Confirm).
/// Touch positions are pixels from the bottom-left corner of the window.
class SdlInput {
public:
    /// Touch id of the mouse.
    static constexpr int kMouseTouchId = 1000;
    /// Touch ids of the touches the Up and Down keys hold.
    static constexpr int kGasKeyTouchId = 1001;
    static constexpr int kBrakeKeyTouchId = 1002;
    /// Where those touches are, as parts of the screen's width and height: close to the middle
    /// of the bottom edge, away from the corners where on-screen buttons sit.
    static constexpr float kGasKeyTouchX = 0.56f;
    static constexpr float kBrakeKeyTouchX = 0.44f;
    static constexpr float kKeyTouchY = 0.04f;

    /// Whether Up and Down hold touches in the gas and brake zones (see above).
    bool keyTouchZones = true;
    /// Stick travel (0..1) below which the stick counts as centred.
    static constexpr float kStickDeadZone = 0.15f;
    /// Trigger travel (0..1) from which a trigger holds the gas or brake.
    static constexpr float kTriggerHeld = 0.3f;

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    /// Game controllers open now.
    int controllers() const { return static_cast<int>(controllers_.size()); }

    /// Starts a frame: touches that ended last frame are dropped, the others become stationary.
    void beginFrame(Input& input);
    /// Applies one event; `width` and `height` are the window size in pixels.
    void handle(const SDL_Event& e, Input& input, int width, int height);
    /// Ends the frame's events: moves the keyboard tilt by `dt` real seconds, writes the
    /// acceleration (keyboard tilt while it steers, else `sensor`) and the key-held touches for a
    /// screen of `width` x `height` pixels. Without a `sensorPresent`, the acceleration is written
    /// only while the keyboard tilts and once when it is level again: in between it is whatever the
    /// game's own drivers (the autopilot) set, as in a headless run.
    void endEvents(Input& input, Vec3 sensor, float dt, int width, int height, bool sensorPresent = true);
    /// Lets go of every key and touch and levels the tilt (the window lost focus).
    void releaseAll(Input& input);

    /// Keyboard tilt in use (for tests and the overlay).
    const KeyboardTilt& keyboardTilt() const { return tilt_; }

private:
    struct Finger {
        std::int64_t sdlId;
        int touchId;
    };
    Touch* findTouch(Input& input, int id);
    int touchIdFor(std::int64_t sdlFinger, bool create);
    void touchDown(Input& input, int id, Vec2 pos);
    void touchMove(Input& input, int id, Vec2 pos);
    void touchUp(Input& input, int id, Vec2 pos);
    void keyTouch(Input& input, int id, bool held, Vec2 pos);

    void controllerButton(Input& input, int button, bool down);
    void applyHeld(Input& input);

    KeyboardTilt tilt_;
    /// The keyboard or the stick tilted in the last frame (or no frame has ended yet).
    bool wasTilting_ = true;
    /// Open controllers (SDL_GameController*) and their instance ids.
    std::vector<std::pair<void*, std::int32_t>> controllers_;
    float stickX_ = 0.0f;
    bool padHeld_[4] = {false, false, false, false};  // left, right, up, down of the d-pad
    bool triggerHeld_[2] = {false, false};            // gas, brake
    bool leftHeld_[2] = {false, false};               // arrow, letter
    bool rightHeld_[2] = {false, false};
    bool upHeld_[2] = {false, false};
    bool downHeld_[2] = {false, false};
    std::vector<Finger> fingers_;
    int nextTouchId_ = 0;
    bool mouseDown_ = false;
};

}  // namespace rl
