/*
 * Forwards the preferences dump and the default path to the platform's preferences code.
 */
#include "app/PrefsTool.h"

#include "platform/Prefs.h"
#include "platform/PrefsDump.h"

namespace rl::app {

int dumpPrefs(const std::string& path, std::FILE* out) { return PrefsDump::dump(path, out); }

std::string defaultPrefsPath() { return Prefs::defaultPath(); }

}  // namespace rl::app
