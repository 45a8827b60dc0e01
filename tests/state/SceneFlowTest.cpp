// Start-up, the loader, the button guard, the warm-up and the frame-rate label, through the real
// scenes and the frame loop.
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "persistence/SecureSaveGameManager.h"
#include "platform/Camera.h"
#include "platform/TriggerVolume.h"
#include "platform/ui/UiLabel.h"
#include "state/FrameRate.h"
#include "state/GameStateManager.h"
#include "state/GlobalMenuManager.h"
#include "state/MenuLoader.h"
#include "state/WarmUpGraphics.h"

namespace rl {
namespace {

using SceneFlow = testing::MenuFixture;

// The logo comes at about 0.4 s and the menu two seconds after it, at about 2.4 s, so playing for
// 3 s covers all three scenes.
TEST_F(SceneFlow, StartUpShowsTheLogoAfterAbout0_4SecondsAndTheMenuTwoSecondsLater) {
    play("", 3.0);
    const auto& history = engine().sceneHistory();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].name, scenes::kFirstScene);
    EXPECT_EQ(history[0].at, 0.0);
    EXPECT_EQ(history[1].name, scenes::kPrimes);
    EXPECT_GE(history[1].at, 0.40);
    EXPECT_LE(history[1].at, 0.45);
    EXPECT_EQ(history[2].name, scenes::kMenu);
    EXPECT_GE(history[2].at - history[1].at, 2.0);
    // Scenes change on whole frames, so the menu may come up to two frames late but not early. The
    // 1e-9 absorbs rounding in the summed times.
    EXPECT_LE(history[2].at - history[1].at, 2.0 + 2.0 * kFrame + 1e-9) << "within two frames";
    EXPECT_EQ(engine().qualityLevel, 0);
    EXPECT_EQ(engine().targetFrameRate, 60);
    EXPECT_NE(engine().find("InitAndGoToMenu"), nullptr) << "kept across scene loads";
}

TEST_F(SceneFlow, TheFirstStartDateIsWrittenOnceAndKeptOnLaterStarts) {
    // Before the first start the stored date reads as a year before 2000, which is how an unset
    // date is told from a real one.
    EXPECT_LT(SecureSaveGameManager::getFirstPlayedDate().year(), 2000);
    play("", 2.6);
    const SaveDate first = SecureSaveGameManager::getFirstPlayedDate();
    EXPECT_GE(first.year(), 2000);
    // Moves the clock three days on before the second start. If that start wrote the date again,
    // it would differ from the first by those days.
    SaveDate::setNowForTests(first.plusSeconds(86400 * 3));
    newEngine();
    play("", 2.6);
    // The clock override outlives the engine, so it is cleared as soon as the second start has
    // run.
    SaveDate::setNowForTests(std::nullopt);
    EXPECT_EQ(SecureSaveGameManager::getFirstPlayedDate(), first);
}

// One request to the loader: the text in menuToLoad, the selected level, the scene that must open,
// whether a warning is expected and the camera background shown meanwhile.
struct LoaderCase {
    const char* target;
    Level level;
    const char* scene;
    bool warns;
    Color background;
};

class LoaderTargets : public testing::MenuFixture, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(LoaderTargets, OpensItsTarget0_2SecondsAfterItStarts) {
    const LoaderCase& c = GetParam();
    GameStateManager::menuToLoad = c.target;
    GameStateManager::selectedLevel = c.level;
    ASSERT_TRUE(engine().loadSceneNow(scenes::kMenuLoader));
    ASSERT_NE(engine().mainCamera(), nullptr);
    EXPECT_EQ(engine().mainCamera()->background, c.background);
    runFor(0.5);
    EXPECT_EQ(engine().sceneName(), c.scene);
    // Measured between the recorded load times, not from the start of the test, so the time needed
    // to set up the loader does not count.
    const double after = loadedAt(c.scene) - loadedAt(scenes::kMenuLoader);
    EXPECT_GE(after, 0.2);
    EXPECT_LE(after, 0.2 + 2.0 * kFrame + 1e-9);
    // Compares both ways: a bad target must log the warning, and a good one must not.
    EXPECT_EQ(warnings_.find("The loader has no scene") != std::string::npos, c.warns) << warnings_;
}

constexpr Color kMenuClear{0.043f, 0.055f, 0.1f, 1.0f};
// The targets game and restart both open the scene of the selected level, so DESERT gives
// lvl2_yeni, and they differ in background. An empty name, an unknown one and the loader's own
// name fall back to the menu with a warning; the last would otherwise lead from the loader back to
// itself.
INSTANTIATE_TEST_SUITE_P(
    SceneFlow, LoaderTargets,
    ::testing::Values(LoaderCase{"carselect_new", Level::SUBURB, "carselect_new", false, kMenuClear},
                      LoaderCase{"menu", Level::SUBURB, "menu", false, kMenuClear},
                      LoaderCase{"game", Level::DESERT, "lvl2_yeni", false, MenuLoader::kGameBackground},
                      LoaderCase{"restart", Level::CITY_NIGHT, "lvl4_yeni", false, MenuLoader::kRestartBackground},
                      LoaderCase{"", Level::SUBURB, "menu", true, kMenuClear},
                      LoaderCase{"nowhere", Level::SUBURB, "menu", true, kMenuClear},
                      LoaderCase{"menu_loader", Level::SUBURB, "menu", true, kMenuClear}));

