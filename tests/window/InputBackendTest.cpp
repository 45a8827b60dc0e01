// The window backend's input pieces, fed with hand-made SDL events (no window needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <optional>

#include "platform/Engine.h"
#include "platform/ParticleSystem.h"
#include "platform/gl/ParticleSimulator.h"
#include "platform/sdl/Accelerometer.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/KeyboardTilt.h"
#include "platform/sdl/PauseTracker.h"
#include "platform/sdl/SdlInput.h"

namespace {

// Checks the parts of the input backend one by one, from SDL events or plain numbers to the state
// the game reads, and then the particle simulator. The small helpers build zeroed SDL events with
// just the fields a test needs. SdlInputTest passes them through a whole frame in the loop's
// order, and its Input and SdlInput keep their state from one frame to the next, so the steps
// within a test depend on those before them. The particle tests step a simulator by hand with
// fixed time steps and look at its live counts or its collected sprites.
SDL_Event key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Finger positions are fractions of this size, and y is turned over on the way: a finger at (0.25,
// 0.75) becomes a touch at (320, 180), because (1 - 0.75) * 720 = 180.
constexpr int kW = 1280, kH = 720;

TEST(KeyboardTilt, RampsOutSlowlyAndReturnsToLevel) {
    struct Step {
        bool left, right;
        float dt, expect;
    };
    const float full = rl::KeyboardTilt::kFullTilt;
    const float ramp = rl::KeyboardTilt::kRampRate, ret = rl::KeyboardTilt::kReturnRate;
    // One tilt goes through these rows in order, so a row's expected value starts from where the
    // row before ended. The third starts at full tilt, for instance, and the fifth at level. A new
    // row in the middle changes what the later ones must expect.
    const Step steps[] = {
        {false, true, 0.1f, ramp * 0.1f},                  // leaning right
        {false, true, 1.0f, full},                         // held: stops at full tilt
        {true, true, 0.05f, full - ret * 0.05f},           // both held: back towards level
        {false, false, 1.0f, 0.0f},                        // released: level, not past it
        {true, false, 0.1f, -ramp * 0.1f},                 // leaning left
        {false, true, 0.02f, -ramp * 0.1f + ret * 0.02f},  // switching sides returns fast first
    };
    rl::KeyboardTilt t;
    for (const Step& s : steps) {
        t.step(s.left, s.right, s.dt);
        EXPECT_NEAR(t.value(), s.expect, 1e-5);
    }
    // The last row left the right side held, so the tilt is still active until reset clears it
    // together with the value.
    EXPECT_TRUE(t.active());
    t.reset();
    EXPECT_FALSE(t.active());
    EXPECT_EQ(t.value(), 0.0f);
}

TEST(KeyboardTilt, FullTiltSteersAtFullLockWithTiltSensitivity) {
    // Tilt steering multiplies the sideways tilt by 6 and limits it to 1.
    EXPECT_GE(rl::KeyboardTilt::kFullTilt * 6.0f, 1.0f);
}

TEST(Accelerometer, ReadingsTurnIntoTheGamesLandscapeConvention) {
    // SDL gives readings in metres per second squared, while the game's vectors are in units of g
    // with the opposite sign: (0, 0, g) for a device lying face up becomes (0, 0, -1).
    const float g = SDL_STANDARD_GRAVITY;
    struct Case {
        rl::Vec3 sdl;
        rl::ScreenTurn turn;
        rl::Vec3 game;
    };
    // In the last two rows the same reading of -0.2 g along the device's y gives a game x of -0.2
    // in one landscape and 0.2 in the other. A wrong sign for either turn would swap left and
    // right there.
    const Case cases[] = {
        {{0, 0, g}, rl::ScreenTurn::Landscape, {0, 0, -1}},  // flat, face up
        {{0, g, 0}, rl::ScreenTurn::Portrait, {0, -1, 0}},   // upright in portrait
        // Landscape with the device's right side up: its top points to the screen's left. Lifting
        // the screen's right edge (dipping its left) turns the upward push towards the device's -y.
        {{0, -g * 0.2f, g}, rl::ScreenTurn::Landscape, {-0.2f, 0, -1}},
        {{0, -g * 0.2f, g}, rl::ScreenTurn::LandscapeFlipped, {0.2f, 0, -1}},
    };
    for (const Case& c : cases) {
        const rl::Vec3 v = rl::Accelerometer::toGame(c.sdl, c.turn);
        EXPECT_NEAR(v.x, c.game.x, 1e-5);
        EXPECT_NEAR(v.y, c.game.y, 1e-5);
        EXPECT_NEAR(v.z, c.game.z, 1e-5);
    }
}

TEST(PauseTracker, ReportsEachChangeOnceWhateverTheOrderOfNotices) {
    // The tracker keeps its state through the whole sequence, so the order of the calls matters.
    // Its answer has three values: true for a new pause, false for a resume, and nullopt when
    // nothing changed. Losing focus and being minimised are separate reasons to pause, and the
    // resume comes only when both are gone.
    rl::PauseTracker p;
    EXPECT_EQ(p.onEvent(window(SDL_WINDOWEVENT_FOCUS_LOST)), std::optional<bool>(true));
    EXPECT_EQ(p.onEvent(window(SDL_WINDOWEVENT_MINIMIZED)), std::nullopt) << "already paused";
    EXPECT_EQ(p.onEvent(window(SDL_WINDOWEVENT_FOCUS_GAINED)), std::nullopt) << "still minimised";
    EXPECT_EQ(p.onEvent(window(SDL_WINDOWEVENT_RESTORED)), std::optional<bool>(false));
    // These two are application events and not window events, so the window() helper cannot make
    // them.
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    EXPECT_EQ(p.onEvent(bg), std::optional<bool>(true));
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    EXPECT_EQ(p.onEvent(bg), std::optional<bool>(false));
    EXPECT_EQ(p.onEvent(window(SDL_WINDOWEVENT_MOVED)), std::nullopt);
}

TEST(FramePacer, WaitsOnlyForWhatIsLeftOfTheSlot) {
    // A slot at 60 frames a second is about 16.67 ms, so after 4 ms of work about 12.67 ms are
    // left to wait.
    EXPECT_NEAR(rl::FramePacer::remaining(0.004, 60), 1.0 / 60 - 0.004, 1e-12);
    // 30 ms of work is longer than the 16.67 ms slot. The wait stops at zero and does not go
    // negative, so the lost time is not carried into a later frame.
    EXPECT_EQ(rl::FramePacer::remaining(0.030, 60), 0.0) << "an overrun frame is not made up";
    // A rate of zero or below falls back to the default rate, which also keeps the slot length
    // from being a division by zero.
    EXPECT_NEAR(rl::FramePacer::slotSeconds(0), 1.0 / rl::FramePacer::kDefaultFrameRate, 1e-12);
    EXPECT_NEAR(rl::FramePacer::slotSeconds(-1), 1.0 / rl::FramePacer::kDefaultFrameRate, 1e-12);
    EXPECT_NEAR(rl::FramePacer::slotSeconds(30), 1.0 / 30, 1e-12);
}

TEST(FramePacer, TheFirstFrameStartsAtOnceAndTheNextWaitsForItsSlot) {
    // The window opens with the first frame's work ahead of it: waiting out a slot there only
    // delays the first picture.
    rl::FramePacer p;
    // The result is the time step to simulate. With no earlier frame to measure from it is exactly
    // one slot, which is why the comparison can be exact.
    EXPECT_EQ(p.waitAndStartFrame(60), rl::FramePacer::slotSeconds(60)) << "the first frame simulates one slot";
#ifndef __EMSCRIPTEN__  // the page's animation frames set the pace there
    // This call really waits, and the step it returns is the time since the first frame began. It
    // can come out longer than a slot on a busy machine, so only the lower limit is checked.
    EXPECT_GE(p.waitAndStartFrame(60), rl::FramePacer::slotSeconds(60)) << "the second frame keeps the pace";
#endif
}

// Holds one Input and one SdlInput for a test. GoogleTest builds a new fixture for each test, so
// keys, touches and tilt carry over between the frames of a test but not into the next test.
class SdlInputTest : public ::testing::Test {
protected:
    // endFrame runs first, on behalf of the frame before, so that one-frame states such as keyDown
    // can still be read after this method returns. The fixed reading (0, 0, -1) is a level device,
    // and `sensor` set to false tells the backend that there is no accelerometer to read it from.
    void frame(std::initializer_list<SDL_Event> events, float dt = 1.0f / 60.0f, bool sensor = true) {
        in.endFrame();
        sdl.beginFrame(in);
        for (const SDL_Event& e : events) sdl.handle(e, in, kW, kH);
        sdl.endEvents(in, {0, 0, -1}, dt, kW, kH, sensor);
    }
    // Finds a touch by place, within half a pixel on both axes, so a test need not know its id or
    // its index. The pointer leads into in.touches, so it must be used before the next frame
    // changes that list. With no touch there the result is null.
    const rl::Touch* touchAt(rl::Vec2 p) const {
        for (const rl::Touch& t : in.touches)
            if (std::abs(t.position.x - p.x) < 0.5f && std::abs(t.position.y - p.y) < 0.5f) return &t;
        return nullptr;
    }
    rl::Input in;
    rl::SdlInput sdl;
};

TEST_F(SdlInputTest, KeysMapToTheGamesKeys) {
    struct Case {
        SDL_Scancode code;
        rl::Key key;
    };
    const Case cases[] = {{SDL_SCANCODE_LEFT, rl::Key::Left},    {SDL_SCANCODE_A, rl::Key::Left},
                          {SDL_SCANCODE_RIGHT, rl::Key::Right},  {SDL_SCANCODE_D, rl::Key::Right},
                          {SDL_SCANCODE_UP, rl::Key::Up},        {SDL_SCANCODE_DOWN, rl::Key::Down},
                          {SDL_SCANCODE_H, rl::Key::Headlights}, {SDL_SCANCODE_ESCAPE, rl::Key::Back},
                          {SDL_SCANCODE_AC_BACK, rl::Key::Back}, {SDL_SCANCODE_F9, rl::Key::Screenshot}};
    // The rows share one backend, so each lets its key go at the end. Otherwise the left arrow
    // would still hold Key::Left when the row for A begins.
    for (const Case& c : cases) {
        frame({key(c.code, true)});
        EXPECT_TRUE(in.keyDown(c.key)) << SDL_GetScancodeName(c.code);
        EXPECT_TRUE(in.keyHeld(c.key));
        frame({key(c.code, true, true)});  // auto-repeat is no new press
        EXPECT_FALSE(in.keyDown(c.key)) << SDL_GetScancodeName(c.code);
        frame({key(c.code, false)});
        EXPECT_FALSE(in.keyHeld(c.key)) << SDL_GetScancodeName(c.code);
    }
}

TEST_F(SdlInputTest, ArrowAndLetterSteerTogetherUntilBothAreUp) {
    // Two keys hold the same game key here. Letting one go must not release it, so a plain flag
    // per game key, cleared at the first key-up, would fail the next check.
    frame({key(SDL_SCANCODE_LEFT, true), key(SDL_SCANCODE_A, true)});
    frame({key(SDL_SCANCODE_LEFT, false)});
    EXPECT_TRUE(in.keyHeld(rl::Key::Left)) << "A is still down";
    EXPECT_LT(in.acceleration.x, 0.0f);
    frame({key(SDL_SCANCODE_A, false)});
    EXPECT_FALSE(in.keyHeld(rl::Key::Left));
}

TEST_F(SdlInputTest, WithoutASensorTheTiltADriverSetsStaysUntilTheKeyboardSteers) {
    frame({}, 1.0f / 60.0f, false);
    EXPECT_EQ(in.acceleration.z, -1.0f) << "level at the start";
    // Written straight into the input, past the backend. Without a sensor the next frame must
    // leave it alone instead of putting the level reading back.
    in.acceleration.x = 0.4f;  // the autopilot leans right during the frame
    frame({}, 1.0f / 60.0f, false);
    EXPECT_EQ(in.acceleration.x, 0.4f);
    frame({key(SDL_SCANCODE_LEFT, true)}, 1.0f / 60.0f, false);
    EXPECT_LT(in.acceleration.x, 0.0f) << "the keyboard takes over";
    frame({key(SDL_SCANCODE_LEFT, false)}, 1.0f / 60.0f, false);
    // 120 frames are two seconds, enough for the tilt to run back. The check after it wants
    // exactly zero, so the return has to stop at level and not swing round it.
    for (int i = 0; i < 120; ++i) frame({}, 1.0f / 60.0f, false);
    EXPECT_EQ(in.acceleration.x, 0.0f) << "and levels out";
    // A device's accelerometer is read every frame.
    in.acceleration.x = 0.4f;
    // frame() has the sensor on by default, so the level reading now replaces the 0.4.
    frame({});
    EXPECT_EQ(in.acceleration.x, 0.0f);
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithTheirPhasesFromTheBottomLeft) {
    frame({finger(SDL_FINGERDOWN, 11, 0.25f, 0.75f), finger(SDL_FINGERDOWN, 12, 0.9f, 0.9f)});
    ASSERT_EQ(in.touches.size(), 2u);
    const rl::Touch* a = touchAt({320, 180});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->phase, rl::TouchPhase::Began);
    // Finger 11 moves to 0.3 * 1280 = 384. Finger 12 sends no event in this frame and must turn
    // Stationary by itself, at 0.9 * 1280 = 1152 and (1 - 0.9) * 720 = 72.
    frame({finger(SDL_FINGERMOTION, 11, 0.3f, 0.75f)});
    EXPECT_EQ(touchAt({384, 180})->phase, rl::TouchPhase::Moved);
    EXPECT_EQ(touchAt({1152, 72})->phase, rl::TouchPhase::Stationary);
    frame({finger(SDL_FINGERUP, 12, 0.9f, 0.9f)});
    EXPECT_EQ(touchAt({1152, 72})->phase, rl::TouchPhase::Ended);
    // The ended touch of finger 12 is dropped in this frame, and the one left is finger 11, which
    // was not lifted.
    frame({});
    EXPECT_EQ(in.touches.size(), 1u) << "an ended touch lasts one frame";
}

TEST_F(SdlInputTest, TheMouseIsOneMoreTouchButMadeUpMouseEventsAreNot) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 700;
    SDL_Event fake = down;
    // SDL marks the mouse events it makes up from touches with this id. Taking them as well would
    // give one finger two touches.
    fake.button.which = SDL_TOUCH_MOUSEID;
    frame({fake});
    EXPECT_TRUE(in.touches.empty());
    frame({down});
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0].id, rl::SdlInput::kMouseTouchId);
    // Mouse positions are in pixels from the top, so 700 becomes 720 - 700 = 20 from the bottom.
    EXPECT_FLOAT_EQ(in.touches[0].position.y, 20.0f);
}

