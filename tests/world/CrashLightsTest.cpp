// The lamps, beams and light pools of the player's car stay with it through a crash: while the
// wreck is carried along, when it is restored and when the run ends and it coasts on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceFixture.h"
#include "platform/Light.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "vehicle/CarParts.h"

namespace rl::testing {
namespace {

class CrashLights : public RaceFixture {
protected:
    struct Glow {
        std::string name;
        Vec3 offset;  // from the body
    };
    /// Every shown light and additive (glowing) surface of the player's car, where it is from the body.
    std::vector<Glow> glows() {
        std::vector<Glow> out;
        GameObject* root = engine().findWithTag(carparts::kFullBodyTag);
        EXPECT_NE(root, nullptr);
        if (!root) return out;
        std::vector<Renderer*> renderers;
        std::vector<Light*> lights;
        root->getComponentsInChildren(renderers);
        root->getComponentsInChildren(lights);
        const Vec3 at = body()->position();
        for (Renderer* r : renderers) {
            bool glowing = false;
            for (std::size_t i = 0; i < r->materialCount(); ++i)
                glowing |= r->material(i) && r->material(i)->shading == Shading::Additive;
            if (glowing && r->gameObject().activeInHierarchy())
                out.push_back({r->gameObject().name(), r->gameObject().position() - at});
        }
        for (Light* l : lights)
            if (l->isActiveAndEnabled()) out.push_back({l->gameObject().name(), l->gameObject().position() - at});
        return out;
    }
    static void expectSamePlaces(const std::vector<Glow>& before, const std::vector<Glow>& after, const char* when) {
        ASSERT_EQ(before.size(), after.size()) << when;
        for (std::size_t i = 0; i < before.size(); ++i) {
            // The pools lie a little to the side of a leaning body, never left behind.
            EXPECT_LT(glm::length(after[i].offset - before[i].offset), 3.0f)
                << before[i].name << " " << when << ": from " << before[i].offset.z << " to " << after[i].offset.z;
        }
    }
};

TEST_F(CrashLights, TheCarsGlowsFollowItAfterACrash) {
    // Night, so that the headlight pool and the beams are on; the endless run ends at the crash
    // and the car coasts on, the time trial restores it.
    for (const GameMode mode : {GameMode::SPRINT, GameMode::TIME_ATTACK}) {
        GameStateManager::resetStatics();
        Globals::reset();
        Globals::trafficWarmedUp = true;
        GameStateManager::selectedLevel = Level::CITY_NIGHT;
        GameStateManager::gameMode = mode;
        buildRace(true, 1);
        holdGas();
        frames(5);
        const std::vector<Glow> driving = glows();
        ASSERT_GE(driving.size(), 3u) << "lamps, pool and beams";
        int f = 0;
        while (GameStateManager::carState != CarState::CRASHED && f++ < 60 * 40) frames(1);
        ASSERT_EQ(GameStateManager::carState, CarState::CRASHED) << "seed 1 crashes within 40 s";
        step(1.0);  // the wreck carried along
        expectSamePlaces(driving, glows(), "carried along");
        step(3.0);  // restored, or coasting after the end of the run
        expectSamePlaces(driving, glows(), "after the crash");
    }
}

}  // namespace
}  // namespace rl::testing
