#pragma once
#include <cstdio>
#include <string>

namespace rl::app {

/// Prints every entry of the preferences file at `path` to `out` as one JSON object (keys and
/// values as stored). Works on a damaged file too: prints what it could read and says on stderr
/// what it could not. Returns 0 for a sound file, 1 for a damaged one, 2 when there is no
/// readable file at `path`.
int dumpPrefs(const std::string& path, std::FILE* out);

/// The preferences file of this user: "$XDG_DATA_HOME/Rushlane/prefs", else
/// "~/.local/share/Rushlane/prefs".
std::string defaultPrefsPath();

}  // namespace rl::app