TEST_F(SdlInputTest, UpAndDownHoldTouchesInTheGasAndBrakeZones) {
    frame({key(SDL_SCANCODE_UP, true)});
    ASSERT_EQ(in.touches.size(), 1u);
    // A copy and not a reference, because the list changes in the next frames and the position is
    // needed again to find this touch when it has ended.
    const rl::Touch gas = in.touches[0];
    EXPECT_GT(gas.position.x, kW * 0.5f);
    EXPECT_LT(gas.position.y, kH * 0.35f);
    EXPECT_EQ(gas.phase, rl::TouchPhase::Began);
    frame({});
    EXPECT_EQ(in.touches[0].phase, rl::TouchPhase::Stationary);
    frame({key(SDL_SCANCODE_UP, false), key(SDL_SCANCODE_DOWN, true)});
    const rl::Touch* brake = touchAt({kW * rl::SdlInput::kBrakeKeyTouchX, kH * rl::SdlInput::kKeyTouchY});
    ASSERT_NE(brake, nullptr);
    EXPECT_LT(brake->position.x, kW * 0.5f);
    EXPECT_EQ(touchAt(gas.position)->phase, rl::TouchPhase::Ended);
    // Down is still held, yet with the zones off its touch has to go. That takes two frames: the
    // first ends the touch, and the second drops it from the list.
    sdl.keyTouchZones = false;
    frame({});
    frame({});
    EXPECT_TRUE(in.touches.empty());
}

