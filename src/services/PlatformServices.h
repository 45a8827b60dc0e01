#pragma once
// Start-up of the platform services: their settings, their by-name operations, their object.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"

namespace rl {

class Engine;
class GameObject;

/// Collects ended link openers once per frame (GeneralUtils::collectOpeners).
class OpenedLinks : public Component {
public:
    OpenedLinks() : Component(kFrameTick) {}

protected:
    void update(float) override;
};

namespace services {

/// Name of the data file with the services' settings.
inline constexpr const char* kSettingsFile = "services.json";
/// Name of the games service's file in the save folder.
inline constexpr const char* kGamesServiceFile = "games_service.json";
/// Name of the object that carries the services' components across scene loads.
inline constexpr const char* kObjectName = "PlatformServices";

/// Takes the settings of data/services.json ("gamesService" ids, "links" addresses); what is
/// missing keeps the shipped settings.
void loadSettings(const nlohmann::json& settings);
/// Registers the static operations buttons may name: GeneralUtils' links and
/// MyGameCenterManagerGlobal's screens and sign-in.
void registerOperations();
/// The object "PlatformServices" (kept across scene loads) with the games-service relay, the
/// screenshot key, the recording component, the link collector and the ads' dispatcher; made
/// once per engine.
GameObject& createPersistentObject(Engine& engine);
/// {"gamesService": GamesServiceManager::summary(), "links": GeneralUtils::summary(),
///  "ads": MyAdNetworkManager::summary()}.
nlohmann::json summary();

}  // namespace services
}  // namespace rl
