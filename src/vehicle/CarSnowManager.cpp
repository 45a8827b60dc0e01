/*
 * Hangs one splash and one powder emitter on each wheel point found under the car, at start.
 */
#include "vehicle/CarSnowManager.h"

#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "vehicle/CarParts.h"

namespace rl {

void CarSnowManager::start() {
    GameObject* points[4]{};
    for (int i = 0; i < 4; ++i) points[i] = gameObject().findDescendant(carparts::kSnowSplashDummies[i]);
    if (GameStateManager::selectedLevel != Level::SNOW && !GameStateManager::canShowFlares()) return;
    // Up to eight effects result, two per point; a missing point is skipped.
    for (const char* effect : {carparts::kSnowSplashEffect, carparts::kSnowSmokeEffect})
        for (GameObject* p : points)
            if (p) engine().instantiate(effect, p->position(), p->rotation(), p);
}

}  // namespace rl
