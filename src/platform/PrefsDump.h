#pragma once
#include <cstdio>
#include <string>

namespace rl {

/// Support tool: shows what a preferences file holds, even when it is damaged.
class PrefsDump {
public:
    /// Prints every entry of the file at `path` to `out` as one JSON object (keys and values as
    /// stored; invalid UTF-8 shown as U+FFFD) and says on stderr what it could not read.
    /// Returns 0 for a sound file, 1 for a damaged one, 2 when there is no readable file.
    static int dump(const std::string& path, std::FILE* out);
};

}  // namespace rl
