/*
 * Runs the main menu: presses arrive by name through the message table, and the handlers switch
 * dialogs, change settings or pass the request on to a service. openDialog and closeDialog keep
 * activeDialog_ and the visibility of the menu's buttons in step, and update reads activeDialog_
 * to decide what the back key does. Volumes, steering method and graphics quality live in static
 * state of SoundManager and GameStateManager, from which the sliders and captions are refreshed.
 * Volume and steering changes take effect first and are saved when optionsBackPressed closes the
 * options.
 */
#include "menus/MManager.h"

#include "audio/SoundManager.h"
#include "menus/LocalizeAtlas.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSlider.h"
#include "services/GamesServiceOverlay.h"
#include "services/GeneralUtils.h"
#include "services/MyGameCenterManagerGlobal.h"
#include "state/ControlSettings.h"
#include "state/GameStateManager.h"
#include "state/GlobalMenuManager.h"
#include "state/SceneNames.h"

namespace rl {

// The table is built on the first call and then shared by all instances, since it holds member
// functions and no object. An operation missing from it cannot be reached by name, even if the
// method exists.
const MessageTable* MManager::messages() const {
    static const MessageTable table = MessageTable()
                                          .on(kPlayPressed, &MManager::playPressed)
                                          .on(kExitPressed, &MManager::exitPressed)
                                          .on(kExitNoPressed, &MManager::exitNoPressed)
                                          .on(kExitYesPressed, &MManager::exitYesPressed)
                                          .on(kOptionsPressed, &MManager::optionsPressed)
                                          .on(kOptionsBackPressed, &MManager::optionsBackPressed)
                                          .on(kSoundSliderChanged, &MManager::soundSliderChanged)
                                          .on(kMusicSliderChanged, &MManager::musicSliderChanged)
                                          .on(kControlMethodPressed, &MManager::controlMethodPressed)
                                          .on(kGraphicsPressed, &MManager::graphicsPressed)
                                          .on(kScoresPressed, &MManager::scoresPressed)
                                          .on(kTrophiesPressed, &MManager::trophiesPressed)
                                          .on(kGoogleSignInPressed, &MManager::googleSignInPressed)
                                          .on(kGoogleSignOutPressed, &MManager::googleSignOutPressed)
                                          .on(kMoreAppsPressed, &MManager::moreAppsPressed)
                                          .on(kHarvoPressed, &MManager::harvoPressed)
                                          .on(kFreePressed, &MManager::freePressed)
                                          .on(kMoreAppsCached, &MManager::moreAppsCached)
                                          .on(kUpdateGamesServiceUI, &MManager::updateGamesServiceUI);
    return &table;
}

// The enum names and the captions differ: DIGITAL reads as touch, WHEEL as analog, and
// ControllerMode::ANALOG falls to the default and reads as tilt. A number outside the enum also
// gives tilt. Keep the cases in step with captionTextOf, because showControlMode passes both
// results to one label.
std::string_view MManager::captionKeyOf(int mode) {
    switch (static_cast<ControllerMode>(mode)) {
        case ControllerMode::DIGITAL: return LocalizeAtlas::KEY_TOUCH;
        case ControllerMode::WHEEL: return LocalizeAtlas::KEY_ANALOG;
        default: return LocalizeAtlas::KEY_TILT;
    }
}

std::string_view MManager::captionTextOf(int mode) {
    switch (static_cast<ControllerMode>(mode)) {
        case ControllerMode::DIGITAL: return "TOUCH";
        case ControllerMode::WHEEL: return "ANALOG";
        default: return "TILT";
    }
}

// Brings the widgets in line with the current settings and sign-in state; a widget the layout left
// null is skipped.
void MManager::start() {
    soundManager_ = engine().findComponent<SoundManager>(SoundManager::kObjectName);
    if (soundSlider) soundSlider->setValue(SoundManager::soundVolume);
    if (musicSlider) musicSlider->setValue(SoundManager::musicVolume);
    // The caption shows the method in use from the start, not the designers' placeholder.
    showControlMode();
    showGraphics();
    updateGamesServiceUI(MyGameCenterManagerGlobal::IsSignedIn());
}

void MManager::update(float) {
    // The scene check keeps the key from opening the exit question while another scene is current.
    if (!input().keyDown(Key::Back) || engine().sceneName() != scenes::kMenu) return;
    // The scores or trophies screen over the menu takes the key for itself.
    if (GamesServiceOverlay::ownsBackKey(engine())) return;
    // The null test must come first: with no dialog open and optionsDialog unset, the second
    // comparison would match null with null. The options need their own branch because closeDialog
    // alone saves nothing.
    if (!activeDialog_)
        exitPressed();
    else if (activeDialog_ == optionsDialog)
        optionsBackPressed();  // the volumes already heard are kept and saved, as Back does
    else
        closeDialog(activeDialog_);
}

// At most one dialog is tracked, so a different one already open is hidden first. A null dialog
// changes nothing; hiding the menu's buttons for it would leave the player with an empty screen.
void MManager::openDialog(GameObject* dialog) {
    if (!dialog) return;
    if (activeDialog_ && activeDialog_ != dialog) activeDialog_->setActive(false);
    dialog->setActive(true);
    activeDialog_ = dialog;
    if (menuElements) menuElements->setActive(false);
}

// Expects the dialog that is open now: activeDialog_ is cleared whichever one is passed. A null
// dialog still brings the menu's buttons back.
void MManager::closeDialog(GameObject* dialog) {
    if (dialog) dialog->setActive(false);
    activeDialog_ = nullptr;
    if (menuElements) menuElements->setActive(true);
}

void MManager::showControlMode() {
    if (!controlModeLabel) return;
    const int mode = static_cast<int>(GameStateManager::controllerMode);
    controlModeLabel->setKey(std::string(captionKeyOf(mode)), std::string(captionTextOf(mode)));
}

void MManager::showGraphics() {
    if (!graphicsLabel) return;
    if (GameStateManager::gfxQuality == GfxQuality::LOW)
        graphicsLabel->setKey(std::string(LocalizeAtlas::KEY_QUALITY_LOW), "LOW");
    else
        graphicsLabel->setKey(std::string(LocalizeAtlas::KEY_QUALITY_HIGH), "HIGH");
}

void MManager::graphicsPressed() {
    GameStateManager::saveGfxQuality(GameStateManager::gfxQuality == GfxQuality::LOW ? GfxQuality::HIGH
                                                                                     : GfxQuality::LOW);
    // The caption is read from gfxQuality, so it is refreshed after the change, not before.
    showGraphics();
}

void MManager::playPressed() {
    // A refused press returns before the sound and the scene load, so a quick second tap does
    // neither. Real time is used, which does not depend on game time running.
    if (!GlobalMenuManager::tryPress(time().realTime())) return;
    if (soundManager_) soundManager_->playGUIFuuyt();
    // The destination is set before the loader scene is requested, so that it is in place when the
    // loader starts.
    GameStateManager::menuToLoad = scenes::kCarSelect;
    engine().loadScene(scenes::kMenuLoader);
}

void MManager::exitPressed() { openDialog(confirmExitDialog); }

void MManager::exitNoPressed() { closeDialog(confirmExitDialog); }

void MManager::exitYesPressed() { engine().quit(); }

void MManager::optionsPressed() {
    // The widgets are refreshed on every opening, as the settings may have changed since start.
    openDialog(optionsDialog);
    if (soundSlider) soundSlider->setValue(SoundManager::soundVolume);
    if (musicSlider) musicSlider->setValue(SoundManager::musicVolume);
    showControlMode();
    showGraphics();
}

void MManager::optionsBackPressed() {
    closeDialog(optionsDialog);
    // Saves the volumes held by SoundManager, not the slider positions, so this also works when a
    // slider is missing.
    SaveGameManager::saveSoundVolume(SoundManager::soundVolume);
    SaveGameManager::saveMusicVolume(SoundManager::musicVolume);
    saveControlSettings();
}

// Applies the volume while the slider moves, so the player hears it; storing it is left to
// optionsBackPressed.
void MManager::soundSliderChanged() {
    if (soundManager_ && soundSlider) soundManager_->setSoundVolume(soundSlider->value());
}

void MManager::musicSliderChanged() {
    if (soundManager_ && musicSlider) soundManager_->setMusicVolume(musicSlider->value());
}

// Steps ANALOG, DIGITAL, WHEEL and back to ANALOG, which the label shows as TILT, TOUCH, ANALOG,
// TILT. The default also returns an unexpected value to the cycle. Only the value in memory
// changes here; optionsBackPressed calls saveControlSettings.
void MManager::controlMethodPressed() {
    switch (GameStateManager::controllerMode) {
        case ControllerMode::ANALOG: GameStateManager::controllerMode = ControllerMode::DIGITAL; break;
        case ControllerMode::DIGITAL: GameStateManager::controllerMode = ControllerMode::WHEEL; break;
        default: GameStateManager::controllerMode = ControllerMode::ANALOG; break;
    }
    showControlMode();
}

// While signed out, a press starts the sign-in instead of asking for the leaderboard.
void MManager::scoresPressed() {
    if (MyGameCenterManagerGlobal::IsSignedIn())
        MyGameCenterManagerGlobal::showLeaderBoard();
    else
        MyGameCenterManagerGlobal::Authenticate();
}

void MManager::trophiesPressed() { MyGameCenterManagerGlobal::showAchievements(); }

void MManager::googleSignOutPressed() {
    // The buttons switch at once, without waiting for the sign-out call.
    updateGamesServiceUI(false);
    // Really signed out, and not signed in again automatically at the next start.
    MyGameCenterManagerGlobal::signOutByPlayer();
}

void MManager::googleSignInPressed() { MyGameCenterManagerGlobal::Authenticate(); }

// Takes the state as an argument instead of asking the service, so googleSignOutPressed can show
// the signed-out buttons before signing out.
void MManager::updateGamesServiceUI(bool isSignedIn) {
    if (googleSignInButton) googleSignInButton->setActive(!isSignedIn);
    if (googleSignOutButton) googleSignOutButton->setActive(isSignedIn);
}

void MManager::moreAppsPressed() { GeneralUtils::openMoreAppsPage(); }

void MManager::harvoPressed() { GeneralUtils::goToHarvoPage(); }

}  // namespace rl
