#pragma once

namespace rl::app {

/// Parses the command line and runs the game (window or headless). Returns the exit code.
int run(int argc, char** argv);

}  // namespace rl::app
