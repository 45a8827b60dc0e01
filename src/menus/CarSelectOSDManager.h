#pragma once
// The garage: browse the cars, paint them, fit wheels, buy and upgrade them, and drive one.
#include <array>
#include <string>
#include <vector>

#include "menus/PanelSlide.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

class CarProperties;
class CarSelectUnlockColorManager;
class CarSelectUnlockWheelManager;
class ShopManager;
class UiButton;
class UiLabel;
class UiSprite;

/// Object name of the garage's controller.
inline constexpr const char* kCarSelectOSDManagerName = "CarSelectOSDManager";

/// The widgets of one figure (speed, handling or braking) on the upgrade tab.
struct FigureWidgets {
    /// The offer with its button, and the panel shown instead when fully upgraded.
    GameObject* offer = nullptr;
    GameObject* maxedOut = nullptr;
    /// Price of the next step, and the figure.
    UiLabel* cost = nullptr;
    UiLabel* value = nullptr;
    /// The bar (its fill is figure / kBarFullFigure) and the marker of the fully upgraded figure.
    UiSprite* bar = nullptr;
    GameObject* maxIndicator = nullptr;
};

/// One per garage scene, on the object "CarSelectOSDManager". Its buttons reach it by name
/// (the operations below are the names); Escape closes the open dialog, else leaves.
class CarSelectOSDManager : public Component {
public:
    /// The operation Escape sends to this object while a dialog is open (empty: none open).
    static inline std::string closeDialogCallback;

    /// A figure's bar is full at this figure.
    static constexpr float kBarFullFigure = 125.0f;
    /// The fully-upgraded marker sits this many UI units per figure point along its bar.
    static constexpr float kMaxIndicatorUnitsPerFigure = 2.0f;
    /// Selector step per paint or wheel slot, in UI units.
    static constexpr float COLOR_SELECTOR_POS_DIFFERENCE = 90.0f;
    static constexpr float WHEEL_SELECTOR_POS_DIFFERENCE = 90.0f;
    /// Local y of an open and of a closed tab panel.
    static constexpr float PANEL_FINAL_POS_Y = 290.0f;
    static constexpr float PANEL_HIDE_POS_Y = 500.0f;
    /// Seconds of the selector's move.
    static constexpr float kSelectorSeconds = 0.06f;
    /// Pop-up headlights: wait before opening, opening speed (degrees per second), angle.
    static constexpr float kFarsWaitSeconds = 2.5f;
    static constexpr float kFarsDegreesPerSecond = 35.0f;
    static constexpr float kFarsOpenDegrees = 30.0f;
    /// Names of the pop-up headlights in a car model.
    static constexpr const char* kLeftFarName = "openable_left_far";
    static constexpr const char* kRightFarName = "openable_right_far";
    /// Their lens flares, children of the lamps.
    static constexpr const char* kLeftFarLensName = "openable_left_far_lens";
    static constexpr const char* kRightFarLensName = "openable_right_far_lens";
    /// The tabs.
    static constexpr const char* kPaint = "PAINT";
    static constexpr const char* kWheels = "WHEELS";
    static constexpr const char* kUpgrade = "UPGRADE";
    /// The operations of the paint buttons, in slot order.
    static constexpr std::array<const char*, 7> kPaintPressed = {
        "orangePressed", "bluePressed", "redPressed", "greenPressed", "purplePressed", "blackPressed", "grayPressed"};
    /// Closing messages of the dialogs (also the Escape callbacks).
    static constexpr const char* kHideActiveAreYouSureDialog = "hideActiveAreYouSureDialog";
    static constexpr const char* kDisableActiveAreYouSurePanel = "disableActiveAreYouSurePanel";

    CarSelectOSDManager() : Component(kFrameTick) {}

