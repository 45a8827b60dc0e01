#pragma once
#include <string_view>

#include "platform/Component.h"

namespace rl {

class GameObject;
class SoundManager;
class UiLabel;
class UiSlider;

/// The main menu's controller (scene "menu", object kObjectName): Play to the garage through the
/// loader, the options dialog (sound and music volume, the steering method, the graphics quality), the games service's
/// scores and trophies, the links, and quitting after a confirmation. The back key closes the
/// open dialog (the options as their Back does, keeping and saving what the player set), else
/// asks whether to quit. The buttons of the menu's layout call the operations below by name.
class MManager : public Component {
public:
    static constexpr const char* kObjectName = "MManager";

    // Operations the buttons call by name.
    static constexpr const char* kPlayPressed = "playPressed";
    static constexpr const char* kExitPressed = "exitPressed";
    static constexpr const char* kExitNoPressed = "exitNoPressed";
    static constexpr const char* kExitYesPressed = "exitYesPressed";
    static constexpr const char* kOptionsPressed = "optionsPressed";
    static constexpr const char* kOptionsBackPressed = "optionsBackPressed";
    static constexpr const char* kSoundSliderChanged = "soundSliderChanged";
    static constexpr const char* kMusicSliderChanged = "musicSliderChanged";
    static constexpr const char* kControlMethodPressed = "controlMethodPressed";
    static constexpr const char* kGraphicsPressed = "graphicsPressed";
    static constexpr const char* kScoresPressed = "scoresPressed";
    static constexpr const char* kTrophiesPressed = "trophiesPressed";
    static constexpr const char* kGoogleSignInPressed = "googleSignInPressed";
    static constexpr const char* kGoogleSignOutPressed = "googleSignOutPressed";
    static constexpr const char* kMoreAppsPressed = "moreAppsPressed";
    static constexpr const char* kHarvoPressed = "harvoPressed";
    static constexpr const char* kFreePressed = "freePressed";
    static constexpr const char* kMoreAppsCached = "moreAppsCached";
    static constexpr const char* kUpdateGamesServiceUI = "updateGamesServiceUI";

    // Set by the scene's builder from the menu's layout.
    /// Button to the maker's store page.
    GameObject* moreAppsButton = nullptr;
    /// The main menu's buttons; hidden while a dialog is open.
    GameObject* menuElements = nullptr;
    /// Shows the steering method in the options dialog.
    UiLabel* controlModeLabel = nullptr;
    /// Shows the graphics quality in the options dialog.
    UiLabel* graphicsLabel = nullptr;
    GameObject* confirmExitDialog = nullptr;
    GameObject* optionsDialog = nullptr;
    UiSlider* soundSlider = nullptr;
    UiSlider* musicSlider = nullptr;
    /// Games-service sign-in and sign-out buttons; the one for the current state is shown.
    GameObject* googleSignInButton = nullptr;
    GameObject* googleSignOutButton = nullptr;

    MManager() : Component(kFrameTick) {}
    const MessageTable* messages() const override;

    virtual void playPressed();
    virtual void exitPressed();
    virtual void exitNoPressed();
    /// Quits the application (the save is flushed on the way out).
    virtual void exitYesPressed();
    virtual void optionsPressed();
    /// Closes the options and saves the volumes, the steering method and the acceleration.
    virtual void optionsBackPressed();
    virtual void soundSliderChanged();
    virtual void musicSliderChanged();
    /// Tilt -> touch -> wheel -> tilt; the caption follows.
    virtual void controlMethodPressed();
    /// High -> low -> high graphics quality, saved at once; the caption follows.
    virtual void graphicsPressed();
    virtual void scoresPressed();
    virtual void trophiesPressed();
    /// Signs out of the games service (honoured at the next start too) and shows Sign in.
    virtual void googleSignOutPressed();
    /// Starts a sign-in.
    virtual void googleSignInPressed();
    /// Shows Sign in or Sign out for the games service's state (the sign-in relay calls it).
    virtual void updateGamesServiceUI(bool isSignedIn);
    virtual void moreAppsPressed();
    virtual void harvoPressed();
    virtual void freePressed() {}
    virtual void moreAppsCached() {}

    /// The dialog open now (nullptr: none).
    GameObject* activeDialog() const { return activeDialog_; }
    /// The caption key and English text of a steering method.
    static std::string_view captionKeyOf(int controllerMode);
    static std::string_view captionTextOf(int controllerMode);

protected:
    void start() override;
    void update(float dt) override;

private:
    void openDialog(GameObject* dialog);
    void closeDialog(GameObject* dialog);
    void showControlMode();
    void showGraphics();

    GameObject* activeDialog_ = nullptr;
    SoundManager* soundManager_ = nullptr;
};

}  // namespace rl
