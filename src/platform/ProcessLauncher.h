#pragma once
// Starting helper programs (the system's address opener) without a shell, and collecting them.
#include <string>
#include <vector>

namespace rl::process {

/// A started program.
struct Started {
    /// Process id; 0 when it could not be started.
    int pid = 0;
    /// Why it could not be started (empty when it was).
    std::string error;
};

/// Starts `program` (looked up on PATH) with `args` as its argument vector, straight through
/// posix_spawnp: no shell sees the arguments. Returns at once; the program runs on its own.
Started start(const std::string& program, const std::vector<std::string>& args);

/// Sets the environment setting `name` to `value` for this process alone, unless it is set
/// already: start() leaves it out of the environment of the programs it starts. Call before any
/// other thread exists (nothing guards the environment).
void setForThisProcess(const char* name, const char* value);

/// A program that has ended.
struct Ended {
    int pid = 0;
    /// Its exit code; -1 when a signal ended it.
    int exitCode = 0;
};

/// Collects the programs of `running` that have ended, without waiting for the others, and
/// removes them from the list.
std::vector<Ended> collectEnded(std::vector<int>& running);

}  // namespace rl::process
