#include "platform/Prefs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/PrefsFile.h"

namespace rl {

namespace {

struct State {
    std::string path;
    Prefs::Map map;
    Prefs::LoadOutcome outcome = Prefs::LoadOutcome::Memory;
    bool dirty = false;
    bool flushRequested = false;
};

State& state() {
    static State s;
    return s;
}

std::string errnoText() { return std::strerror(errno); }

/// Result of reading one candidate file.
struct ReadResult {
    enum Kind { Missing, Unreadable, Damaged, Good } kind = Missing;
    Prefs::Map map;
    std::string problem;
};

ReadResult readFile(const std::string& path) {
    ReadResult r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.kind = errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
        r.problem = errnoText();
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.kind = ReadResult::Unreadable;
        r.problem = "not a regular file";
        ::close(fd);
        return r;
    }
    if (static_cast<std::size_t>(st.st_size) > PrefsFile::kMaxFileBytes) {
        r.kind = ReadResult::Damaged;
        r.problem = fmt::format("the file is {} bytes, more than the {} a save may have", st.st_size,
                                PrefsFile::kMaxFileBytes);
        ::close(fd);
        return r;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.kind = ReadResult::Unreadable;
            r.problem = errnoText();
            ::close(fd);
            return r;
        }
        if (n == 0) break;  // shrank while reading: decode what is there
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    PrefsFile::Decoded d = PrefsFile::decode(bytes);
    if (!d.sound()) {
        r.kind = ReadResult::Damaged;
        r.problem = d.problems.front();
        for (std::size_t i = 1; i < d.problems.size(); ++i) r.problem += "; " + d.problems[i];
        return r;
    }
    r.kind = ReadResult::Good;
    for (auto& [k, v] : d.entries) r.map.emplace(std::move(k), std::move(v));
    return r;
}

void moveAside(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0)
        log::warn("preferences: kept the damaged file as {}", to);
    else
        log::warn("preferences: could not move the damaged file {} aside: {}", from, errnoText());
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

/// Creates `dir` and its missing parents.
bool makeDirs(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = parentOf(dir);
    if (parent != dir && !makeDirs(parent)) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool syncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

/// Writes `bytes` as the new file at `path`, keeping the old one as the last good copy.
/// On failure returns the reason; the file at `path` is then untouched.
std::optional<std::string> replaceFile(const std::string& path, const std::string& bytes) {
    const std::string dir = parentOf(path);
    if (!makeDirs(dir)) return fmt::format("cannot create the folder {}: {}", dir, errnoText());
    const std::string tmp = Prefs::tempPath(path);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fmt::format("cannot create {}: {}", tmp, errnoText());
    if (!writeAll(fd, bytes)) {
        const std::string why = errnoText();
        ::close(fd);
        ::unlink(tmp.c_str());
        return fmt::format("writing {} failed: {}", tmp, why);
    }
    if (::fsync(fd) != 0) {
        const std::string why = errnoText();
        ::close(fd);
        ::unlink(tmp.c_str());
        return fmt::format("syncing {} failed: {}", tmp, why);
    }
    if (::close(fd) != 0) {
        const std::string why = errnoText();
        ::unlink(tmp.c_str());
        return fmt::format("closing {} failed: {}", tmp, why);
    }
    // Keep the current file as the last good copy. A second name for the same file, put in
    // place by rename, so that the live file never goes missing.
    const std::string bak = Prefs::backupPath(path);
    const std::string bakTmp = bak + ".tmp";
    ::unlink(bakTmp.c_str());
    if (::link(path.c_str(), bakTmp.c_str()) == 0) {
        if (::rename(bakTmp.c_str(), bak.c_str()) != 0) ::unlink(bakTmp.c_str());
    } else if (errno != ENOENT) {
        // No hard links here: copy by renaming; for a moment only the copy exists, and the
        // loader falls back to it.
        ::rename(path.c_str(), bak.c_str());
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string why = errnoText();
        ::unlink(tmp.c_str());
        return fmt::format("replacing {} failed: {}", path, why);
    }
    if (!syncDir(dir)) return fmt::format("syncing the folder {} failed: {}", dir, errnoText());
    return std::nullopt;
}

bool acceptable(std::string_view text, std::size_t limit) {
    return text.size() <= limit && PrefsFile::validUtf8(text);
}

}  // namespace

bool Prefs::writeFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
    if (auto why = replaceFile(path, bytes)) {
        error = std::move(*why);
        return false;
    }
    return true;
}

