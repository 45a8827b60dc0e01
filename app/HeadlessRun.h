#pragma once
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/RunOptions.h"

namespace rl {
class Engine;
}

namespace rl::app {

/// Fixed frame time of the headless run.
inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

/// Runs a race without a window for options.seconds simulated seconds and returns its summary.
/// On bad options or content, `error` is set and the result is null.
nlohmann::json runHeadless(const RunOptions& options, std::string& error);

/// The summary figures of a race in progress (car state, frames, steps).
nlohmann::json raceSummary(Engine& engine);

}  // namespace rl::app
