// Game controller events as the input backend turns them into the engine's input.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Input.h"
#include "platform/sdl/KeyboardTilt.h"
#include "platform/sdl/SdlInput.h"
#include "window/WindowFixture.h"

namespace rl {
namespace {

// Feeds SDL controller events to the input backend and checks the keys, tilt and touches that come
// out. The first two tests hand made-up events straight to SdlInput::handle, and run endEvents
// before they read the acceleration or the touches. The last test attaches one of SDL's virtual
// controllers to a running race and changes its state, so there the loop's own frames must pick up
// the arrival, the axes, the button and the removal.
SDL_Event button(Uint8 b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = b;
    return e;
}

SDL_Event axis(Uint8 a, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = a;
    e.caxis.value = v;
    return e;
}

TEST(ControllerInput, ButtonsAreTheGamesKeys) {
    struct Case {
        Uint8 button;
        Key key;
    };
    // Button A has two rows because one press sets both Confirm and Headlights, and a row checks
    // one key.
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, Key::Confirm},      {SDL_CONTROLLER_BUTTON_A, Key::Headlights},
                          {SDL_CONTROLLER_BUTTON_B, Key::Back},         {SDL_CONTROLLER_BUTTON_START, Key::Pause},
                          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
                          {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // A new backend and input for each row, so that a key left down by one row cannot make the
        // next one pass.
        SdlInput sdl;
        Input in;
        sdl.handle(button(c.button, true), in, 1280, 720);
        EXPECT_TRUE(in.keyDown(c.key));
        EXPECT_TRUE(in.keyHeld(c.key));
        sdl.handle(button(c.button, false), in, 1280, 720);
        EXPECT_FALSE(in.keyHeld(c.key));
    }
}

TEST(ControllerInput, TheStickTiltsAndTheTriggersHoldGasAndBrake) {
    SdlInput sdl;
    Input in;
    sdl.handle(axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), in, 1280, 720);
    sdl.endEvents(in, Vec3(0.0f), 1.0f / 60.0f, 1280, 720);
    EXPECT_FLOAT_EQ(in.acceleration.x, KeyboardTilt::kFullTilt);
    // Half of the negative range: -16384 / 32768 = -0.5, so half the full tilt to the left is
    // expected. The tolerance also admits a division by 32767.
    sdl.handle(axis(SDL_CONTROLLER_AXIS_LEFTX, -16384), in, 1280, 720);
    sdl.endEvents(in, Vec3(0.0f), 1.0f / 60.0f, 1280, 720);
    EXPECT_NEAR(in.acceleration.x, -0.5f * KeyboardTilt::kFullTilt, 1e-3f);
    sdl.handle(axis(SDL_CONTROLLER_AXIS_LEFTX, 3000), in, 1280, 720);  // inside the dead zone
    // The sensor reads 0.05 here rather than 0, so that its tilt can be told from a stick that
    // reports zero.
    sdl.endEvents(in, Vec3(0.05f, 0, 0), 1.0f / 60.0f, 1280, 720);
    EXPECT_FLOAT_EQ(in.acceleration.x, 0.05f) << "a centred stick leaves the sensor's tilt";

    sdl.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000), in, 1280, 720);
    sdl.endEvents(in, Vec3(0.0f), 1.0f / 60.0f, 1280, 720);
    EXPECT_TRUE(in.keyHeld(Key::Up));
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0].id, SdlInput::kGasKeyTouchId);
    sdl.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), in, 1280, 720);
    sdl.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), in, 1280, 720);
    // No endEvents comes before these two checks: handle alone moves the held keys when a
    // trigger's value arrives.
    EXPECT_FALSE(in.keyHeld(Key::Up));
    EXPECT_TRUE(in.keyHeld(Key::Down));
}

class ControllerPlug : public rltest::WindowFixture {};

TEST_F(ControllerPlug, AControllerPluggedInDuringARaceDrivesAndUnpluggingLetsGo) {
    // SDL's virtual controller goes through the same hot-plug events and mapping as a real one.
    openRace(Level::SUBURB);
    skipDrawing();
    frames(2);
    // The counts below are absolute, so a real controller on the test machine stops the test here.
    ASSERT_EQ(loop_->input().controllers(), 0);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    frames(2);
    ASSERT_EQ(loop_->input().controllers(), 1);
    // SDL counts the openings of a joystick, so this handle, needed to set the virtual state, can
    // be closed later without closing another holder's.
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    frames(2);
    const Input& in = engine_->input();
    EXPECT_FLOAT_EQ(in.acceleration.x, -KeyboardTilt::kFullTilt);
    EXPECT_TRUE(in.keyHeld(Key::Up)) << "the right trigger holds the gas";
    EXPECT_TRUE(in.keyHeld(Key::Headlights));

    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    frames(2);
    EXPECT_EQ(loop_->input().controllers(), 0);
    EXPECT_FALSE(in.keyHeld(Key::Up));
    EXPECT_FALSE(in.keyHeld(Key::Headlights));
    EXPECT_FLOAT_EQ(in.acceleration.x, 0.0f) << "the stick no longer steers";
}

}  // namespace
}  // namespace rl
