/*
 * Translates SDL events into the engine's Input: keys, a list of touches and an acceleration. A
 * frame runs beginFrame(), then handle() for its events, then endEvents(), which reads the key
 * state those events left behind. Several sources can hold the same direction, so each keeps its
 * own flag and applyHeld() merges them. Fingers, the mouse and the held gas and brake keys share
 * one touch list and are told apart by their ids.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace rl {

// Ended touches stay listed for the frame they end in, so the game can see that phase. Run after
// the frame's events, this would erase the endings and turn new touches stationary before they
// were read.
void SdlInput::beginFrame(Input& input) {
    std::erase_if(input.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : input.touches) t.phase = TouchPhase::Stationary;
}

Touch* SdlInput::findTouch(Input& input, int id) {
    for (Touch& t : input.touches)
        if (t.id == id) return &t;
    return nullptr;
}

// Gives SDL's finger id a small touch id that lasts while the finger is down. Returns -1 for an
// unknown finger when `create` is false, for example one still moving after releaseAll() cleared
// the list; its events are ignored until it goes down anew.
int SdlInput::touchIdFor(std::int64_t sdlFinger, bool create) {
    for (const Finger& f : fingers_)
        if (f.sdlId == sdlFinger) return f.touchId;
    if (!create) return -1;
    const int id = nextTouchId_;
    // Ids run from 0 to 999 and then start at 0 again, which keeps them clear of the key touches
    // 1001 and 1002 too.
    nextTouchId_ = (nextTouchId_ + 1) % kMouseTouchId;  // never collides with the mouse
    fingers_.push_back({sdlFinger, id});
    return id;
}

void SdlInput::touchDown(Input& input, int id, Vec2 pos) {
    if (Touch* t = findTouch(input, id)) {
        // A finger that went up and down again within one frame: a new touch.
        t->position = pos;
        t->phase = TouchPhase::Began;
        return;
    }
    input.touches.push_back({id, pos, TouchPhase::Began});
}

void SdlInput::touchMove(Input& input, int id, Vec2 pos) {
    if (Touch* t = findTouch(input, id)) {
        t->position = pos;
        // A touch that began this frame keeps Began and only takes the new position, so the press
        // is not hidden by a move right after it.
        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
    }
}

void SdlInput::touchUp(Input& input, int id, Vec2 pos) {
    if (Touch* t = findTouch(input, id)) {
        t->position = pos;
        t->phase = TouchPhase::Ended;
    }
}

void SdlInput::handle(const SDL_Event& e, Input& input, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // Auto-repeat of a held key is dropped here, so a long press counts as one key-down.
            if (down && e.key.repeat) break;
            // Scancodes name physical positions, not letters: on an AZERTY keyboard the A and W
            // cases are the keys labelled Q and Z.
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_LEFT: leftHeld_[0] = down; break;
                case SDL_SCANCODE_A: leftHeld_[1] = down; break;
                case SDL_SCANCODE_RIGHT: rightHeld_[0] = down; break;
                case SDL_SCANCODE_D: rightHeld_[1] = down; break;
                case SDL_SCANCODE_UP: upHeld_[0] = down; break;
                case SDL_SCANCODE_W: upHeld_[1] = down; break;
                case SDL_SCANCODE_DOWN: downHeld_[0] = down; break;
                case SDL_SCANCODE_S: downHeld_[1] = down; break;
                case SDL_SCANCODE_H: input.setKey(Key::Headlights, down); break;
                case SDL_SCANCODE_ESCAPE:
                case SDL_SCANCODE_AC_BACK: input.setKey(Key::Back, down); break;
                case SDL_SCANCODE_F9: input.setKey(Key::Screenshot, down); break;
                default: break;
            }
            if (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)
                input.setKey(Key::Confirm, down);
            applyHeld(input);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                // SDL's "added" event carries a device index but its "removed" event an instance
                // id, so the instance id is stored now for the lookup at removal.
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                controllers_.emplace_back(c, id);
                log::info("Game controller connected: {}", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
                if (it->second == e.cdevice.which) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->first));
                    controllers_.erase(it);
                    break;
                }
            // Stick, d-pad and trigger state is shared by all controllers, so it is cleared once
            // the last one has gone.
            if (controllers_.empty()) {
                // Unplugged mid-press: let go of what it held.
                stickX_ = 0.0f;
                for (bool& b : padHeld_) b = false;
                triggerHeld_[0] = triggerHeld_[1] = false;
                input.setKey(Key::Confirm, false);
                input.setKey(Key::Back, false);
                input.setKey(Key::Pause, false);
                input.setKey(Key::Headlights, false);
                // Merges again instead of clearing the directions, so one still held on the
                // keyboard stays down.
                applyHeld(input);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            controllerButton(input, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // SDL axes reach from -32768 to 32767, so full left comes out just below -1 and needs
            // the clamp. The trigger threshold of 0.3 is a raw value of about 9830.
            const float v = static_cast<float>(e.caxis.value) / 32767.0f;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    stickX_ = std::abs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: triggerHeld_[0] = v >= kTriggerHeld; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: triggerHeld_[1] = v >= kTriggerHeld; break;
                default: break;
            }
            applyHeld(input);
            break;
        }
        case SDL_FINGERDOWN:
            // SDL gives finger positions as 0..1 from the top-left corner, so y is flipped. In an
            // 800 x 600 window, (0.25, 0.1) becomes (200, 540).
            touchDown(input, touchIdFor(e.tfinger.fingerId, true), {e.tfinger.x * w, (1.0f - e.tfinger.y) * h});
            break;
        case SDL_FINGERMOTION:
            if (const int id = touchIdFor(e.tfinger.fingerId, false); id >= 0)
                touchMove(input, id, {e.tfinger.x * w, (1.0f - e.tfinger.y) * h});
            break;
        case SDL_FINGERUP:
            if (const int id = touchIdFor(e.tfinger.fingerId, false); id >= 0) {
                touchUp(input, id, {e.tfinger.x * w, (1.0f - e.tfinger.y) * h});
                // The finger's id mapping goes at once, while its touch stays in the input as
                // Ended until the next beginFrame().
                std::erase_if(fingers_, [&](const Finger& f) { return f.sdlId == e.tfinger.fingerId; });
            }
            break;
        // Mouse events that SDL makes up from fingers are skipped: the finger already counts.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                touchDown(input, kMouseTouchId, {static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
                touchMove(input, kMouseTouchId, {static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            // Requiring mouseDown_ ignores a release whose press was already let go by
            // releaseAll().
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                touchUp(input, kMouseTouchId, {static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
            }
            break;
        default: break;
    }
}

// Controllers must be closed while SDL's game controller subsystem is still running, so this
// object has to go before that shuts down.
SdlInput::~SdlInput() {
    for (auto& [c, id] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

// The d-pad goes through padHeld_ and the merge, because other sources hold the same directions.
// The other buttons set their keys directly.
void SdlInput::controllerButton(Input& input, int button, bool down) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            input.setKey(Key::Confirm, down);
            input.setKey(Key::Headlights, down);
            break;
        case SDL_CONTROLLER_BUTTON_B: input.setKey(Key::Back, down); break;
        case SDL_CONTROLLER_BUTTON_START: input.setKey(Key::Pause, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: padHeld_[0] = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: padHeld_[1] = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: padHeld_[2] = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: padHeld_[3] = down; break;
        default: break;
    }
    applyHeld(input);
}

// A direction is held while at least one of its sources is: letting go of A with the left arrow
// still down keeps Key::Left. Needed after every change to a held flag.
void SdlInput::applyHeld(Input& input) {
    input.setKey(Key::Left, leftHeld_[0] || leftHeld_[1] || padHeld_[0]);
    input.setKey(Key::Right, rightHeld_[0] || rightHeld_[1] || padHeld_[1]);
    input.setKey(Key::Up, upHeld_[0] || upHeld_[1] || padHeld_[2] || triggerHeld_[0]);
    input.setKey(Key::Down, downHeld_[0] || downHeld_[1] || padHeld_[3] || triggerHeld_[1]);
}

// Called each frame, but acts only on a change: it starts a touch when the key is held and none
// exists, and ends it when the key is up. `pos` matters only at the start.
void SdlInput::keyTouch(Input& input, int id, bool held, Vec2 pos) {
    Touch* t = findTouch(input, id);
    if (held && !t) input.touches.push_back({id, pos, TouchPhase::Began, true});
    if (!held && t) t->phase = TouchPhase::Ended;
}

void SdlInput::endEvents(Input& input, Vec3 sensor, float dt, int width, int height, bool sensorPresent) {
    tilt_.step(input.keyHeld(Key::Left), input.keyHeld(Key::Right), dt);
    // The keyboard or a controller's stick steers; without an accelerometer the tilt a driver set
    // (the autopilot) is left as it is in between.
    const bool tilting = tilt_.active() || stickX_ != 0.0f;
    // wasTilting_ lets this run for one frame after the steering stops, so the last lean is
    // replaced by the sensor value instead of staying in place.
    if (sensorPresent || tilting || wasTilting_) input.acceleration = sensor;
    // The stick comes after the keyboard and replaces its value: at half travel it gives 0.5 *
    // 0.22 = 0.11 g.
    if (tilt_.active()) input.acceleration.x = tilt_.value();
    // The stick steers like tilting the device, as far as the keyboard's full tilt.
    if (stickX_ != 0.0f) input.acceleration.x = stickX_ * KeyboardTilt::kFullTilt;
    wasTilting_ = tilting;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // On a 1000 x 500 screen the gas touch lands at (560, 20) and the brake touch at (440, 20).
    // Switching keyTouchZones off during a press ends the touch, as `held` turns false.
    keyTouch(input, kGasKeyTouchId, keyTouchZones && input.keyHeld(Key::Up), {w * kGasKeyTouchX, h * kKeyTouchY});
    keyTouch(input, kBrakeKeyTouchId, keyTouchZones && input.keyHeld(Key::Down), {w * kBrakeKeyTouchX, h * kKeyTouchY});
}

void SdlInput::releaseAll(Input& input) {
    input.releaseAll();
    tilt_.reset();
    wasTilting_ = true;  // level on the next frame
    // Without this the next applyHeld() would press the released directions again from the old
    // flags.
    for (bool* b : {leftHeld_, rightHeld_, upHeld_, downHeld_}) b[0] = b[1] = false;
    fingers_.clear();
    mouseDown_ = false;
}

}  // namespace rl
