/*
 * Assembles a race scene for one level: look, camera, sun, road, traffic, sound and one of two
 * HUDs. registerRaceScenes registers a builder for each entry of the scene table, and all of them
 * run buildRace with their own level. The HUD choice is a single value shared by the whole
 * application and read while a scene is being built, so setRaceHud must come before the build it
 * is meant for.
 */
#include "content/RaceScenes.h"

#include <string>

#include "audio/SoundManager.h"
#include "content/HudContent.h"
#include "content/LocationLook.h"
#include "content/RaceControls.h"
#include "content/SoundContent.h"
#include "content/TrafficContent.h"
#include "hud/HUDManagerNoUI.h"
#include "hud/HudNames.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "state/ApplicationState.h"
#include "state/GameEnums.h"
#include "state/GameStateManager.h"
#include "state/SceneNames.h"
#include "vehicle/CameraShakerMover.h"
#include "world/WorldRecentre.h"

namespace rl::content {

namespace {

RaceHud gRaceHud = RaceHud::Reduced;

void buildRace(Engine& e, Level level) {
    // Comes first because the camera and the sun below take their colours from the render
    // settings.
    applyLocationLook(e, static_cast<int>(level));

    GameObject& cam = e.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    // With the player's car at the origin this is (0, 36, -78): above the car and behind it.
    cam.setLocalPosition({0.0f, kCameraStartHeight, -kCameraStartBehind});
    cam.setLocalEulerAngles({CameraShakerMover::kMaxTilt, 0.0f, 0.0f});
    Camera& camera = cam.addComponent<Camera>();
    camera.fieldOfView = 55.0f;
    // A phone held upright still sees every lane beside the car.
    camera.keepWidthBelowAspect = 1.3f;
    camera.farClip = 2200.0f;
    camera.background = e.renderSettings().skyHorizon;
    cam.addComponent<CameraShakerMover>();

    GameObject& sun = e.createObject("Directional Light");
    Light& light = sun.addComponent<Light>();
    light.type = LightType::Directional;
    light.color = e.renderSettings().sunColor;

    addRaceRoad(e);
    addRaceTraffic(e);
    e.createObject(WorldRecentre::kObjectName).addComponent<WorldRecentre>();
    GameObject& sound = e.createObject(SoundManager::kObjectName);
    addRaceSoundManager(e, sound);

    if (raceHud() == RaceHud::Full) {
        // In both branches the GameStateManager is added before the HUD; only the reduced branch
        // adds the controls here.
        e.createObject(GameStateManager::kObjectName).addComponent<GameStateManager>();
        addRaceHud(e);
    } else {
        addRaceControls(e);
        e.createObject(GameStateManager::kObjectName).addComponent<GameStateManager>();
        // The reduced HUD starts the run at once and ends it on a crash.
        e.createObject(hud::kObjectName).addComponent<HUDManagerNoUI>();
    }
}

}  // namespace

void setRaceHud(RaceHud hud) {
    gRaceHud = hud;
    // A choice made is undone with the rest of the application's state.
    addApplicationStateReset([] { gRaceHud = RaceHud::Reduced; });
}
RaceHud raceHud() { return gRaceHud; }

void registerRaceScenes(Engine& engine) {
    for (const scenes::RaceScene& s : scenes::kRaceScenes) {
        const Level level = s.level;
        // The level is captured by value, so each builder keeps its own after the loop has moved
        // on.
        engine.registerScene(s.name, [level](Engine& e) { buildRace(e, level); });
    }
}

}  // namespace rl::content