Prefs::LoadOutcome Prefs::open(std::string path) {
    State& s = state();
    s = State{};
    if (path.empty()) return s.outcome;  // memory-only
    s.path = std::move(path);
    ReadResult main = readFile(s.path);
    if (main.kind == ReadResult::Good) {
        s.map = std::move(main.map);
        s.outcome = LoadOutcome::Loaded;
        return s.outcome;
    }
    if (main.kind == ReadResult::Damaged) {
        log::warn("preferences: {} is damaged: {}", s.path, main.problem);
        moveAside(s.path, damagedPath(s.path));
    } else if (main.kind == ReadResult::Unreadable) {
        log::warn("preferences: cannot read {}: {}", s.path, main.problem);
    }
    const std::string bakPath = backupPath(s.path);
    ReadResult bak = readFile(bakPath);
    if (bak.kind == ReadResult::Good) {
        if (main.kind != ReadResult::Missing) log::warn("preferences: using the last good copy {}", bakPath);
        s.map = std::move(bak.map);
        s.outcome = LoadOutcome::FromBackup;
        s.dirty = true;  // the next flush puts a sound file back in place
        return s.outcome;
    }
    if (bak.kind == ReadResult::Damaged) {
        log::warn("preferences: the last good copy {} is damaged too: {}", bakPath, bak.problem);
        moveAside(bakPath, damagedPath(bakPath));
    } else if (bak.kind == ReadResult::Unreadable) {
        log::warn("preferences: cannot read {}: {}", bakPath, bak.problem);
    }
    if (main.kind == ReadResult::Missing && bak.kind == ReadResult::Missing) {
        s.outcome = LoadOutcome::Fresh;
        return s.outcome;
    }
    log::warn("preferences: starting from an empty store");
    s.outcome = LoadOutcome::Empty;
    return s.outcome;
}

void Prefs::reset() { state() = State{}; }

const std::string& Prefs::path() { return state().path; }

Prefs::LoadOutcome Prefs::lastLoad() { return state().outcome; }

bool Prefs::has(std::string_view key) { return state().map.find(key) != state().map.end(); }

std::string Prefs::get(std::string_view key, std::string_view fallback) {
    const auto it = state().map.find(key);
    return it == state().map.end() ? std::string(fallback) : it->second;
}

bool Prefs::set(std::string_view key, std::string_view value) {
    if (!acceptable(key, PrefsFile::kMaxKeyBytes) || !acceptable(value, PrefsFile::kMaxValueBytes)) {
        log::warn("preferences: refused a key or value that is not valid UTF-8 or is too long (key {} bytes, "
                  "value {} bytes)",
                  key.size(), value.size());
        return false;
    }
    State& s = state();
    const auto it = s.map.find(key);
    if (it == s.map.end()) {
        s.map.emplace(std::string(key), std::string(value));
        s.dirty = true;
    } else if (it->second != value) {
        it->second.assign(value);
        s.dirty = true;
    }
    return true;
}

void Prefs::deleteKey(std::string_view key) {
    State& s = state();
    const auto it = s.map.find(key);
    if (it == s.map.end()) return;
    s.map.erase(it);
    s.dirty = true;
}

void Prefs::deleteAll() {
    State& s = state();
    if (s.map.empty()) return;
    s.map.clear();
    s.dirty = true;
}

const Prefs::Map& Prefs::entries() { return state().map; }

std::size_t Prefs::size() { return state().map.size(); }

bool Prefs::flush() {
    State& s = state();
    s.flushRequested = false;
    if (s.path.empty()) return true;  // memory-only by choice: there is no file to keep up to date
    if (!s.dirty) return true;
    const std::string bytes = PrefsFile::encode(s.map);
    if (bytes.size() > PrefsFile::kMaxFileBytes) {
        log::warn("preferences: not saved: the store would take {} bytes, more than the {} a save may have",
                  bytes.size(), PrefsFile::kMaxFileBytes);
        return false;
    }
    if (const auto failure = replaceFile(s.path, bytes)) {
        log::warn("preferences: not saved, the previous file is kept: {}", *failure);
        return false;
    }
    s.dirty = false;
    return true;
}

void Prefs::requestFlush() { state().flushRequested = true; }

bool Prefs::flushPending() {
    if (!state().flushRequested) return true;
    return flush();
}

bool Prefs::dirty() { return state().dirty; }

bool Prefs::flushRequested() { return state().flushRequested; }

std::string Prefs::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.local/share";
    }
    return base + "/Rushlane/prefs";
}

}  // namespace rl
