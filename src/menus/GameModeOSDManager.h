#pragma once
// The mode and location select: which race the chosen car drives, and where.
#include <string>

#include "menus/PanelSlide.h"
#include "platform/Component.h"

namespace rl {

class FreeStuffManager;
class ShopManager;
class UiButton;
class UiLabel;
class UiSlider;

/// Object name of the mode select's controller.
inline constexpr const char* kGameModeOSDManagerName = "GameModeOSDManager";

/// One per mode-select scene ("gamemode"): one wide strip holding the mode menu and, one
/// `menuDiff` to its right, the location menu. A mode button writes the mode and the traffic
/// direction into the shared state and slides the strip to the locations; a location starts the
/// race through the loader. The screen shows the best scores, sells the three locked locations,
/// asks for the traffic density before a free ride, and sends a player without the police car
/// to the garage's police car. Back (and Escape with no dialog open) goes back a menu, and from
/// the mode menu to the garage.
class GameModeOSDManager : public Component {
public:
    /// The operation Escape sends to this object while a dialog is open (empty: none open).
    static inline std::string closeDialogCallback;

    static constexpr int LOCATION_3_COST = 15000;
    static constexpr int LOCATION_4_COST = 50000;
    static constexpr int LOCATION_RAINY_COST = 30000;
    /// Distance between the two menus on the strip, and the seconds of its slide.
    static constexpr float menuDiff = 1600.0f;
    static constexpr float kSlideSeconds = 0.4f;
    /// Height the density and police-car dialogs travel.
    static constexpr float kDialogTravel = 750.0f;
    /// What the purchase dialog is selling.
    static constexpr const char* kLocation3 = "LOCATION_3";
    static constexpr const char* kLocation4 = "LOCATION_4";
    static constexpr const char* kLocationRainy = "LOCATION_RAINY";
    /// The operations its buttons call by name.
    static constexpr const char* kOneWayPressed = "oneWayPressed";
    static constexpr const char* kTwoWayPressed = "twoWayPressed";
    static constexpr const char* kTimeAttackPressed = "timeAttackPressed";
    static constexpr const char* kRelaxPressed = "relaxPressed";
    static constexpr const char* kDailyBonusPressed = "dailyBonusPressed";
    static constexpr const char* kPoliceChasePressed = "policeChasePressed";
    static constexpr const char* kBackPressed = "backPressed";
    /// Escape callbacks of this screen's own dialogs.
    static constexpr const char* kTrafficDensityCancelPressed = "trafficDensityCancelPressed";
    static constexpr const char* kNeedPoliceCarCancelPressed = "needPoliceCarCancelPressed";
    static constexpr const char* kPopupAreYouSureToBuyNoPressed = "popupAreYouSureToBuyNoPressed";
    /// The text after a density percentage.
    static constexpr const char* kPercentSuffix = " %";

    GameModeOSDManager() : Component(kFrameTick) {}

    // Designer-set (any widget may be absent) ----------------------------------------------------
    UiLabel* label_policeChase = nullptr;
    GameObject* panel_game_mode = nullptr;
    /// The location menu (only the menu in view is active once the strip stands still).
    GameObject* panel_locations = nullptr;
    GameObject* policeChaseHiddenButton = nullptr;
    UiButton* policeChaseButton = nullptr;
    UiLabel* trafficDensityValue = nullptr;
    UiSlider* trafficDensitySlider = nullptr;
    GameObject* trafficDensityPanel = nullptr;
    GameObject* needPoliceCarPopupPanel = nullptr;
    /// The strip with both menus, and the holder of the Back button.
    GameObject* panel = nullptr;
    GameObject* backPanel = nullptr;
    UiLabel* bestSprintScoreNormal = nullptr;
    UiLabel* bestTimeAttackScoreNormal = nullptr;
    UiLabel* bestExtremeScoreNormal = nullptr;
    UiLabel* bestPoliceChaseScore = nullptr;
    UiLabel* label_score_type = nullptr;
    UiLabel* label_are_you_sure_to_buy = nullptr;
    GameObject* panel_are_you_sure_to_buy = nullptr;
    /// Lock overlays of the SNOW, CITY_NIGHT and RAINY buttons (each is the buy button).
    GameObject* lvl3Lock = nullptr;
    GameObject* lvl4Lock = nullptr;
    GameObject* lvlRainyLock = nullptr;
    /// Badge of the doubled score, shown on the location menu of the scoring modes.
    GameObject* sprite_2x = nullptr;
    /// Where the police car stands in the garage's order (the garage opens there).
    int policeCarGaragePosition = 0;

