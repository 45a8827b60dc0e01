/*
 * Returns the save layer's shared state to its defaults, and does so before opening a preferences
 * file, so the reset cannot undo the load.
 */
#include "persistence/Persistence.h"

#include "persistence/SaveDate.h"
#include "persistence/ScrambleSettings.h"
#include "persistence/fgStorage.h"

namespace rl {

void Persistence::reset() {
    fgStorage::reset();
    ScrambleSettings::reset();
    SaveDate::setNowForTests(std::nullopt);
    Prefs::reset();
}

Prefs::LoadOutcome Persistence::start(const std::string& prefsPath) {
    reset();
    return Prefs::open(prefsPath);
}

}  // namespace rl
