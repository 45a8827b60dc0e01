// The lamps' flares and their reflections on the wet road, drawn in a real window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/gl/GlSceneRenderer.h"
#include "vehicle/CarParts.h"
#include "window/WindowFixture.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficCrashedMover.h"
#include "world/TrafficMover.h"

namespace {

using rltest::Picture;

class LampFlares : public rltest::WindowFixture {
protected:
    /// The nearest car ahead of the player's on the road, in the player's lane or beside it.
    rl::TrafficMover* carAhead() {
        auto* spawner = engine_->findComponent<rl::RandomCarSpawner>(rl::RandomCarSpawner::kObjectName);
        rl::TrafficMover* best = nullptr;
        for (rl::TrafficMover* t : spawner->activeTrafficList()) {
            const float ahead = t->getPosZ() - car().getPosZ();
            if (ahead > 20.0f && (!best || ahead < best->getPosZ() - car().getPosZ())) best = t;
        }
        return best;
    }
    /// Red light in a box of the picture around a world point: the mean of red above green.
    static float redGlow(const Picture& p, rl::Vec2 at, int radius) {
        float sum = 0.0f;
        int n = 0;
        for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y)
            for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x) {
                if (x < 0 || y < 0 || x >= p.w || y >= p.h) continue;
                const rl::Vec3 c = p.at(x, y);
                sum += std::max(0.0f, c.x - c.y);
                ++n;
            }
        return n ? sum / static_cast<float>(n) : 0.0f;
    }
};

TEST_F(LampFlares, InTheRainAtHighQualityTrafficShowsRearFlaresAndTheirReflectionsOnTheRoad) {
    struct Case {
        rl::GfxQuality quality;
        bool shown;
    };
    float glowAt[2] = {};
    for (const Case c : {Case{rl::GfxQuality::LOW, false}, Case{rl::GfxQuality::HIGH, true}}) {
        SCOPED_TRACE(c.shown ? "high" : "low");
        rl::GameStateManager::resetStatics();
        rl::GameStateManager::gfxQuality = c.quality;
        openRace(rl::Level::RAINY);
        // At speed, the gas held: the body pitches, and the lamps' light must stay on the road.
        SDL_Event gas{};
        gas.type = SDL_KEYDOWN;
        gas.key.keysym.scancode = SDL_SCANCODE_UP;
        gas.key.keysym.sym = SDL_GetKeyFromScancode(SDL_SCANCODE_UP);
        gas.key.state = SDL_PRESSED;
        SDL_PushEvent(&gas);
        frames(150);
        ASSERT_GT(car().getSpeed(), 50.0f);
        rl::TrafficMover* t = carAhead();
        ASSERT_NE(t, nullptr) << "traffic on the road";
        rl::GameObject& self = t->gameObject();
        // Put it just ahead in the next lane, where the chase camera sees its rear from close by.
        t->setPosZ(car().getPosZ() + 45.0f);
        t->setPosX(car().gameObject().position().x + 25.0f);
        frames(2);
        self.getComponent<rl::TrafficCrashedMover>()->turnStopsOn(true);  // braking
        rl::GameObject* body = engine_->findWithTag(rl::kPlayerBodyTag);
        frames(1);
        for (const char* name : {rl::TrafficMover::kLeftFlare, rl::TrafficMover::kRightFlare,
                                 rl::TrafficMover::kLeftFlareMirror, rl::TrafficMover::kRightFlareMirror}) {
            rl::GameObject* o = self.findDescendant(name);
            ASSERT_NE(o, nullptr) << name;
            EXPECT_EQ(o->activeInHierarchy(), c.shown) << name;
        }
        rl::GameObject* mirror = self.findDescendant(rl::TrafficMover::kLeftFlareMirror);
        const rl::Vec2 at = onScreen(mirror->position());
        const Picture p = capture(std::string("flares_") + (c.shown ? "high" : "low") + ".png");
        glowAt[c.shown ? 1 : 0] = redGlow(p, at, 3);
        // The player's tail lamps light the road behind the car too.
        rl::GameObject* tailMirror = body->findChild(rl::carparts::kLeftFlareMirror);
        ASSERT_NE(tailMirror, nullptr);
        EXPECT_EQ(tailMirror->activeInHierarchy(), c.shown);
        const float tailGlow = redGlow(p, onScreen(tailMirror->position()), 3);
        if (c.shown) {
            EXPECT_GT(tailGlow, 0.1f) << "the player's tail lamps on the road";
            // A reflection flattened onto the road (its height scaled to nothing) is still drawn.
            mirror->setLocalScale({1.0f, 0.0f, 1.0f});
            const rl::Vec2 flatAt = onScreen(mirror->position());
            const Picture flat = capture("flares_flat.png");
            EXPECT_GT(redGlow(flat, flatAt, 3), 0.5f * glowAt[1]);
        } else {
            EXPECT_LT(tailGlow, 0.05f);
        }
        loop_.reset();
        engine_.reset();
    }
    EXPECT_GT(glowAt[1], glowAt[0] + 0.2f) << "the stop lamps' light lies on the wet road behind the car";
}

}  // namespace
