/*
 * Drives the garage scene as a player would and compares what it shows with what the save holds
 * afterwards. A test writes the selected place, the cash and any owned cars or levels first,
 * because the garage takes them from the save when it opens. It then taps named objects or sends
 * the garage its button messages, steps some frames, and looks at the dialogs, the shop and the
 * save. Cash lives both in the shop's memory and in the save, so several tests check the two
 * together. Places in the garage count from 0 and car IDs from 1, and the tests move between the
 * two.
 */
#include <climits>

#include "GarageFixture.h"
#include "menus/PanelSlide.h"
#include "platform/Prefs.h"
#include "platform/Renderer.h"

namespace rl::testing {
namespace {

using SGM = SaveGameManager;
/// Garage places of the cars the tests use: the second car costs 1500.
constexpr int kSecondCar = 1;
// Garage places count from 0 and car IDs from 1, so a place is the ID minus one.
constexpr int kPoliceCar = GameStateManager::POLICE_ID - 1;

class Garage : public GarageFixture {
protected:
    // The place and the cash must be in the save before the garage opens, since it shows the
    // stored car straight away. Takes a place, not a car ID.
    void openOn(int place, int cash) {
        SGM::saveLastSelectedCarNo(place);
        SGM::saveTotalMoney(cash, true);
        openGarage();
    }
    // Takes a car ID, not a place: own(2) gives the car that openOn(kSecondCar, ...) shows. Call
    // it before openOn so that the garage opens with the car already owned.
    void own(int carID) { SGM::saveAvailableForCar(carID, true, true); }
};

TEST_F(Garage, TooLittleCashForACarAsksForTheShortfallAndBuysNothing) {
    openOn(kSecondCar, 1000);
    // The figures below rest on this price: 1500 - 1000 leaves the 500 the popup asks for. If the
    // catalogue's price changes, the test stops here instead of failing on the text.
    ASSERT_EQ(garage().shownCar()->getCost(), 1500.0f);
    tap("button_buy");
    EXPECT_TRUE(shop().needCashPopupOpen());
    EXPECT_EQ(shop().needCashText(), ShopManager::needMoreCashText(500));
    // While the popup is up, the close callback is the one of its No button, so closing it counts
    // as declining.
    EXPECT_EQ(CarSelectOSDManager::closeDialogCallback, ShopManager::kPopupNoPressed);
    EXPECT_FALSE(garage().buyDialogOpen());
    EXPECT_EQ(SGM::getTotalMoney(), 1000);
    EXPECT_FALSE(SGM::getAvailableForCar(2));
}

TEST_F(Garage, BuyingACarTakesItsPriceOwnsItAndEnablesPlay) {
    openOn(kSecondCar, 1500);
    EXPECT_FALSE(garage().playEnabled());
    EXPECT_TRUE(shown("carMoneyPanel"));
    tap("button_buy");
    ASSERT_TRUE(garage().buyDialogOpen());
    // Gives the panel time to slide in before its Yes is tapped.
    step(15);
    tap("panel_are_you_sure_to_buy_yes");
    // The shop's own figure and the saved one are separate values, and 1500 - 1500 must reach
    // both.
    EXPECT_EQ(shop().getTotalMoney(), 0);
    EXPECT_EQ(SGM::getTotalMoney(), 0);
    EXPECT_TRUE(SGM::getAvailableForCar(2));
    EXPECT_TRUE(garage().shownCar()->isAvailable());
    EXPECT_TRUE(garage().playEnabled());
    EXPECT_FALSE(shown("carMoneyPanel"));
    // The purchase counts at the tap, but the panel still has to slide away; only then are it and
    // the modal cover gone.
    step(20);
    EXPECT_FALSE(shown("panel_are_you_sure_to_buy"));
    EXPECT_FALSE(shop().modalOn());
}

TEST_F(Garage, TwoYesTapsWithinTheGuardBuyOnce) {
    openOn(kSecondCar, 5000);
    garagePress("buyPressed", 15);
    // With 0 frames between the two presses, the second Yes falls inside the guard of the first.
    // One purchase leaves 5000 - 1500 = 3500; a second would leave 2000.
    garagePress("popupAreYouSureToBuyOkPressed", 0);
    garagePress("popupAreYouSureToBuyOkPressed", 0);
    EXPECT_EQ(SGM::getTotalMoney(), 3500);
    // The dialog of an upgrade opened at once is also guarded: its Yes waits out the 0.75 s.
    garagePress("upgradePressed", 15);
    garagePress("upgradeSpeedPressed", 15);
    ASSERT_TRUE(garage().upgradeDialogOpen());
    garagePress("popupAreYouSureToUpgOkPressed");
    EXPECT_EQ(garage().shownCar()->getSpeedLevel(), 0);
    // Once the guard has run out the same Yes counts: the first speed step costs 500, so 3500
    // becomes 3000.
    step(kGuardFrames);
    garagePress("popupAreYouSureToUpgOkPressed");
    EXPECT_EQ(garage().shownCar()->getSpeedLevel(), 1);
    EXPECT_EQ(SGM::getTotalMoney(), 3000);
}

TEST_F(Garage, UpgradeStepsDoubleAndTheLastShowsTheMaxedOutPanel) {
    own(2);
    // Saved before the garage opens, so the car comes up at speed level 2 and the test starts two
    // steps from the top.
    SGM::saveSpeedLevelForCar(2, 2);
    openOn(kSecondCar, 20000);
    garagePress("upgradePressed", 15);
    // Upgrade 0 is speed, here at level 2, and costs 2000; upgrade 1 is still at level 0 and costs
    // 500. At level 3 the speed step costs 4000, twice the one before.
    EXPECT_EQ(garage().upgradeCost(0), 2000);
    EXPECT_EQ(garage().upgradeCost(1), 500);
    tap("button_upgrade_speed");
    ASSERT_TRUE(garage().upgradeDialogOpen());
    step(15);
    tap("panel_are_you_sure_to_upgrade_yes");
    EXPECT_EQ(garage().shownCar()->getSpeedLevel(), 3);
    EXPECT_EQ(SGM::getSpeedLevelForCar(2), 3);
    EXPECT_EQ(SGM::getTotalMoney(), 18000);
    EXPECT_EQ(garage().upgradeCost(0), 4000);
    // The Yes just tapped started the guard; without this wait the next Yes would be ignored.
    step(kGuardFrames);
    // The second car tops out at level 4: one more step and the offer makes way for the panel.
    garagePress("upgradeSpeedPressed", 15);
    garagePress("popupAreYouSureToUpgOkPressed", 20);
    EXPECT_EQ(SGM::getTotalMoney(), 14000);
    EXPECT_EQ(garage().shownCar()->getSpeedLevel(), 4);
    EXPECT_TRUE(shown("panel_speed_maxed_out"));
    EXPECT_FALSE(shown("panel_upgrade_speed"));
    // At the top level the cost is 0, and that must not turn into a free upgrade: the press below
    // opens no dialog and the cash stays at 14000.
    EXPECT_EQ(garage().upgradeCost(0), 0);
    step(kGuardFrames);
    garagePress("upgradeSpeedPressed", 15);
    EXPECT_FALSE(garage().upgradeDialogOpen());
    EXPECT_EQ(SGM::getTotalMoney(), 14000);
}

TEST_F(Garage, APaintBoughtForOneCarIsWornByItAndStaysLockedOnTheOthers) {
    openOn(0, 600);
    tap("lock_paint_3");
    ASSERT_TRUE(paints().dialogOpen());
    // The paint dialog belongs to the paints object, yet the garage has to report it as the active
    // one.
    EXPECT_EQ(garage().activeAreYouSureDialog(), &paints().dialog());
    step(15);
    tap("panel_are_you_sure_to_buy_color_yes");
    // Paint 3 costs 500 of the 600. The save is asked by car ID (1) and the garage by place (0),
    // both meaning the first car.
    EXPECT_EQ(SGM::getTotalMoney(), 100);
    EXPECT_TRUE(SGM::getColor3AvailableForCar(1));
    EXPECT_EQ(garage().curColor(0), 3);
    EXPECT_EQ(SGM::getCurColorNoForCar(1), 3);
    const Renderer* body = garage().cars[0]->getComponent<Renderer>();
    // The paint has to reach the body's first material slot, not just the stored number.
    EXPECT_EQ(body->material(0)->color, garage().colors[3]);
    EXPECT_FALSE(shown("lock_paint_3"));
    step(kGuardFrames);
    garagePress("unlockColor4Pressed");
    EXPECT_TRUE(shop().needCashPopupOpen());
    // Paint 4 costs 1000 and 100 is left, so 900 is missing.
    EXPECT_EQ(shop().needCashText(), ShopManager::needMoreCashText(900));
    garagePress("popupNoPressed", 20);
    // The next car has not bought paint 3, so its lock returns and its paint button goes; moving
    // back shows the first car's paint unlocked again.
    garagePress("rightPressed");
    EXPECT_TRUE(shown("lock_paint_3"));
    EXPECT_FALSE(shown("paint_3"));
    garagePress("leftPressed");
    EXPECT_FALSE(shown("lock_paint_3"));
}

TEST_F(Garage, ABoughtWheelIsChosenAndPlaySavesIt) {
    openOn(0, 1000);
    garagePress("wheelsPressed", 15);
    // The wheel messages count from 1 and the wheel numbers from 0: wheel6Pressed means wheel 5,
    // while lock_wheel_7 and wheel8Pressed both mean wheel 7.
    garagePress("wheel6Pressed");  // locked: not chosen
    EXPECT_EQ(garage().curWheel(0), 0);
    tap("lock_wheel_7");
    step(15);
    tap("panel_are_you_sure_to_buy_wheel_yes");
    EXPECT_EQ(SGM::getTotalMoney(), 0);
    EXPECT_EQ(garage().curWheel(0), 7);
    garagePress("wheel3Pressed");
    EXPECT_EQ(garage().curWheel(0), 2);
    garagePress("wheel8Pressed");
    garagePress("playPressed");
    EXPECT_EQ(GameStateManager::carWheelNo, 7);
    EXPECT_EQ(SGM::getCurWheelNoForCar(1), 7);
}

TEST_F(Garage, PlayWritesTheCarAndGoesToTheModeSelectThroughTheLoader) {
    own(6);
    SGM::saveSpeedLevelForCar(6, 2);
    SGM::saveHandlingLevelForCar(6, 1);
    // A mode other than SPRINT, so the check below proves that Play sets the mode.
    GameStateManager::gameMode = GameMode::DAILY;
    openOn(5, 0);
    // Play leaves the garage scene, which takes its cars along: keep a copy of the record.
    const CarRecord car = garage().shownCar()->record();
    garagePress("playPressed");
    EXPECT_EQ(GameStateManager::selectedCarNo, 5);
    // Each speed level adds 5, so level 2 gives 10, and a fixed 30 comes on top. The one handling
    // level adds 5, and braking at level 0 stays at its base.
    EXPECT_EQ(GameStateManager::carSpeed, car.baseSpeed + 10.0f + 30.0f);
    EXPECT_EQ(GameStateManager::carHandling, car.baseHandling + 5.0f);
    EXPECT_EQ(GameStateManager::carBraking, car.baseBraking);
    EXPECT_EQ(GameStateManager::gameMode, GameMode::SPRINT);
    // The target is only noted here; the scene reached first is the loader.
    EXPECT_EQ(GameStateManager::menuToLoad, scenes::kGameMode);
    EXPECT_EQ(engine().sceneName(), scenes::kMenuLoader);
}

// A place as found in the save and the place the garage should open on.
struct PlaceCase {
    int stored;
    int opened;
};

class StoredPlace : public Garage, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(StoredPlace, OutsideTheGarageOpensTheFirstCar) {
    openOn(GetParam().stored, 0);
    EXPECT_EQ(garage().curCar(), GetParam().opened);
    EXPECT_EQ(garage().shownCar()->getCarID(), GetParam().opened + 1);
}

// Place 25 is the last one and opens as stored; 26 is the first value past it and falls back to 0,
// like 99 and -1.
INSTANTIATE_TEST_SUITE_P(Places, StoredPlace,
                         ::testing::Values(PlaceCase{99, 0}, PlaceCase{-1, 0}, PlaceCase{26, 0}, PlaceCase{25, 25},
                                           PlaceCase{3, 3}));

TEST_F(Garage, ThePoliceCarWithPaintZeroIsDrawnAndRacesInAnOfferedPaint) {
    own(GameStateManager::POLICE_ID);
    // Paint 0 is not offered for this car, so the garage has to settle on paint 1 instead.
    SGM::saveCurColorNoForCar(GameStateManager::POLICE_ID, 0);
    openOn(kPoliceCar, 0);
    const Renderer* body = garage().cars[kPoliceCar]->getComponent<Renderer>();
    ASSERT_NE(body->material(0), nullptr);
    EXPECT_EQ(garage().curColor(kPoliceCar), 1);
    // Only its three liveries are offered, and they come with the car.
    EXPECT_FALSE(shown("paint_0"));
    EXPECT_TRUE(shown("paint_3"));
    EXPECT_FALSE(shown("lock_paint_3"));
    EXPECT_FALSE(shown("lock_paint_4"));
    garagePress("redPressed");  // not offered: stays on an offered paint
    EXPECT_EQ(garage().curColor(kPoliceCar), 1);
    garagePress("playPressed");
    // Play hands the race the corrected paint, not the 0 that was stored.
    EXPECT_EQ(GameStateManager::carMaterialNo, 1);
    EXPECT_EQ(GameStateManager::selectedCarNo, kPoliceCar);
    // Browsing back to another car brings its paint buttons back.
    openOn(kPoliceCar, 0);
    garagePress("leftPressed");
    EXPECT_TRUE(shown("paint_0"));
    EXPECT_TRUE(shown("lock_paint_4"));
}

TEST_F(Garage, EscapeClosesTheOpenDialogFirstThenLeavesForTheMenu) {
    openOn(kSecondCar, 2000);
    garagePress("buyPressed", 5);
    ASSERT_TRUE(garage().buyDialogOpen());
    escape();
    EXPECT_FALSE(garage().buyDialogOpen());
    // Escape must close the dialog as a refusal, so the cash is untouched and the scene stays.
    // Only the next Escape, with no dialog open, leaves for the menu.
    EXPECT_EQ(SGM::getTotalMoney(), 2000);
    EXPECT_EQ(engine().sceneName(), scenes::kCarSelect);
    step(15);
    escape();
    EXPECT_EQ(GameStateManager::menuToLoad, scenes::kMenu);
    EXPECT_EQ(engine().sceneName(), scenes::kMenuLoader);
}

TEST_F(Garage, DialogsSlideBetweenFixedPlacesWhateverTheyAreInterrupted) {
    openOn(kSecondCar, 2000);
    GameObject* panel = engine().find("panel_are_you_sure_to_buy");
    // Measured before the first opening, as the reference for all later rounds.
    const float closedY = panel->localPosition().y;
    // Repeating the interrupted slide shows any drift: a panel that took its half-way position as
    // the new closed place would end each round somewhere else.
    for (int round = 0; round < 3; ++round) {
        garagePress("buyPressed", 6);                  // half way up
        garagePress("buyPressed", 2);                  // a second open is ignored
        garagePress("hideActiveAreYouSureDialog", 4);  // closed mid-slide
        step(20);
        EXPECT_FLOAT_EQ(panel->localPosition().y, closedY);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FALSE(shop().modalOn());
    }
    garagePress("buyPressed", 20);
    EXPECT_FLOAT_EQ(panel->localPosition().y, closedY + SlidingDialog::kTravel);
    EXPECT_TRUE(shop().modalOn());
    EXPECT_EQ(shop().modalLevel(), static_cast<int>(ShopManager::MODAL_LEVEL_s1));
}

TEST_F(Garage, TheNeedCashDeclineStartsTheGuardSoAnImmediateYesIsIgnored) {
    own(2);
    openOn(kSecondCar, 100);
    garagePress("upgradePressed", 15);
    garagePress("upgradeSpeedPressed", 15);
    ASSERT_TRUE(shop().needCashPopupOpen());
    garagePress("popupNoPressed");
    // The second No arrives when the popup has already been declined and must do no harm.
    garagePress("popupNoPressed", 20);
    EXPECT_FALSE(shop().needCashPopupOpen());
    EXPECT_FALSE(shown("panel_popup"));
    SGM::saveTotalMoney(5000, true);
    // Adding 0 makes the shop take up the 5000 just written to the save, so the upgrade is
    // affordable and only the guard can stop the Yes.
    shop().addMoney(0);
    garagePress("upgradeSpeedPressed", 2);
    garagePress("popupAreYouSureToUpgOkPressed");
    EXPECT_EQ(garage().shownCar()->getSpeedLevel(), 0);
}

TEST_F(Garage, CashIsShownInTheCornerAndStaysWithinRange) {
    openOn(0, 2000);
    auto label = [&] { return engine().find("totalMoneyLabel")->getComponent<UiLabel>()->text(); };
    EXPECT_EQ(label(), "2000");
    shop().addMoney(-1500);
    EXPECT_EQ(label(), "500");
    EXPECT_EQ(SGM::getTotalMoney(), 500);
    // 500 - 800 would be -300; cash stops at 0.
    shop().addMoney(-800);
    EXPECT_EQ(shop().getTotalMoney(), 0);  // memory holds what the save holds
    EXPECT_EQ(SGM::getTotalMoney(), 0);
    shop().addMoney(INT_MAX);
    // The sum would overflow an int, so the total has to stay at INT_MAX and not wrap to a
    // negative figure.
    shop().addMoney(INT_MAX);
    EXPECT_EQ(shop().getTotalMoney(), INT_MAX);
    EXPECT_EQ(SGM::getTotalMoney(), INT_MAX);
    // Cash paid into the save elsewhere (a race's results) is not lost by the next change.
    SGM::saveTotalMoney(700, true);
    shop().addMoney(100);
    EXPECT_EQ(SGM::getTotalMoney(), 800);
}

TEST_F(Garage, ModalLevelsFollowTheScene) {
    openOn(0, 0);
    EXPECT_EQ(ShopManager::MODAL_LEVEL_1, 185.0f);
    EXPECT_EQ(ShopManager::MODAL_LEVEL_2, 455.0f);
    // A shop manager on a new object, with nothing set up by hand, has to recognise the garage
    // scene.
    GameObject& o = engine().createObject("probe");
    o.addComponent<ShopManager>();
    EXPECT_TRUE(o.getComponent<ShopManager>()->weAreAtShop());
}

TEST_F(Garage, BrowsingStopsAtTheEndsAndRemembersThePlace) {
    openOn(0, 0);
    EXPECT_FALSE(engine().find("button_prev_car")->getComponent<UiButton>()->interactable);
    // The message goes past the disabled button, so the garage itself must refuse to move before
    // place 0.
    garagePress("leftPressed");
    EXPECT_EQ(garage().curCar(), 0);
    tap("button_next_car");
    EXPECT_EQ(garage().curCar(), 1);
    // Browsing alone stores the place; Play is not needed for it.
    EXPECT_EQ(SGM::getLastSelectedCarNo(), 1);
    EXPECT_TRUE(shown("platform_1"));
    EXPECT_FALSE(shown("platform_0"));
}

TEST_F(Garage, PopUpHeadlightsOpenOnTheShownCarAndCloseWhenItChanges) {
    int sport = -1;
    content::CarCatalogue cat;
    std::string error;
    ASSERT_TRUE(content::loadCarCatalogue(cat, error));
    // Takes the first car with such headlights from the catalogue instead of a fixed place, since
    // the order of cars may change. The index in the catalogue is also the place in the garage.
    for (std::size_t i = 0; i < cat.cars.size() && sport < 0; ++i)
        if (cat.cars[i].popUpHeadlights) sport = static_cast<int>(i);
    ASSERT_GE(sport, 0);
    openOn(sport, 0);
    GameObject* lamp =
        garage().cars[static_cast<std::size_t>(sport)]->findDescendant(CarSelectOSDManager::kLeftFarName);
    ASSERT_NE(lamp, nullptr);
    const Quat closed = lamp->localRotation();
    step(60);  // still waiting
    EXPECT_EQ(lamp->localRotation(), closed);
    step(180);  // 2.5 s of waiting, then 30 degrees at 35 a second
    // Multiplying by the inverse of the closed rotation leaves just the turn made since then,
    // whatever the lamp's own starting angle. The turn takes 30 / 35 = 0.86 s after the wait,
    // about 3.36 s in all, and must stop at 30 degrees.
    EXPECT_NEAR(glm::degrees(glm::angle(lamp->localRotation() * glm::inverse(closed))), 30.0f, 0.01f);
    garagePress("rightPressed");
    EXPECT_EQ(lamp->localRotation(), closed);
}

}  // namespace
}  // namespace rl::testing