TEST_F(SdlInputTest, ReleasingAllLetsGoOfKeysTouchesAndTilt) {
    frame({key(SDL_SCANCODE_RIGHT, true), key(SDL_SCANCODE_UP, true), finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)});
    // One long frame of half a second lets the tilt build up, so that there is something for
    // releaseAll to clear.
    frame({}, 0.5f);
    EXPECT_GT(in.acceleration.x, 0.0f);
    sdl.releaseAll(in);
    // The frame after releaseAll drops the touches that have ended, so the empty list is checked
    // after it.
    frame({});
    EXPECT_FALSE(in.keyHeld(rl::Key::Right));
    EXPECT_FALSE(in.keyHeld(rl::Key::Up));
    EXPECT_TRUE(in.touches.empty());
    EXPECT_EQ(in.acceleration.x, 0.0f);
    // The finger's later lift refers to a touch that no longer exists: nothing happens.
    frame({finger(SDL_FINGERUP, 3, 0.5f, 0.5f)});
    EXPECT_TRUE(in.touches.empty());
}

TEST(ParticleSimulator, PoolsAreMadeOnFirstPlayAndNeverGrow) {
    rl::Engine e;
    rl::GameObject& o = e.createObject("rain");
    auto& rain = o.addComponent<rl::ParticleSystem>();
    rain.style = "rain";
    rain.emissionRate = 500.0f;
    rain.area = {40, 20, 40};
    rl::gl::ParticleSimulator sim;
    std::vector<rl::ParticleSystem*> systems{&rain};
    // The system is stepped before it is played, which must produce no particles although its
    // emission rate is set.
    sim.step(systems, 0.1f);
    EXPECT_EQ(sim.liveCount(&rain), 0u) << "not playing";
    rain.play();
    std::size_t most = 0;
    // Five seconds of rain. The highest count is kept because the count at one moment depends on
    // how many drops have just landed.
    for (int i = 0; i < 300; ++i) {
        sim.step(systems, 1.0f / 60.0f);
        most = std::max(most, sim.liveCount(&rain));
    }
    EXPECT_GT(most, 100u);
    rain.stop();
    // Two more seconds without new drops, time for the last ones to fall.
    for (int i = 0; i < 120; ++i) sim.step(systems, 1.0f / 60.0f);
    EXPECT_EQ(sim.liveCount(&rain), 0u) << "a stopped system empties as its drops land";
    // A step without systems must work too, and asking for the count of a system it did not get
    // gives 0.
    sim.step({}, 0.1f);
    EXPECT_EQ(sim.liveCount(&rain), 0u);
}

