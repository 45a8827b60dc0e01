/*
 * Tests how a car's figures, ownership and paint come out of its designer record and the save, and
 * what the car catalogue accepts. The CarProperties tests write values through SaveGameManager,
 * build the car from a record, call load and then read the car. The save is shared by the whole
 * process, so the fixture resets it before and after each test. The catalogue tests work on the
 * real car data and leave the save alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "content/CarCatalogue.h"
#include "content/DesignerData.h"
#include "menus/CarProperties.h"
#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "state/GameStateManager.h"

namespace rl {
namespace {

using SGM = SaveGameManager;

class CarPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { Persistence::reset(); }
    void TearDown() override { Persistence::reset(); }

    // Speed may reach level 6 and braking only 5, so one stored number can meet two different
    // limits. The base figures and steps of 5 are exact in binary, which lets the tests compare
    // floats for equality.
    static CarRecord record(int carID = 5) {
        CarRecord r;
        r.carID = carID;
        r.baseSpeed = 60;
        r.maxSpeedUpgradeLevel = 6;
        r.baseHandling = 100;
        r.maxHandlingUpgradeLevel = 5;
        r.baseBraking = 50.5f;
        r.maxBrakingUpgradeLevel = 5;
        r.cost = 1500;
        r.offerCost = 900;
        return r;
    }
};

struct LevelCase {
    int stored;
    int expected;
};

class StoredLevel : public CarPropertiesTest, public ::testing::WithParamInterface<LevelCase> {};

// A damaged save may hold any number: the level stays within [0, max], the text as it was.
TEST_P(StoredLevel, IsHeldWithinZeroAndTheMaximumAndTheSaveKeepsItsText) {
    const LevelCase c = GetParam();
    SGM::saveSpeedLevelForCar(5, c.stored);
    SGM::saveBrakingLevelForCar(5, c.stored);
    CarProperties car(record());
    car.load();
    // The expected level is for a maximum of 5, as braking has. A stored 7 gives speed level 6 but
    // braking level 5, and so a braking figure of 50.5 + 25 = 75.5.
    EXPECT_EQ(car.getSpeedLevel(), c.stored > 6 ? 6 : c.expected);
    EXPECT_EQ(car.getBrakingLevel(), c.expected);
    EXPECT_EQ(car.getCurBraking(), 50.5f + 5.0f * static_cast<float>(c.expected));
    // Loading must not write the limited level back: a stored 7 is still 7.
    EXPECT_EQ(SGM::getSpeedLevelForCar(5), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredLevel,
                         ::testing::Values(LevelCase{-3, 0}, LevelCase{0, 0}, LevelCase{3, 3}, LevelCase{5, 5},
                                           LevelCase{7, 5}, LevelCase{INT_MIN, 0}, LevelCase{INT_MAX, 5}));

TEST_F(CarPropertiesTest, FiguresAreBasePlusFivePerLevelAndTheMaximumAtTheTopLevel) {
    SGM::saveSpeedLevelForCar(5, 3);
    CarProperties car(record());
    car.load();
    // The stored level gives 60 + 5 * 3 = 75; the top level gives 60 + 5 * 6 = 90.
    EXPECT_EQ(car.getCurSpeed(), 75.0f);
    EXPECT_EQ(car.getMaxSpeedUpgradeValue(), 90.0f);
    EXPECT_EQ(car.getMaxBrakingUpgradeValue(), 75.5f);
    car.upSpeedLevel();
    EXPECT_EQ(car.getSpeedLevel(), 4);
    EXPECT_EQ(SGM::getSpeedLevelForCar(5), 4);  // saved at once
}

TEST_F(CarPropertiesTest, OwnershipComesFromTheDesignersThePremiumFlagOrTheSave) {
    CarRecord premium = record(7);
    premium.isPremium = true;
    premium.newCar = true;
    CarProperties p(premium);
    p.load();
    EXPECT_TRUE(p.isAvailable());
    // The record says new, but a car that is available no longer counts as new. Nothing was saved
    // for car 7, so the premium flag alone makes it available.
    EXPECT_FALSE(p.isNew());

    CarRecord fresh = record(8);
    fresh.newCar = true;
    CarProperties f(fresh);
    f.load();
    EXPECT_FALSE(f.isAvailable());
    EXPECT_TRUE(f.isNew());
    SGM::saveAvailableForCar(8, true, true);
    f.load();
    EXPECT_TRUE(f.isAvailable());
    // No offer is ever active: the price is the cost even when the offer is lower.
    EXPECT_EQ(f.getCost(), 1500.0f);
}

struct PaintCase {
    bool police;
    int stored;
    int expected;
};

class StoredPaint : public CarPropertiesTest, public ::testing::WithParamInterface<PaintCase> {};

// An unknown paint falls back to the car's first offered paint; the police car has none for 0.
TEST_P(StoredPaint, OutsideTheOfferedPaintsFallsBackToTheFirstOffered) {
    const PaintCase c = GetParam();
    CarRecord r = record(c.police ? GameStateManager::POLICE_ID : 5);
    // Paint 2 lies between offered paints but isn't one, so it falls back to 1 just as 77 does.
    // The ordinary car keeps the record's default paints, where 4 stands and 9 falls back to 0.
    if (c.police) r.offeredPaints = {1, 3, 5};
    SGM::saveCurColorNoForCar(r.carID, c.stored);
    CarProperties car(r);
    car.load();
    EXPECT_EQ(car.getCurColorNo(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Paints, StoredPaint,
                         ::testing::Values(PaintCase{false, 4, 4}, PaintCase{false, 9, 0}, PaintCase{false, -1, 0},
                                           PaintCase{true, 0, 1}, PaintCase{true, 3, 3}, PaintCase{true, 2, 1},
                                           PaintCase{true, 77, 1}));

TEST(CarCatalogue, LaddersFromAFreeFirstCarToTheDearestWithFiguresRisingAndTheIdsTheSaveUses) {
    content::CarCatalogue cat;
    std::string error;
    ASSERT_TRUE(content::loadCarCatalogue(cat, error)) << error;
    ASSERT_EQ(cat.cars.size(), static_cast<std::size_t>(GameStateManager::POLICE_ID));
    EXPECT_EQ(cat.cars.front().cost, 0.0f);
    EXPECT_TRUE(cat.cars.front().available);
    EXPECT_EQ(cat.cars[1].cost, 1500.0f);
    for (std::size_t i = 0; i < cat.cars.size(); ++i) {
        const CarRecord& c = cat.cars[i];
        // Ids run from 1 without gaps, so index 3 holds id 4, and with as many cars as the police
        // id the police car comes last.
        EXPECT_EQ(c.carID, static_cast<int>(i) + 1);
        EXPECT_EQ(c.baseUpgradeCost, 500);
        if (i == 0) continue;
        const CarRecord& before = cat.cars[i - 1];
        EXPECT_GT(c.cost, before.cost) << c.name;
        EXPECT_GT(c.baseSpeed, before.baseSpeed) << c.name;
        EXPECT_GE(c.baseHandling, before.baseHandling) << c.name;
        EXPECT_GE(c.baseBraking, before.baseBraking) << c.name;
    }
    const CarRecord& police = cat.cars.back();
    EXPECT_EQ(police.carID, GameStateManager::POLICE_ID);
    EXPECT_TRUE(police.paintMaterials);
    EXPECT_EQ(police.offeredPaints.front(), 1);
    // The first car drives as every car did before the garage: top speed 102.5.
    EXPECT_EQ((cat.cars[0].baseSpeed + 30.0f) * 1.7f + 9.0f, 102.5f);
}

TEST(CarCatalogue, RefusesACarWhoseIdBreaksTheSaveKeys) {
    content::CarCatalogue cat;
    std::string error;
    nlohmann::json data = content::loadDataFile("cars.json", error);
    ASSERT_FALSE(data.is_null());
    // Only this id is changed in otherwise real data, so the refusal has to come from it; index 3
    // calls for id 4.
    data["cars"][3]["garage"]["carID"] = 9;
    EXPECT_FALSE(content::parseCarCatalogue(data, cat, error));
    EXPECT_NE(error.find("carID"), std::string::npos) << error;
}

}  // namespace
}  // namespace rl
