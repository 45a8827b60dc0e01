// A run nothing draws leaves out the work only the picture shows (the wheels following the body,
// their spin, the scenery kept round the camera) and comes out exactly as a drawn run does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RaceFixture.h"
#include "content/FarScenery.h"
#include "platform/Camera.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarParts.h"
#include "world/CarCollisionDetector.h"
#include "world/TrafficMover.h"

namespace rl::testing {
namespace {

struct UndrawnRace {
    const char* name;
    Level level;
    GameMode mode;
    DifficultyMode direction;
    std::uint64_t seed;
};

/// What the game made of a run, and how the picture-only parts stood at its end.
struct RaceOutcome {
    std::vector<float> figures;  // compared bit for bit
    std::uint64_t nextRandom = 0;
    float wheelBehindBody = 0.0f;  // how far the front-left wheel is behind its point on the body
    bool wheelSpun = false;
    float sceneryBehindCamera = 0.0f;  // how far the rearmost roadside item is behind the camera
};

class PictureOnly : public RaceFixture, public ::testing::WithParamInterface<UndrawnRace> {
protected:
    RaceOutcome drive(bool drawn) {
        GameStateManager::resetStatics();
        const UndrawnRace& c = GetParam();
        GameStateManager::selectedLevel = c.level;
        GameStateManager::gameMode = c.mode;
        GameStateManager::difficultyMode = c.direction;
        GameStateManager::trafficDensity = GameStateManager::kMaxTrafficDensity;
        buildRace(true, c.seed);
        RaceOutcome out;
        if (::testing::Test::HasFatalFailure()) return out;
        engine().setDrawsPicture(drawn);
        AutopilotDriver::engage(engine());
        step(40.0);

        const CarMover& m = car();
        std::vector<float>& f = out.figures;
        f = {m.getPosX(), m.getPosZ(), m.getSpeed(), m.getRpm(), static_cast<float>(m.getGear())};
        if (const auto* d = body()->getComponent<CarCollisionDetector>())
            f.insert(f.end(), {static_cast<float>(d->crashes()), static_cast<float>(d->tinyHits())});
        if (const auto* s = engine().findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName)) {
            const TrafficCounters t = s->counters();
            f.insert(f.end(), {static_cast<float>(t.spawned), static_cast<float>(t.oncoming),
                               static_cast<float>(t.laneChanges), static_cast<float>(t.closePasses)});
        }
        for (const auto& o : engine().objects())
            if (o->getComponent<TrafficMover>()) f.insert(f.end(), {o->position().x, o->position().z});
        const Vec3 cam = engine().mainCamera()->gameObject().position();
        f.insert(f.end(), {cam.x, cam.y, cam.z});
        out.nextRandom = engine().random().nextU64();

        const GameObject* wheel = engine().find(carparts::kFrontLeft);
        const GameObject* point = engine().find(carparts::kFrontLeftDummy);
        const GameObject* tyre = engine().find(carparts::kWheelFL);
        EXPECT_TRUE(wheel && point && tyre);
        if (wheel && point) out.wheelBehindBody = point->position().z - wheel->position().z;
        if (tyre) out.wheelSpun = tyre->localRotation() != identityQuat();
        const auto* scenery = engine().findComponent<content::FarScenery>("FarScenery");
        EXPECT_TRUE(scenery && !scenery->items.empty());
        if (scenery && !scenery->items.empty()) {
            float lowest = scenery->items.front()->position().z;
            for (const GameObject* item : scenery->items) lowest = std::min(lowest, item->position().z);
            out.sceneryBehindCamera = cam.z - lowest;
        }
        return out;
    }
};

TEST_P(PictureOnly, AnUndrawnRaceLeavesThePictureAloneAndEndsAsTheDrawnOne) {
    const RaceOutcome drawn = drive(true);
    const RaceOutcome undrawn = drive(false);
    ASSERT_FALSE(drawn.figures.empty());
    EXPECT_EQ(drawn.figures, undrawn.figures);
    EXPECT_EQ(drawn.nextRandom, undrawn.nextRandom);
    EXPECT_GT(drawn.figures[1], 1000.0f) << "the car drove on";

    // Drawn, the wheels keep to their points on the body, spin, and the scenery stays round the
    // camera; undrawn, the wheels stay at the start line unturned and the scenery where it was built.
    EXPECT_LT(std::fabs(drawn.wheelBehindBody), 0.01f);
    EXPECT_TRUE(drawn.wheelSpun);
    EXPECT_LE(drawn.sceneryBehindCamera, content::FarScenery::kBehind);
    EXPECT_GT(undrawn.wheelBehindBody, 1000.0f);
    EXPECT_FALSE(undrawn.wheelSpun);
    EXPECT_GT(undrawn.sceneryBehindCamera, 1000.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Races, PictureOnly,
    ::testing::Values(UndrawnRace{"SuburbTimeTwoWay", Level::SUBURB, GameMode::TIME_ATTACK, DifficultyMode::CIFT_YON,
                                  7},
                      UndrawnRace{"NightRelaxTwoWay", Level::CITY_NIGHT, GameMode::RELAX, DifficultyMode::CIFT_YON, 14},
                      UndrawnRace{"SnowPoliceOneWay", Level::SNOW, GameMode::POLICE, DifficultyMode::TEK_YON, 15}),
    [](const ::testing::TestParamInfo<UndrawnRace>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rl::testing