    // Designer-set (any widget may be absent) ----------------------------------------------------
    GameObject* panel_normal_money = nullptr;
    GameObject* carMoneyPanel = nullptr;
    UiLabel* carMoneyLabel = nullptr;
    UiButton* nextCarButton = nullptr;
    UiButton* prevCarButton = nullptr;
    UiButton* playButton = nullptr;
    /// One platform, model, copy and catalogue entry per car, in garage order.
    std::vector<GameObject*> platforms, cars, copyCars;
    std::vector<CarProperties*> carProperties;
    UiButton* paintButton = nullptr;
    UiButton* wheelsButton = nullptr;
    UiButton* upgradeButton = nullptr;
    GameObject* paintPanel = nullptr;
    GameObject* wheelsPanel = nullptr;
    GameObject* upgradePanel = nullptr;
    /// The tab panels that slide (the upgrade tab's panel stays put while the price block shows).
    GameObject* selector = nullptr;
    /// Paint buttons by paint index (orange, blue, red, green, purple, black, gray).
    std::array<GameObject*, 7> colorButtons{};
    /// Wheel buttons by wheel index.
    std::array<GameObject*, 8> wheelButtons{};
    /// Tint per paint index for cars painted by tint.
    std::vector<Color> colors;
    /// Hub colour per wheel set, shown on the garage model.
    std::vector<Color> wheelColors;
    std::array<FigureWidgets, 3> figures{};
    GameObject* sprite_extra_life = nullptr;
    GameObject* panel_are_you_sure_to_buy = nullptr;
    UiLabel* label_are_you_sure_to_buy = nullptr;
    GameObject* panel_are_you_sure_to_upgrade = nullptr;
    UiLabel* label_are_you_sure_to_upgrade = nullptr;
    /// Label naming the shown car.
    UiLabel* carNameLabel = nullptr;

    // Operations (by name from the buttons) ------------------------------------------------------
    void leftPressed();
    void rightPressed();
    void paintPressed();
    void wheelsPressed();
    void upgradePressed();
    /// Paints the shown car with paint `c` (0-6) and saves it; a paint the car does not offer
    /// falls back to its first offered one.
    void setCarColor(int c);
    void orangePressed() { setCarColor(0); }
    void bluePressed() { setCarColor(1); }
    void redPressed() { setCarColor(2); }
    void greenPressed() { setCarColor(3); }
    void purplePressed() { setCarColor(4); }
    void blackPressed() { setCarColor(5); }
    void grayPressed() { setCarColor(6); }
    /// Wheel slot `slot` (0-7): chosen when it is unlocked for the shown car.
    void wheelPressed(int slot);
    void wheel1Pressed() { wheelPressed(0); }
    void wheel2Pressed() { wheelPressed(1); }
    void wheel3Pressed() { wheelPressed(2); }
    void wheel4Pressed() { wheelPressed(3); }
    void wheel5Pressed() { wheelPressed(4); }
    void wheel6Pressed() { wheelPressed(5); }
    void wheel7Pressed() { wheelPressed(6); }
    void wheel8Pressed() { wheelPressed(7); }
    /// The lock of paint `colorNo` (3-6) or wheel set `wheelNo` (4-7) of the shown car.
    void unlockColorPressed(int colorNo);
    void unlockWheelPressed(int wheelNo);
    void unlockColor3Pressed() { unlockColorPressed(3); }
    void unlockColor4Pressed() { unlockColorPressed(4); }
    void unlockColor5Pressed() { unlockColorPressed(5); }
    void unlockColor6Pressed() { unlockColorPressed(6); }
    void unlockWheel4Pressed() { unlockWheelPressed(4); }
    void unlockWheel5Pressed() { unlockWheelPressed(5); }
    void unlockWheel6Pressed() { unlockWheelPressed(6); }
    void unlockWheel7Pressed() { unlockWheelPressed(7); }
    void buyPressed();
    void popupAreYouSureToBuyOkPressed();
    void popupAreYouSureToBuyNoPressed();
    void upgradeSpeedPressed() { upgradePressedFor(0); }
    void upgradeHandlingPressed() { upgradePressedFor(1); }
    void upgradeBrakingPressed() { upgradePressedFor(2); }
    void popupAreYouSureToUpgOkPressed();
    void popupAreYouSureToUpgNoPressed();
    void playPressed();
    void backPressed();
    void hideActiveAreYouSureDialog();
    void disableActiveAreYouSurePanel();
    void hideAreYouSureToBuyPanel();
    void disableAreYouSureToBuyPanel();
    void hideAreYouSureToUpgradePanel();
    void disableAreYouSureToUpgradePanel();
    void notEnoughCashOkButtonPressed();
    void popupNoPressed();
    void popupSuccessOkPressed();
    void freeStuffBackPressed();
    void updateExtraLife();
    /// Index of the first car with this id; 0 when none has it.
    int getCarPositionByID(int carID) const;

