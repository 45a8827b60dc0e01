/*
 * Keeps the preferences in a map in memory and brings the file up to date on request. Each real
 * change raises a counter, and comparing it with the counts on disk and handed to the writer tells
 * whether a write is needed. open() picks the main file, the backup or an empty store, and turns
 * saving off when writing could lose something. Saving goes either through flush(), which writes
 * before it returns, or through requestFlush() followed by flushPendingInBackground(), which uses
 * the writer thread and collects its results on a later call.
 */
#include "platform/Prefs.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Log.h"
#include "platform/PrefsDisk.h"
#include "platform/PrefsFile.h"
#include "platform/PrefsWriter.h"

namespace rl {

namespace {

// Everything about the open store. open() and reset() replace it as a whole, so a new field needs
// a default that suits a store just opened. Nothing here takes a lock.
struct State {
    std::string path;
    Prefs::Map map;
    Prefs::LoadOutcome outcome = Prefs::LoadOutcome::Memory;
    /// Counts every change of `map`; the file holds the state at `onDisk`.
    std::uint64_t changes = 0;
    // Moves only when a successful write is collected or flush() succeeds, so it can lag behind
    // the real file while the writer is busy.
    std::uint64_t onDisk = 0;
    /// The newest change count handed to the writer thread.
    std::uint64_t handedOver = 0;
    /// Whether the writer has results this run has not collected yet.
    bool awaitingWriter = false;
    bool flushRequested = false;
    // Counts finished attempts, failed ones included.
    std::size_t filesWritten = 0;
    /// Why this run does not save; empty when it saves.
    std::string notSaving;
    // Cleared with the rest of the state, so a store opened later can report again.
    bool notSavingReported = false;
};

State& state() {
    static State s;
    return s;
}

PrefsWriter& writer() {
    static PrefsWriter w;
    return w;
}

void markChanged(State& s) { ++s.changes; }

/// Takes in what the writer thread finished: the newest good write is on disk; failures are logged
/// here, on the main thread. Returns false when a write failed.
bool collectWrites(State& s) {
    if (!s.awaitingWriter) return true;
    static std::vector<PrefsWriter::Result> results;
    results.clear();
    writer().takeResults(results);
    // Results older than this belong to earlier submissions; the writer counts as done only when
    // the last result carries this number.
    const std::uint64_t newest = s.handedOver;
    bool allOk = true;
    for (const PrefsWriter::Result& r : results) {
        ++s.filesWritten;
        if (r.ok) {
            if (r.change > s.onDisk) s.onDisk = r.change;
        } else {
            allOk = false;
            log::warn("preferences: {}", r.message);
        }
    }
    if (!results.empty() && results.back().change == newest) {
        s.awaitingWriter = false;
        // With changes at 5 and onDisk at 3, a failed write of 5 sets handedOver back to 3.
        // Otherwise the check in flushPendingInBackground() would take 5 as already on its way and
        // skip it.
        if (!results.back().ok) s.handedOver = s.onDisk;  // the next request hands it over again
    }
    return allOk;
}

/// Finishes every write in flight and takes in its results.
bool finishWrites(State& s) {
    if (!s.awaitingWriter) return true;
    writer().wait();
    return collectWrites(s);
}

/// Says once per run that saving is off, when it is; returns whether saving is off.
bool savingIsOff(State& s) {
    if (s.notSaving.empty()) return false;
    if (!s.notSavingReported) {
        s.notSavingReported = true;
        log::warn("preferences: not saved: {}; saving is off for this run", s.notSaving);
    }
    return true;
}

// The limit counts bytes, not characters.
bool acceptable(std::string_view text, std::size_t limit) { return text.size() <= limit && PrefsFile::validUtf8(text); }

}  // namespace

Prefs::LoadOutcome Prefs::open(std::string path) {
    using prefsdisk::ReadResult;
    // The old store's writes must be collected before its state is replaced: their change numbers
    // mean nothing to the new counters, which start at 0.
    finishWrites(state());
    writer().stop();
    State& s = state();
    s = State{};
    if (path.empty()) return s.outcome;  // memory-only
    auto stopSaving = [&](std::string why) {
        // The first reason is kept, as later problems often follow from it.
        if (s.notSaving.empty()) s.notSaving = std::move(why);
    };
    auto notSaving = [&](const char* serving) {
        log::warn(
            "preferences: {}. This run will not save, so that the files are left exactly as they are and "
            "nothing in them is lost; put it right and start the game again. {}",
            s.notSaving, serving);
        s.outcome = LoadOutcome::NotSaving;
        return s.outcome;
    };
    // A symbolic link is followed once, here, so that every write updates the file it points to.
    if (prefsdisk::kindAt(path) == prefsdisk::Kind::Symlink) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            log::info("preferences: {} is a symbolic link; using the file it points to, {}", path, real);
            path = real;
            // realpath() allocated the buffer, so it is freed once path has its own copy.
            std::free(real);
        } else {
            stopSaving(fmt::format("{} is a symbolic link that leads nowhere usable ({})", path, std::strerror(errno)));
        }
    }
    s.path = std::move(path);
    ReadResult main;
    if (s.notSaving.empty())
        main = prefsdisk::readFile(s.path);
    else
        main.kind = ReadResult::Unreadable;  // a link that leads nowhere: said above
    // A good main file settles it: the backup is not read, and both counters stay 0, so nothing is
    // dirty.
    if (main.kind == ReadResult::Good) {
        s.map = std::move(main.map);
        s.outcome = LoadOutcome::Loaded;
        return s.outcome;
    }
    std::string why;
    if (main.kind == ReadResult::Damaged) {
        log::warn("preferences: {} is damaged: {}", s.path, main.problem);
        // The damaged file has to leave its place before anything is saved there. If it can't be
        // moved, saving stops so that it is not overwritten.
        if (const auto aside = prefsdisk::moveAside(s.path, damagedPath(s.path), why))
            log::warn("preferences: kept the damaged file as {}", *aside);
        else
            stopSaving(fmt::format("the damaged file {} could not be moved aside ({})", s.path, why));
    } else if (main.kind == ReadResult::Unreadable && s.notSaving.empty()) {
        stopSaving(main.foreign ? fmt::format("{} is {}", s.path, main.problem)
                                : fmt::format("cannot read {}: {}", s.path, main.problem));
    }
    const std::string bakPath = backupPath(s.path);
    // Also tried when the main file is missing, so a backup on its own still restores the
    // preferences.
    ReadResult bak = prefsdisk::readFile(bakPath);
    if (bak.kind == ReadResult::Good) {
        if (main.kind != ReadResult::Missing && s.notSaving.empty())
            log::warn("preferences: using the last good copy {}", bakPath);
        s.map = std::move(bak.map);
        if (!s.notSaving.empty()) return notSaving("Meanwhile the last good copy is in use");
        s.outcome = LoadOutcome::FromBackup;
        // Makes changes 1 against an onDisk of 0, so the store is dirty although no key was set.
        markChanged(s);  // the next flush puts a sound file back in place
        return s.outcome;
    }
    if (bak.kind == ReadResult::Damaged) {
        log::warn("preferences: the last good copy {} is damaged too: {}", bakPath, bak.problem);
        if (const auto aside = prefsdisk::moveAside(bakPath, damagedPath(bakPath), why))
            log::warn("preferences: kept the damaged file as {}", *aside);
        else
            stopSaving(fmt::format("the damaged file {} could not be moved aside ({})", bakPath, why));
    } else if (bak.kind == ReadResult::Unreadable) {
        stopSaving(bak.foreign ? fmt::format("{} is {}", bakPath, bak.problem)
                               : fmt::format("cannot read the last good copy {}: {}", bakPath, bak.problem));
    }
    if (!s.notSaving.empty()) return notSaving("Meanwhile the game starts from an empty store");
    // Fresh means that neither file existed. Getting past this point means that a damaged file was
    // moved aside, which is reported as Empty.
    if (main.kind == ReadResult::Missing && bak.kind == ReadResult::Missing) {
        s.outcome = LoadOutcome::Fresh;
        return s.outcome;
    }
    log::warn("preferences: starting from an empty store");
    s.outcome = LoadOutcome::Empty;
    return s.outcome;
}

