// Save files that cannot be used as they are: unreadable, damaged beyond moving, or not a regular
// file at all. None of them is ever replaced, and the last good copy survives.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "UnderNode.h"
#include "persistence/TempPrefs.h"
#include "platform/PrefsFile.h"

namespace rl::test {
namespace {

namespace fs = std::filesystem;
using Outcome = Prefs::LoadOutcome;

/// An unprivileged user for the cases that need permissions to count ("nobody").
constexpr uid_t kNobody = 65534;
/// Seconds before a start-up that hangs (on a FIFO) is ended by SIGALRM.
constexpr unsigned kHangAlarm = 20;

/// A save file holding `cash`.
std::string saveWith(const std::string& cash) { return PrefsFile::encode({{"cash", cash}}); }

/// What is at `path`, in enough detail to tell whether anything touched it.
std::string fingerprint(const std::string& path) {
    // lstat describes a symbolic link itself, not its target. The inode shows a replacement even
    // when the new file has the same bytes.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    std::string f = fmt::format("mode {:o} inode {} size {}", st.st_mode, st.st_ino, st.st_size);
    // Contents are read for regular files only, since opening a FIFO would block until someone
    // writes to it.
    if (S_ISREG(st.st_mode)) f += " bytes " + readBytes(path);
    if (S_ISLNK(st.st_mode)) f += " to " + fs::read_symlink(path).string();
    if (S_ISDIR(st.st_mode))
        for (const auto& e : fs::directory_iterator(path)) f += " " + e.path().filename().string();
    return f;
}

/// One start of the game on an odd save path, then two saves; returns what went wrong ("" when
/// nothing did). Runs in the test process or in a child process of an unprivileged user.
std::string session(const std::string& path, Outcome expected, const std::string& logged) {
    std::string warnings;
    // The sink holds a reference to the local warnings, so the old sink has to be put back before
    // this function returns.
    auto old = log::setSink([&](log::Level, std::string_view text) { warnings += std::string(text) + "\n"; });
    std::string problems;
    ::alarm(kHangAlarm);
    // Opening a FIFO can wait forever. The alarm around this call ends the process in that case,
    // and alarm(0) cancels it once the start has returned.
    const Outcome outcome = Persistence::start(path);
    ::alarm(0);
    if (outcome != expected) problems += fmt::format("outcome {} instead of {}; ", int(outcome), int(expected));
    const bool saves = expected != Outcome::NotSaving;
    Prefs::set("cash", "999");
    // Both flushes must succeed or both must fail, as the expected outcome says. The second one
    // shows that a run that isn't saving stays so, and in a saving run it moves the first save,
    // 999, into the backup.
    if (Prefs::flush() != saves) problems += "the first flush did not fail as it should; ";
    Prefs::set("cash", "1000");
    if (Prefs::flush() != saves) problems += "the second flush did not fail as it should; ";
    if (warnings.find(logged) == std::string::npos) problems += "the log lacks \"" + logged + "\"; ";
    Persistence::reset();
    log::setSink(std::move(old));
    return problems.empty() ? "" : problems + "log:\n" + warnings;
}

/// Runs `f` in a child process as an unprivileged user and returns what it returned.
std::string asNobody(const std::function<std::string()>& f) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    // The fork is needed because a process that gives up root can't take it back, and the later
    // cases still need root.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group goes first: once the user is no longer root, changing the group would be
        // refused.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        const std::string r = f();
        const ssize_t n = ::write(fds[1], r.data(), r.size());
        ::_exit(n == static_cast<ssize_t>(r.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    // The pipe is emptied before waiting for the child. Waiting first could hang both sides if a
    // long report filled the pipe.
    std::string r;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by the alarm or unable to change its user sends no text, and an empty text
    // means success. Adding the status keeps such an end from passing as one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) r += fmt::format(" (the child ended with status {})", status);
    return r;
}

class PrefsOddPaths : public TempPrefs {};

TEST_F(PrefsOddPaths, NothingThatIsNotASoundSaveOfThisRunIsEverReplaced) {
    RL_SKIP_UNDER_NODE(rltest::kMakesDeviceFiles);
    // Root is needed to create the device node, to give files to another user and to become that
    // user.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root (device nodes, a second user)";
    // A name so long that "<name>.damaged" is over the file system's limit of 255 bytes.
    const std::string longName = std::string(248, 'p');
    // The first 20 bytes of a real save: cut off, so it can't pass as a sound one.
    const std::string damaged = saveWith("13").substr(0, 20);
    // make puts the odd object at the save path, and logged is a piece of text the warnings must
    // contain. With asNobody the session runs in a child without root rights.
    const struct Case {
        const char* name;
        std::string file;  ///< the save's name in the folder
        std::function<void(const std::string& path)> make;
        Outcome expected;
        const char* logged;
        bool asNobody = false;
    } cases[] = {
        {"a folder", "prefs",
         [](const std::string& p) {
             fs::create_directory(p);
             writeBytes(p + "/inside", "x");
         },
         Outcome::NotSaving, "is a folder, not a save file"},
        {"a FIFO", "prefs", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, Outcome::NotSaving,
         "is a FIFO (named pipe), not a save file"},
        {"a device node", "prefs", [](const std::string& p) { ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)); },
         Outcome::NotSaving, "is a character device, not a save file"},
        {"a symbolic link to nothing", "prefs", [](const std::string& p) { fs::create_symlink("gone", p); },
         Outcome::NotSaving, "symbolic link that leads nowhere"},
        {"an unreadable file", "prefs",
         [](const std::string& p) {
             // The contents are a sound save, so only the permissions stand in the way. Root would
             // read the file in spite of mode 0, which is why this case runs as another user.
             writeBytes(p, saveWith("50"));
             ::chown(p.c_str(), kNobody, kNobody);
             ::chmod(p.c_str(), 0);
         },
         Outcome::NotSaving, "Permission denied", true},
        {"a damaged file with a stale prefs.damaged folder", "prefs",
         [&](const std::string& p) {
             // The folder already holds the name the damaged file would get, so the file has to
             // move to the next free one, ending in .2.
             writeBytes(p, damaged);
             fs::create_directory(Prefs::damagedPath(p));
         },
         Outcome::FromBackup, "kept the damaged file as"},
        {"a damaged file that cannot be moved aside", longName, [&](const std::string& p) { writeBytes(p, damaged); },
         Outcome::NotSaving, "could not be moved aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Persistence::reset();
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const std::string path = dir_ + "/" + c.file;
        const std::string bak = Prefs::backupPath(path);
        // Each case starts with a good backup of 100 beside the odd object. It must survive
        // untouched whenever the run doesn't save.
        writeBytes(bak, saveWith("100"));
        c.make(path);
        // Even root may be refused a device node, for example in a container, so the case is
        // skipped rather than failed.
        if (std::string(c.name) == "a device node" && !fs::exists(path)) {
            std::printf("no device node could be made here (%s); that case is left out\n", std::strerror(errno));
            continue;
        }
        // Taken after make and before the session, so that any difference later is the session's
        // doing. For most cases the damaged name gives just "missing".
        const std::string before = fingerprint(path);
        const std::string staleFolder = fingerprint(Prefs::damagedPath(path));
        std::string problems;
        // The folder and the backup change owner too. Otherwise the session could fail on those,
        // and the case would not be about the save file alone.
        if (c.asNobody) {
            ::chown(dir_.c_str(), kNobody, kNobody);
            ::chown(bak.c_str(), kNobody, kNobody);
            problems = asNobody([&] { return session(path, c.expected, c.logged); });
        } else {
            problems = session(path, c.expected, c.logged);
        }
        EXPECT_EQ(problems, "");
        if (c.expected == Outcome::NotSaving) {
            EXPECT_EQ(readBytes(bak), saveWith("100")) << "the last good copy was lost";
            EXPECT_EQ(fingerprint(path), before) << "the object at the save path was touched";
        } else {
            // Served from the last good copy, then saved twice: the first save is now the copy.
            EXPECT_EQ(readBytes(bak), saveWith("999"));
            EXPECT_EQ(fingerprint(Prefs::damagedPath(path)), staleFolder) << "the stale folder was touched";
            EXPECT_EQ(readBytes(Prefs::damagedPath(path) + ".2"), damaged);
            EXPECT_EQ(PrefsFile::decode(readBytes(path)).entries.at(0).second, "1000");
        }
    }
}

TEST_F(PrefsOddPaths, ASymbolicLinkIsFollowedOnceAndItsTargetKeepsBeingUpdated) {
    const std::string target = dir_ + "/synced/prefs";
    fs::create_directory(dir_ + "/synced");
    writeBytes(target, saveWith("100"));
    fs::create_symlink(target, path_);
    EXPECT_EQ(relaunch(), Outcome::Loaded);
    // The link is resolved at the start, so the temporary file, the replacement and the backup
    // concern the target. Replacing path_ itself would turn the link into a plain file and leave
    // the target behind at 100.
    EXPECT_EQ(Prefs::path(), fs::canonical(target).string());
    // Two saves show the whole cycle: after 200 and 300 the target holds 300 and the backup beside
    // it 200.
    for (const char* cash : {"200", "300"}) {
        Prefs::set("cash", cash);
        ASSERT_TRUE(Prefs::flush());
    }
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(fs::read_symlink(path_), target);
    EXPECT_EQ(readBytes(target), saveWith("300"));
    EXPECT_EQ(readBytes(Prefs::backupPath(target)), saveWith("200"));
    EXPECT_EQ(relaunch(), Outcome::Loaded);
    EXPECT_EQ(Prefs::get("cash"), "300");
}

TEST_F(PrefsOddPaths, AFileThatCannotBeReadIsNeitherLinkedNorReplaced) {
    for (const int error : {EACCES, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        writeBytes(path_, saveWith("50"));
        writeBytes(Prefs::backupPath(path_), saveWith("10"));
        bool first = true;
        // The hook returns 0 to let a disk step go ahead or an errno value to make it fail.
        // Failing just the first Open hits the save file and lets the backup be read.
        Prefs::setDiskHookForTests([&](Prefs::DiskStep step) {
            if (step != Prefs::DiskStep::Open || !first) return 0;
            first = false;  // only the save file itself fails to open
            return error;
        });
        warnings_.clear();
        EXPECT_EQ(relaunch(), Outcome::NotSaving);
        // Removed before the end of this pass, since the hook refers to the local first.
        Prefs::setDiskHookForTests(nullptr);
        EXPECT_EQ(Prefs::get("cash"), "10") << "the last good copy serves meanwhile";
        EXPECT_NE(warnings_.find("This run will not save"), std::string::npos) << warnings_;
        EXPECT_NE(Prefs::notSavingReason().find(std::strerror(error)), std::string::npos);
        // The disk works again by now, yet both saves are still refused: the file holds 50 while
        // this run works from the older 10, and saving would overwrite the newer progress.
        for (const char* cash : {"11", "12"}) {
            Prefs::set("cash", cash);
            EXPECT_FALSE(Prefs::flush());
        }
        EXPECT_EQ(readBytes(path_), saveWith("50"));
        EXPECT_EQ(readBytes(Prefs::backupPath(path_)), saveWith("10"));
        EXPECT_EQ(relaunch(), Outcome::Loaded) << "once readable, the file is all there";
        EXPECT_EQ(Prefs::get("cash"), "50");
    }
}

TEST_F(PrefsOddPaths, EachDamagedFileIsKeptUnderItsOwnName) {
    const std::vector<std::string> damaged = {"first damaged", "second damaged", "third damaged"};
    // There is no backup, so each start ends up Empty. It also moves the damaged file away, which
    // frees the path for the next one. The first keeps the plain name, and numbering begins at .2.
    for (const std::string& bytes : damaged) {
        writeBytes(path_, bytes);
        EXPECT_EQ(relaunch(), Outcome::Empty);
    }
    EXPECT_EQ(readBytes(Prefs::damagedPath(path_)), damaged[0]);
    EXPECT_EQ(readBytes(Prefs::damagedPath(path_) + ".2"), damaged[1]);
    EXPECT_EQ(readBytes(Prefs::damagedPath(path_) + ".3"), damaged[2]);
}

TEST_F(PrefsOddPaths, AFailedSaveSaysWhatIsOnDisk) {
    using Step = Prefs::DiskStep;
    // In the third case the backup can't be made by a hard link, so the old save itself is moved
    // to the backup name. When the rename of the new file then fails too, no save file is left,
    // and 1 exists only in the backup.
    const struct Case {
        const char* name;
        bool previous;  ///< a save file exists before
        std::vector<std::pair<Step, int>> faults;
        const char* logged;
        const char* mainHolds;  ///< cash in the save file afterwards ("" = no file)
    } cases[] = {
        {"no temporary file, a previous save", true, {{Step::CreateTemp, ENOSPC}}, "is kept as it was", "1"},
        {"no temporary file, no previous save", false, {{Step::CreateTemp, ENOSPC}}, "there is still no save file", ""},
        {"no hard links, then the rename fails",
         true,
         {{Step::KeepBackup, EPERM}, {Step::Replace, EIO}},
         "the previous save is now",
         ""},
        {"the folder sync fails", true, {{Step::SyncFolder, EIO}}, "may not survive a power cut", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook from the last case goes first, so that this case's setup and its save of 1 run
        // without faults.
        Prefs::setDiskHookForTests(nullptr);
        fs::remove(path_);
        fs::remove(Prefs::backupPath(path_));
        relaunch();
        if (c.previous) {
            Prefs::set("cash", "1");
            ASSERT_TRUE(Prefs::flush());
        }
        // A step listed in faults fails each time it is reached, not just once.
        Prefs::setDiskHookForTests([&c](Step step) {
            for (const auto& [s, e] : c.faults)
                if (s == step) return e;
            return 0;
        });
        warnings_.clear();
        Prefs::set("cash", "2");
        // A failed folder sync also counts as a failed save, although the new file with 2 is
        // already in place: its name may not be on disk for good yet.
        EXPECT_FALSE(Prefs::flush());
        EXPECT_NE(warnings_.find(c.logged), std::string::npos) << warnings_;
        // The log must not claim that an old save was kept when there was none, or when the file
        // already holds the new 2.
        if (!c.previous || std::string(c.mainHolds) == "2") {
            EXPECT_EQ(warnings_.find("kept as it was"), std::string::npos) << warnings_;
        }
        // The change stays marked as unsaved after a failure, so a later flush still has it to
        // write.
        EXPECT_TRUE(Prefs::dirty());
        if (*c.mainHolds)
            EXPECT_EQ(readBytes(path_), saveWith(c.mainHolds));
        else
            EXPECT_FALSE(fs::exists(path_));
        Prefs::setDiskHookForTests(nullptr);
        if (c.previous) {
            // Whatever happened, the next start finds the newest sound copy.
            const Outcome o = relaunch();
            EXPECT_TRUE(o == Outcome::Loaded || o == Outcome::FromBackup);
            // An empty mainHolds with a previous save means the third case, where the start has to
            // fetch 1 from the backup.
            EXPECT_EQ(Prefs::get("cash"), *c.mainHolds ? c.mainHolds : "1");
        }
    }
}

}  // namespace
}  // namespace rl::test
