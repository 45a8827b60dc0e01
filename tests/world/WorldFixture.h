#pragma once
// A small race world for the traffic and road tests: a camera, the player's car (tag "body",
// moved by the test), the traffic spawner with a pool of plain test cars, stepped headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "state/GameStateManager.h"
#include "state/Globals.h"
#include "vehicle/CarMover.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficCrashedMover.h"
#include "world/TrafficMover.h"

namespace rl::test {

/// Sizes of a plain test car.
struct TestCarSize {
    float halfWidth = 6.0f;
    float frontLength = 14.0f;
    float backLength = 12.0f;
};

/// Registers `count` plain traffic templates "test/car<i>" and returns their paths.
inline std::vector<std::string> registerTestCars(Engine& e, int count, TestCarSize size = {}) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        std::string path = "test/car" + std::to_string(i);
        e.resources().addPrefab(path, [size](GameObject& root) {
            TrafficMover& tm = root.addComponent<TrafficMover>();
            tm.halfWidth = size.halfWidth;
            tm.frontLength = size.frontLength;
            tm.backLength = size.backLength;
            root.addComponent<TrafficCrashedMover>().setEnabled(false);
        });
        paths.push_back(std::move(path));
    }
    return paths;
}

/// Every static back to its start-up value before each test.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameStateManager::resetStatics();
        Globals::reset();
        Globals::trafficWarmedUp = true;  // most tests skip the warm-up
    }
    void TearDown() override {
        GameStateManager::resetStatics();
        Globals::reset();
    }

    /// Builds the camera, the player's car at z = 0 and (with `paths`) the spawner.
    void build(const std::vector<std::string>& paths) {
        engine.beginBuild();
        GameObject& cam = engine.createObject("Main Camera");
        cam.setTag(kMainCameraTag);
        cam.addComponent<Camera>();
        camera = &cam;
        GameObject& body = engine.createObject("player");
        body.setTag(kPlayerBodyTag);
        player = &body;
        car = &body.addComponent<CarMover>();
        car->setEnabled(false);  // the test moves the player itself
        if (!paths.empty()) {
            GameObject& host = engine.createObject(RandomCarSpawner::kObjectName);
            spawner = &host.addComponent<RandomCarSpawner>();
            spawner->traffics = paths;
        }
        engine.endBuild();
        engine.frame(kStep);  // start(): the pool is made
    }

    void setPlayerZ(float z) {
        Vec3 p = player->position();
        p.z = z;
        player->setPosition(p);
    }

    /// Runs whole physics steps of game time (one fixed step per frame).
    void run(double seconds) {
        const int steps = static_cast<int>(seconds / kStep + 0.5);
        for (int i = 0; i < steps; ++i) engine.frame(kStep);
    }

    /// Puts pool car `i` on the road with SpawnCar and returns it.
    TrafficMover& spawn(int i, int lane, float speed, float zAhead) {
        TrafficMover& tm = *spawner->pool()[static_cast<std::size_t>(i)];
        spawner->SpawnCar(tm, lane, speed, zAhead);
        return tm;
    }

    static constexpr float kStep = 0.02f;
    Engine engine{7};
    GameObject* camera = nullptr;
    GameObject* player = nullptr;
    CarMover* car = nullptr;
    RandomCarSpawner* spawner = nullptr;
};

}  // namespace rl::test
