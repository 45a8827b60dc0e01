#include "app/ScriptVerbs.h"

#include <charconv>
#include <string>

#include "menus/GarageScriptVerbs.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/ScriptPlayer.h"
#include "state/SceneNames.h"
#include "vehicle/Autopilot.h"
#include "vehicle/ScriptedDriver.h"

namespace rl::app {

namespace {

constexpr const char* kDriveAction = "drive";

bool inRace(Engine& e) {
    const std::string& scene = e.sceneName();
    return !scenes::isMenuScene(scene) && scene != scenes::kMenuLoader && scene != scenes::kFirstScene &&
           scene != scenes::kPrimes;
}

void stopAutopilot(Engine& e) {
    if (GameObject* a = e.find(Autopilot::kObjectName)) e.destroy(*a);
}

}  // namespace

void addGameScriptVerbs(ScriptPlayer& player) {
    player.addVerb("drive", {[](ScriptPlayer& p, const ScriptLine& l) -> std::string {
                                 Engine& e = p.engine();
                                 const std::string mode = l.args[0];
                                 if (mode != "autopilot" && mode != "hold" && mode != "off")
                                     return "drive takes autopilot, hold or off";
                                 p.removeEveryFrame(kDriveAction);
                                 HoldGasDriver::release(e);
                                 stopAutopilot(e);
                                 if (mode == "off") return {};
                                 // Every frame: in a race, keep the driver there (a new race scene gets a new
                                 // one).
                                 p.addEveryFrame(kDriveAction, [&e, mode] {
                                     if (!inRace(e)) {
                                         HoldGasDriver::release(e);
                                         return true;
                                     }
                                     if (mode == "autopilot")
                                         AutopilotDriver::engage(e);
                                     else
                                         HoldGasDriver::press(e);
                                     return true;
                                 });
                                 return {};
                             },
                             1, 1, false, "drive autopilot|hold|off"});
    player.addVerb("cash", {[](ScriptPlayer&, const ScriptLine& l) -> std::string {
                                int cash = 0;
                                const std::string& s = l.args[0];
                                auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), cash);
                                if (ec != std::errc() || ptr != s.data() + s.size() || cash < 0)
                                    return "cash takes a whole number of 0 or more";
                                SaveGameManager::saveTotalMoney(cash, true);
                                return {};
                            },
                            1, 1, true, "cash N"});
    addGarageScriptVerbs(player);
}

}  // namespace rl::app
