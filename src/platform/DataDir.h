#pragma once
// Where the game's read-only data (data/) is, found from the executable rather than from where
// the game was built.
#include <string>

namespace rl {

/// The data folder, tried in this order: $RUSHLANE_DATA when set; "data" beside the executable
/// (the build tree, or a game unpacked into one folder); the installed share folder relative to
/// the executable (<prefix>/share/rushlane/data beside <prefix>/bin). Empty when none of these is
/// a folder: callers then report the data as missing. Looked up once, on the first call.
const std::string& dataDirectory();

/// The folders dataDirectory() tries, in order (for error messages).
std::string dataDirectoryCandidates();

}  // namespace rl
