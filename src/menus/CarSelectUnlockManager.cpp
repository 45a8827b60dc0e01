/*
 * Sells four extra paints or wheel sets per car, one purchase at a time. A lock press checks
 * ownership and cash, then opens a confirmation and remembers the item and the car. OK pays,
 * stores the ownership and puts the item on the car, while No only forgets the item. The base
 * class runs this sequence; the paint and wheel sellers supply the storage, the text and the
 * fitting. Items are numbered as in the garage, and subtracting goods_.firstIndex gives the slot
 * 0-3 used for prices and buttons.
 */
#include "menus/CarSelectUnlockManager.h"

#include "menus/CarSelectOSDManager.h"
#include "menus/LocalizeAtlas.h"
#include "menus/ShopManager.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/UiLabel.h"
#include "state/GameStateManager.h"
#include "state/GlobalMenuManager.h"

namespace rl {

// Read once here, so owned() keeps answering from this copy even if the stored flag changes later
// in the scene.
void CarSelectUnlockManager::awake() { whatsNewShownOnce_ = SaveGameManager::getWhatsNewShownOnce(); }

void CarSelectUnlockManager::start() {
    // Both lookups may find nothing, so the methods below test garage_ and shop_ before using
    // them.
    garage_ = engine().findComponent<CarSelectOSDManager>(kCarSelectOSDManagerName, Lookup::Optional);
    shop_ = engine().findComponent<ShopManager>(kShopManagerName, Lookup::Optional);
    dialog_.bind(panel_are_you_sure_to_buy);
    show(panel_are_you_sure_to_buy, false);
}

int CarSelectUnlockManager::costOf(int index) const {
    const int slot = index - goods_.firstIndex;
    // For paints, index 5 is slot 2 and costs 2000. An index outside the four slots costs 0, which
    // the callers take as not for sale; that covers the -1 of curBuying_.
    return slot >= 0 && slot < 4 ? goods_.costs[static_cast<std::size_t>(slot)] : 0;
}

bool CarSelectUnlockManager::owned(int carID, int index) const {
    const int slot = index - goods_.firstIndex;
    if (slot < 0) return true;
    if (slot >= 4) return false;
    // With the flag set, the four items count as owned for any car and the save is not consulted.
    return whatsNewShownOnce_ || storedOwned(carID, index);
}

// The item button and its lock swap places, so one of the two shows. The slot is not checked and
// must be 0-3.
void CarSelectUnlockManager::unlock(int slot) {
    show(itemButtons[static_cast<std::size_t>(slot)], true);
    show(lockButtons[static_cast<std::size_t>(slot)], false);
}

void CarSelectUnlockManager::lockk(int slot) {
    show(lockButtons[static_cast<std::size_t>(slot)], true);
    show(itemButtons[static_cast<std::size_t>(slot)], false);
}

void CarSelectUnlockManager::lockAll() {
    for (int s = 0; s < 4; ++s) lockk(s);
}

// Leaves the item buttons as they are, unlike unlock(), which also shows them.
void CarSelectUnlockManager::disableAllLocks() {
    for (GameObject* lock : lockButtons) show(lock, false);
}

void CarSelectUnlockManager::updateLocks(int carID) {
    for (int s = 0; s < 4; ++s) {
        if (owned(carID, goods_.firstIndex + s))
            unlock(s);
        else
            lockk(s);
    }
}

void CarSelectUnlockManager::unlockPressed(int carID, int index) {
    const int cost = costOf(index);
    if (!shop_ || cost <= 0 || owned(carID, index)) return;
    if (shop_->getTotalMoney() < cost) {
        // Asks for the shortfall only: a price of 2000 with 1500 in hand gives 500.
        shop_->prepareNeedCashPanel(cost - shop_->getTotalMoney());
        return;
    }
    if (!dialog_.open()) return;  // a dialog already open keeps what it is confirming
    curBuying_ = index;
    curCarID_ = carID;
    confirmText_ = confirmationText(cost);
    if (label_are_you_sure_to_buy) label_are_you_sure_to_buy->setText(confirmText_);
    // The active dialog and the callback belong together: Escape sends the callback's name, and
    // that operation closes whichever dialog is active.
    if (garage_) garage_->setActiveDialog(&dialog_);
    CarSelectOSDManager::closeDialogCallback = CarSelectOSDManager::kHideActiveAreYouSureDialog;
    shop_->turnModalOn();
    shop_->setModalLevel(ShopManager::MODAL_LEVEL_1);
}

void CarSelectUnlockManager::popupAreYouSureToBuyOkPressed() {
    if (!dialog_.isOpen || !GlobalMenuManager::tryPress(time().realTime())) return;
    dialog_.close([this] { disableAreYouSureToBuyPanel(); });
    CarSelectOSDManager::closeDialogCallback.clear();
    // Leaving -1 behind means one confirmation can be spent only once.
    const int index = std::exchange(curBuying_, -1);
    const int cost = costOf(index);
    // A cost above 0 also proves that the index lies in the four slots, which unlock() relies on
    // below.
    if (!shop_ || cost <= 0 || owned(curCarID_, index)) return;
    const int carID = curCarID_;
    // Ownership is saved before the item is fitted, because wheelPressed chooses a set only when
    // it is unlocked. The lambda holds carID and index by reference, so it is valid only during
    // this call.
    const bool bought = shop_->buy(cost, [&] {
        saveOwned(carID, index);
        // What the car wears goes into the same save as the purchase.
        if (garage_) applyBought(*garage_, index);
    });
    if (bought) unlock(index - goods_.firstIndex);
}

void CarSelectUnlockManager::popupAreYouSureToBuyNoPressed() {
    if (!dialog_.isOpen || !GlobalMenuManager::tryPress(time().realTime())) return;
    dialog_.close([this] { disableAreYouSureToBuyPanel(); });
    curBuying_ = -1;
    CarSelectOSDManager::closeDialogCallback.clear();
}

void CarSelectUnlockManager::disableAreYouSureToBuyPanel() {
    show(panel_are_you_sure_to_buy, false);
    // If another dialog has become the active one, it stays so.
    if (garage_) garage_->clearActiveDialog(&dialog_);
    if (shop_) shop_->turnModalOff();
}

const MessageTable* CarSelectUnlockManager::messages() const {
    // One table serves both sellers, since the handlers belong to the base class.
    static const MessageTable table =
        MessageTable()
            .on(kPopupAreYouSureToBuyOkPressed, &CarSelectUnlockManager::popupAreYouSureToBuyOkPressed)
            .on(kPopupAreYouSureToBuyNoPressed, &CarSelectUnlockManager::popupAreYouSureToBuyNoPressed)
            .on(kDisableAreYouSureToBuyPanel, &CarSelectUnlockManager::disableAreYouSureToBuyPanel);
    return &table;
}

// Paints ------------------------------------------------------------------------------------------

void CarSelectUnlockColorManager::saveOwned(int carID, int index) const {
    // Each paint has its own save entry. Another index for sale would need a case here and in
    // storedOwned, or its purchase would not be remembered.
    switch (index) {
        case 3: SaveGameManager::saveColor3AvailableForCar(carID, true); break;
        case 4: SaveGameManager::saveColor4AvailableForCar(carID, true); break;
        case 5: SaveGameManager::saveColor5AvailableForCar(carID, true); break;
        case 6: SaveGameManager::saveColor6AvailableForCar(carID, true); break;
        default: break;
    }
}

bool CarSelectUnlockColorManager::storedOwned(int carID, int index) const {
    // The police car's liveries come with the car.
    if (carID == GameStateManager::POLICE_ID) return true;
    switch (index) {
        case 3: return SaveGameManager::getColor3AvailableForCar(carID);
        case 4: return SaveGameManager::getColor4AvailableForCar(carID);
        case 5: return SaveGameManager::getColor5AvailableForCar(carID);
        case 6: return SaveGameManager::getColor6AvailableForCar(carID);
        default: return false;
    }
}

std::string CarSelectUnlockColorManager::confirmationText(int amount) const {
    return LocalizeAtlas::getAreYouSureBuyColorLabel(amount);
}

void CarSelectUnlockColorManager::applyBought(CarSelectOSDManager& garage, int index) const {
    garage.setCarColor(index);
}

// Wheels ------------------------------------------------------------------------------------------

void CarSelectUnlockWheelManager::saveOwned(int carID, int index) const {
    switch (index) {
        case 4: SaveGameManager::saveWheel4AvailableForCar(carID, true); break;
        case 5: SaveGameManager::saveWheel5AvailableForCar(carID, true); break;
        case 6: SaveGameManager::saveWheel6AvailableForCar(carID, true); break;
        case 7: SaveGameManager::saveWheel7AvailableForCar(carID, true); break;
        default: break;
    }
}

bool CarSelectUnlockWheelManager::storedOwned(int carID, int index) const {
    switch (index) {
        case 4: return SaveGameManager::getWheel4AvailableForCar(carID);
        case 5: return SaveGameManager::getWheel5AvailableForCar(carID);
        case 6: return SaveGameManager::getWheel6AvailableForCar(carID);
        case 7: return SaveGameManager::getWheel7AvailableForCar(carID);
        default: return false;
    }
}

std::string CarSelectUnlockWheelManager::confirmationText(int amount) const {
    return LocalizeAtlas::getAreYouSureBuyWheelLabel(amount);
}

void CarSelectUnlockWheelManager::applyBought(CarSelectOSDManager& garage, int index) const {
    // Takes the same path as a press on the wheel button, including its test for an unlocked set.
    garage.wheelPressed(index);
}

}  // namespace rl
