// What the garage writes reaches the race: the figures, the paint and the wheels.
#include "RaceFixture.h"
#include "content/CarCatalogue.h"
#include "menus/CarProperties.h"
#include "menus/CarSelectOSDManager.h"
#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "platform/Renderer.h"
#include "vehicle/CarParts.h"

namespace rl::testing {
namespace {

class GarageToRace : public RaceFixture {
protected:
    // The save is cleared after the base set-up and again after the base tear-down, so no progress
    // passes between tests. Traffic has to be off before buildRace().
    void SetUp() override {
        RaceFixture::SetUp();
        Persistence::reset();
        withTraffic = false;
        std::string error;
        ASSERT_TRUE(content::loadCarCatalogue(catalogue_, error)) << error;
    }
    void TearDown() override {
        RaceFixture::TearDown();
        Persistence::reset();
    }
    /// The garage's Play for catalogue car `carNo` with its saved progress.
    void play(int carNo) {
        // The place counts from 0. load() reads levels, paint and wheels from the save, so a test
        // stores them before calling play().
        CarProperties car(catalogue_.cars[static_cast<std::size_t>(carNo)]);
        car.load();
        CarSelectOSDManager::writeCarToGameState(car, car.getCurColorNo(), car.getCurWheelNo(), catalogue_.paintColors);
    }
    content::CarCatalogue catalogue_;
};

TEST_F(GarageToRace, TheTopSpeedIsTheUpgradedFigurePlusThirtyTimesOnePointSevenPlusNine) {
    // Car ID 8 is catalogue car 7. Its three speed levels add 5 each, the 15 in the figure below.
    SaveGameManager::saveSpeedLevelForCar(8, 3);
    play(7);
    buildRace();
    frames(2);
    const float figure = catalogue_.cars[7].baseSpeed + 15.0f;
    EXPECT_FLOAT_EQ(car().getMaxSpeed(), (figure + 30.0f) * 1.7f + 9.0f);
}

TEST_F(GarageToRace, ThePoliceCarWithAStoredPaintZeroRacesWithItsBodyPainted) {
    SaveGameManager::saveCurColorNoForCar(GameStateManager::POLICE_ID, 0);
    play(GameStateManager::POLICE_ID - 1);
    // One play() serves both levels: the race is built anew from the same game state.
    for (Level level : {Level::SUBURB, Level::CITY_NIGHT}) {
        GameStateManager::selectedLevel = level;
        buildRace();
        const Renderer* r = body()->getComponent<Renderer>();
        ASSERT_NE(r, nullptr);
        // Stops the test before the loop asks for slots that are not there.
        ASSERT_GE(r->materialCount(), 4u);
        for (std::size_t slot = 0; slot < 4; ++slot) EXPECT_NE(r->material(slot), nullptr) << "slot " << slot;
    }
}

TEST_F(GarageToRace, TheChosenWheelSetIsFittedToTheRaceCar) {
    SaveGameManager::saveCurWheelNoForCar(1, 5);
    play(0);
    EXPECT_EQ(GameStateManager::carWheelNo, 5);
    buildRace();
    // The hub material is found by its prefix and the wheel number, and each wheel wears it in
    // slot 1. Two wheels are checked for the whole set.
    const MaterialPtr hub = engine().resources().material(std::string(carparts::kWheelHubMaterialPrefix) + "5");
    ASSERT_NE(hub, nullptr);
    for (const char* name : {carparts::kWheelFL, carparts::kWheelRR}) {
        GameObject* wheel = engine().find(name);
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(wheel->getComponent<Renderer>()->material(1), hub) << name;
    }
}

}  // namespace
}  // namespace rl::testing
