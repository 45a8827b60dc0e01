/*
 * Runs the mode select as a strip of two menus, modes at curMenuNo_ 0 and locations at 1. A mode
 * press writes the mode and direction to GameStateManager and slides the strip; a location press
 * then adds the level and loads the race through the menu loader scene. Relax puts the traffic
 * density dialog before the slide, and a locked location is bought through the shop.
 * openingNextMenu_ blocks mode and location presses while the strip moves. closeDialogCallback
 * names the message the back key sends; while it is empty, back returns one menu or leaves for the
 * garage.
 */
#include "menus/GameModeOSDManager.h"

#include <fmt/format.h>

#include "menus/FreeStuffManager.h"
#include "menus/LocalizeAtlas.h"
#include "menus/ShopManager.h"
#include "persistence/SaveGameManager.h"
#include "persistence/SecureSaveGameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Tweens.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSlider.h"
#include "services/VideoAdScreen.h"
#include "state/GameStateManager.h"
#include "state/GlobalMenuManager.h"
#include "state/SceneNames.h"

namespace rl {

namespace {

// Rounds to a whole number rather than cutting off: 1234.6 shows as 1235.
std::string scoreText(float score) { return fmt::format("{:.0f}", static_cast<double>(score)); }

}  // namespace

// Keeps the car selected on entry, its number and its three stats, before a mode press can swap in
// the daily car; restoreCar() writes these values back. shop_ stays null when the scene has no
// shop object, so later uses test it first.
void GameModeOSDManager::awake() {
    oldCarSpeed_ = GameStateManager::carSpeed;
    oldCarHandling_ = GameStateManager::carHandling;
    oldCarBraking_ = GameStateManager::carBraking;
    oldSelectedCarNo_ = GameStateManager::selectedCarNo;
    closeDialogCallback.clear();
    whatsNewShownOnce_ = SaveGameManager::getWhatsNewShownOnce();
    if (GameObject* o = engine().find(kShopManagerName)) shop_ = o->getComponent<ShopManager>();
}

void GameModeOSDManager::start() {
    // A player carried over from an earlier version of the game has the snow for free.
    if (whatsNewShownOnce_ && !SaveGameManager::getLocation3Available()) openLocation3();
    // Read after the free unlock above, so that one is included. The press and buy methods test
    // these copies, not the save.
    loc3_ = SaveGameManager::getLocation3Available();
    loc4_ = SaveGameManager::getLocation4Available();
    locRainy_ = SaveGameManager::getLocationRainyAvailable();
    showLocks();
    if (trafficDensitySlider) {
        trafficDensitySlider->setValue(SecureSaveGameManager::getTrafficDensity());
        // Called by hand so that the stored density reaches GameStateManager and the percent label
        // even if the player leaves the slider alone.
        trafficDensitySliderChanged();
    }
    if (bestSprintScoreNormal) bestSprintScoreNormal->setText(scoreText(SaveGameManager::getBestSprintScoreNormal()));
    if (bestTimeAttackScoreNormal)
        bestTimeAttackScoreNormal->setText(scoreText(SaveGameManager::getBestTimeAttackScoreNormal()));
    if (bestExtremeScoreNormal)
        bestExtremeScoreNormal->setText(scoreText(SaveGameManager::getBestExtremeScoreNormal()));
    if (bestPoliceChaseScore) bestPoliceChaseScore->setText(scoreText(SaveGameManager::getBestPoliceChaseScore()));
    if (label_score_type) label_score_type->setText(LocalizeAtlas::getBestLocalLabel());
    show(backPanel, true);
    buyDialog_.bind(panel_are_you_sure_to_buy);
    densityDialog_.bind(trafficDensityPanel, kDialogTravel);
    policeDialog_.bind(needPoliceCarPopupPanel, kDialogTravel);
    show(panel_are_you_sure_to_buy, false);
    show(trafficDensityPanel, false);
    show(needPoliceCarPopupPanel, false);
    // The strip's resting place in the layout. slide() adds its steps to this value, not to the
    // panel's live position.
    if (panel) stripX_ = panel->localPosition().x;
    show(panel_locations, false);
    // Decided once per scene: policeChaseButton is active when isPoliceCar() holds, and
    // policeChaseHiddenButton shows when it doesn't.
    const bool police = GameStateManager::isPoliceCar();
    if (label_policeChase) label_policeChase->color = police ? Color{1, 1, 1, 1} : Color{0.5f, 0.5f, 0.5f, 1};
    if (policeChaseButton) policeChaseButton->gameObject().setActive(police);
    show(policeChaseHiddenButton, !police);
}

void GameModeOSDManager::showLocks() {
    show(lvl3Lock, !loc3_);
    show(lvl4Lock, !loc4_);
    show(lvlRainyLock, !locRainy_);
}

// Modes ------------------------------------------------------------------------------------------

void GameModeOSDManager::restoreCar() {
    GameStateManager::carSpeed = oldCarSpeed_;
    GameStateManager::carHandling = oldCarHandling_;
    GameStateManager::carBraking = oldCarBraking_;
    GameStateManager::selectedCarNo = oldSelectedCarNo_;
}

// Both numbers are cast to their enums without a range check, so callers pass values that came
// from those same enums.
void GameModeOSDManager::writeMode(int mode, int direction) {
    GameStateManager::gameMode = static_cast<GameMode>(mode);
    GameStateManager::difficultyMode = static_cast<DifficultyMode>(direction);
    // Only the daily run drives the daily car; every other mode the garage's.
    restoreCar();
}

void GameModeOSDManager::sprintPressed() {
    // While the strip slides a mode press would change the mode under the next menu.
    if (openingNextMenu_ || curMenuNo_ != 0) return;
    writeMode(static_cast<int>(GameMode::SPRINT), static_cast<int>(DifficultyMode::TEK_YON));
    nextMenu();
}

void GameModeOSDManager::twoWayPressed() {
    if (openingNextMenu_ || curMenuNo_ != 0) return;
    writeMode(static_cast<int>(GameMode::SPRINT), static_cast<int>(DifficultyMode::CIFT_YON));
    nextMenu();
}

void GameModeOSDManager::timeAttackPressed() {
    if (openingNextMenu_ || curMenuNo_ != 0) return;
    writeMode(static_cast<int>(GameMode::TIME_ATTACK), static_cast<int>(DifficultyMode::TEK_YON));
    nextMenu();
}

void GameModeOSDManager::policeChasePressed() {
    if (openingNextMenu_ || curMenuNo_ != 0) return;
    // Either test lets the chase through: the current car is a police car, or the car kept on
    // entry was the one with POLICE_ID. Kept numbers run one below the IDs, so with a POLICE_ID of
    // 8 the car numbered 7 would pass.
    if (!GameStateManager::isPoliceCar() && oldSelectedCarNo_ + 1 != GameStateManager::POLICE_ID) {
        policeChaseHiddenPressed();  // the chase needs the police car
        return;
    }
    writeMode(static_cast<int>(GameMode::POLICE), static_cast<int>(DifficultyMode::TEK_YON));
    nextMenu();
}

void GameModeOSDManager::dailyBonusPressed() {
    if (openingNextMenu_ || curMenuNo_ != 0) return;
    writeMode(static_cast<int>(GameMode::DAILY), static_cast<int>(DifficultyMode::TEK_YON));
    // Has to follow writeMode(), which puts the garage's car back and would undo this choice.
    GameStateManager::selectDailyCar();
    nextMenu();
}

// Writes the mode but doesn't slide yet; trafficDensityOkPressed() calls nextMenu() once the
// density is confirmed. After a cancel RELAX stays written until the next mode press replaces it.
void GameModeOSDManager::relaxPressed() {
    if (openingNextMenu_ || curMenuNo_ != 0 || densityDialog_.isOpen) return;
    writeMode(static_cast<int>(GameMode::RELAX), static_cast<int>(DifficultyMode::TEK_YON));
    openDialog(densityDialog_, "trafficDensityDialogOpened");
}

// The strip --------------------------------------------------------------------------------------

void GameModeOSDManager::nextMenu() {
    const GameMode mode = GameStateManager::gameMode;
    show(sprite_2x, mode != GameMode::RELAX && mode != GameMode::DAILY);
    curMenuNo_ += 1;
    slide(-menuDiff);
}

// On the modes menu, back leaves for the garage. That test stands before the slide guard, so it
// also applies while the strip is still sliding home. On the locations menu a step back is ignored
// until the strip has stopped.
void GameModeOSDManager::prevMenu() {
    if (curMenuNo_ == 0) {
        GameStateManager::menuToLoad = scenes::kCarSelect;
        engine().loadScene(scenes::kMenuLoader);
        return;
    }
    if (openingNextMenu_) return;
    curMenuNo_ -= 1;
    slide(+menuDiff);
    restoreCar();  // undoes the daily car
}

// stripX_ takes the whole step at once and serves as an absolute target: with a rest at 0 and a
// menuDiff of 1000 the strip heads for -1000, and a step back heads for 0 again, wherever the
// panel happens to be. Both menus show during the ride and the back panel is hidden; bringBack()
// settles both at the end.
void GameModeOSDManager::slide(float amount) {
    openingNextMenu_ = true;
    show(backPanel, false);
    show(panel_game_mode, true);
    show(panel_locations, true);
    stripX_ += amount;
    // With no strip to move, the slide ends at once. bringBack() is what clears openingNextMenu_,
    // so returning without it would leave the mode presses blocked.
    if (!panel) {
        bringBack();
        return;
    }
    TweenSpec tween;
    tween.seconds = kSlideSeconds;
    tween.ease = Ease::ExpoInOut;
    tween.realTime = true;
    tween.completed = [this] { bringBack(); };
    // An older tween has to go first, or it would pull the strip against the new one.
    engine().tweens().cancelAll(*panel);
    engine().tweens().moveLocal(*panel, {stripX_, 0, 0}, tween);
}

void GameModeOSDManager::bringBack() {
    show(backPanel, true);
    // The menu out of view takes no touch and no key focus.
    show(panel_game_mode, curMenuNo_ == 0);
    show(panel_locations, curMenuNo_ == 1);
    openingNextMenu_ = false;
}

void GameModeOSDManager::backPressed() { prevMenu(); }

// Locations --------------------------------------------------------------------------------------

void GameModeOSDManager::startRace(int level) {
    // Counts only on the locations menu at rest, when a mode has been written and its car
    // selected.
    if (openingNextMenu_ || curMenuNo_ != 1) return;
    GameStateManager::menuToLoad = scenes::kGame;
    GameStateManager::selectedLevel = static_cast<Level>(level);
    engine().loadScene(scenes::kMenuLoader);
}

void GameModeOSDManager::location1Pressed() { startRace(static_cast<int>(Level::SUBURB)); }
void GameModeOSDManager::location2Pressed() { startRace(static_cast<int>(Level::DESERT)); }
// A locked location ignores the press; buying it is a separate message, buyLocation3Pressed. The
// night city and the rainy location work the same way.
void GameModeOSDManager::location3Pressed() {
    if (loc3_) startRace(static_cast<int>(Level::SNOW));
}
void GameModeOSDManager::location4Pressed() {
    if (loc4_) startRace(static_cast<int>(Level::CITY_NIGHT));
}
void GameModeOSDManager::locationRainyPressed() {
    if (locRainy_) startRace(static_cast<int>(Level::RAINY));
}

// Only asks the question and takes no cash: the name and cost are kept for
// popupAreYouSureToBuyOkPressed(). With too little cash the question is skipped and the shop is
// given the gap, so a cost of 5000 against 3000 passes on 2000. Having exactly the cost is enough.
void GameModeOSDManager::buyLocation(const char* name, int cost) {
    if (!shop_ || buyDialog_.isOpen || openingNextMenu_) return;
    if (shop_->getTotalMoney() < cost) {
        shop_->prepareNeedCashPanel(cost - shop_->getTotalMoney());
        return;
    }
    curBuyingLocation_ = name;
    buyingCost_ = cost;
    const std::string text = LocalizeAtlas::getAreYouSureBuyLocationLabel(cost);
    if (label_are_you_sure_to_buy) label_are_you_sure_to_buy->setText(text);
    // From here the back key answers No, even while the panel slides in. Dialogs opened through
    // openDialog() set their name only when the slide ends.
    if (buyDialog_.open()) closeDialogCallback = kPopupAreYouSureToBuyNoPressed;
    shop_->turnModalOn();
    shop_->setModalLevel(ShopManager::MODAL_LEVEL_1);
}

void GameModeOSDManager::buyLocation3Pressed() {
    if (!loc3_) buyLocation(kLocation3, LOCATION_3_COST);
}
void GameModeOSDManager::buyLocation4Pressed() {
    if (!loc4_) buyLocation(kLocation4, LOCATION_4_COST);
}
void GameModeOSDManager::buyLocationRainyPressed() {
    if (!locRainy_) buyLocation(kLocationRainy, LOCATION_RAINY_COST);
}

void GameModeOSDManager::popupAreYouSureToBuyOkPressed() {
    // The open test comes first, so a press on a closed dialog doesn't reach the press guard.
    if (!buyDialog_.isOpen || !GlobalMenuManager::tryPress(time().realTime())) return;
    buyDialog_.close([this] { disableAreYouSureToBuyPanel(); });
    closeDialogCallback.clear();
    // Taken and emptied in one step, so the same answer can't start a second purchase.
    const std::string what = std::exchange(curBuyingLocation_, {});
    if (!shop_) return;
    // The location and the cash reach the disk in one write.
    if (what == kLocation3)
        shop_->buy(buyingCost_, [this] { openLocation3(); });
    else if (what == kLocation4)
        shop_->buy(buyingCost_, [this] { openLocation4(); });
    else if (what == kLocationRainy)
        shop_->buy(buyingCost_, [this] { openLocationRainy(); });
}

void GameModeOSDManager::popupAreYouSureToBuyNoPressed() {
    if (!buyDialog_.isOpen) return;
    // Escape closes the dialog at once; the No button waits for the press guard.
    if (!input().keyDown(Key::Back) && !GlobalMenuManager::tryPress(time().realTime())) return;
    buyDialog_.close([this] { disableAreYouSureToBuyPanel(); });
    curBuyingLocation_.clear();
    closeDialogCallback.clear();
}

// Runs when the slide out ends; until then the panel stays visible and the background dimmed.
void GameModeOSDManager::disableAreYouSureToBuyPanel() {
    show(panel_are_you_sure_to_buy, false);
    if (shop_) shop_->turnModalOff();
}

// Reached from the shop's purchase callback and, for a carried-over player, from start(). Setting
// the flag here makes the location playable at once, without reloading the scene.
void GameModeOSDManager::openLocation3() {
    loc3_ = true;
    show(lvl3Lock, false);
    SaveGameManager::saveLocation3Available(true, true);
}
void GameModeOSDManager::openLocation4() {
    loc4_ = true;
    show(lvl4Lock, false);
    SaveGameManager::saveLocation4Available(true, true);
}
void GameModeOSDManager::openLocationRainy() {
    locRainy_ = true;
    show(lvlRainyLock, false);
    SaveGameManager::saveLocationRainyAvailable(true, true);
}

// Dialogs ----------------------------------------------------------------------------------------

void GameModeOSDManager::openDialog(SlidingDialog& dialog, const char* openedMessage) {
    if (!dialog.open([this, openedMessage] {
            --opening_;
            gameObject().sendMessage(openedMessage);
        }))
        return;
    ++opening_;
    if (shop_) {
        shop_->turnModalOn();
        shop_->setModalLevel(ShopManager::MODAL_LEVEL_1);
    }
}

// closeDialogCallback is cleared at once, while the panel and the dimming go only when the slide
// out ends. A back press in between therefore acts on the menu, not on this dialog.
void GameModeOSDManager::closeDialog(SlidingDialog& dialog) {
    GameObject* p = dialog.panel;
    dialog.close([this, p] {
        show(p, false);
        if (shop_) shop_->turnModalOff();
    });
    closeDialogCallback.clear();
}

void GameModeOSDManager::trafficDensityDialogOpened() { closeDialogCallback = kTrafficDensityCancelPressed; }

// The race gets the density that trafficDensityFromSlider() makes of the value, while the label
// shows the slider's own percentage, cut to a whole number: 0.756 reads 75. Nothing is saved here;
// that waits for OK.
void GameModeOSDManager::trafficDensitySliderChanged() {
    if (!trafficDensitySlider) return;
    const float v = trafficDensitySlider->value();
    GameStateManager::trafficDensity = GameStateManager::trafficDensityFromSlider(v);
    if (trafficDensityValue)
        trafficDensityValue->setText(fmt::format("{}{}", static_cast<int>(v * 100.0f), kPercentSuffix));
}

void GameModeOSDManager::trafficDensityOkPressed() {
    if (openingNextMenu_ || !densityDialog_.isOpen || dialogOpening()) return;
    // Sets openingNextMenu_ at once, so a second OK stops at the guard above.
    nextMenu();
    closeDialog(densityDialog_);
    if (trafficDensitySlider) SecureSaveGameManager::saveTrafficDensity(trafficDensitySlider->value());
}

void GameModeOSDManager::trafficDensityCancelPressed() {
    // Only once the dialog is open: not while it still slides in.
    if (closeDialogCallback != kTrafficDensityCancelPressed) return;
    closeDialog(densityDialog_);
}

// policeChasePressed() also comes here when the car doesn't fit, before writing any mode, so the
// mode and the strip stay as they were.
void GameModeOSDManager::policeChaseHiddenPressed() {
    if (openingNextMenu_ || policeDialog_.isOpen) return;
    openDialog(policeDialog_, "needPoliceCarDialogOpened");
}

void GameModeOSDManager::needPoliceCarDialogOpened() { closeDialogCallback = kNeedPoliceCarCancelPressed; }

void GameModeOSDManager::needPoliceCarCancelPressed() {
    // The stored name doubles as proof that the slide in has finished; a cancel before that, or
    // after closeDialog() has cleared it, is ignored.
    if (closeDialogCallback != kNeedPoliceCarCancelPressed) return;
    closeDialog(policeDialog_);
}

void GameModeOSDManager::needPoliceCarGaragePressed() {
    // The garage opens on the police car itself, wherever it stands in the garage's order.
    GameStateManager::openGarageWithCarOrder = policeCarGaragePosition;
    GameStateManager::menuToLoad = scenes::kCarSelect;
    engine().loadScene(scenes::kMenuLoader);
}

// Forwarders -------------------------------------------------------------------------------------

void GameModeOSDManager::notEnoughCashOkButtonPressed() {
    if (shop_) shop_->notEnoughCashOkButtonPressed();
    // Cleared even without a shop, so the back key acts on the menu again.
    closeDialogCallback.clear();
}
void GameModeOSDManager::popupNoPressed() {
    if (shop_) shop_->popupNoPressed();
}
void GameModeOSDManager::popupSuccessOkPressed() {
    if (shop_) shop_->popupSuccessOkPressed();
}
void GameModeOSDManager::freeStuffBackPressed() {
    // The panel is looked up at each press; in a scene without one the press does nothing.
    if (GameObject* o = engine().find(kFreeStuffManagerName)) o->sendMessage(ShopManager::kFreeStuffBackPressed);
}

void GameModeOSDManager::update(float) {
    // While a video ad owns the back key, neither the dialogs nor the menu react to it.
    if (!input().keyDown(Key::Back) || VideoAdScreen::ownsBackKey(engine())) return;
    if (dialogOpening()) return;  // a dialog still sliding in: the key waits for it
    if (closeDialogCallback.empty()) {
        backPressed();
        return;
    }
    // Copied first because the cancel handlers clear closeDialogCallback while the message is
    // still being delivered.
    const std::string name = closeDialogCallback;
    gameObject().sendMessage(name);
}

const MessageTable* GameModeOSDManager::messages() const {
    using M = GameModeOSDManager;
    // Built on first use and shared by all instances. A name stored in closeDialogCallback or
    // passed to openDialog() needs an entry here, or this class won't answer it and the dialog
    // can't be closed by the back key.
    static const MessageTable table = [] {
        MessageTable t;
        t.on("sprintPressed", &M::sprintPressed)
            .on(kOneWayPressed, &M::oneWayPressed)
            .on(kTwoWayPressed, &M::twoWayPressed)
            .on(kTimeAttackPressed, &M::timeAttackPressed)
            .on(kRelaxPressed, &M::relaxPressed)
            .on(kDailyBonusPressed, &M::dailyBonusPressed)
            .on(kPoliceChasePressed, &M::policeChasePressed)
            .on("location1Pressed", &M::location1Pressed)
            .on("location2Pressed", &M::location2Pressed)
            .on("location3Pressed", &M::location3Pressed)
            .on("location4Pressed", &M::location4Pressed)
            .on("locationRainyPressed", &M::locationRainyPressed)
            .on("buyLocation3Pressed", &M::buyLocation3Pressed)
            .on("buyLocation4Pressed", &M::buyLocation4Pressed)
            .on("buyLocationRainyPressed", &M::buyLocationRainyPressed)
            .on("popupAreYouSureToBuyOkPressed", &M::popupAreYouSureToBuyOkPressed)
            .on(kPopupAreYouSureToBuyNoPressed, &M::popupAreYouSureToBuyNoPressed)
            .on("disableAreYouSureToBuyPanel", &M::disableAreYouSureToBuyPanel)
            .on("openLocation3", &M::openLocation3)
            .on("openLocation4", &M::openLocation4)
            .on("openLocationRainy", &M::openLocationRainy)
            .on("policeChaseHiddenPressed", &M::policeChaseHiddenPressed)
            .on("needPoliceCarDialogOpened", &M::needPoliceCarDialogOpened)
            .on(kNeedPoliceCarCancelPressed, &M::needPoliceCarCancelPressed)
            .on("needPoliceCarGaragePressed", &M::needPoliceCarGaragePressed)
            .on("trafficDensityDialogOpened", &M::trafficDensityDialogOpened)
            .on("trafficDensitySliderChanged", &M::trafficDensitySliderChanged)
            .on("trafficDensityOkPressed", &M::trafficDensityOkPressed)
            .on(kTrafficDensityCancelPressed, &M::trafficDensityCancelPressed)
            .on(kBackPressed, &M::backPressed)
            .on("bringBack", &M::bringBack)
            .on(ShopManager::kNotEnoughCashOkButtonPressed, &M::notEnoughCashOkButtonPressed)
            .on(ShopManager::kPopupNoPressed, &M::popupNoPressed)
            .on(ShopManager::kPopupSuccessOkPressed, &M::popupSuccessOkPressed)
            .on(ShopManager::kFreeStuffBackPressed, &M::freeStuffBackPressed);
        return t;
    }();
    return &table;
}

}  // namespace rl