    // Queries (tests, the scripted player, the JSON) ---------------------------------------------
    int curCar() const { return curCar_; }
    CarProperties* shownCar() const;
    int curColor(int car) const;
    int curWheel(int car) const;
    const std::string& curPanelType() const { return curPanelType_; }
    int upgradeCost(int figure) const { return upgradeCost_[static_cast<std::size_t>(figure)]; }
    /// Whether a confirmation dialog is open (or opening).
    bool buyDialogOpen() const { return buyDialog_.isOpen; }
    bool upgradeDialogOpen() const { return upgradeDialog_.isOpen; }
    SlidingDialog* activeAreYouSureDialog() const { return activeDialog_; }
    /// The confirmation now open, so that one operation (and Escape) closes whichever it is.
    void setActiveDialog(SlidingDialog* dialog) { activeDialog_ = dialog; }
    /// Forgets `dialog` when it is the active one.
    void clearActiveDialog(SlidingDialog* dialog) {
        if (activeDialog_ == dialog) activeDialog_ = nullptr;
    }
    bool playEnabled() const { return playEnabled_; }
    /// Text of the last prepared confirmation.
    const std::string& confirmText() const { return confirmText_; }
    ShopManager* shopManager() const { return shop_; }
    CarSelectUnlockColorManager* colorManager() const { return colorManager_; }
    CarSelectUnlockWheelManager* wheelManager() const { return wheelManager_; }

    /// Writes a car into the shared game state as Play does (figures, paint, wheel, id).
    static void writeCarToGameState(const CarProperties& car, int color, int wheel, const std::vector<Color>& colors);

    const MessageTable* messages() const override;

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;

private:
    void init();
    void showCar(int index);
    void showOrHideButtons();
    void updateGUI();
    void updateCarMoneyPanel();
    void updateFigure(int figure);
    void upgradePressedFor(int figure);
    void openConfirmation(SlidingDialog& dialog, UiLabel* label, std::string text);
    void openTab(GameObject* panel, UiButton* button, const char* type);
    void setSelectorPosTo(int to, bool isColor);
    void moveSelectorTo(int to, bool isColor);
    void refreshLocks();
    void fitWheels(int wheel);
    void openFarsIfAvailable();
    Routine waitAndOpenFars(int carNo, GameObject* left, GameObject* right);
    void resetFars();

    ShopManager* shop_ = nullptr;
    CarSelectUnlockColorManager* colorManager_ = nullptr;
    CarSelectUnlockWheelManager* wheelManager_ = nullptr;
    int curCar_ = 0;
    std::vector<int> curColor_, curWheel_;
    std::string curPanelType_ = kPaint;
    GameObject* curPanel_ = nullptr;
    std::array<int, 3> upgradeCost_{};
    int curUpgradeMode_ = -1;
    int buyingPrice_ = 0;
    SlidingDialog buyDialog_, upgradeDialog_;
    SlidingDialog* activeDialog_ = nullptr;
    std::string confirmText_;
    bool playEnabled_ = false;
    float colorSelectorX_ = 0, wheelSelectorX_ = 0;
    // Pop-up headlights of the shown car: their closed rotations, and the routine opening them.
    GameObject* farLeft_ = nullptr;
    GameObject* farRight_ = nullptr;
    Quat farLeftClosed_ = identityQuat(), farRightClosed_ = identityQuat();
    RoutineId farsRoutine_{};
    bool farsRunning_ = false;
};

}  // namespace rl
