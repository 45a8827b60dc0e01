#pragma once
// The persistent preferences store: string keys to string values, kept in one file.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rl {

/// The game's one preferences store (application-wide; its functions are called from the main
/// thread only, and the file is written by a writer thread of its own).
///
/// Values live in memory and reach the file only through a flush, which writes a complete new
/// file beside the old one, syncs it, renames it over the old one and syncs the folder; the live
/// file is never truncated, and the previous good file is kept as "<path>.bak". Loading treats
/// the file as untrusted: a damaged file is moved aside to "<path>.damaged" (or "<path>.damaged.2",
/// ... when that name is taken) and the store falls back to the last good copy, or to empty.
/// A file this run did not read as sound or write itself is never linked, renamed over or
/// replaced: when the save file cannot be read, cannot be moved aside, or is not a regular file at
/// all, the run goes on without saving and says so (LoadOutcome::NotSaving).
///
/// Saves of progress call requestFlush(); the engine calls flushPendingInBackground() once at the
/// end of every frame, so all saves made in one frame (a charge and the item it bought) reach the
/// disk together, in one file replacement, written by the writer thread from a copy of the store.
/// A copy handed over while another is being written replaces the one still waiting (the newest
/// state wins). Pause and quit call flush(), which waits until the newest state is on disk.
class Prefs {
public:
    /// How the last open() went.
    enum class LoadOutcome {
        Memory,      ///< No file (reset() or an empty path): nothing is ever written.
        Fresh,       ///< Neither the file nor its last good copy exists: empty store.
        Loaded,      ///< The file was sound and is in use.
        FromBackup,  ///< The file was missing or damaged; the last good copy is in use.
        Empty,       ///< The file and its last good copy were both unusable: empty store.
        NotSaving,   ///< The file could not be read or moved aside, or is not a regular file: it is left as
                     ///< it is and this run does not save (flush() fails); the last good copy serves when
                     ///< sound, else the store starts empty. notSavingReason() says why.
    };

    /// The steps of reading and writing the file, named for tests that inject faults
    /// (setDiskHookForTests).
    enum class DiskStep { Open, Read, MoveAside, CreateTemp, WriteTemp, SyncTemp, KeepBackup, Replace, SyncFolder };

    using Map = std::map<std::string, std::string, std::less<>>;

    /// Points the store at `path` (a file) and loads it, replacing everything in memory; a write
    /// still in flight for the previous file is finished first. A symbolic link is resolved once,
    /// here: the store then reads and writes the file it points to. An empty path gives a
    /// memory-only store.
    static LoadOutcome open(std::string path);
    /// Back to start-up defaults: empty, memory-only, nothing pending. Finishes a write in flight
    /// and ends the writer thread; writes nothing new.
    static void reset();
    /// The file in use (a symbolic link given to open() resolved); empty for a memory-only store.
    static const std::string& path();
    /// The outcome of the last open() (Memory after reset()).
    static LoadOutcome lastLoad();
    /// Why this run does not save (LoadOutcome::NotSaving); empty when it saves.
    static const std::string& notSavingReason();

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

    /// Writes the store to its file when anything changed since the last good write, and returns
    /// once the newest state is on disk (waiting for the writer thread first; used by pause and
    /// quit). Returns true when the file holds what is in memory (or the store is memory-only, so
    /// there is no file); false (and a log line saying what is on disk) when the write failed or
    /// this run does not save, in which case the store stays dirty.
    static bool flush();
    /// Asks for a flush at the end of the frame (cheap; call after every save of progress).
    static void requestFlush();
    /// When a flush was requested, hands a copy of the store to the writer thread and returns at
    /// once. Called once per frame by the engine. Reports (logs) writes that failed since the last
    /// call and returns false when there was one.
    static bool flushPendingInBackground();
    /// When a flush was requested, flushes now (flush()). For tools and tests that want the file
    /// written before they go on. Returns false only when a requested flush failed.
    static bool flushPending();
    /// Whether memory holds changes that are not on disk yet.
    static bool dirty();
    /// Whether a flush was requested and has not run yet.
    static bool flushRequested();
    /// Files written since the last open() (on either thread): one per file replacement.
    static std::size_t filesWritten();

    /// Installs a function called before each step of reading or writing the file, on whichever
    /// thread does it; returning an errno value makes the step fail with it (EINTR makes it be
    /// retried). Set only while no write is in flight (after flush()); nullptr removes it.
    static void setDiskHookForTests(std::function<int(DiskStep)> hook);

    /// "$XDG_DATA_HOME/Rushlane/prefs", else "$HOME/.local/share/Rushlane/prefs".
    static std::string defaultPath();
    /// Where the previous good file is kept.
    static std::string backupPath(const std::string& path) { return path + ".bak"; }
    /// Where a damaged file is moved for inspection (when taken: the same with ".2", ".3", ...).
    static std::string damagedPath(const std::string& path) { return path + ".damaged"; }
    /// Where a new file is written before it replaces the old one.
    static std::string tempPath(const std::string& path) { return path + ".tmp"; }
};

}  // namespace rl
