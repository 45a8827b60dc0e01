#pragma once
#include <string>

#include "app/RunOptions.h"

namespace rl {
class Engine;
}

namespace rl::app {

/// Checks the race options (location, mode, car, density) without touching anything; false with
/// `error` saying what is wrong and what is allowed.
bool checkRaceOptions(const RunOptions& options, std::string& error);

/// Writes the race configuration of `options` into the shared game state (mode, direction,
/// location, car, density). Returns false with `error` set for an unknown level or mode.
bool applyRaceOptions(const RunOptions& options, std::string& error);

/// Writes catalogue car `car` (0-based) into the shared game state as the garage's Play does:
/// its figures with the saved upgrade levels, its saved paint and wheels. False with `error` set
/// when the catalogue is bad or has no such car.
bool applyCatalogueCar(int car, std::string& error);

/// applyRaceOptions, then applyCatalogueCar with the chosen car (the daily run keeps its own).
bool applyRaceSetup(const RunOptions& options, std::string& error);

/// Loads the race scene of the chosen location, once the content is registered and the race set
/// up (applyRaceSetup). False with `error` set when the scene is missing.
bool loadRace(Engine& engine, const RunOptions& options, std::string& error);

/// Registers all content, applies the options and loads the race scene of the chosen location.
/// Returns false with `error` set when content or options are bad.
bool startRace(Engine& engine, const RunOptions& options, std::string& error);

}  // namespace rl::app
