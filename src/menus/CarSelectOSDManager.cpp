/*
 * Runs the garage screen: browsing cars, choosing paint and wheels, buying cars and upgrades, and
 * handing the chosen car to the race. `curCar_` is the shared index into the parallel lists of
 * cars, platforms and models, and start() must size the per-car choices before a handler uses
 * them. Button presses arrive as messages through the table at the end; each handler changes the
 * state and then redraws the part it touched. Purchases go through a confirmation dialog and then
 * ShopManager::buy, while update() sends the back key either to the open dialog or out of the
 * garage.
 */
#include "menus/CarSelectOSDManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "menus/CarProperties.h"
#include "menus/CarSelectUnlockManager.h"
#include "menus/FreeStuffManager.h"
#include "menus/LocalizeAtlas.h"
#include "menus/ShopManager.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Renderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSprite.h"
#include "services/VideoAdScreen.h"
#include "state/GameStateManager.h"
#include "state/GlobalMenuManager.h"
#include "state/SceneNames.h"
#include "vehicle/CarParts.h"

namespace rl {

namespace {

void setButton(UiButton* b, bool on) {
    if (!b) return;
    b->interactable = on;
}

/// The shortest decimal form of a figure (75, 72.5).
std::string figureText(float v) { return fmt::format("{}", v); }

constexpr const char* kWheelNames[4] = {carparts::kWheelFL, carparts::kWheelFR, carparts::kWheelRL, carparts::kWheelRR};

/// The upgrade kinds by figure (speed, handling, braking).
constexpr std::string_view kUpgradeModes[3] = {LocalizeAtlas::UPGRADE_SPEED, LocalizeAtlas::UPGRADE_HANDLING,
                                               LocalizeAtlas::UPGRADE_BRAKING};

// The figure index f means 0 speed, 1 handling, otherwise braking. `kUpgradeModes`, `figures` and
// `upgradeCost_` use the same order, so a change of order has to be made in all of them.
float curFigure(const CarProperties& car, int f) {
    return f == 0 ? car.getCurSpeed() : f == 1 ? car.getCurHandling() : car.getCurBraking();
}
float maxFigure(const CarProperties& car, int f) {
    return f == 0   ? car.getMaxSpeedUpgradeValue()
           : f == 1 ? car.getMaxHandlingUpgradeValue()
                    : car.getMaxBrakingUpgradeValue();
}
int levelOf(const CarProperties& car, int f) {
    return f == 0 ? car.getSpeedLevel() : f == 1 ? car.getHandlingLevel() : car.getBrakingLevel();
}
float maxLevelOf(const CarProperties& car, int f) {
    return f == 0   ? car.getMaxSpeedUpgradeLevel()
           : f == 1 ? car.getMaxHandlingUpgradeLevel()
                    : car.getMaxBrakingUpgradeLevel();
}

/// 2^level x base, held within the int range (levels are small, a damaged base is not).
int stepCost(int level, int base) {
    // Each level doubles the price: base 500 costs 500 at level 0, 1000 at level 1 and 4000 at
    // level 3. The work is done in double because 500 at level 30 is far beyond int, and the limit
    // is applied before the cast, since converting an out-of-range double to int is undefined.
    const double cost = std::ldexp(static_cast<double>(base), std::clamp(level, 0, 30));
    return static_cast<int>(std::min(cost, 2147483647.0));
}

}  // namespace

void CarSelectOSDManager::awake() {
    // This string names the message the back key sends; while it is empty, the back key leaves the
    // garage.
    closeDialogCallback.clear();
    activeDialog_ = nullptr;
}

void CarSelectOSDManager::start() {
    // The shop and both unlock managers are optional, so later uses test these pointers for null.
    shop_ = engine().findComponent<ShopManager>(kShopManagerName, Lookup::Optional);
    colorManager_ =
        engine().findComponent<CarSelectUnlockColorManager>(kCarSelectUnlockColorManagerName, Lookup::Optional);
    wheelManager_ =
        engine().findComponent<CarSelectUnlockWheelManager>(kCarSelectUnlockWheelManagerName, Lookup::Optional);
    const std::size_t n = carProperties.size();
    // Paints can start at 0 because setCarColor() fills in a car's entry whenever that car is
    // shown. Wheels have no such step, so they are read from the properties for all cars just
    // below.
    curColor_.assign(n, 0);
    curWheel_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (carProperties[i]) curWheel_[i] = carProperties[i]->getCurWheelNo();
    curPanelType_ = kPaint;
    curPanel_ = paintPanel;
    setButton(paintButton, false);
    // The first button's x is the origin of its row; the selector's place for item n is this x
    // plus n times the row's spacing.
    if (colorButtons[0]) colorSelectorX_ = colorButtons[0]->localPosition().x;
    if (wheelButtons[0]) wheelSelectorX_ = wheelButtons[0]->localPosition().x;
    buyDialog_.bind(panel_are_you_sure_to_buy);
    upgradeDialog_.bind(panel_are_you_sure_to_upgrade);
    show(panel_are_you_sure_to_buy, false);
    show(panel_are_you_sure_to_upgrade, false);

    int start = SaveGameManager::getLastSelectedCarNo();
    // A request to open on a certain car overrides the saved one. It is reset to -1 so that it
    // serves one visit and the next one follows the save again.
    if (GameStateManager::openGarageWithCarOrder >= 0) {
        start = GameStateManager::openGarageWithCarOrder;
        GameStateManager::openGarageWithCarOrder = -1;
    }
    // A damaged or stale save may name a place the garage does not have: open the first car.
    if (start < 0 || start >= static_cast<int>(n)) start = 0;
    curCar_ = start;
    init();
}

void CarSelectOSDManager::init() {
    // Sets every platform, whatever the scene had visible at first; from then on showCar() only
    // has to switch the old and the new one.
    for (std::size_t i = 0; i < platforms.size(); ++i) show(platforms[i], static_cast<int>(i) == curCar_);
    if (CarProperties* car = shownCar()) setCarColor(car->getCurColorNo());
    fitWheels(curWheel(curCar_));
    showOrHideButtons();
    refreshLocks();
    updateGUI();
    openFarsIfAvailable();
}

// Gives nullptr for an empty garage, where `curCar_` is still 0, and for an empty entry in the
// list. The handlers rely on this as their check that there is a car to act on.
CarProperties* CarSelectOSDManager::shownCar() const {
    if (curCar_ < 0 || curCar_ >= static_cast<int>(carProperties.size())) return nullptr;
    return carProperties[static_cast<std::size_t>(curCar_)];
}

// An index out of range counts as choice 0, which lets init() run even with no cars.
int CarSelectOSDManager::curColor(int car) const {
    return car >= 0 && car < static_cast<int>(curColor_.size()) ? curColor_[static_cast<std::size_t>(car)] : 0;
}
int CarSelectOSDManager::curWheel(int car) const {
    return car >= 0 && car < static_cast<int>(curWheel_.size()) ? curWheel_[static_cast<std::size_t>(car)] : 0;
}

int CarSelectOSDManager::getCarPositionByID(int carID) const {
    for (std::size_t i = 0; i < carProperties.size(); ++i)
        if (carProperties[i] && carProperties[i]->getCarID() == carID) return static_cast<int>(i);
    // An unknown ID gives the first position, so the result alone does not tell whether the car
    // was found.
    return 0;
}

// Browsing ---------------------------------------------------------------------------------------

void CarSelectOSDManager::leftPressed() {
    // Browsing stops at both ends and does not wrap round.
    if (curCar_ > 0) showCar(curCar_ - 1);
}

void CarSelectOSDManager::rightPressed() {
    if (curCar_ + 1 < static_cast<int>(carProperties.size())) showCar(curCar_ + 1);
}

void CarSelectOSDManager::showCar(int index) {
    // The old car is put away while `curCar_` still points at it: its lamps are closed, its
    // platform hidden and its flares switched off. After the index changes, shownCar() would
    // return the new car and the old one would keep its flares.
    resetFars();
    show(platforms.size() > static_cast<std::size_t>(curCar_) ? platforms[static_cast<std::size_t>(curCar_)] : nullptr,
         false);
    if (CarProperties* old = shownCar()) old->enableFarLens(false);
    curCar_ = index;
    if (CarProperties* car = shownCar()) setCarColor(car->getCurColorNo());
    if (static_cast<std::size_t>(curCar_) < platforms.size()) show(platforms[static_cast<std::size_t>(curCar_)], true);
    // The wheel comes from `curWheel_`, so a set picked earlier in this visit is shown again even
    // though it has not been saved yet.
    fitWheels(curWheel(curCar_));
    showOrHideButtons();
    refreshLocks();
    updateGUI();
    openFarsIfAvailable();
    SaveGameManager::saveLastSelectedCarNo(curCar_);
}

void CarSelectOSDManager::showOrHideButtons() {
    // With no cars this is -1, and both arrows are then disabled.
    const int last = static_cast<int>(carProperties.size()) - 1;
    setButton(prevCarButton, curCar_ > 0);
    setButton(nextCarButton, curCar_ < last);
}

void CarSelectOSDManager::refreshLocks() {
    CarProperties* car = shownCar();
    if (!car) return;
    // The paint buttons follow the car: a car shows only the paints it offers, in its colours.
    for (int c = 0; c < CarProperties::kPaintCount; ++c) {
        GameObject* button = colorButtons[static_cast<std::size_t>(c)];
        show(button, car->offersPaint(c));
        UiSprite* swatch = button ? button->getComponent<UiSprite>() : nullptr;
        if (!swatch) continue;
        // The swatch takes the colour of the car's own material for this paint; cars without
        // material sets use the shared palette instead.
        if (const MaterialPtr m = car->getCarMaterial(c))
            swatch->color = m->color;
        else if (c < static_cast<int>(colors.size()))
            swatch->color = colors[static_cast<std::size_t>(c)];
    }
    if (colorManager_) {
        // The locks are updated first so that the hiding below has the last word on the four
        // items. Item s stands for paint firstIndex + s: with a firstIndex of 3, s = 2 tests paint
        // 5.
        colorManager_->updateLocks(car->getCarID());
        // Items the car does not offer show neither button nor lock.
        for (int s = 0; s < 4; ++s)
            if (!car->offersPaint(colorManager_->goods().firstIndex + s)) {
                show(colorManager_->itemButtons[static_cast<std::size_t>(s)], false);
                show(colorManager_->lockButtons[static_cast<std::size_t>(s)], false);
            }
    }
    if (wheelManager_) wheelManager_->updateLocks(car->getCarID());
}

// Paint and wheels -------------------------------------------------------------------------------

void CarSelectOSDManager::setCarColor(int c) {
    CarProperties* car = shownCar();
    if (!car) return;
    // The paint is replaced by an offered one before anything uses it, so the model, the selector,
    // `curColor_` and the save all agree on the same index.
    c = car->offeredPaintOr(c);
    const auto i = static_cast<std::size_t>(curCar_);
    if (car->hasMaterials()) {
        car->setCarMaterial(c);
        if (i < copyCars.size()) car->setCarMaterialOf(c, copyCars[i]);
    } else if (c < static_cast<int>(colors.size())) {
        // Tinted cars have the colour of material 0 changed, on the shown model and on its
        // counterpart in `copyCars`; a missing model or renderer is skipped.
        for (GameObject* model : {i < cars.size() ? cars[i] : nullptr, i < copyCars.size() ? copyCars[i] : nullptr}) {
            Renderer* r = model ? model->getComponent<Renderer>() : nullptr;
            if (Material* m = r ? r->instanceMaterial(0) : nullptr) m->color = colors[static_cast<std::size_t>(c)];
        }
    }
    if (i < curColor_.size()) curColor_[i] = c;
    moveSelectorTo(c, true);
    car->setCurColorNo(c);
}

void CarSelectOSDManager::wheelPressed(int slot) {
    CarProperties* car = shownCar();
    if (!car || slot < 0 || slot >= CarProperties::kWheelCount) return;
    // Only an owned wheel set can be fitted; without a wheel manager there is no ownership check.
    // Unlike a paint, the choice stays in `curWheel_` and reaches the save in playPressed().
    if (wheelManager_ && !wheelManager_->owned(car->getCarID(), slot)) return;
    curWheel_[static_cast<std::size_t>(curCar_)] = slot;
    moveSelectorTo(slot, false);
    fitWheels(slot);
}

void CarSelectOSDManager::fitWheels(int wheel) {
    const auto i = static_cast<std::size_t>(curCar_);
    GameObject* model = i < cars.size() ? cars[i] : nullptr;
    if (!model || wheel < 0 || wheel >= static_cast<int>(wheelColors.size())) return;
    // The wheel objects themselves stay; a set is shown by colouring material 1 of each of the
    // four wheels. A wheel, renderer or material that is not there is passed over.
    for (const char* name : kWheelNames)
        if (GameObject* w = model->findDescendant(name))
            if (Renderer* r = w->getComponent<Renderer>())
                if (Material* hub = r->instanceMaterial(1)) hub->color = wheelColors[static_cast<std::size_t>(wheel)];
}

void CarSelectOSDManager::unlockColorPressed(int colorNo) {
    if (CarProperties* car = shownCar(); car && colorManager_) colorManager_->unlockPressed(car->getCarID(), colorNo);
}

void CarSelectOSDManager::unlockWheelPressed(int wheelNo) {
    if (CarProperties* car = shownCar(); car && wheelManager_) wheelManager_->unlockPressed(car->getCarID(), wheelNo);
}

// Places the selector at once, without a slide. It is used when a tab opens, because the old
// position belonged to another row with its own origin and spacing.
void CarSelectOSDManager::setSelectorPosTo(int to, bool isColor) {
    if (!selector) return;
    Vec3 at = selector->localPosition();
    at.x = (isColor ? colorSelectorX_ : wheelSelectorX_) +
           (isColor ? COLOR_SELECTOR_POS_DIFFERENCE : WHEEL_SELECTOR_POS_DIFFERENCE) * static_cast<float>(to);
    selector->setLocalPosition(at);
}

// Slides the selector to an item of the open tab. setCarColor() calls this on each car change,
// whichever tab is open, so the tab has to be tested here: on the Wheels tab a paint index must
// not move the marker.
void CarSelectOSDManager::moveSelectorTo(int to, bool isColor) {
    if (!selector) return;
    // The selector marks the open tab's choice only.
    if ((curPanelType_ == kPaint) != isColor || curPanelType_ == kUpgrade) return;
    Vec3 target = selector->localPosition();
    target.x = (isColor ? colorSelectorX_ : wheelSelectorX_) +
               (isColor ? COLOR_SELECTOR_POS_DIFFERENCE : WHEEL_SELECTOR_POS_DIFFERENCE) * static_cast<float>(to);
    target.z = 0;
    PanelSlide::of(*selector).slideTo(target, kSelectorSeconds);
}

// Tabs -------------------------------------------------------------------------------------------

void CarSelectOSDManager::openTab(GameObject* panel, UiButton* button, const char* type) {
    if (curPanelType_ == type) return;
    if (panel) {
        panel->setActive(true);
        PanelSlide::of(*panel).slideTo({0, PANEL_FINAL_POS_Y, 0});
    }
    if (curPanel_ && curPanel_ != panel) {
        // Kept in a local because `curPanel_` is replaced below, before the slide has finished.
        GameObject* old = curPanel_;
        PanelSlide::of(*old).slideTo({0, PANEL_HIDE_POS_Y, 0}, PanelSlide::kSeconds, [old, this] {
            // The player may return to this tab while its panel is still sliding out. It is then
            // the current panel again and must stay active.
            if (old != curPanel_) old->setActive(false);
        });
    }
    // The open tab's own button is disabled and the other two are enabled.
    setButton(paintButton, button != paintButton);
    setButton(wheelsButton, button != wheelsButton);
    setButton(upgradeButton, button != upgradeButton);
    curPanelType_ = type;
    curPanel_ = panel;
}

void CarSelectOSDManager::paintPressed() {
    openTab(paintPanel, paintButton, kPaint);
    // The selector is shown again here because the Upgrade tab hides it.
    show(selector, true);
    setSelectorPosTo(curColor(curCar_), true);
}

void CarSelectOSDManager::wheelsPressed() {
    openTab(wheelsPanel, wheelsButton, kWheels);
    show(selector, true);
    setSelectorPosTo(curWheel(curCar_), false);
}

void CarSelectOSDManager::upgradePressed() {
    openTab(upgradePanel, upgradeButton, kUpgrade);
    show(selector, false);
}

// Figures ----------------------------------------------------------------------------------------

void CarSelectOSDManager::updateGUI() {
    updateCarMoneyPanel();
    for (int f = 0; f < 3; ++f) updateFigure(f);
    updateExtraLife();
    if (CarProperties* car = shownCar(); car && carNameLabel) carNameLabel->setText(car->record().name);
}

void CarSelectOSDManager::updateCarMoneyPanel() {
    CarProperties* car = shownCar();
    if (!car) return;
    const bool owned = car->isAvailable();
    // The price panel and the Play button exclude each other: an unowned car shows its price, an
    // owned one can be played.
    show(carMoneyPanel, !owned);
    if (!owned) show(panel_normal_money, true);
    if (!owned && carMoneyLabel) carMoneyLabel->setText(fmt::format("{}", static_cast<long long>(car->getCost())));
    playEnabled_ = owned;
    setButton(playButton, owned);
    if (playButton) playButton->gameObject().setActive(owned);  // the price block stands there
}

// Besides drawing, this sets `upgradeCost_[f]`, the price that the upgrade button and its
// confirmation charge. It must therefore run again after every change of level, car or ownership,
// or the next step would be sold at the old price.
void CarSelectOSDManager::updateFigure(int f) {
    CarProperties* car = shownCar();
    if (!car) return;
    FigureWidgets& w = figures[static_cast<std::size_t>(f)];
    if (car->isAvailable()) {
        const bool maxed = maxLevelOf(*car, f) <= static_cast<float>(levelOf(*car, f));
        show(w.offer, !maxed);
        show(w.maxedOut, maxed);
        if (!maxed) {
            // The price follows from the current level: with a base of 500, going from level 2 to
            // 3 costs 2000.
            upgradeCost_[static_cast<std::size_t>(f)] = stepCost(levelOf(*car, f), car->getBaseUpgradeCost());
            if (w.cost) w.cost->setText(std::to_string(upgradeCost_[static_cast<std::size_t>(f)]));
        } else {
            // There is no step to sell at the highest level or, below, for an unowned car, so the
            // price is cleared.
            upgradeCost_[static_cast<std::size_t>(f)] = 0;
        }
    } else {
        show(w.offer, false);
        show(w.maxedOut, false);
        upgradeCost_[static_cast<std::size_t>(f)] = 0;
    }
    const float value = curFigure(*car, f);
    // The bar is full at `kBarFullFigure`; a larger figure still shows its true number in the
    // label.
    if (w.bar) w.bar->fillAmount = std::clamp(value / kBarFullFigure, 0.0f, 1.0f);
    if (w.value) w.value->setText(figureText(value));
    if (w.maxIndicator) {
        Vec3 at = w.maxIndicator->localPosition();
        // The mark for the highest reachable figure is held at the bar's full value so that it
        // does not run past the end.
        at.x = kMaxIndicatorUnitsPerFigure * std::min(maxFigure(*car, f), kBarFullFigure);
        w.maxIndicator->setLocalPosition(at);
    }
}

void CarSelectOSDManager::updateExtraLife() {
    CarProperties* car = shownCar();
    show(sprite_extra_life, car && car->hasExtraLife());
}

// Dialogs ----------------------------------------------------------------------------------------

void CarSelectOSDManager::openConfirmation(SlidingDialog& dialog, UiLabel* label, std::string text) {
    if (activeDialog_ || !dialog.open()) return;  // one dialog at a time; a second open is ignored
    confirmText_ = std::move(text);
    if (label) label->setText(confirmText_);
    // This stays set until the callback given to close() clears it, so no second dialog can open
    // while this one is still sliding out.
    activeDialog_ = &dialog;
    // From now on the back key closes the dialog instead of leaving the garage.
    closeDialogCallback = kHideActiveAreYouSureDialog;
    if (shop_) {
        shop_->turnModalOn();
        shop_->setModalLevel(ShopManager::MODAL_LEVEL_1);
    }
}

void CarSelectOSDManager::buyPressed() {
    CarProperties* car = shownCar();
    if (!car || !shop_ || car->isAvailable()) return;
    const int price = static_cast<int>(car->getCost());
    if (shop_->getTotalMoney() >= price) {
        // The price is kept so that OK charges the amount named in the question.
        buyingPrice_ = price;
        openConfirmation(buyDialog_, label_are_you_sure_to_buy, LocalizeAtlas::getAreYouSureBuyCarLabel(price));
    } else {
        // The panel is given the missing amount: a price of 5000 with 3200 in hand asks for 1800.
        shop_->prepareNeedCashPanel(price - shop_->getTotalMoney());
    }
}

void CarSelectOSDManager::popupAreYouSureToBuyOkPressed() {
    // A press counts only while the dialog is open; testing this first keeps a stray press from
    // reaching tryPress().
    if (!buyDialog_.isOpen || !GlobalMenuManager::tryPress(time().realTime())) return;
    hideAreYouSureToBuyPanel();
    CarProperties* car = shownCar();
    // The conditions are tested again because the OK arrives some time after the question was
    // asked.
    if (!car || !shop_ || car->isAvailable()) return;
    const int carID = car->getCarID();
    // The ownership save is passed into buy() so that it belongs to the payment. The car in memory
    // becomes available only after buy() reports success, since setAvailable() itself saves
    // nothing.
    if (shop_->buy(buyingPrice_, [carID] { SaveGameManager::saveAvailableForCar(carID, true, true); })) {
        car->setAvailable(true);
        updateGUI();
    }
}

void CarSelectOSDManager::popupAreYouSureToBuyNoPressed() {
    if (!buyDialog_.isOpen || !GlobalMenuManager::tryPress(time().realTime())) return;
    hideAreYouSureToBuyPanel();
}

void CarSelectOSDManager::upgradePressedFor(int f) {
    CarProperties* car = shownCar();
    if (!car || !shop_ || !car->isAvailable()) return;
    if (maxLevelOf(*car, f) <= static_cast<float>(levelOf(*car, f))) return;
    const int cost = upgradeCost_[static_cast<std::size_t>(f)];
    if (shop_->getTotalMoney() < cost) {
        shop_->prepareNeedCashPanel(cost - shop_->getTotalMoney());
        return;
    }
    // openConfirmation() would ignore a second dialog too, but by then `curUpgradeMode_` would
    // have changed, and OK on the open dialog would buy another figure than the one it names.
    if (activeDialog_) return;
    curUpgradeMode_ = f;
    openConfirmation(upgradeDialog_, label_are_you_sure_to_upgrade,
                     LocalizeAtlas::getAreYouSureUpgradeCarLabel(kUpgradeModes[f], cost));
}

void CarSelectOSDManager::popupAreYouSureToUpgOkPressed() {
    if (!upgradeDialog_.isOpen || !GlobalMenuManager::tryPress(time().realTime())) return;
    hideAreYouSureToUpgradePanel();
    CarProperties* car = shownCar();
    // Takes the figure and resets the mode in one step, so one confirmation can lead to one
    // purchase at most; -1 means that nothing is pending.
    const int f = std::exchange(curUpgradeMode_, -1);
    if (!car || !shop_ || f < 0) return;
    if (maxLevelOf(*car, f) <= static_cast<float>(levelOf(*car, f))) return;
    const int cost = upgradeCost_[static_cast<std::size_t>(f)];
    // The level is raised and saved inside buy()'s callback, not before the payment. From level 2
    // the car goes to 3, and updateFigure() then moves the price from 2000 to 4000 for a base of
    // 500.
    shop_->buy(cost, [car, f] {
        if (f == 0)
            car->upSpeedLevel();
        else if (f == 1)
            car->upHandlingLevel();
        else
            car->upBrakingLevel();
    });
    updateFigure(f);
}

void CarSelectOSDManager::popupAreYouSureToUpgNoPressed() {
    if (!upgradeDialog_.isOpen || !GlobalMenuManager::tryPress(time().realTime())) return;
    // Forgets the pending figure, so that a refused upgrade leaves nothing for a later OK.
    curUpgradeMode_ = -1;
    hideAreYouSureToUpgradePanel();
}

void CarSelectOSDManager::hideAreYouSureToBuyPanel() {
    // The back key is released as soon as close() accepts, while hiding the panel and ending the
    // modal state are left to the callback.
    if (buyDialog_.close([this] { disableAreYouSureToBuyPanel(); })) closeDialogCallback.clear();
}

void CarSelectOSDManager::disableAreYouSureToBuyPanel() {
    show(panel_are_you_sure_to_buy, false);
    clearActiveDialog(&buyDialog_);
    // Ends the modal state that openConfirmation() switched on.
    if (shop_) shop_->turnModalOff();
}

void CarSelectOSDManager::hideAreYouSureToUpgradePanel() {
    if (upgradeDialog_.close([this] { disableAreYouSureToUpgradePanel(); })) closeDialogCallback.clear();
}

void CarSelectOSDManager::disableAreYouSureToUpgradePanel() {
    show(panel_are_you_sure_to_upgrade, false);
    clearActiveDialog(&upgradeDialog_);
    if (shop_) shop_->turnModalOff();
}

void CarSelectOSDManager::hideActiveAreYouSureDialog() {
    // Serves whichever dialog is open. The pointer is copied for the callback, which needs the
    // dialog's panel and must clear exactly this dialog.
    SlidingDialog* d = activeDialog_;
    if (!d) return;
    closeDialogCallback.clear();
    curUpgradeMode_ = -1;
    d->close([this, d] {
        show(d->panel, false);
        clearActiveDialog(d);
        if (shop_) shop_->turnModalOff();
    });
}

// Hides the open dialog at once, without a slide, and so clears `activeDialog_` itself instead of
// leaving that to a callback.
void CarSelectOSDManager::disableActiveAreYouSurePanel() {
    if (!activeDialog_) return;
    show(activeDialog_->panel, false);
    activeDialog_ = nullptr;
    if (shop_) shop_->turnModalOff();
}

void CarSelectOSDManager::notEnoughCashOkButtonPressed() {
    // The shop's popups can send their button messages to this screen, which passes them on to the
    // shop; without a shop the press does nothing.
    if (shop_) shop_->notEnoughCashOkButtonPressed();
}
void CarSelectOSDManager::popupNoPressed() {
    if (shop_) shop_->popupNoPressed();
}
void CarSelectOSDManager::popupSuccessOkPressed() {
    if (shop_) shop_->popupSuccessOkPressed();
}
void CarSelectOSDManager::freeStuffBackPressed() {
    // The free rewards object is looked up by name at each press, and the press is dropped when
    // there is none.
    if (GameObject* o = engine().find(kFreeStuffManagerName)) o->sendMessage(ShopManager::kFreeStuffBackPressed);
}

// Play and Back ----------------------------------------------------------------------------------

void CarSelectOSDManager::writeCarToGameState(const CarProperties& car, int color, int wheel,
                                              const std::vector<Color>& colors) {
    color = car.offeredPaintOr(color);
    // The race gets either a material number or a colour, never both from one call. The record's
    // `paintMaterials` counts even when no material sets were filled in for the garage.
    if (car.hasMaterials() || car.record().paintMaterials)
        GameStateManager::carMaterialNo = color;
    else if (color >= 0 && color < static_cast<int>(colors.size()))
        GameStateManager::carColor = colors[static_cast<std::size_t>(color)];
    GameStateManager::carWheelNo = wheel;
    // The race speed lies 30 above the garage figure: a figure of 40 is handed over as 70.
    // Handling and braking go over unchanged.
    GameStateManager::carSpeed = car.getCurSpeed() + 30.0f;
    GameStateManager::carHandling = car.getCurHandling();
    GameStateManager::carBraking = car.getCurBraking();
    // Car IDs start at 1 and race models at 0, so ID 1 becomes model 0.
    GameStateManager::selectedCarNo = car.getCarID() - 1;
    GameStateManager::carHasExtraLife = car.hasExtraLife();
}

void CarSelectOSDManager::playPressed() {
    CarProperties* car = shownCar();
    if (!car || !car->isAvailable()) return;
    const int color = curColor(curCar_), wheel = curWheel(curCar_);
    writeCarToGameState(*car, color, wheel, colors);
    // This is where the wheel choice of this visit reaches the save.
    car->setCurWheelNo(wheel);
    car->setCurColorNo(car->offeredPaintOr(color));
    // Play leads to the mode select, which writes the mode, direction and location; a daily or
    // police mode of an earlier race must not carry over.
    GameStateManager::gameMode = GameMode::SPRINT;
    // The wanted scene has to be named before the loader scene is started.
    GameStateManager::menuToLoad = scenes::kGameMode;
    engine().loadScene(scenes::kMenuLoader);
}

void CarSelectOSDManager::backPressed() {
    GameStateManager::menuToLoad = scenes::kMenu;
    engine().loadScene(scenes::kMenuLoader);
}

void CarSelectOSDManager::update(float) {
    // The back key of a rewarded video's screen is the screen's own.
    if (!input().keyDown(Key::Back) || VideoAdScreen::ownsBackKey(engine())) return;
    if (closeDialogCallback.empty()) {
        backPressed();
        return;
    }
    // A copy is needed because the handler, such as hideActiveAreYouSureDialog(), clears
    // `closeDialogCallback` while the message is still being delivered.
    const std::string name = closeDialogCallback;
    if (!gameObject().sendMessage(name)) {
        // A popup of the shop or of the free rewards: its owner answers.
        if (shop_) shop_->gameObject().sendMessage(name);
    }
}

// Pop-up headlights ------------------------------------------------------------------------------

void CarSelectOSDManager::resetFars() {
    // The routine is stopped before the lamps are turned back; otherwise its next frame would open
    // them again.
    if (farsRunning_) stopRoutine(farsRoutine_);
    farsRunning_ = false;
    // Returning to the closed pose also matters for the next visit to this car, since
    // openFarsIfAvailable() records whatever rotation it finds as closed.
    if (farLeft_) farLeft_->setLocalRotation(farLeftClosed_);
    if (farRight_) farRight_->setLocalRotation(farRightClosed_);
    farLeft_ = farRight_ = nullptr;
}

void CarSelectOSDManager::openFarsIfAvailable() {
    const auto i = static_cast<std::size_t>(curCar_);
    GameObject* model = i < cars.size() ? cars[i] : nullptr;
    GameObject* left = model ? model->findDescendant(kLeftFarName) : nullptr;
    GameObject* right = model ? model->findDescendant(kRightFarName) : nullptr;
    // Cars without both lamps are left alone, and `farLeft_` and `farRight_` stay null from
    // resetFars().
    if (!left || !right) return;
    farLeft_ = left;
    farRight_ = right;
    farLeftClosed_ = left->localRotation();
    farRightClosed_ = right->localRotation();
    farsRunning_ = true;
    farsRoutine_ = startRoutine(waitAndOpenFars(curCar_, left, right));
}

Routine CarSelectOSDManager::waitAndOpenFars(int carNo, GameObject* left, GameObject* right) {
    co_await WaitSeconds{kFarsWaitSeconds};
    float opened = 0;
    while (opened < kFarsOpenDegrees) {
        // Ends the routine if another car has been shown in the meantime, so that it never turns
        // lamps using the closed poses of a different car.
        if (curCar_ != carNo) co_return;
        // The step depends on the frame time, so the opening takes equally long at any frame rate,
        // and the minimum makes it end exactly at the full angle.
        opened = std::min(kFarsOpenDegrees, opened + time().deltaTime() * kFarsDegreesPerSecond);
        // The lamps hinge on their rear edge, across the car.
        left->setLocalRotation(farLeftClosed_ * quatFromEuler({-opened, 0, 0}));
        // Each frame starts again from the closed pose with the total angle, so rounding errors do
        // not add up.
        right->setLocalRotation(farRightClosed_ * quatFromEuler({-opened, 0, 0}));
        co_await NextFrame{};
    }
    farsRunning_ = false;
    // The flares come on only once the lamps are fully open; showCar() switches them off again
    // when the car changes.
    if (CarProperties* car = shownCar()) car->enableFarLens(true);
}

// Messages ---------------------------------------------------------------------------------------

const MessageTable* CarSelectOSDManager::messages() const {
    using M = CarSelectOSDManager;
    // Built once, on the first call, and then shared by all instances; this works because the
    // entries are member functions and hold no object.
    static const MessageTable table = [] {
        MessageTable t;
        t.on("leftPressed", &M::leftPressed)
            .on("rightPressed", &M::rightPressed)
            .on("paintPressed", &M::paintPressed)
            .on("wheelsPressed", &M::wheelsPressed)
            .on("upgradePressed", &M::upgradePressed)
            .on(kPaintPressed[0], &M::orangePressed)
            .on(kPaintPressed[1], &M::bluePressed)
            .on(kPaintPressed[2], &M::redPressed)
            .on(kPaintPressed[3], &M::greenPressed)
            .on(kPaintPressed[4], &M::purplePressed)
            .on(kPaintPressed[5], &M::blackPressed)
            .on(kPaintPressed[6], &M::grayPressed)
            .on("buyPressed", &M::buyPressed)
            .on("popupAreYouSureToBuyOkPressed", &M::popupAreYouSureToBuyOkPressed)
            .on("popupAreYouSureToBuyNoPressed", &M::popupAreYouSureToBuyNoPressed)
            .on("upgradeSpeedPressed", &M::upgradeSpeedPressed)
            .on("upgradeHandlingPressed", &M::upgradeHandlingPressed)
            .on("upgradeBrakingPressed", &M::upgradeBrakingPressed)
            .on("popupAreYouSureToUpgOkPressed", &M::popupAreYouSureToUpgOkPressed)
            .on("popupAreYouSureToUpgNoPressed", &M::popupAreYouSureToUpgNoPressed)
            .on("playPressed", &M::playPressed)
            .on("backPressed", &M::backPressed)
            .on(kHideActiveAreYouSureDialog, &M::hideActiveAreYouSureDialog)
            .on(kDisableActiveAreYouSurePanel, &M::disableActiveAreYouSurePanel)
            .on("hideAreYouSureToBuyPanel", &M::hideAreYouSureToBuyPanel)
            .on("disableAreYouSureToBuyPanel", &M::disableAreYouSureToBuyPanel)
            .on("disableAreYouSureToUpgradePanel", &M::disableAreYouSureToUpgradePanel)
            .on(ShopManager::kNotEnoughCashOkButtonPressed, &M::notEnoughCashOkButtonPressed)
            .on(ShopManager::kPopupNoPressed, &M::popupNoPressed)
            .on(ShopManager::kPopupSuccessOkPressed, &M::popupSuccessOkPressed)
            .on(ShopManager::kFreeStuffBackPressed, &M::freeStuffBackPressed);
        // The numbered buttons, each bound to its own operation name.
        t.on("wheel1Pressed", &M::wheel1Pressed)
            .on("wheel2Pressed", &M::wheel2Pressed)
            .on("wheel3Pressed", &M::wheel3Pressed)
            .on("wheel4Pressed", &M::wheel4Pressed)
            .on("wheel5Pressed", &M::wheel5Pressed)
            .on("wheel6Pressed", &M::wheel6Pressed)
            .on("wheel7Pressed", &M::wheel7Pressed)
            .on("wheel8Pressed", &M::wheel8Pressed)
            .on("unlockColor3Pressed", &M::unlockColor3Pressed)
            .on("unlockColor4Pressed", &M::unlockColor4Pressed)
            .on("unlockColor5Pressed", &M::unlockColor5Pressed)
            .on("unlockColor6Pressed", &M::unlockColor6Pressed)
            .on("unlockWheel4Pressed", &M::unlockWheel4Pressed)
            .on("unlockWheel5Pressed", &M::unlockWheel5Pressed)
            .on("unlockWheel6Pressed", &M::unlockWheel6Pressed)
            .on("unlockWheel7Pressed", &M::unlockWheel7Pressed);
        return t;
    }();
    // The table is static, so the returned pointer stays valid after the call.
    return &table;
}

}  // namespace rl
