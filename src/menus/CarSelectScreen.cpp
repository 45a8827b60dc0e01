/*
 * Turns a Back or Play press, and the back key, into a change of scene: each handler first passes
 * the shared press gate, then writes its destination to GameStateManager::menuToLoad, and only
 * then loads the loader scene.
 */
#include "menus/CarSelectScreen.h"

#include "platform/Engine.h"
#include "state/GameStateManager.h"
#include "state/GlobalMenuManager.h"
#include "state/SceneNames.h"

namespace rl {

const MessageTable* CarSelectScreen::messages() const {
    static const MessageTable table = MessageTable()
                                          .on(kBackPressed, &CarSelectScreen::backPressed)
                                          .on(kPlayPressed, &CarSelectScreen::playPressed);
    return &table;
}

void CarSelectScreen::backPressed() {
    // A refused press returns here and leaves menuToLoad as it was.
    if (!GlobalMenuManager::tryPress(time().realTime())) return;
    GameStateManager::menuToLoad = scenes::kMenu;
    engine().loadScene(scenes::kMenuLoader);
}

void CarSelectScreen::playPressed() {
    if (!GlobalMenuManager::tryPress(time().realTime())) return;
    GameStateManager::menuToLoad = scenes::kGame;
    engine().loadScene(scenes::kMenuLoader);
}

void CarSelectScreen::update(float) {
    if (input().keyDown(Key::Back)) backPressed();
}

}  // namespace rl
