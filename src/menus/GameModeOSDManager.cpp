#include "menus/GameModeOSDManager.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "state/GameStateManager.h"
#include "state/GlobalMenuManager.h"
#include "state/SceneNames.h"

namespace rl {

void GameModeOSDManager::race() {
    if (!GlobalMenuManager::tryPress(time().realTime())) return;
    GameStateManager::selectedLevel = Level::SUBURB;
    GameStateManager::menuToLoad = scenes::kGame;
    engine().loadScene(scenes::kMenuLoader);
}

void GameModeOSDManager::oneWayPressed() {
    GameStateManager::gameMode = GameMode::SPRINT;
    GameStateManager::difficultyMode = DifficultyMode::TEK_YON;
    race();
}

void GameModeOSDManager::twoWayPressed() {
    GameStateManager::gameMode = GameMode::SPRINT;
    GameStateManager::difficultyMode = DifficultyMode::CIFT_YON;
    race();
}

void GameModeOSDManager::timeAttackPressed() {
    GameStateManager::gameMode = GameMode::TIME_ATTACK;
    GameStateManager::difficultyMode = DifficultyMode::TEK_YON;
    race();
}

void GameModeOSDManager::relaxPressed() {
    GameStateManager::gameMode = GameMode::RELAX;
    GameStateManager::difficultyMode = DifficultyMode::TEK_YON;
    race();
}

void GameModeOSDManager::policeChasePressed() {
    if (!GameStateManager::isPoliceCar()) return;  // the chase needs the police car
    GameStateManager::gameMode = GameMode::POLICE;
    GameStateManager::difficultyMode = DifficultyMode::TEK_YON;
    race();
}

void GameModeOSDManager::backPressed() {
    GameStateManager::menuToLoad = scenes::kCarSelect;
    engine().loadScene(scenes::kMenuLoader);
}

void GameModeOSDManager::update(float) {
    if (input().keyDown(Key::Back)) backPressed();
}

const MessageTable* GameModeOSDManager::messages() const {
    using M = GameModeOSDManager;
    static const MessageTable table = MessageTable()
                                          .on(kOneWayPressed, &M::oneWayPressed)
                                          .on(kTwoWayPressed, &M::twoWayPressed)
                                          .on(kTimeAttackPressed, &M::timeAttackPressed)
                                          .on(kRelaxPressed, &M::relaxPressed)
                                          .on(kPoliceChasePressed, &M::policeChasePressed)
                                          .on(kBackPressed, &M::backPressed);
    return &table;
}

}  // namespace rl
