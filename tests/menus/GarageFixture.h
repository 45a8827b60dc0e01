#pragma once
// The garage scene built headless from the real content, stepped at 60 frames per second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/CarCatalogue.h"
#include "content/CarModels.h"
#include "content/DesignerData.h"
#include "content/GarageScene.h"
#include "menus/CarProperties.h"
#include "menus/CarSelectOSDManager.h"
#include "menus/CarSelectUnlockManager.h"
#include "menus/ShopManager.h"
#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiWidget.h"
#include "state/GameStateManager.h"
#include "state/GlobalMenuManager.h"
#include "state/SceneNames.h"

namespace rl::testing {

/// Registers what the garage needs (the cars and the scene) and a stand-in loader scene.
inline void registerGarage(Engine& e) {
    std::string error;
    const nlohmann::json cars = content::loadDataFile("cars.json", error);
    ASSERT_FALSE(cars.is_null()) << error;
    ASSERT_TRUE(content::registerCars(e, cars, error)) << error;
    ASSERT_TRUE(content::registerGarageScene(e, error)) << error;
    e.registerScene(scenes::kMenuLoader, [](Engine&) {});
}

class GarageFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    /// Frames past the press guard.
    static constexpr int kGuardFrames = 50;

    void SetUp() override {
        GameStateManager::resetStatics();
        Persistence::reset();
        GlobalMenuManager::reset();
        CarSelectOSDManager::closeDialogCallback.clear();
        quietLog_ = log::setSink([](log::Level, std::string_view) {});
    }
    void TearDown() override {
        engine_.reset();
        log::setSink(std::move(quietLog_));
        Persistence::reset();
        GlobalMenuManager::reset();
        GameStateManager::resetStatics();
    }

    /// Opens the garage (after the test has put what it wants into the save) and runs a frame.
    void openGarage() {
        engine_ = std::make_unique<Engine>(1);
        registerGarage(*engine_);
        ASSERT_TRUE(engine_->loadSceneNow(scenes::kCarSelect));
        step();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->frame(kFrame);
    }
    /// A press: the operation by name on the object, then frames for the slides.
    void press(const char* object, const char* operation, int frames = 1) {
        GameObject* o = engine_->find(object);
        ASSERT_NE(o, nullptr) << object;
        EXPECT_TRUE(o->sendMessage(operation)) << operation;
        step(frames);
    }
    void garagePress(const char* operation, int frames = 1) { press(kCarSelectOSDManagerName, operation, frames); }
    /// A finger down and up on the named widget, as a player taps it.
    void tap(const char* widgetObject) {
        GameObject* o = engine_->find(widgetObject);
        ASSERT_NE(o, nullptr) << widgetObject;
        UiWidget* w = o->getComponent<UiWidget>();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->canvas(), nullptr) << widgetObject << " is not on screen";
        const Vec2 at = w->canvas()->uiToScreen(w->rect().center());
        engine_->input().touches = {{1, at, TouchPhase::Began}};
        step();
        engine_->input().touches = {{1, at, TouchPhase::Ended}};
        step();
        engine_->input().touches.clear();
        step();
    }
    void escape() {
        engine_->input().setKey(Key::Back, true);
        step();
        engine_->input().setKey(Key::Back, false);
        step();
    }

    CarSelectOSDManager& garage() {
        return *engine_->find(kCarSelectOSDManagerName)->getComponent<CarSelectOSDManager>();
    }
    ShopManager& shop() { return *engine_->find(kShopManagerName)->getComponent<ShopManager>(); }
    CarSelectUnlockColorManager& paints() {
        return *engine_->find(kCarSelectUnlockColorManagerName)->getComponent<CarSelectUnlockColorManager>();
    }
    CarSelectUnlockWheelManager& wheels() {
        return *engine_->find(kCarSelectUnlockWheelManagerName)->getComponent<CarSelectUnlockWheelManager>();
    }
    bool shown(const char* name) {
        GameObject* o = engine_->find(name);
        return o && o->activeInHierarchy();
    }
    Engine& engine() { return *engine_; }

    std::unique_ptr<Engine> engine_;
    log::Sink quietLog_;
};

}  // namespace rl::testing
