// Real SDL events pushed into a window's queue steer the car, work the gas and pause the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "UnderNode.h"
#include "audio/SoundManager.h"
#include "platform/Light.h"
#include "platform/audio/AudioSource.h"
#include "window/WindowFixture.h"

namespace {

void pushKey(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

/// A finger at (x, y) in parts of the window, y from the top as SDL gives it.
void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

/// Counts the application pause notices it hears.
class PauseProbe : public rl::Component {
public:
    int pauses = 0, resumes = 0;

protected:
    void onApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

class WindowInput : public rltest::WindowFixture {};

TEST_F(WindowInput, RightAndLeftKeysSteerTheCarThroughTiltSteering) {
    struct Case {
        SDL_Scancode key;
        float sign;  // expected direction of travel across the road
    };
    for (const Case c : {Case{SDL_SCANCODE_RIGHT, 1.0f}, Case{SDL_SCANCODE_A, -1.0f}}) {
        openRace(rl::Level::SUBURB);
        skipDrawing();
        frames(10);
        const float x0 = car().getPosX();
        pushKey(c.key, true);
        frames(60);
        const float moved = car().getPosX() - x0;
        EXPECT_GT(moved * c.sign, 2.0f) << SDL_GetScancodeName(c.key) << " moved the car by " << moved;
        EXPECT_NEAR(engine_->input().acceleration.x, c.sign * rl::KeyboardTilt::kFullTilt, 1e-4);
        pushKey(c.key, false);
        frames(60);
        EXPECT_EQ(engine_->input().acceleration.x, 0.0f) << "the virtual tilt levels out";
        loop_.reset();
        engine_.reset();
        rl::GameStateManager::resetStatics();
    }
}

TEST_F(WindowInput, TheUpKeyAndAFingerOnTheGasZoneBothAccelerate) {
    openRace(rl::Level::SUBURB);
    skipDrawing();
    frames(30);
    const float idle = car().getSpeed();
    frames(60);
    EXPECT_FLOAT_EQ(car().getSpeed(), idle) << "no gas, no speed";

    pushKey(SDL_SCANCODE_UP, true);
    frames(90);
    const float withKey = car().getSpeed();
    EXPECT_GT(withKey, idle + 5.0f);
    pushKey(SDL_SCANCODE_UP, false);
    frames(5);

    // A finger low on the right half of the screen is the gas zone of tilt steering.
    pushFinger(SDL_FINGERDOWN, 42, 0.85f, 0.9f);
    frames(90);
    const float withFinger = car().getSpeed();
    EXPECT_GT(withFinger, withKey + 5.0f);
    pushFinger(SDL_FINGERUP, 42, 0.85f, 0.9f);
    frames(30);
    EXPECT_LE(car().getSpeed(), withFinger + 0.5f) << "lifting the finger lets go of the gas";

    // The brake zone on the left slows it down.
    pushFinger(SDL_FINGERDOWN, 43, 0.15f, 0.9f);
    frames(60);
    EXPECT_LT(car().getSpeed(), withFinger - 5.0f);
}

/// Keeps the display's own focus and visibility notices out, so only the test's count.
int onlyTestWindowNotices(void*, SDL_Event* e) { return e->type == SDL_WINDOWEVENT && e->window.windowID != 0 ? 0 : 1; }

TEST_F(WindowInput, LosingFocusPausesAndLetsGoOfEverythingHeld) {
    openRace(rl::Level::SUBURB);
    skipDrawing();
    SDL_SetEventFilter(onlyTestWindowNotices, nullptr);
    struct Unfilter {
        ~Unfilter() { SDL_SetEventFilter(nullptr, nullptr); }
    } unfilter;
    auto& probe = engine_->createObject("probe").addComponent<PauseProbe>();
    frames(5);
    pushKey(SDL_SCANCODE_UP, true);
    pushKey(SDL_SCANCODE_RIGHT, true);
    pushFinger(SDL_FINGERDOWN, 5, 0.7f, 0.9f);
    frames(20);
    ASSERT_TRUE(engine_->input().keyHeld(rl::Key::Up));
    ASSERT_FALSE(engine_->input().touches.empty());

    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_EQ(probe.pauses, 1);
    EXPECT_FALSE(engine_->input().keyHeld(rl::Key::Up));
    EXPECT_FALSE(engine_->input().keyHeld(rl::Key::Right));
    EXPECT_TRUE(engine_->input().touches.empty());
    EXPECT_EQ(engine_->input().acceleration.x, 0.0f);
    const float speed = car().getSpeed();
    frames(30);
    EXPECT_LE(car().getSpeed(), speed) << "no key stays held while the game is away";

    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_EQ(probe.resumes, 0) << "still minimised";
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    frames(1);
    EXPECT_EQ(probe.pauses, 1);
    EXPECT_EQ(probe.resumes, 1);
}

TEST_F(WindowInput, EscapeAndF9ReachTheGameAsTheBackAndScreenshotKeys) {
    openRace(rl::Level::SUBURB);
    frames(2);
    pushKey(SDL_SCANCODE_ESCAPE, true);
    pushKey(SDL_SCANCODE_F9, true);
    loop_->input();  // the events are read at the start of the next frame
    bool back = false, shot = false;
    // Components see the key-down in the frame the keys went down.
    struct Seen : rl::Component {
        bool* back;
        bool* shot;
        Seen(bool* b, bool* s) : rl::Component(rl::kFrameTick), back(b), shot(s) {}
        void update(float) override {
            *back |= input().keyDown(rl::Key::Back);
            *shot |= input().keyDown(rl::Key::Screenshot);
        }
    };
    engine_->createObject("seen").addComponent<Seen>(&back, &shot);
    frames(2);
    EXPECT_TRUE(back);
    EXPECT_TRUE(shot);
}

TEST_F(WindowInput, TheScreenSaverFollowsTheGamesSetting) {
    openRace(rl::Level::SUBURB);
    frames(1);
    // Once the first frame is shown the screen does what the race's start asked for.
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), engine_->screenSleepAllowed);
    engine_->screenSleepAllowed = false;
    frames(1);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "the screen stays awake while the game asks";
    engine_->screenSleepAllowed = true;
    frames(1);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    engine_->screenSleepAllowed = false;
    frames(1);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowInput, AfterAResizeTheGasKeyStillAcceleratesAndTheBrakeKeyBrakes) {
    openRace(rl::Level::SUBURB);
    skipDrawing();
    frames(10);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{640, 360}, Size{1920, 1080}, Size{720, 1280}}) {
        const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
        SDL_SetWindowSize(window, size.width, size.height);
        for (int i = 0; i < 120 && engine_->screen().width != size.width; ++i) frames(1);
        ASSERT_EQ(engine_->screen().width, size.width) << what << ": the display never resized the window";
        ASSERT_EQ(engine_->screen().height, size.height) << what;

        const float before = car().getSpeed();
        pushKey(SDL_SCANCODE_UP, true);
        frames(60);
        pushKey(SDL_SCANCODE_UP, false);
        frames(1);
        const float fast = car().getSpeed();
        EXPECT_GT(fast, before + 5.0f) << what << ": the gas key did not accelerate";
        pushKey(SDL_SCANCODE_DOWN, true);
        frames(30);
        pushKey(SDL_SCANCODE_DOWN, false);
        frames(1);
        EXPECT_LT(car().getSpeed(), fast - 5.0f) << what << ": the brake key did not brake";
    }
}