// Writes already handed over are finished, but later changes are dropped, not saved. The store is
// memory-only afterwards.
void Prefs::reset() {
    finishWrites(state());
    writer().stop();
    state() = State{};
}

const std::string& Prefs::path() { return state().path; }

Prefs::LoadOutcome Prefs::lastLoad() { return state().outcome; }

const std::string& Prefs::notSavingReason() { return state().notSaving; }

bool Prefs::has(std::string_view key) { return state().map.find(key) != state().map.end(); }

// Returns a copy, so the result stays valid when the key is later changed or deleted.
std::string Prefs::get(std::string_view key, std::string_view fallback) {
    const auto it = state().map.find(key);
    return it == state().map.end() ? std::string(fallback) : it->second;
}

bool Prefs::set(std::string_view key, std::string_view value) {
    // Checked before the map is touched, so a refused call leaves the old value in place.
    if (!acceptable(key, PrefsFile::kMaxKeyBytes) || !acceptable(value, PrefsFile::kMaxValueBytes)) {
        log::warn(
            "preferences: refused a key or value that is not valid UTF-8 or is too long (key {} bytes, "
            "value {} bytes)",
            key.size(), value.size());
        return false;
    }
    State& s = state();
    const auto it = s.map.find(key);
    if (it == s.map.end()) {
        s.map.emplace(std::string(key), std::string(value));
        markChanged(s);
    } else if (it->second != value) {
        it->second.assign(value);
        markChanged(s);
    }
    return true;
}

