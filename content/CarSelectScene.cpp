/*
 * Registers a builder for the garage scene; when the scene is made, it adds the menu basics, then
 * an object with the CarSelectScreen component, then the laid-out interface.
 */
#include "content/CarSelectScene.h"

#include "content/MenuScenes.h"
#include "content/UiLayouts.h"
#include "menus/CarSelectScreen.h"
#include "platform/Engine.h"
#include "state/SceneNames.h"

namespace rl::content {

void registerCarSelectScene(Engine& engine) {
    engine.registerScene(scenes::kCarSelect, [](Engine& e) {
        addMenuSceneBasics(e);
        e.createObject(CarSelectScreen::kObjectName).addComponent<CarSelectScreen>();
        UiLayout ui;
        addUiLayout(e, "carselect_new", nullptr, ui);
    });
}

}  // namespace rl::content