TEST(ParticleSimulator, OneThatDoesNotLoopShowsABurstAfterEachPlayAndThenEmpties) {
    // A backfire's flame and a crash's smoke are played and never stopped: each play is one burst.
    rl::Engine e;
    struct Case {
        const char* style;
        bool loop;
        bool emitsLater;  // still has particles six seconds on
    };
    for (const Case& c : {Case{"flame", false, false}, Case{"smoke", false, false}, Case{"smoke", true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.style << (c.loop ? " looping" : " once"));
        auto& ps = e.createObject("fx").addComponent<rl::ParticleSystem>();
        ps.style = c.style;
        ps.loop = c.loop;
        ps.emissionRate = 120.0f;
        rl::gl::ParticleSimulator sim;
        const std::vector<rl::ParticleSystem*> systems{&ps};
        // Steps whole frames and returns the live count: 0.1 seconds are 6 steps and 6 seconds are
        // 360. The simulator lives on between calls, so the times add up within a case.
        auto run = [&](float seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) sim.step(systems, 1.0f / 60.0f);
            return sim.liveCount(&ps);
        };
        ps.play();
        EXPECT_GT(run(0.1f), 0u) << "the burst starts at once";
        // About six seconds after play, both one-shot cases must be empty, while the looping smoke
        // still has particles.
        EXPECT_EQ(run(6.0f) > 0u, c.emitsLater);
        // Played again without a stop in between, as the game does. A system that has run out must
        // start over from play alone.
        ps.play();
        EXPECT_GT(run(0.1f), 0u) << "played again: another burst";
    }
}