void Prefs::deleteKey(std::string_view key) {
    State& s = state();
    const auto it = s.map.find(key);
    if (it == s.map.end()) return;
    s.map.erase(it);
    markChanged(s);
}

void Prefs::deleteAll() {
    State& s = state();
    if (s.map.empty()) return;
    s.map.clear();
    markChanged(s);
}

// This is the live map, not a snapshot: later changes show in it, and deletions invalidate
// iterators to the entries removed.
const Prefs::Map& Prefs::entries() { return state().map; }

std::size_t Prefs::size() { return state().map.size(); }

bool Prefs::flush() {
    State& s = state();
    s.flushRequested = false;
    if (s.path.empty()) return true;  // memory-only by choice: there is no file to keep up to date
    if (savingIsOff(s)) return false;
    // Waiting first also keeps an older background write from landing after this newer one.
    finishWrites(s);  // failures are logged; what they left unwritten is written now
    if (s.onDisk == s.changes) return true;
    const prefsdisk::Replaced done = prefsdisk::writeStore(s.path, s.map);
    ++s.filesWritten;
    if (!done.ok) {
        log::warn("preferences: {}", done.message);
        // onDisk stays behind, so the store remains dirty, but the request flag is already
        // cleared: a retry needs a new request or a direct flush().
        return false;
    }
    s.onDisk = s.handedOver = s.changes;
    return true;
}

void Prefs::requestFlush() { state().flushRequested = true; }

// The result covers writes collected in this call, not the one handed over below, whose outcome
// shows up in a later call. It is also false when a flush was requested while saving is off.
bool Prefs::flushPendingInBackground() {
    State& s = state();
    const bool ok = collectWrites(s);
    if (!s.flushRequested) return ok;
    s.flushRequested = false;
    if (s.path.empty()) return ok;
    if (savingIsOff(s)) return false;
    // The second test avoids submitting the same state twice while its write is still in flight.
    if (s.onDisk == s.changes || s.handedOver == s.changes) return ok;
    writer().submit(s.path, s.map, s.changes);
    s.handedOver = s.changes;
    s.awaitingWriter = true;
    return ok;
}

// Does the write on the calling thread, unlike flushPendingInBackground(), and only if one was
// requested.
bool Prefs::flushPending() {
    if (!state().flushRequested) return true;
    return flush();
}

// Stays true until a background write has been collected, and in a memory-only store from the
// first change on, since flush() writes nothing there.
bool Prefs::dirty() { return state().onDisk != state().changes; }

bool Prefs::flushRequested() { return state().flushRequested; }

std::size_t Prefs::filesWritten() { return state().filesWritten; }

void Prefs::setDiskHookForTests(std::function<int(DiskStep)> hook) { prefsdisk::setHook(std::move(hook)); }

std::string Prefs::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is ignored. With HOME unset or empty too, the path starts at the
    // current directory: ./.local/share.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.local/share";
    }
    return base + "/Rushlane/prefs";
}

}  // namespace rl
