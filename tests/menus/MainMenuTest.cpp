// The main menu and its options, played through the scripted player from the first scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MenuFixture.h"
#include "audio/SoundManager.h"
#include "menus/MManager.h"
#include "menus/OptionsSliderManager.h"
#include "persistence/SaveGameManager.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInspect.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSlider.h"
#include "state/ApplicationState.h"
#include "state/GameStateManager.h"

namespace rl {
namespace {

/// The menu is up from 2.45 s on; every script starts after that.
using MainMenu = testing::MenuFixture;

TEST_F(MainMenu, PlayGoesThroughTheLoaderToTheGarage) {
    // The script runs only to 3.1 s, while the loader is still up; the next half second takes it
    // to the garage.
    play("at 3 tap Button_Play\n", 3.1);
    ASSERT_FALSE(player().failed()) << player().failure();
    EXPECT_EQ(engine().sceneName(), scenes::kMenuLoader);
    EXPECT_EQ(GameStateManager::menuToLoad, scenes::kCarSelect);
    runFor(0.5);
    EXPECT_EQ(engine().sceneName(), scenes::kCarSelect);
    const double after = loadedAt(scenes::kCarSelect) - loadedAt(scenes::kMenuLoader);
    // The loader stays for 0.2 s. Both times fall on whole frames, so the change may come up to
    // two frames later; 1e-9 allows for rounding.
    EXPECT_GE(after, 0.2);
    EXPECT_LE(after, 0.2 + 2.0 * kFrame + 1e-9);
}

// Each press moves one step on: from TILT to TOUCH, ANALOG and back to TILT. Back then saves the
// mode that the caption shows.
TEST_F(MainMenu, SteeringPressedThreeTimesShowsTouchAnalogTiltAndBackSavesTilt) {
    play(
        "at 3 tap Button_Options\n"
        "at 3.2 expect label TILT\n"
        "at 3.3 tap Button_Steering\n"
        "at 3.4 expect label TOUCH\n"
        "at 3.5 tap Button_Steering\n"
        "at 3.6 expect label ANALOG\n"
        "at 3.7 tap Button_Steering\n"
        "at 3.8 expect label TILT\n"
        "at 3.9 tap Button_OptionsBack\n"
        "at 4.0 expect dialog none\n",
        4.1);
    ASSERT_FALSE(player().failed()) << player().failure();
    EXPECT_EQ(SaveGameManager::getSteeringMode(), "TILT");
    EXPECT_EQ(SaveGameManager::getAccelerationMode(), "MANUAL");
}

TEST_F(MainMenu, ASavedWheelAndAutoSurviveOpeningAndClosingTheOptions) {
    // The wheel shares the ANALOG caption. Closing the options must keep the mode itself; one
    // worked out from the caption would turn WHEEL into ANALOG.
    SaveGameManager::saveSteeringMode("WHEEL");
    SaveGameManager::saveAccelerationMode("AUTO");
    play(
        "at 3 tap Button_Options\n"
        "at 3.2 expect label ANALOG\n"  // the wheel's caption, from the start
        "at 3.4 tap Button_OptionsBack\n",
        3.6);
    ASSERT_FALSE(player().failed()) << player().failure();
    EXPECT_EQ(SaveGameManager::getSteeringMode(), "WHEEL");
    EXPECT_EQ(SaveGameManager::getAccelerationMode(), "AUTO");
    EXPECT_EQ(GameStateManager::controllerMode, ControllerMode::WHEEL);
}

TEST_F(MainMenu, TheGraphicsQualityStartsHighTogglesLowAndHighAndTheChoiceIsReadAtTheNextStart) {
    play(
        "at 3 tap Button_Options\n"
        "at 3.2 expect label HIGH\n"
        "at 3.3 tap Button_Graphics\n"
        "at 3.4 expect label LOW\n"
        "at 3.5 tap Button_OptionsBack\n",
        3.6);
    ASSERT_FALSE(player().failed()) << player().failure();
    EXPECT_EQ(GameStateManager::gfxQuality, GfxQuality::LOW);
    EXPECT_EQ(SaveGameManager::getGraphicsQuality(), SaveGameManager::GRAPHICS_LOW);

    // The next start reads the choice, whatever the quality in memory.
    GameStateManager::gfxQuality = GfxQuality::HIGH;
    newEngine();
    play(
        "at 3 tap Button_Options\n"
        "at 3.2 expect label LOW\n"
        "at 3.3 tap Button_Graphics\n"
        "at 3.4 expect label HIGH\n",
        3.5);
    ASSERT_FALSE(player().failed()) << player().failure();
    // This script never taps Back, so the toggle itself has to save the choice.
    EXPECT_EQ(SaveGameManager::getGraphicsQuality(), SaveGameManager::GRAPHICS_HIGH);
}

TEST_F(MainMenu, AnySavedGraphicsTextButLowOrHighGivesTheDefaultQuality) {
    struct Case {
        const char* saved;
        GfxQuality quality;
    };
    // The match is exact: "low" in small letters counts as unknown and gives the default, as
    // "ULTRA" does.
    const Case cases[] = {{"", GameStateManager::kDefaultGfxQuality},
                          {"LOW", GfxQuality::LOW},
                          {"HIGH", GfxQuality::HIGH},
                          {"low", GameStateManager::kDefaultGfxQuality},
                          {"ULTRA", GameStateManager::kDefaultGfxQuality}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        SaveGameManager::saveGraphicsQuality(c.saved);
        // Starts from the quality that is not expected, so a load that changes nothing cannot
        // pass.
        GameStateManager::gfxQuality = c.quality == GfxQuality::LOW ? GfxQuality::HIGH : GfxQuality::LOW;
        GameStateManager::loadGfxQuality();
        EXPECT_EQ(GameStateManager::gfxQuality, c.quality);
    }
    EXPECT_EQ(GameStateManager::kDefaultGfxQuality, GfxQuality::HIGH) << "a fresh save draws the flares";
}

TEST_F(MainMenu, TheBackKeyOpensTheQuitDialogAndClosesItAgain) {
    // The last tap is a check too: tapping a button that is still hidden fails the script.
    play(
        "at 3 key back\n"
        "at 3.2 expect dialog Dialog_Quit\n"
        "at 3.3 key back\n"
        "at 3.5 expect dialog none\n"
        "at 3.6 tap Button_Play\n",  // the menu's buttons are back
        3.65);
    EXPECT_FALSE(player().failed()) << player().failure();
}

TEST_F(MainMenu, ButtonsUnderAnOpenDialogCannotBeTapped) {
    play("at 3 tap Button_Exit\nat 3.3 tap Button_Options\n", 3.5);
    ASSERT_TRUE(player().failed());
    EXPECT_NE(player().failure().find("line 2"), std::string::npos) << player().failure();
    EXPECT_NE(player().failure().find("\"Button_Options\" is hidden"), std::string::npos) << player().failure();
}

TEST_F(MainMenu, QuittingFromTheDialogEndsTheRun) {
    play("at 3 tap Button_Exit\nat 3.3 tap Button_QuitYes\n", 5.0);
    EXPECT_FALSE(player().failed()) << player().failure();
    // Yes only raises a request to quit, which can be read from the engine after the run.
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MainMenu, SlidersSetTheVolumeAtOnceAndBackOrEscapeSavesIt) {
    struct Case {
        const char* close;
    };
    for (const Case c : {Case{"tap Button_OptionsBack"}, Case{"key back"}}) {
        SCOPED_TRACE(c.close);
        // Each way of closing needs a fresh save and a new menu, since the volumes saved in the
        // first round would spoil the 0.75 expected before Back.
        TearDown();
        resetApplicationState();
        SetUp();
        // The run stops at 3.5 s, after both sliders have moved but before the closing step at
        // 3.6. That gap is where the volume is already heard but not yet saved; runFor() then
        // plays the rest of the same script.
        play(std::string("at 3 tap Button_Options\n"
                         "at 3.2 slider Slider_Sound 0.3\n"
                         "at 3.4 slider Slider_Music 0.9\n") +
                 "at 3.6 " + c.close + "\nat 3.8 expect dialog none\n",
             3.5);
        ASSERT_FALSE(player().failed()) << player().failure();
        EXPECT_NEAR(SoundManager::soundVolume, 0.3f, 0.01f) << "heard at once";
        // 0.75 is the sound volume of a save that has never been changed.
        EXPECT_NEAR(SaveGameManager::getSoundVolume(), 0.75f, 1e-6f) << "not saved before Back";
        runFor(0.5);
        ASSERT_FALSE(player().failed()) << player().failure();
        EXPECT_NEAR(SaveGameManager::getSoundVolume(), 0.3f, 0.01f);
        EXPECT_NEAR(SaveGameManager::getMusicVolume(), 0.9f, 0.01f);
    }
}

TEST_F(MainMenu, TheLinkButtonsOpenTheirAddressesAndTheMenuStays) {
    play(
        "at 3 tap Button_MoreApps\nat 3.2 tap Button_Harvo\nat 3.4 expect scene menu\nat 3.4 expect dialog "
        "none\n",
        3.5);
    EXPECT_FALSE(player().failed()) << player().failure();
    const std::string links = openedLinks();
    // Each opened link takes one line, so two taps give two line ends. The scene and dialog checks
    // in the script show that the menu stayed as it was.
    EXPECT_EQ(std::count(links.begin(), links.end(), '\n'), 2) << links;
    EXPECT_NE(links.find("https://"), std::string::npos) << links;
}

TEST_F(MainMenu, ScoresAndTrophiesKeepTheMenu) {
    play("at 3 tap Button_Scores\nat 3.2 tap Button_Trophies\nat 3.4 expect scene menu\n", 3.5);
    EXPECT_FALSE(player().failed()) << player().failure();
}

TEST_F(MainMenu, SignInAndSignOutShowForTheGamesServiceState) {
    // Signed out (the service does not answer here): Sign in shows, Sign out does not.
    play("at 3 expect scene menu\nat 3.1 tap Button_SignOut\n", 3.3);
    // The script is meant to fail: the refused tap proves that Sign out is hidden and not merely
    // unused.
    ASSERT_TRUE(player().failed());
    EXPECT_NE(player().failure().find("\"Button_SignOut\" is hidden"), std::string::npos) << player().failure();
    auto* menu = engine().findComponent<MManager>(MManager::kObjectName);
    ASSERT_NE(menu, nullptr);
    // Called by hand with the signed-in state, after which exactly one of the two buttons may
    // show.
    menu->updateGamesServiceUI(true);  // what the sign-in relay tells the menu
    EXPECT_TRUE(menu->googleSignOutButton->activeInHierarchy());
    EXPECT_FALSE(menu->googleSignInButton->activeInHierarchy());
}

/// The race options panel's sliders, as the race HUD lays them out.
class OptionsSliders : public ::testing::Test {
protected:
    void SetUp() override {
        // setSink returns the sink that was in place. It is kept in quiet_ and put back in
        // TearDown, so the silence ends with the test.
        quiet_ = log::setSink([](log::Level, std::string_view) {});
        GameObject& sm = e.createObject(SoundManager::kObjectName);
        sound = &sm.addComponent<SoundManager>();
        GameObject& root = e.createObject("Panel");
        root.addComponent<UiCanvas>();
        for (const char* name : {OptionsSliderManager::kSoundSliderName, OptionsSliderManager::kMusicSliderName}) {
            GameObject& o = e.createObject(name, &root);
            auto& s = o.addComponent<UiSlider>();
            s.size = {400, 40};
        }
        soundSlider = e.findComponent<UiSlider>(OptionsSliderManager::kSoundSliderName);
        musicSlider = e.findComponent<UiSlider>(OptionsSliderManager::kMusicSliderName);
    }
    void TearDown() override { log::setSink(std::move(quiet_)); }
    // Creates the manager last, when the sound manager and both sliders exist, and runs one frame
    // so that it can start. A test that needs other volumes sets them before this call.
    OptionsSliderManager& start() {
        auto& m = e.createObject(OptionsSliderManager::kObjectName).addComponent<OptionsSliderManager>();
        e.frame(1.0f / 60.0f);
        return m;
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame; a plain cast would lose one whenever the product
        // falls just short. 1.1 s gives 66 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) e.frame(1.0f / 60.0f);
    }
    Engine e;
    SoundManager* sound = nullptr;
    UiSlider* soundSlider = nullptr;
    UiSlider* musicSlider = nullptr;
    log::Sink quiet_;
};

TEST_F(OptionsSliders, IgnoreTheSlidersForTheFirstSecondThenFollowThemEvenWhilePaused) {
    OptionsSliderManager& m = start();
    EXPECT_FLOAT_EQ(soundSlider->value(), SoundManager::soundVolume);
    soundSlider->changeTo(0.2f);
    // The handler is called directly, as a moved slider would do. In the first second it must
    // leave the volume alone.
    m.SoundSliderChanged();
    EXPECT_NE(SoundManager::soundVolume, 0.2f) << "inert in the first second";
    // At this scale 1.1 s of frames adds only about 0.00000001 s of game time, so the first second
    // has to be counted in real time or the sliders would stay inert.
    e.time().setTimeScale(0.00000001f);  // the race is paused while the panel is open
    run(1.1);
    // The slider still stands at 0.2 from before; this time the handler passes it on.
    m.SoundSliderChanged();
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 0.2f);
    musicSlider->changeTo(0.4f);
    m.MusicSliderChanged();
    EXPECT_FLOAT_EQ(SoundManager::musicVolume, 0.4f);
}

TEST_F(OptionsSliders, AMutedChannelShowsNoSliderAndComesBackAtItsOldVolumeOrThreeQuarters) {
    // Both volumes are set before the panel starts, because it remembers them as the ones to come
    // back to.
    sound->setSoundVolume(0.0f);
    sound->setMusicVolume(0.5f);
    OptionsSliderManager& m = start();
    EXPECT_FALSE(soundSlider->gameObject().activeSelf());
    EXPECT_TRUE(musicSlider->gameObject().activeSelf());
    run(1.1);
    m.SfxActivated();
    EXPECT_TRUE(soundSlider->gameObject().activeSelf());
    // The sound was already at 0 when the panel started, so there is no old volume to return to
    // and the fixed one is used.
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, OptionsSliderManager::kRestoreVolume);
    sound->setMusicVolume(0.0f);
    // Run again to hide the slider of the channel just muted. It must not replace the remembered
    // 0.5 with the present 0.
    m.initSliders();
    EXPECT_FALSE(musicSlider->gameObject().activeSelf());
    m.MusicActivated();
    EXPECT_FLOAT_EQ(SoundManager::musicVolume, 0.5f) << "the volume it had when the panel started";
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.5f);
}

}  // namespace
}  // namespace rl

namespace rl {
namespace {

TEST_F(MainMenu, TheMenuWorksWithoutTouchThroughTheFocus) {
    // The first key only makes the focus visible and does not move it, so reaching the round
    // buttons takes two presses down.
    play(
        "at 3 key down\n"     // the focus shows on Play
        "at 3.1 key down\n"   // moves down to the row of round buttons
        "at 3.2 key left\n"   // and along it to Options
        "at 3.4 key enter\n"  // which opens
        "at 3.6 expect dialog Dialog_Options\n"
        // the focus went into the dialog, on the sound slider
        "at 4 key right\n"   // one step up
        "at 4.2 key back\n"  // Back keeps and saves it
        "at 4.4 expect dialog none\n",
        4.5);
    ASSERT_FALSE(player().failed()) << player().failure();
    // One step of the slider is 0.1, taken from the 0.75 of a fresh save.
    EXPECT_NEAR(SaveGameManager::getSoundVolume(), 0.85f, 1e-4f);
}

}  // namespace
}  // namespace rl
