#include "platform/PrefsDisk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/PrefsFile.h"

namespace rl::prefsdisk {

namespace {

using Step = Prefs::DiskStep;

/// Names tried when a file is moved aside: the base name, then ".2" up to this (a store that keeps
/// being damaged fills them slowly; past them the run stops saving rather than lose a copy).
constexpr int kMaxAsideNames = 1000;

std::function<int(Step)>& hook() {
    // Never destroyed: a write still running while the program exits may ask it.
    static auto* h = new std::function<int(Step)>();
    return *h;
}

std::string errnoText() { return std::strerror(errno); }

/// Runs one system call, first asking the test hook whether to fail it; retries it when it is
/// interrupted by a signal (EINTR), as every call here may be.
template <typename Call>
auto retrying(Step step, Call call) -> decltype(call()) {
    for (;;) {
        decltype(call()) r;
        if (const int injected = hook() ? hook()(step) : 0) {
            errno = injected;
            r = -1;
        } else {
            r = call();
        }
        if (r < 0 && errno == EINTR) continue;
        return r;
    }
}

const char* nameOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISREG(mode)) return "a regular file";
    return "not a regular file";
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            retrying(Step::WriteTemp, [&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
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
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    const std::string parent = parentOf(dir);
    if (parent != dir && !makeDirs(parent)) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool syncDir(const std::string& dir) {
    const int fd = retrying(Step::SyncFolder, [&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return false;
    const bool ok = retrying(Step::SyncFolder, [&] { return ::fsync(fd); }) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

}  // namespace

Kind kindAt(const std::string& path, std::string* what) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Kind::Missing;
        if (what) *what = errnoText();
        return Kind::Unknown;
    }
    if (what) *what = nameOfMode(st.st_mode);
    if (S_ISREG(st.st_mode)) return Kind::Regular;
    if (S_ISLNK(st.st_mode)) return Kind::Symlink;
    return Kind::Other;
}

ReadResult readFile(const std::string& path) {
    ReadResult r;
    // Look before opening: opening a FIFO blocks, and opening a device may act on it.
    std::string what;
    switch (kindAt(path, &what)) {
        case Kind::Missing: return r;
        case Kind::Regular: break;
        case Kind::Unknown:
            r.kind = ReadResult::Unreadable;
            r.problem = what;
            return r;
        case Kind::Symlink:
        case Kind::Other:
            r.kind = ReadResult::Unreadable;
            r.problem = what + ", not a save file";
            r.foreign = true;
            return r;
    }
    // O_NONBLOCK and O_NOFOLLOW in case something else took the name since the look.
    const int fd =
        retrying(Step::Open, [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
    if (fd < 0) {
        r.kind = errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
        r.problem = errnoText();
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.kind = ReadResult::Unreadable;
        r.problem = "not a regular file";
        r.foreign = true;
        ::close(fd);
        return r;
    }
    if (static_cast<std::size_t>(st.st_size) > PrefsFile::kMaxFileBytes) {
        r.kind = ReadResult::Damaged;
        r.problem =
            fmt::format("the file is {} bytes, more than the {} a save may have", st.st_size, PrefsFile::kMaxFileBytes);
        ::close(fd);
        return r;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = retrying(Step::Read, [&] { return ::read(fd, bytes.data() + got, bytes.size() - got); });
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

std::optional<std::string> moveAside(const std::string& from, const std::string& base, std::string& why) {
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string to = n == 1 ? base : fmt::format("{}.{}", base, n);
#ifdef __EMSCRIPTEN__
        // The browser's file system has no renameat2: the look-first path below does the work.
        errno = ENOSYS;
        const int r = -1;
#else
        const int r = retrying(Step::MoveAside, [&] {
            return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        });
#endif
        if (r == 0) return to;
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot refuse to replace: look first.
            if (kindAt(to) != Kind::Missing) continue;
            if (retrying(Step::MoveAside, [&] { return ::rename(from.c_str(), to.c_str()); }) == 0) return to;
        }
        why = errnoText();
        return std::nullopt;
    }
    why = fmt::format("{} and the {} numbered names after it are all taken", base, kMaxAsideNames - 1);
    return std::nullopt;
}

Replaced replaceFile(const std::string& path, const std::string& bytes) {
    const bool hadFile = kindAt(path) == Kind::Regular;
    const std::string kept = hadFile ? fmt::format("the previous save in {} is kept as it was", path)
                                     : fmt::format("there is still no save file at {}", path);
    auto failed = [&](const std::string& why) { return Replaced{false, fmt::format("not saved: {}; {}", why, kept)}; };

    const std::string dir = parentOf(path);
    if (!makeDirs(dir)) return failed(fmt::format("cannot create the folder {}: {}", dir, errnoText()));
    const std::string tmp = Prefs::tempPath(path);
    ::unlink(tmp.c_str());  // a leftover of a write that was cut short
    const int fd = retrying(Step::CreateTemp, [&] {
        return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    });
    if (fd < 0) return failed(fmt::format("cannot create {}: {}", tmp, errnoText()));
    auto abandon = [&](const char* what) {
        const std::string why = errnoText();
        ::close(fd);
        ::unlink(tmp.c_str());
        return failed(fmt::format("{} {} failed: {}", what, tmp, why));
    };
    if (!writeAll(fd, bytes)) return abandon("writing");
    if (retrying(Step::SyncTemp, [&] { return ::fsync(fd); }) != 0) return abandon("syncing");
    if (::close(fd) != 0) {
        const std::string why = errnoText();
        ::unlink(tmp.c_str());
        return failed(fmt::format("closing {} failed: {}", tmp, why));
    }
    // Keep the current file as the last good copy: a second name for it, put in place by rename,
    // so that the live file never goes missing.
    const std::string bak = Prefs::backupPath(path);
    bool movedToBackup = false;
    if (hadFile) {
        const std::string bakTmp = bak + ".tmp";
        ::unlink(bakTmp.c_str());
        if (retrying(Step::KeepBackup, [&] { return ::link(path.c_str(), bakTmp.c_str()); }) == 0) {
            if (::rename(bakTmp.c_str(), bak.c_str()) != 0) ::unlink(bakTmp.c_str());
        } else if (errno != ENOENT) {
            // No hard links here: keep it by renaming; for a moment only the copy exists, and the
            // loader falls back to it.
            movedToBackup = ::rename(path.c_str(), bak.c_str()) == 0;
        }
    }
    if (retrying(Step::Replace, [&] { return ::rename(tmp.c_str(), path.c_str()); }) != 0) {
        const std::string why = errnoText();
        ::unlink(tmp.c_str());
        if (movedToBackup)
            return Replaced{false, fmt::format("not saved: replacing {} failed: {}; the previous save is now {}, and "
                                               "there is no {} (the next start reads the copy)",
                                               path, why, bak, path)};
        return failed(fmt::format("replacing {} failed: {}", path, why));
    }
    if (!syncDir(dir))
        return Replaced{false, fmt::format("saved to {}, but syncing the folder {} failed: {}; the new file may not "
                                           "survive a power cut",
                                           path, dir, errnoText())};
    return Replaced{true, {}};
}

Replaced writeStore(const std::string& path, const Prefs::Map& entries) {
    const std::string bytes = PrefsFile::encode(entries);
    if (bytes.size() > PrefsFile::kMaxFileBytes) {
        const bool hadFile = kindAt(path) == Kind::Regular;
        return Replaced{false, fmt::format("not saved: the store would take {} bytes, more than the {} a save may "
                                           "have; {}",
                                           bytes.size(), PrefsFile::kMaxFileBytes,
                                           hadFile ? fmt::format("the previous save in {} is kept as it was", path)
                                                   : fmt::format("there is still no save file at {}", path))};
    }
    return replaceFile(path, bytes);
}

void setHook(std::function<int(Step)> h) { hook() = std::move(h); }

}  // namespace rl::prefsdisk