TEST_F(WindowInput, TheHeadlightKeyBrightensTheBeamAndSoundsTheHorn) {
    openRace(rl::Level::CITY_NIGHT);
    frames(30);
    rl::GameObject* body = engine_->findWithTag(rl::kPlayerBodyTag);
    rl::Light* spot = body->findDescendant("Spotlight")->getComponent<rl::Light>();
    rl::AudioSource* horn = engine_->findComponent<rl::SoundManager>(rl::SoundManager::kObjectName)->audioCarHorn;
    ASSERT_NE(horn, nullptr);
    // The road just ahead of the car, where the beam falls.
    const rl::Vec3 ahead = bodyCentre() + rl::Vec3(0.0f, 0.0f, 25.0f);
    const rl::Vec2 at = onScreen(ahead);
    const auto around = [&](const rltest::Picture& p) {
        return rltest::luminance(p.mean((at.x - 60) / 1280, (at.y - 20) / 720, (at.x + 60) / 1280, (at.y + 20) / 720));
    };
    const float dim = around(capture("headlight_off.png"));
    EXPECT_FALSE(horn->isPlaying());

    pushKey(SDL_SCANCODE_H, true);
    frames(3);
    const float lit = around(capture("headlight_on.png"));
    EXPECT_GT(spot->intensity, 0.0f);
    EXPECT_GT(lit, dim * 1.3f + 0.01f) << "the beam ahead of the car at " << at.x << "," << at.y;
    EXPECT_TRUE(horn->isPlaying());

    pushKey(SDL_SCANCODE_H, false);
    frames(3);
    EXPECT_FALSE(horn->isPlaying());
    EXPECT_NEAR(around(capture("headlight_again.png")), dim, 0.02f);
}

/// Runs the game binary with arguments and an environment prefix; returns its exit code and output.
int runGame(const std::string& envPrefix, const std::string& args, std::string& output) {
    const std::string cmd = envPrefix + " " + RUSHLANE_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    output.clear();
    while (fgets(buf, sizeof buf, p)) output += buf;
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WindowInput, TheGameRendersFramesAndSavesTheLastOne) {
    const std::string path = ::testing::TempDir() + "cli_shot.png";
    std::remove(path.c_str());
    std::string out;
    // The system's GL driver keeps memory to the end of the process; leaks of our own code are
    // checked by the in-process tests, so the child's exit check would only see the driver's.
    ASSERT_EQ(runGame("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0",
                      "--level desert --frames 20 --screenshot " + path, out),
              0)
        << out;
    rltest::Picture p;
    ASSERT_TRUE(p.load(path)) << out;
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    EXPECT_NE(out.find("fps"), std::string::npos) << out;
}

TEST_F(WindowInput, AFailedSaveOnQuitGivesANonZeroExitCodeAndSaysSo) {
    // A folder where the save file should be: the run cannot save, and its exit code says so.
    const std::string folder = ::testing::TempDir() + "rushlane-prefs-is-a-folder";
    std::filesystem::create_directories(folder);
    std::string out;
    const int code = runGame("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0", "--frames 2 --prefs " + folder, out);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("is not saved"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(WindowStartUp, WithoutADisplayTheGameSaysToUseHeadlessAndExitsWithOne) {
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    std::string out;
    const int code =
        runGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy", "--frames 1", out);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

}  // namespace
