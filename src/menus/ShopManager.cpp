/*
 * Keeps the cash label in step with the save and runs the modal popups. Cash changes start from a
 * fresh read of the save, and the member total is a copy that feeds the label. Showing a cash
 * popup turns on the dimming background, sets its depth and registers the name of the closing
 * method with both menu screens. Closing one clears the names and the background, though the
 * need-cash popup waits for its slide to end before it hides. awake must choose the scene's depth
 * levels before a popup uses them.
 */
#include "menus/ShopManager.h"

#include <algorithm>
#include <climits>

#include "menus/CarSelectOSDManager.h"
#include "menus/GameModeOSDManager.h"
#include "menus/LocalizeAtlas.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiWidget.h"
#include "state/GlobalMenuManager.h"
#include "state/SceneNames.h"

namespace rl {

namespace {

/// a + b held within 0 .. INT_MAX: the save stores a negative total as 0, and memory must hold
/// what the save holds.
int cashAfter(int a, int b) {
    // Widening first keeps the sum from overflowing: 2147483000 + 1000 stops at 2147483647, and
    // 100 - 300 gives 0.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
}

}  // namespace

// The levels are static, so each scene's shop overwrites those left by the last. The main menu
// leaves both flags false, which popupSuccessOkPressed relies on.
void ShopManager::awake() {
    weAreAtShop_ = false;
    weAreAtGame_ = false;
    const std::string& scene = engine().sceneName();
    if (scene == scenes::kCarSelect || scene == scenes::kGameMode) {
        weAreAtShop_ = true;
        MODAL_LEVEL_2 = MODAL_LEVEL_s2;
        MODAL_LEVEL_1 = MODAL_LEVEL_s1;
    } else if (scene == scenes::kMenu) {
        MODAL_LEVEL_2 = MODAL_LEVEL_m2;
        MODAL_LEVEL_1 = MODAL_LEVEL_m1;
    } else {
        weAreAtGame_ = true;
        MODAL_LEVEL_2 = MODAL_LEVEL_g2;
        MODAL_LEVEL_1 = MODAL_LEVEL_g1;
    }
    totalMoney_ = SaveGameManager::getTotalMoney();
}

void ShopManager::start() {
    // The panel must stand at its closed place here, since bind takes its present position as the
    // place to return to.
    needCash_.bind(panel_popup);
    if (panel_popup) panel_popup->setActive(false);
    showLabel();
}

void ShopManager::showLabel() {
    if (totalMoneyLabel) totalMoneyLabel->setText(std::to_string(totalMoney_));
}

int ShopManager::getTotalMoney() {
    const int saved = SaveGameManager::getTotalMoney();
    if (saved != totalMoney_) {
        totalMoney_ = saved;
        showLabel();
    }
    return totalMoney_;
}

void ShopManager::addMoney(int amount) {
    // Read, change, write: the results screen and the rewards pay straight into the save, so
    // the figure in memory may be stale in any scene.
    totalMoney_ = cashAfter(SaveGameManager::getTotalMoney(), amount);
    SaveGameManager::saveTotalMoney(totalMoney_, true);
    showLabel();
}

bool ShopManager::buy(int price, const std::function<void()>& writeItem) {
    // A negative price would add cash through addMoney, so it is refused too. A price equal to the
    // cash passes and leaves 0.
    if (price < 0 || SaveGameManager::getTotalMoney() < price) return false;
    // Both saves only ask for the disk; the store writes once, at the end of this frame.
    addMoney(-price);
    if (writeItem) writeItem();
    return true;
}

void ShopManager::turnModalOn() {
    if (sprite_modal_background) sprite_modal_background->gameObject().setActive(true);
    if (rtsCam) rtsCam->setEnabled(false);
}

void ShopManager::turnModalOff() {
    if (sprite_modal_background) sprite_modal_background->gameObject().setActive(false);
    if (rtsCam) rtsCam->setEnabled(true);
}

bool ShopManager::modalOn() const {
    return sprite_modal_background && sprite_modal_background->gameObject().activeSelf();
}

void ShopManager::setModalLevel(float to) {
    if (sprite_modal_background) sprite_modal_background->depth = static_cast<int>(to);
}

int ShopManager::modalLevel() const { return sprite_modal_background ? sprite_modal_background->depth : 0; }

std::string ShopManager::needMoreCashText(int amount) { return LocalizeAtlas::getNeedMoreCashLabel(amount); }

void ShopManager::prepareNeedCashPanel(int amount) {
    needCashText_ = needMoreCashText(amount);
    if (label_need_cash) label_need_cash->setText(needCashText_);
    // If the popup is already open, its text is renewed but the callbacks are left alone. During
    // the closing slide this call reverses the movement and drops the pending
    // disableNeedCashPopUp, so the panel stays active.
    if (needCash_.open()) setCallbacks(kPopupNoPressed);
    turnModalOn();
    setModalLevel(MODAL_LEVEL_1);
}

void ShopManager::setCallbacks(const char* name) {
    CarSelectOSDManager::closeDialogCallback = name;
    GameModeOSDManager::closeDialogCallback = name;
}

void ShopManager::clearCallbacks() {
    CarSelectOSDManager::closeDialogCallback.clear();
    GameModeOSDManager::closeDialogCallback.clear();
}

void ShopManager::popupNoPressed() {
    if (!GlobalMenuManager::tryPress(time().realTime())) return;
    // The background and panel stay until the slide ends, while the callbacks are cleared at once
    // so that Escape no longer names a popup that is closing.
    if (!needCash_.close([this] { disableNeedCashPopUp(); })) return;
    clearCallbacks();
}

void ShopManager::disableNeedCashPopUp() {
    if (panel_popup) panel_popup->setActive(false);
    turnModalOff();
}

void ShopManager::showNotEnoughCashPopup() {
    turnModalOn();
    setModalLevel(MODAL_LEVEL_1);
    if (panel_not_enough_cash) panel_not_enough_cash->setActive(true);
    setCallbacks(kNotEnoughCashOkButtonPressed);
}

void ShopManager::notEnoughCashOkButtonPressed() {
    turnModalOff();
    if (panel_not_enough_cash) panel_not_enough_cash->setActive(false);
    clearCallbacks();
}

void ShopManager::popupSuccessOkPressed() {
    if (panel_purchase_success) panel_purchase_success->setActive(false);
    // In a race neither branch runs, so the background keeps its state.
    if (weAreAtShop_) {
        setModalLevel(MODAL_LEVEL_1);
        // The free-rewards panel under the message is the open dialog again.
        setCallbacks(kFreeStuffBackPressed);
    } else if (!weAreAtGame_) {
        turnModalOff();
    }
}

const MessageTable* ShopManager::messages() const {
    static const MessageTable table = MessageTable()
                                          .on(kPopupNoPressed, &ShopManager::popupNoPressed)
                                          .on(kDisableNeedCashPopUp, &ShopManager::disableNeedCashPopUp)
                                          .on(kNotEnoughCashOkButtonPressed, &ShopManager::notEnoughCashOkButtonPressed)
                                          .on(kPopupSuccessOkPressed, &ShopManager::popupSuccessOkPressed);
    return &table;
}

}  // namespace rl
