/*
 * Checks the static race settings and what a race built from them looks like. The plain tests
 * write the statics directly, read the derived values and call resetStatics where they changed
 * something. The RaceSetUp tests set mode, level, car and paint first and then call buildRace,
 * because the body, its materials and the suspects are chosen from those settings while the race
 * is built. A changed setting therefore needs another build, and the materials must be fetched
 * again from the new body.
 */
#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "platform/Renderer.h"

namespace rl {
namespace {

using testing::RaceFixture;

TEST(GameState, FreshStartIsASuburbSprintWithCarZeroAndDefaultStats) {
    GameStateManager::resetStatics();
    EXPECT_EQ(GameStateManager::gameMode, GameMode::SPRINT);
    EXPECT_EQ(GameStateManager::difficultyMode, DifficultyMode::TEK_YON);
    EXPECT_EQ(GameStateManager::getSelectedLevelName(), "lvl6_yeni");
    EXPECT_EQ(GameStateManager::controllerMode, ControllerMode::ANALOG);
    EXPECT_EQ(GameStateManager::accelerationMode, AccelerationMode::MANUAL);
    EXPECT_FLOAT_EQ(GameStateManager::getMaxSpeed(), 102.5f);
    EXPECT_FLOAT_EQ(GameStateManager::getBaseStrafeSpeed(), 1005.0f);
    EXPECT_FLOAT_EQ(GameStateManager::getBraking(), 107.5f);
}

TEST(GameState, LevelNamesAndFlares) {
    struct Case {
        Level level;
        const char* scene;
        bool flaresAtHigh;
    };
    // The last row casts 9, which no named level in this table covers, to show the fallback: an
    // unknown level opens lvl1_yeni and shows no flares. Among these rows only RAINY has flares,
    // and only at high quality.
    const Case cases[] = {{Level::SUBURB, "lvl6_yeni", false}, {Level::DESERT, "lvl2_yeni", false},
                          {Level::SNOW, "lvl3_yeni", false},   {Level::CITY_NIGHT, "lvl4_yeni", false},
                          {Level::RAINY, "lvl5_yeni", true},   {static_cast<Level>(9), "lvl1_yeni", false}};
    for (const Case& c : cases) {
        GameStateManager::selectedLevel = c.level;
        EXPECT_EQ(GameStateManager::getSelectedLevelName(), c.scene);
        // Low quality turns flares off whatever the level is, so this expectation is the same for
        // each row, RAINY included.
        GameStateManager::gfxQuality = GfxQuality::LOW;
        EXPECT_FALSE(GameStateManager::canShowFlares());
        GameStateManager::gfxQuality = GfxQuality::HIGH;
        EXPECT_EQ(GameStateManager::canShowFlares(), c.flaresAtHigh);
    }
    GameStateManager::resetStatics();
}

TEST(GameState, PoliceCarIsNumberTwentyFive) {
    GameStateManager::selectedCarNo = 25;
    EXPECT_TRUE(GameStateManager::isPoliceCar());
    GameStateManager::selectedCarNo = 26;
    EXPECT_FALSE(GameStateManager::isPoliceCar());
    GameStateManager::resetStatics();
}

class RaceSetUp : public RaceFixture {
protected:
    // The base set-up runs first, then traffic is turned off. This has to precede buildRace, which
    // each test calls for itself after choosing its settings.
    void SetUp() override {
        RaceFixture::SetUp();
        withTraffic = false;
    }
    // Returns the materials of the body that exists now. After another buildRace the list must be
    // fetched again, as it still describes the earlier car.
    std::vector<MaterialPtr> bodyMaterials() { return body()->getComponent<Renderer>()->materials(); }
};

TEST_F(RaceSetUp, StartStepPutsTheRaceIntoStartingWithTheExtraLifeCopied) {
    GameStateManager::carHasExtraLife = true;
    buildRace(false);
    frames(1);
    EXPECT_EQ(GameStateManager::gameState, GameState::STARTING);
    EXPECT_EQ(GameStateManager::carState, CarState::GOING);
    EXPECT_TRUE(GameStateManager::leftExtraLife);
    EXPECT_TRUE(car().enabled());
    // Starting: the car keeps its base speed and moves at it.
    const float z0 = car().getPosZ();
    holdGas();
    // Sixty frames are one second. At base speed 25 and 3.23 units of road per unit of speed the
    // car covers 25 * 3.23 = 80.75 units, and the held gas must not raise the speed while the
    // state is STARTING.
    frames(60);
    EXPECT_FLOAT_EQ(car().getSpeed(), 25.0f);
    EXPECT_NEAR(car().getPosZ() - z0, 25.0f * 3.23f, 0.5f);
}

TEST_F(RaceSetUp, DayCarIsTintedWithTheChosenColour) {
    GameStateManager::carColor = Color{0.2f, 0.4f, 0.6f, 1};
    buildRace();
    const auto mats = bodyMaterials();
    EXPECT_EQ(mats[0]->color, (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(mats[0]->name, "car0_body");
    // The shared template material is untouched: the tint went to the renderer's own copy.
    buildRace();
    // The tint was applied to a car by two builds by now. Had either written to the shared
    // template, this lookup would return the chosen colour, and later cars would inherit it.
    EXPECT_NE(engine().resources().material("carMat/car0/car0_body_n")->color, (Color{0.2f, 0.4f, 0.6f, 1}));
}

// At night four of the five slots change to materials ending in _n, and the headlamp slot keeps
// its own. The body still takes the chosen colour, while the strength of its emission depends on
// the level: 0.06 in CITY_NIGHT and 0.45 in RAINY.
TEST_F(RaceSetUp, NightCarsGetNightMaterialsTintAndEmission) {
    struct Case {
        Level level;
        float emission;
    };
    for (Case c : {Case{Level::CITY_NIGHT, 0.06f}, Case{Level::RAINY, 0.45f}}) {
        GameStateManager::selectedLevel = c.level;
        GameStateManager::carColor = Color{1, 0, 0, 1};
        buildRace();
        const auto mats = bodyMaterials();
        ASSERT_EQ(mats.size(), 5u);
        EXPECT_EQ(mats[0]->name, "car0_body_n");
        EXPECT_EQ(mats[1]->name, "car0_mat_n");
        EXPECT_EQ(mats[2]->name, "car0_cam_n");
        EXPECT_EQ(mats[3]->name, "car0_krom_n");
        EXPECT_EQ(mats[4]->name, "head_lamp") << "the headlamps stay lit";
        EXPECT_EQ(mats[0]->color, (Color{1, 0, 0, 1}));
        EXPECT_FLOAT_EQ(mats[0]->getFloat(kEmissionFactor), c.emission);
    }
}

// DAILY mode overrides both the selected car, 7 here, and the chosen colour. One day level and one
// night level are built because the night materials are picked by name, and that name must come
// from the daily car too.
TEST_F(RaceSetUp, DailyRunUsesTheDailyCarUntinted) {
    GameStateManager::gameMode = GameMode::DAILY;
    GameStateManager::selectedCarNo = 7;
    GameStateManager::carColor = Color{0, 1, 0, 1};
    for (Level level : {Level::DESERT, Level::CITY_NIGHT}) {
        GameStateManager::selectedLevel = level;
        buildRace();
        EXPECT_EQ(body()->root().templatePath, "cars/car_daily1");
        const auto mats = bodyMaterials();
        EXPECT_NE(mats[0]->color, (Color{0, 1, 0, 1}));
        if (level == Level::CITY_NIGHT) {
            EXPECT_EQ(mats[0]->name, "car_daily1_body_n");
        }
    }
}

// Car 25 is not tinted; its paint number picks ready-made materials instead. The name joins car,
// part, d or n for day or night, and the number: paint 3 by day gives car25_body_d_3, paint 1 in
// RAINY gives car25_body_n_1.
TEST_F(RaceSetUp, PoliceCarIsDressedByPaintNumber) {
    GameStateManager::selectedCarNo = 25;
    GameStateManager::carColor = Color{0, 1, 0, 1};
    GameStateManager::carMaterialNo = 3;
    buildRace();
    auto mats = bodyMaterials();
    const char* day[] = {"car25_body_d_3", "car25_mat_d_3", "car25_cam_d_3", "car25_krom_d_3"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mats[static_cast<std::size_t>(i)]->name, day[i]);
    EXPECT_NE(mats[0]->color, (Color{0, 1, 0, 1}));

    GameStateManager::selectedLevel = Level::RAINY;
    GameStateManager::carMaterialNo = 1;
    buildRace();
    mats = bodyMaterials();
    const char* night[] = {"car25_body_n_1", "car25_mat_n_1", "car25_cam_n_1", "car25_krom_n_1"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mats[static_cast<std::size_t>(i)]->name, night[i]);
    EXPECT_FLOAT_EQ(mats[0]->getFloat(kEmissionFactor), 0.45f);
    // Slot 2 has its own emission, 0.55, where the body in the same level has 0.45, so one value
    // for the whole car would not do.
    EXPECT_FLOAT_EQ(mats[2]->getFloat(kEmissionFactor), 0.55f);
}

TEST_F(RaceSetUp, MissingMaterialLeavesTheSlotEmptyAndSetUpGoesOn) {
    GameStateManager::selectedCarNo = 25;
    GameStateManager::carMaterialNo = 9;  // no such paint
    buildRace();
    const auto mats = bodyMaterials();
    // A failed lookup leaves a null material in the slot, so code that reads the materials of a
    // body has to allow for null.
    EXPECT_EQ(mats[0], nullptr);
    frames(2);
    EXPECT_EQ(GameStateManager::carState, CarState::GOING);
}

TEST_F(RaceSetUp, PoliceChaseCreatesFiveSuspectsAndTheKthUsesCarKModFive) {
    GameStateManager::gameMode = GameMode::POLICE;
    buildRace();
    for (GameObject* s : GameStateManager::aiCars) EXPECT_NE(s, nullptr);
    EXPECT_EQ(GameStateManager::curAINo, 1);
    EXPECT_EQ(GameStateManager::policeState, PoliceState::IDLE);
    ASSERT_NE(GameStateManager::activeAIMover, nullptr);
    // The first suspect starts with curAINo already 1: speed 46 + 6, top speed 108 + 10.
    EXPECT_FLOAT_EQ(GameStateManager::activeAIMover->getSpeed(), 52.0f);
    EXPECT_FLOAT_EQ(GameStateManager::activeAIMover->getMaxSpeed(), 118.0f);
    EXPECT_FLOAT_EQ(GameStateManager::activeAICar->position().z, 750.0f);
    // The counter picks the suspect modulo five and is then advanced: 7 % 5 = 2 selects aiCars[2]
    // and leaves 8. It keeps counting past the number of cars, so it must not be used as an index
    // without the modulo.
    GameStateManager::curAINo = 7;
    GameStateManager::summonAI(engine(), 2000.0f, PoliceState::ACTIVE);
    EXPECT_EQ(GameStateManager::activeAICar, GameStateManager::aiCars[2]);
    EXPECT_EQ(GameStateManager::curAINo, 8);
}

}  // namespace
}  // namespace rl