TEST(ParticleSimulator, SpritesComeInTheOrderOfTheSystemsWhateverWhereTheyLieInMemory) {
    // Blended sprites must be drawn in the same order on every run of a replay: the order of the
    // systems, not of their addresses.
    rl::Engine e;
    std::vector<rl::ParticleSystem*> made;
    for (int i = 0; i < 4; ++i) {
        auto& smoke = e.createObject("smoke").addComponent<rl::ParticleSystem>();
        smoke.emissionRate = 120.0f;
        smoke.area = {1, 1, 1};
        // The red channel tells the systems apart in the sprites: 0.1, 0.2, 0.3 and 0.4 in the
        // order they were made.
        smoke.color = rl::Color{0.1f * static_cast<float>(i + 1), 0.5f, 0.5f, 1.0f};
        smoke.play();
        made.push_back(&smoke);
    }
    for (const std::vector<int>& order : {std::vector{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}}) {
        SCOPED_TRACE(::testing::Message() << "systems " << order[0] << order[1] << order[2] << order[3]);
        std::vector<rl::ParticleSystem*> systems;
        for (int i : order) systems.push_back(made[static_cast<std::size_t>(i)]);
        // A new simulator for each order, so that an order remembered from the round before cannot
        // decide this one.
        rl::gl::ParticleSimulator sim;
        for (int f = 0; f < 10; ++f) sim.step(systems, 1.0f / 60.0f);
        std::vector<rl::gl::ParticleSprite> sprites;
        sim.collect(sprites);
        ASSERT_FALSE(sprites.empty());
        std::vector<float> runs;  // the colour of each run of sprites, in drawing order
        // Equal neighbours fall together: reds of 0.1, 0.1, 0.2 give two runs. Mixed systems, such
        // as 0.1, 0.2, 0.1, give three, so the count of runs also shows that each system's sprites
        // stay together.
        for (const auto& sp : sprites)
            if (runs.empty() || runs.back() != sp.color.r) runs.push_back(sp.color.r);
        ASSERT_EQ(runs.size(), order.size());
        for (std::size_t k = 0; k < order.size(); ++k) EXPECT_FLOAT_EQ(runs[k], made[order[k]]->color.r);
    }
}

