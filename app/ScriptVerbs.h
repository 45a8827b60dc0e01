#pragma once

namespace rl {
class ScriptPlayer;
}

namespace rl::app {

/// Adds the game's own verbs to the scripted player: "drive autopilot|hold|off" (the autopilot
/// plays the race, a finger holds the gas, or neither), "pause [back|focus]" and
/// "resume [back|focus]" (in a race with the full HUD: the back key, or the application going to
/// the background and coming back) and, in headless runs, "cash N" (sets the saved cash), and the
/// garage's set-up verbs (menus/GarageScriptVerbs.h). Each subsystem that brings verbs of its own
/// adds them here.
void addGameScriptVerbs(ScriptPlayer& player);

}  // namespace rl::app
