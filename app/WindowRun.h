#pragma once
#include "app/RunOptions.h"

namespace rl::app {

/// Opens the game window and plays until quit. Returns the exit code (1 when no display or GL
/// context can be had).
int runWindow(const RunOptions& options);

}  // namespace rl::app
