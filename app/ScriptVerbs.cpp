/*
 * Teaches the scripted player commands that act on the running game: choosing who drives, pausing
 * and resuming, and setting the saved cash. Each verb is a function that returns an empty string
 * on success, or a message telling why the line failed. Pausing and resuming finish at once and
 * share one flag, while the choice of driver lives on as an every-frame action that outlasts its
 * script line and is replaced by the next "drive".
 */
#include "app/ScriptVerbs.h"

#include <charconv>
#include <memory>
#include <string>

#include "hud/HUDManager.h"
#include "hud/HudNames.h"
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

// Defined by exclusion: a scene not listed here counts as a race, so a new scene without a car has
// to be added, or the driver is applied there too.
bool inRace(Engine& e) {
    const std::string& scene = e.sceneName();
    return !scenes::isMenuScene(scene) && scene != scenes::kMenuLoader && scene != scenes::kFirstScene &&
           scene != scenes::kPrimes;
}

void stopAutopilot(Engine& e) {
    if (GameObject* a = e.find(Autopilot::kObjectName)) e.destroy(*a);
}

/// "pause" and "resume": through the back key (the default) or the application losing and
/// getting back the focus. The pause menu stays open when the focus comes back, so "resume focus"
/// comes back and then presses the back key, as a player would.
ScriptPlayer::Verb pauseVerb(bool pause, std::shared_ptr<bool> away) {
    return {[pause, away](ScriptPlayer& p, const ScriptLine& l) -> std::string {
                const std::string how = l.args.empty() ? "back" : l.args[0];
                if (how != "back" && how != "focus") return l.verb + " takes back or focus, not \"" + how + "\"";
                Engine& e = p.engine();
                // Comes before the flag is touched, so a line refused here leaves the background
                // state as it was.
                if (!e.findComponent<HUDManager>(hud::kObjectName, Lookup::Optional))
                    return l.verb + " needs a race with the full HUD";
                if (how == "focus") {
                    // The flag starts false, so a first "resume focus" compares false with false
                    // and is refused, as is a second "pause focus" in a row (true with true).
                    if (*away == pause)
                        return pause ? "the game is already in the background" : "the game is not in the background";
                    *away = pause;
                    e.sendApplicationPause(pause);
                    if (pause) return {};
                }
                p.pressKey(Key::Back);
                return {};
            },
            0, 1, false, pause ? "pause [back|focus]" : "resume [back|focus]"};
}

}  // namespace

void addGameScriptVerbs(ScriptPlayer& player) {
    player.addVerb("drive", {[](ScriptPlayer& p, const ScriptLine& l) -> std::string {
                                 Engine& e = p.engine();
                                 const std::string mode = l.args[0];
                                 // Builds a driver only to test the name. It runs before the old
                                 // choice is undone, so an unknown word leaves the present driver
                                 // in charge.
                                 if (!makeScriptedDriver(mode)) return "drive takes autopilot, hold or off";
                                 // Undo the previous choice completely, action first, so that
                                 // "drive hold" after "drive autopilot" does not leave both
                                 // driving. For "off" this is all there is to do.
                                 p.removeEveryFrame(kDriveAction);
                                 HoldGasDriver::release(e);
                                 stopAutopilot(e);
                                 if (mode == IdleDriver::kName) return {};
                                 // Every frame: in a race, keep the driver there (a new race scene gets a new
                                 // one).
                                 p.addEveryFrame(kDriveAction, [&e, mode, hold = std::make_shared<HoldGasDriver>()] {
                                     if (!inRace(e)) {
                                         // Outside a race the finger is lifted, so a held gas does
                                         // not carry over into the menus.
                                         HoldGasDriver::release(e);
                                         return true;
                                     }
                                     if (mode == AutopilotDriver::kName)
                                         AutopilotDriver::engage(e);
                                     else
                                         hold->hold(e);
                                     return true;
                                 });
                                 return {};
                             },
                             1, 1, false, "drive autopilot|hold|off"});
    player.addVerb("cash", {[](ScriptPlayer&, const ScriptLine& l) -> std::string {
                                int cash = 0;
                                const std::string& s = l.args[0];
                                auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), cash);
                                // The number must fill the whole argument: "500" passes, "500x"
                                // stops before its end, "99999999999" overflows an int, and "-5"
                                // parses but is below zero.
                                if (ec != std::errc() || ptr != s.data() + s.size() || cash < 0)
                                    return "cash takes a whole number of 0 or more";
                                SaveGameManager::saveTotalMoney(cash, true);
                                return {};
                            },
                            1, 1, true, "cash N"});
    // Both verbs hold this same flag through a shared pointer, which keeps it alive after this
    // function returns.
    auto away = std::make_shared<bool>(false);
    player.addVerb("pause", pauseVerb(true, away));
    player.addVerb("resume", pauseVerb(false, away));
    addGarageScriptVerbs(player);
}

}  // namespace rl::app
