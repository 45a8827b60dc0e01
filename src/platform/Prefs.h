#pragma once
// The persistent preferences store: string keys to string values, kept in one file.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace rl {

/// The game's one preferences store (application-wide, main thread only).
///
/// Values live in memory and reach the file only through flush(), which writes a complete new
/// file beside the old one, syncs it, renames it over the old one and syncs the folder; the live
/// file is never truncated, and the previous good file is kept as "<path>.bak". Loading treats
/// the file as untrusted: a damaged file is moved aside to "<path>.damaged" and the store falls
/// back to the last good copy, or to empty.
///
/// Saves of progress call requestFlush(); the engine calls flushPending() once at the end of
/// every frame, so all saves made in one frame (a charge and the item it bought) reach the disk
/// together, in one file replacement. Pause and quit call flush() directly.
class Prefs {
public:
    /// How the last open() went.
    enum class LoadOutcome {
        Memory,        ///< No file (reset() or an empty path): nothing is ever written.
        Fresh,         ///< Neither the file nor its last good copy exists: empty store.
        Loaded,        ///< The file was sound and is in use.
        FromBackup,    ///< The file was missing or damaged; the last good copy is in use.
        Empty,         ///< The file and its last good copy were both unusable: empty store.
    };

    using Map = std::map<std::string, std::string, std::less<>>;

    /// Points the store at `path` (a file) and loads it, replacing everything in memory.
    /// An empty path gives a memory-only store.
    static LoadOutcome open(std::string path);
    /// Back to start-up defaults: empty, memory-only, nothing pending. Writes nothing.
    static void reset();
    /// The file in use; empty for a memory-only store.
    static const std::string& path();
    /// The outcome of the last open() (Memory after reset()).
    static LoadOutcome lastLoad();

    /// Whether `key` holds a value (possibly empty).
    static bool has(std::string_view key);
    /// The value under `key`, or `fallback` when there is none.
    static std::string get(std::string_view key, std::string_view fallback = {});
    /// Stores a value. Refuses (returns false, logs) a key or value that is not valid UTF-8 or
    /// longer than the file format allows, so that the store can always be written back.
    static bool set(std::string_view key, std::string_view value);
    /// Removes one key (no effect when absent).
    static void deleteKey(std::string_view key);
    /// Removes every key.
    static void deleteAll();
    /// Read-only view of every entry; valid until the next change of the store.
    static const Map& entries();
    /// Number of entries.
    static std::size_t size();

    /// Writes the store to its file now when anything changed since the last good flush.
    /// Returns true when the file holds what is in memory (or the store is memory-only, so there
    /// is no file); false (and a log line) when the write failed, in which case the old file is
    /// untouched and the store stays dirty.
    static bool flush();
    /// Asks for a flush at the next flushPending() (cheap; call after every save of progress).
    static void requestFlush();
    /// Flushes when a flush was requested. Called once per frame by the engine.
    /// Returns false only when a requested flush failed.
    static bool flushPending();
    /// Whether memory holds changes that are not in the file.
    static bool dirty();
    /// Whether a flush was requested and has not run yet.
    static bool flushRequested();

    /// Writes `bytes` as the whole new content of the file at `path` the way flush() writes the
    /// store: beside it, synced, renamed over it, the folder synced, the previous file kept as
    /// "<path>.bak". For other files of the save folder. False, with the reason in `error`, when
    /// the write failed; the file at `path` is then untouched.
    static bool writeFileReplacing(const std::string& path, const std::string& bytes, std::string& error);

    /// "$XDG_DATA_HOME/Rushlane/prefs", else "$HOME/.local/share/Rushlane/prefs".
    static std::string defaultPath();
    /// Where the previous good file is kept.
    static std::string backupPath(const std::string& path) { return path + ".bak"; }
    /// Where a damaged file is moved for inspection.
    static std::string damagedPath(const std::string& path) { return path + ".damaged"; }
    /// Where a new file is written before it replaces the old one.
    static std::string tempPath(const std::string& path) { return path + ".tmp"; }
};

}  // namespace rl
