/*
 * Connects the platform services to the game at start-up: it hands out their settings, registers
 * the operations that can be called by name, and builds the one object whose components keep them
 * running. That object is found again by its name, so asking for it repeatedly does not add a
 * second set of components. The summary gathers one entry from each of the games service, the
 * links and the ads.
 */
#include "services/PlatformServices.h"

#include <nlohmann/json.hpp>

#include "menus/OperationRegistry.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/AdOrganizer.h"
#include "services/GameplayRecording.h"
#include "services/GamesServiceIds.h"
#include "services/GamesServiceManager.h"
#include "services/GeneralUtils.h"
#include "services/MyAdNetworkManager.h"
#include "services/MyGameCenterManagerGlobal.h"
#include "services/TakeScreenshot.h"

namespace rl {

void OpenedLinks::update(float) { GeneralUtils::collectOpeners(); }

namespace services {

void loadSettings(const nlohmann::json& j) {
    // value() throws on JSON that is not an object, so such input is turned away first and changes
    // nothing.
    if (!j.is_object()) return;
    // A missing section is passed on as an empty object, so both loaders run either way.
    GamesServiceIds::load(j.value("gamesService", nlohmann::json::object()));
    GeneralUtils::loadSettings(j.value("links", nlohmann::json::object()));
}

void registerOperations() {
    constexpr std::string_view kUtils = "GeneralUtils";
    OperationRegistry::registerStatic(kUtils, "goToAppPage", &GeneralUtils::goToAppPage);
    OperationRegistry::registerStatic(kUtils, "OpenQuellinPage", &GeneralUtils::OpenQuellinPage);
    OperationRegistry::registerStatic(kUtils, "goToZimoPage", &GeneralUtils::goToZimoPage);
    OperationRegistry::registerStatic(kUtils, "goToHarvoPage", &GeneralUtils::goToHarvoPage);
    OperationRegistry::registerStatic(kUtils, "openMoreAppsPage", &GeneralUtils::openMoreAppsPage);
    OperationRegistry::registerStatic(kUtils, "OpenFacebookPage", &GeneralUtils::OpenFacebookPage);
    OperationRegistry::registerStatic(kUtils, "OpenTwitterPage", &GeneralUtils::OpenTwitterPage);
    OperationRegistry::registerStatic(kUtils, "openGamesServicePage", &GeneralUtils::openGamesServicePage);
    // The operation is registered without arguments, so the lambda supplies SendEmail's one
    // argument.
    OperationRegistry::registerStatic(kUtils, "SendEmail", [] { GeneralUtils::SendEmail(""); });
    constexpr std::string_view kGc = "MyGameCenterManagerGlobal";
    OperationRegistry::registerStatic(kGc, "Authenticate", &MyGameCenterManagerGlobal::Authenticate);
    // The name "SignOut" leads to signOutByPlayer(), not to SignOut(): a press of the button must
    // also save the player's wish.
    OperationRegistry::registerStatic(kGc, "SignOut", &MyGameCenterManagerGlobal::signOutByPlayer);
    OperationRegistry::registerStatic(kGc, "showLeaderBoard", &MyGameCenterManagerGlobal::showLeaderBoard);
    OperationRegistry::registerStatic(kGc, "showAchievements", &MyGameCenterManagerGlobal::showAchievements);
}

GameObject& createPersistentObject(Engine& engine) {
    // A second set would subscribe to the sign-in results again and run the per-frame work twice.
    if (GameObject* existing = engine.find(kObjectName)) return *existing;
    engine.beginBuild();
    GameObject& o = engine.createObject(kObjectName);
    // All five components are added between beginBuild() and endBuild(), so the object is complete
    // when the build ends.
    o.addComponent<MyGameCenterManagerGlobal>();
    o.addComponent<TakeScreenshot>();
    o.addComponent<GameplayRecording>();
    o.addComponent<OpenedLinks>();
    o.addComponent<AdOrganizer>();
    engine.endBuild();
    engine.dontDestroyOnLoad(o);
    return o;
}

nlohmann::json summary() {
    return {{"gamesService", GamesServiceManager::Instance().summary()},
            {"links", GeneralUtils::summary()},
            {"ads", MyAdNetworkManager::summary()}};
}

}  // namespace services
}  // namespace rl
