#include "services/GameplayRecording.h"

#include "platform/Engine.h"

namespace rl {

void GameplayRecording::start() { engine().dontDestroyOnLoad(gameObject()); }

void GameplayRecording::recordingEnded() {
    if (GameObject* hud = engine().find("HUDManager")) hud->sendMessage("playWatchAndShare");
}

}  // namespace rl