TEST_F(SceneFlow, TheLoaderWaitsForTheReadinessCheckOfItsTarget) {
    bool ready = false;
    std::string asked;
    MenuLoader::setReadinessCheck([&](std::string_view scene) {
        asked = scene;
        return ready;
    });
    GameStateManager::menuToLoad = scenes::kCarSelect;
    ASSERT_TRUE(engine().loadSceneNow(scenes::kMenuLoader));
    // One second is well past the 0.2 s delay, so only the readiness check can still be holding
    // the loader.
    runFor(1.0);
    EXPECT_EQ(engine().sceneName(), scenes::kMenuLoader);
    EXPECT_EQ(asked, scenes::kCarSelect);
    ready = true;
    runFor(2.0 * kFrame);
    EXPECT_EQ(engine().sceneName(), scenes::kCarSelect);
    // The check captures locals by reference and is set on the class, so it has to be removed
    // before they go out of scope.
    MenuLoader::setReadinessCheck(nullptr);
}

TEST(GlobalMenuManager, TwoGuardedPressesActOnceWithinTheDelayAndTwiceAfterIt) {
    struct Case {
        double apart;
        int acts;
    };
    // The delay is 0.75 s and its end counts as over: a second press at 10.75 acts, one at 10.5
    // does not. Both 10.75 and 0.75 are exact in binary, so the boundary case does not hang on
    // rounding.
    for (const Case c : {Case{0.5, 1}, Case{0.8, 2}, Case{0.0, 1}, Case{0.75, 2}}) {
        SCOPED_TRACE(c.apart);
        // The time of the last press is static. Without the reset, the press accepted in one case
        // would guard the first press of the next.
        GlobalMenuManager::reset();
        int acts = 0;
        for (double t : {10.0, 10.0 + c.apart})
            if (GlobalMenuManager::tryPress(t)) ++acts;
        EXPECT_EQ(acts, c.acts);
    }
}

TEST_F(SceneFlow, TheGuardRunsOutInRealTimeWithoutATickerAndWhilePaused) {
    // A scene without the GlobalMenuManager component, at the pause's time scale.
    ASSERT_TRUE(engine().loadSceneNow(scenes::kFirstScene));
    // Scaled time nearly stands still at this factor, so a guard that counted game time would not
    // run out here.
    engine().time().setTimeScale(0.00000001f);
    EXPECT_TRUE(GlobalMenuManager::tryPress(engine().time().realTime()));
    runFor(0.5);
    EXPECT_FALSE(GlobalMenuManager::tryPress(engine().time().realTime()));
    // 0.5 s and 0.3 s make 0.8 s since the accepted press, past the 0.75 s delay. The refused
    // press in between must not restart it, or only 0.3 s would have passed.
    runFor(0.3);
    EXPECT_TRUE(GlobalMenuManager::tryPress(engine().time().realTime()));
}

// Each object keeps its own height but takes the fixed x and the car's z, then returns to its
// exact old place a frame later. Its trigger volumes are off meanwhile, so that standing beside
// the car sets nothing off. Two objects need three frames: a out, a back with b out, b back.
TEST(WarmUpGraphics, ShowsEachObjectBesideTheCarForOneFrameWithItsVolumesOff) {
    Engine e;
    GameObject& car = e.createObject("car");
    car.setTag(kPlayerBodyTag);
    car.setPosition({3, 0, 500});
    GameObject& a = e.createObject("a");
    a.setPosition({0, 2, -9000});
    TriggerVolume& va = a.addComponent<TriggerVolume>();
    GameObject& b = e.createObject("b");
    b.setPosition({-40, 1, 20});
    TriggerVolume& vb = b.addComponent<TriggerVolume>();
    vb.setEnabled(false);  // off before the warm-up: stays off after it
    WarmUpGraphics& w = e.createObject("warm").addComponent<WarmUpGraphics>();
    w.objects = {&a, &b};

    e.frame(1.0f / 60.0f);  // start: a moves
    EXPECT_EQ(a.position(), Vec3(WarmUpGraphics::kWarmUpX, 2, 500));
    EXPECT_FALSE(va.enabled());
    e.frame(1.0f / 60.0f);  // a back, b moves
    EXPECT_EQ(a.position(), Vec3(0, 2, -9000));
    EXPECT_TRUE(va.enabled());
    EXPECT_EQ(b.position(), Vec3(WarmUpGraphics::kWarmUpX, 1, 500));
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(b.position(), Vec3(-40, 1, 20));
    EXPECT_FALSE(vb.enabled());
    EXPECT_TRUE(w.finished());
}

TEST(FrameRate, ShowsTheMeanRateEveryIntervalAndSkipsFramesOfNoTime) {
    Engine e;
    GameObject& o = e.createObject("fps");
    UiLabel& label = o.addComponent<UiLabel>();
    FrameRate& f = o.addComponent<FrameRate>();
    // Forty frames at 1/60 s are about 0.67 s, enough for the label to be written at least once.
    for (int i = 0; i < 40; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(label.text(), "60.0 fps");
    for (int i = 0; i < 10; ++i) e.frame(0.0f);  // a stalled clock: no division by zero
    e.time().setTimeScale(0.0f);
    // With a time scale of zero the frames have a length but no game time passes, the second way
    // to get a frame of no time. Counting these frames would raise the mean shown later.
    for (int i = 0; i < 10; ++i) e.frame(1.0f / 60.0f);
    e.time().setTimeScale(1.0f);
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 30.0f);  // one mixed interval, then a whole one at 30
    EXPECT_EQ(label.text(), "30.0 fps");
    EXPECT_GT(f.timeleft, 0.0f);
}

}  // namespace
}  // namespace rl
