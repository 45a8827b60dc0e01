#pragma once
#include <string>

#include "platform/Prefs.h"

namespace rl {

/// Start-up of the whole save layer: one call that puts the preferences store, the storage
/// units, the scrambler settings and the save clock back to their start-up defaults.
class Persistence {
public:
    /// Resets everything and opens the preferences file at `prefsPath` (the game passes
    /// Prefs::defaultPath() or the --prefs argument; tests a file in a temporary folder).
    static Prefs::LoadOutcome start(const std::string& prefsPath);
    /// Resets everything to a memory-only store (nothing is ever written).
    static void reset();
};

}  // namespace rl
