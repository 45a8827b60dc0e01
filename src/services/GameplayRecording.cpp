/*
 * Keeps its object across scene loads and passes a recording's end to the HUD object, if found.
 */
#include "services/GameplayRecording.h"

#include "hud/HudNames.h"
#include "platform/Engine.h"

namespace rl {

void GameplayRecording::start() { engine().dontDestroyOnLoad(gameObject()); }

void GameplayRecording::recordingEnded() {
    if (GameObject* hud = engine().find(hud::kObjectName)) hud->sendMessage("playWatchAndShare");
}

}  // namespace rl
