#include "vehicle/CarSnowManager.h"

#include "platform/Engine.h"
#include "state/GameStateManager.h"

namespace rl {

void CarSnowManager::start() {
    static constexpr const char* kPoints[] = {"snow_splash_dummy_FL", "snow_splash_dummy_FR", "snow_splash_dummy_RL",
                                              "snow_splash_dummy_RR"};
    GameObject* points[4]{};
    for (int i = 0; i < 4; ++i) points[i] = gameObject().findDescendant(kPoints[i]);
    if (GameStateManager::selectedLevel != Level::SNOW && !GameStateManager::canShowFlares()) return;
    for (const char* effect : {"particles/particle_snow_splash", "particles/particle_snow_smoke"})
        for (GameObject* p : points)
            if (p) engine().instantiate(effect, p->position(), p->rotation(), p);
}

}  // namespace rl