TEST(ParticleSimulator, DropsStreakWithTheViewsSpeedAndSplashOnTheRoadRoundIt) {
    rl::Engine e;
    rl::GameObject& sky = e.createObject("rain");
    sky.setLocalPosition({0, 47, 0});
    auto& rain = sky.addComponent<rl::ParticleSystem>();
    rain.style = "rain";
    rain.area = {40, 20, 40};
    rl::GameObject& road = e.createObject("splashes");
    road.setLocalPosition({0, 0.2f, 0});
    auto& splash = road.addComponent<rl::ParticleSystem>();
    splash.style = "rain_splash";
    splash.area = {30, 0, 30};
    splash.emissionRate = 600.0f;
    for (auto* s : {&rain, &splash}) s->play();
    rl::gl::ParticleSimulator sim;
    const std::vector<rl::ParticleSystem*> systems{&rain, &splash};
    // The view stands still, then moves ahead at 200 units a second.
    auto run = [&](float speed, float& z) {
        for (int i = 0; i < 30; ++i) {
            z += speed / 60.0f;
            sim.setWeatherCentre({0, 0, z});
            sim.step(systems, 1.0f / 60.0f);
        }
        std::vector<rl::gl::ParticleSprite> sprites;
        sim.collect(sprites);
        return sprites;
    };
    // Far from the systems, which stand at z = 0, so that splashes near the view can only come
    // from following it.
    float z = 1000.0f;
    auto tallest = [](const std::vector<rl::gl::ParticleSprite>& sprites) {
        float h = 0.0f;
        for (const auto& sp : sprites) h = std::max(h, sp.size.y);
        return h;
    };
    const float still = tallest(run(0.0f, z));
    const auto moving = run(200.0f, z);
    EXPECT_GT(tallest(moving), 2.0f * still) << "at speed the drops are long streaks";
    EXPECT_NEAR(sim.viewSpeed(), 200.0f, 1.0f);
    // Sprites do not say which system they belong to, so the splashes are picked out by their
    // height, the 0.2 at which their object stands.
    int onRoad = 0;
    for (const auto& sp : moving)
        if (std::abs(sp.position.y - 0.2f) < 0.01f) {
            ++onRoad;
            // Where the view was while the splash lived (a fifth of a second), not round the system at 0.
            EXPECT_GT(sp.position.z, z - 30.0f - 200.0f * 0.25f);
            EXPECT_LT(sp.position.z, z + 30.0f);
        }
    EXPECT_GT(onRoad, 20) << "splashes burst on the road";
}