    // Operations (by name from the buttons) ------------------------------------------------------
    void sprintPressed();
    void oneWayPressed() { sprintPressed(); }
    void twoWayPressed();
    void timeAttackPressed();
    void relaxPressed();
    void dailyBonusPressed();
    void policeChasePressed();
    void location1Pressed();
    void location2Pressed();
    void location3Pressed();
    void location4Pressed();
    void locationRainyPressed();
    void buyLocation3Pressed();
    void buyLocation4Pressed();
    void buyLocationRainyPressed();
    void popupAreYouSureToBuyOkPressed();
    void popupAreYouSureToBuyNoPressed();
    void disableAreYouSureToBuyPanel();
    void openLocation3();
    void openLocation4();
    void openLocationRainy();
    void policeChaseHiddenPressed();
    void needPoliceCarDialogOpened();
    void needPoliceCarCancelPressed();
    void needPoliceCarGaragePressed();
    void trafficDensityDialogOpened();
    void trafficDensitySliderChanged();
    void trafficDensityOkPressed();
    void trafficDensityCancelPressed();
    void backPressed();
    void bringBack();
    void notEnoughCashOkButtonPressed();
    void popupNoPressed();
    void popupSuccessOkPressed();
    void freeStuffBackPressed();

    // Queries (tests, the scripted player) -------------------------------------------------------
    int curMenuNo() const { return curMenuNo_; }
    bool openingNextMenu() const { return openingNextMenu_; }
    const std::string& curBuyingLocation() const { return curBuyingLocation_; }
    bool loc3Available() const { return loc3_; }
    bool loc4Available() const { return loc4_; }
    bool locRainyAvailable() const { return locRainy_; }
    bool buyDialogOpen() const { return buyDialog_.isOpen; }
    bool densityDialogOpen() const { return densityDialog_.isOpen; }
    bool policeDialogOpen() const { return policeDialog_.isOpen; }
    /// Whether one of this screen's dialogs is sliding in (Escape waits for it).
    bool dialogOpening() const { return opening_ > 0; }
    ShopManager* shopManager() const { return shop_; }

    const MessageTable* messages() const override;

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;

private:
    void writeMode(int mode, int direction);
    void restoreCar();
    void nextMenu();
    void prevMenu();
    void slide(float amount);
    void startRace(int level);
    void buyLocation(const char* name, int cost);
    void openDialog(SlidingDialog& dialog, const char* openedMessage);
    void closeDialog(SlidingDialog& dialog);
    void showLocks();

    ShopManager* shop_ = nullptr;
    int curMenuNo_ = 0;
    bool openingNextMenu_ = false;
    std::string curBuyingLocation_;
    int buyingCost_ = 0;
    bool loc3_ = false, loc4_ = false, locRainy_ = false;
    bool whatsNewShownOnce_ = false;
    // The car of the garage, as it was when the screen opened (the daily run swaps it).
    float oldCarSpeed_ = 0, oldCarHandling_ = 0, oldCarBraking_ = 0;
    int oldSelectedCarNo_ = 0;
    float stripX_ = 0;
    SlidingDialog buyDialog_, densityDialog_, policeDialog_;
    int opening_ = 0;
};

}  // namespace rl
