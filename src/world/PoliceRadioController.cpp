#include "world/PoliceRadioController.h"

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"

namespace rl {

void PoliceRadioController::start() {
    soundManager_ = engine().findComponent<SoundManager>(SoundManager::kObjectName);
    if (GameStateManager::gameMode != GameMode::POLICE) setEnabled(false);
}

void PoliceRadioController::fixedUpdate(float dt) {
    radioTimer_ += dt;
    if (radioTimer_ > radioInterval_) {
        if (soundManager_) soundManager_->playRandomPoliceRadio();
        radioTimer_ = 0.0f;
        radioInterval_ = static_cast<float>(random().range(kMinInterval, kMaxInterval + 1));
    }
}

}  // namespace rl