TEST(ParticleSimulator, RainAndSnowStreakAlongTheirMotionAsTheMovingViewSeesIt) {
    struct Case {
        const char* style;
        rl::Vec3 viewVelocity;
        float leanX, leanZ;  // the direction's x and z wanted, within 0.1 (the sign of a streak does not matter)
    };
    // The wanted values are sizes without a sign. At 200 units a second the view's own motion
    // outweighs the fall, so streaks lie almost level along the travel, and the slower snow even
    // more so than the rain.
    const Case cases[] = {{"rain", {0, 0, 0}, 0.0f, 0.06f},  // falling: upright (the rain's slight drift)
                          {"rain", {0, 0, 200}, 0.0f, 0.95f},
                          {"rain", {200, 0, 0}, 0.94f, 0.02f},
                          {"snow", {0, 0, 200}, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " at " + std::to_string(c.viewVelocity.x) + "," +
                     std::to_string(c.viewVelocity.z));
        rl::Engine e;
        rl::GameObject& sky = e.createObject("weather");
        auto& weather = sky.addComponent<rl::ParticleSystem>();
        weather.style = c.style;
        weather.area = {40, 20, 40};
        weather.emissionRate = 200.0f;
        weather.play();
        rl::gl::ParticleSimulator sim;
        const std::vector<rl::ParticleSystem*> systems{&weather};
        rl::Vec3 at(0.0f, 0.0f, 1000.0f);
        for (int i = 0; i < 30; ++i) {
            // The view moves by velocity / 60 in each step, 200 / 60 or about 3.3 units in the
            // fast cases, which matches the time step given to the simulator.
            at += c.viewVelocity / 60.0f;
            sim.setWeatherCentre(at);
            sim.step(systems, 1.0f / 60.0f);
        }
        std::vector<rl::gl::ParticleSprite> sprites;
        sim.collect(sprites);
        ASSERT_GT(sprites.size(), 20u);
        for (const auto& sp : sprites) {
            // Each sprite must be marked as turned, as the direction in `along` is what the next
            // two checks rely on.
            EXPECT_EQ(sp.turned, 1.0f);
            EXPECT_NEAR(std::abs(sp.along.x), c.leanX, 0.1f);
            EXPECT_NEAR(std::abs(sp.along.z), c.leanZ, 0.1f);
        }
    }
}

TEST(ParticleSimulator, PausedGameTimeFreezesParticles) {
    rl::Engine e;
    rl::GameObject& o = e.createObject("smoke");
    auto& smoke = o.addComponent<rl::ParticleSystem>();
    smoke.emissionRate = 30.0f;
    smoke.play();
    rl::gl::ParticleSimulator sim;
    std::vector<rl::ParticleSystem*> systems{&smoke};
    for (int i = 0; i < 30; ++i) sim.step(systems, 1.0f / 60.0f);
    std::vector<rl::gl::ParticleSprite> before, after;
    sim.collect(before);
    // Thirty steps with no time in them, as in a paused game. They must neither move, add nor
    // remove a particle, so the positions are compared exactly.
    for (int i = 0; i < 30; ++i) sim.step(systems, 0.0f);
    sim.collect(after);
    // A fatal check, because the loop below uses one index for both lists.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].position, after[i].position);
}

}  // namespace
