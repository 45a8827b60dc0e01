#pragma once

namespace rl {

class ScriptPlayer;

/// Adds the garage's set-up verbs to the scripted player, all for headless runs only (they write
/// the save before the garage opens, as a test would): "own CARID" (the car is owned),
/// "level CARID speed|handling|braking N" (an upgrade level), "paint CARID N" (the stored paint)
/// and "lastcar N" (the garage place the garage opens on; any number, as a damaged save holds).
void addGarageScriptVerbs(ScriptPlayer& player);

}  // namespace rl
