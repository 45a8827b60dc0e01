#pragma once
// The file operations of the preferences store: reading a candidate file, moving a file aside
// under a free name, and replacing the file whole. Used by Prefs on the main thread and by
// PrefsWriter on its own thread; every function here is safe to call from either (no shared state
// apart from the test hook, which is set only while nothing is being written).
#include <functional>
#include <optional>
#include <string>

#include "platform/Prefs.h"

namespace rl::prefsdisk {

/// What is at a path, looked at without following a symbolic link and without opening it.
enum class Kind { Missing, Regular, Symlink, Other, Unknown };

/// The kind of object at `path`; `what` names it for a message ("a folder", "a FIFO", ...), and
/// for Unknown holds the reason lstat failed.
Kind kindAt(const std::string& path, std::string* what = nullptr);

/// Result of reading one candidate file.
struct ReadResult {
    enum Kind { Missing, Unreadable, Damaged, Good } kind = Missing;
    Prefs::Map map;
    /// Why the file is unreadable or damaged, as a phrase for the log.
    std::string problem;
    /// Unreadable because the path holds something other than a regular file (`problem` names it).
    bool foreign = false;
};

/// Reads and decodes the regular file at `path`. Never blocks on a FIFO or opens a device:
/// anything but a regular file is Unreadable.
ReadResult readFile(const std::string& path);

/// Renames `from` to `base`, or to "<base>.2", "<base>.3", ... when that name is taken, never
/// replacing anything. Returns the name used, or nullopt with `why` set when it could not move.
std::optional<std::string> moveAside(const std::string& from, const std::string& base, std::string& why);

/// What a file replacement did.
struct Replaced {
    /// The new file is in place and synced, and the previous one is the last good copy.
    bool ok = false;
    /// When not ok: what failed and what is on disk now, as a sentence for the log.
    std::string message;
};

/// Writes `bytes` as the new file at `path`: a temporary file beside it, synced, then renamed
/// over it, then the folder synced; the file it replaces stays as the last good copy.
Replaced replaceFile(const std::string& path, const std::string& bytes);

/// Encodes `entries` and replaces the file at `path` with them (replaceFile); a store too large
/// for the file format is refused before anything is written.
Replaced writeStore(const std::string& path, const Prefs::Map& entries);

/// Installs the test hook (see Prefs::setDiskHookForTests).
void setHook(std::function<int(Prefs::DiskStep)> hook);

}  // namespace rl::prefsdisk
