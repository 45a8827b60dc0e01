/*
 * Drives the key and value store through its whole life on disk: set entries, flush, then relaunch
 * and check both the load outcome and the values read back. The fixture supplies path_, dir_ and
 * warnings_, and many tests bypass the store to read or overwrite the raw bytes at path_. Two
 * flushes with a change between them leave the older state in the backup file, which the recovery
 * tests rely on. The later tests cover frame and pause flushes, stores without a path, and the
 * default location.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "UnderNode.h"
#include "persistence/TempPrefs.h"
#include "platform/Engine.h"
#include "platform/PrefsFile.h"
#include "platform/Random.h"

namespace rl::test {
namespace {

namespace fs = std::filesystem;
using Outcome = Prefs::LoadOutcome;

// Adds nothing to TempPrefs; googletest takes the suite name from the fixture class, so these
// tests run as PrefsStore.
class PrefsStore : public TempPrefs {};

TEST_F(PrefsStore, AFreshInstallStartsEmptyWithoutComplaint) {
    EXPECT_EQ(Prefs::lastLoad(), Outcome::Fresh);
    EXPECT_EQ(Prefs::size(), 0u);
    EXPECT_EQ(warnings_, "");
}

TEST_F(PrefsStore, EntriesSurviveARelaunchWhateverBytesTheyHold) {
    // Keys must stay distinct, since the size check compares entries with cases. Several strings
    // imitate the file's own syntax, length prefixes and an end line, which only a reader that
    // trusts the lengths gets through.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "value"},
        {"empty value", ""},
        {"", "empty key"},
        {"with\nnewline", "line one\nline two\n"},
        {"5:looks 3:like", "a record\nend 1 00000000\n"},
        {"_mervane_allkeys_persistent", "a%b%%"},
        {"unicode \xC3\xBC\xE2\x82\xAC", "\xF0\x9F\x9A\x97 car"},
    };
    for (const auto& [k, v] : cases) ASSERT_TRUE(Prefs::set(k, v));
    ASSERT_TRUE(Prefs::flush());
    ASSERT_EQ(relaunch(), Outcome::Loaded);
    ASSERT_EQ(Prefs::size(), cases.size());
    // The fallback text tells a lost key from one stored with an empty value.
    for (const auto& [k, v] : cases) EXPECT_EQ(Prefs::get(k, "<absent>"), v) << k;
}

TEST_F(PrefsStore, DeletionsReachTheFile) {
    Prefs::set("a", "1");
    Prefs::set("b", "2");
    // Both keys must be on disk before the deletion, or the relaunch would prove nothing about
    // removing an entry from an existing file.
    ASSERT_TRUE(Prefs::flush());
    Prefs::deleteKey("a");
    ASSERT_TRUE(Prefs::flush());
    relaunch();
    EXPECT_FALSE(Prefs::has("a"));
    EXPECT_EQ(Prefs::get("b"), "2");
    Prefs::deleteAll();
    ASSERT_TRUE(Prefs::flush());
    // An emptied store still has a file, so the outcome is Loaded with zero entries and not Fresh.
    EXPECT_EQ(relaunch(), Outcome::Loaded);
    EXPECT_EQ(Prefs::size(), 0u);
}

TEST_F(PrefsStore, EachFlushKeepsThePreviousFileAsTheLastGoodCopy) {
    Prefs::set("cash", "100");
    ASSERT_TRUE(Prefs::flush());
    Prefs::set("cash", "200");
    ASSERT_TRUE(Prefs::flush());
    // The first flush wrote 100; the second moved that file to the backup path and put 200 in its
    // place. Decoding the backup directly leaves the running store untouched.
    const PrefsFile::Decoded bak = PrefsFile::decode(readBytes(Prefs::backupPath(path_)));
    ASSERT_TRUE(bak.sound());
    ASSERT_EQ(bak.entries.size(), 1u);
    EXPECT_EQ(bak.entries[0].second, "100");
    EXPECT_FALSE(fs::exists(Prefs::tempPath(path_)));
}

TEST_F(PrefsStore, AFailedFlushKeepsTheOldFileReportsItAndStaysDirty) {
    Prefs::set("cash", "100");
    ASSERT_TRUE(Prefs::flush());
    const std::string before = readBytes(path_);
    fs::create_directory(Prefs::tempPath(path_));  // the new file cannot be created
    Prefs::set("cash", "200");
    EXPECT_FALSE(Prefs::flush());
    EXPECT_NE(warnings_.find("not saved"), std::string::npos) << warnings_;
    EXPECT_EQ(readBytes(path_), before);
    // Staying dirty is what lets the flush after the obstacle is removed write 200 without another
    // set().
    EXPECT_TRUE(Prefs::dirty());
    fs::remove(Prefs::tempPath(path_));
    EXPECT_TRUE(Prefs::flush());
    relaunch();
    EXPECT_EQ(Prefs::get("cash"), "200");
}

TEST_F(PrefsStore, AWriteThatRunsOutOfSpaceKeepsTheOldFile) {
    RL_SKIP_UNDER_NODE(rltest::kForks);
    Prefs::set("cash", "100");
    ASSERT_TRUE(Prefs::flush());
    const std::string before = readBytes(path_);
    // The size limit applies to a whole process, so the failing flush runs in a child. The child
    // inherits the loaded store and path_, and works on the same files as the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit makes the write fail part-way, as a full disk does.
        std::signal(SIGXFSZ, SIG_IGN);
        // The value of 4096 bytes set below cannot fit in 256. With SIGXFSZ ignored, the write
        // returns an error instead of the signal killing the child.
        const rlimit limit{256, 256};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child leaves through _exit, so it runs none of the parent's test teardown or exit
        // handlers. Status 0 means the flush failed, as it should.
        Prefs::set("big", std::string(4096, 'x'));
        ::_exit(Prefs::flush() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so this has to hold before the next
    // check.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the flush reported success";
    EXPECT_EQ(readBytes(path_), before);
    EXPECT_FALSE(fs::exists(Prefs::tempPath(path_)));
    EXPECT_EQ(relaunch(), Outcome::Loaded);
    EXPECT_EQ(Prefs::get("cash"), "100");
}

TEST_F(PrefsStore, ADamagedFileIsKeptAsideAndTheLastGoodCopyServes) {
    Prefs::set("cash", "100");
    ASSERT_TRUE(Prefs::flush());
    Prefs::set("cash", "200");
    ASSERT_TRUE(Prefs::flush());
    std::string bytes = readBytes(path_);
    // Flipping one bit in the middle keeps the length the same, so the damage shows only in the
    // content.
    bytes[bytes.size() / 2] ^= 0x01;
    writeBytes(path_, bytes);

    EXPECT_EQ(relaunch(), Outcome::FromBackup);
    EXPECT_EQ(Prefs::get("cash"), "100");
    // The file set aside must match byte for byte, including the flipped bit.
    EXPECT_EQ(readBytes(Prefs::damagedPath(path_)), bytes);
    EXPECT_NE(warnings_.find("damaged"), std::string::npos);
    // The next flush puts a sound file back in place.
    EXPECT_TRUE(Prefs::flush());
    // No set() came after the recovery, so the flush had to write out the entries taken from the
    // backup.
    EXPECT_EQ(relaunch(), Outcome::Loaded);
    EXPECT_EQ(Prefs::get("cash"), "100");
}

TEST_F(PrefsStore, AMissingFileWithALastGoodCopyUsesTheCopy) {
    Prefs::set("cash", "100");
    ASSERT_TRUE(Prefs::flush());
    Prefs::set("cash", "150");
    ASSERT_TRUE(Prefs::flush());
    fs::remove(path_);
    EXPECT_EQ(relaunch(), Outcome::FromBackup);
    // The copy is one flush behind: 150 went with the removed file and 100 remains.
    EXPECT_EQ(Prefs::get("cash"), "100");
}

// Appends the closing line to a body: the count, then the checksum as eight hex digits padded with
// zeros. The count is passed in and not worked out, so a test can pair a valid checksum with a
// wrong count, as in one record closed by "end 2".
std::string withChecksum(std::string body, std::size_t count) {
    const std::uint32_t crc = PrefsFile::crc32(body);
    return body + fmt::format("end {} {:08x}\n", count, crc);
}

TEST_F(PrefsStore, DamagedFilesLoadAsEmptyWithoutACrash) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    Random random(7);
    std::string noise(3000, '\0');
    for (char& c : noise) c = static_cast<char>(random.range(0, 256));
    const std::string header(PrefsFile::kHeader);
    // Cases built with withChecksum carry a checksum that matches their body, so the named defect
    // alone must cause the rejection. In "2:\xC3\x28" the length is right too, but 0x28 cannot
    // follow the lead byte 0xC3 in UTF-8.
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"random bytes", noise},
        {"random bytes after the header", header + noise},
        {"header only", header},
        {"invalid UTF-8 in a value", withChecksum(header + "1:k 2:\xC3\x28\n", 1)},
        {"invalid UTF-8 in a key", withChecksum(header + "1:\xFF 1:v\n", 1)},
        {"duplicated key", withChecksum(header + "1:k 1:a\n1:k 1:b\n", 2)},
        {"wrong count", withChecksum(header + "1:k 1:a\n", 2)},
        {"stray bytes after the end", withChecksum(header + "1:k 1:a\n", 1) + "x"},
        {"length past the end", header + "1:k 99999999:abc\n"},
        {"huge value length", header + "1:k 999999999999:abc\n"},
        {"value longer than allowed", withChecksum(header + "1:k 2000000:" + std::string(2000000, 'v') + "\n", 1)},
        {"oversized file", withChecksum(header + "1:k 1048576:" + std::string(1048576, 'v') + "\n", 1) +
                               std::string(PrefsFile::kMaxFileBytes, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path_, c.bytes);
        // Clears the file set aside by the previous case, so that its presence below comes from
        // this one.
        fs::remove(Prefs::damagedPath(path_));
        // No flush has run in this test, so there is no backup to fall back on and the outcome is
        // Empty.
        EXPECT_EQ(relaunch(), Outcome::Empty);
        EXPECT_EQ(Prefs::size(), 0u);
        EXPECT_TRUE(fs::exists(Prefs::damagedPath(path_)));
        // The bad file is moved and not copied, which leaves path_ free.
        EXPECT_FALSE(fs::exists(path_));
    }
}

TEST_F(PrefsStore, AFileCutShortAtAnyLengthNeverLoadsAsSound) {
    Prefs::set("_mervane_persistent_totalMoney", "1500");
    Prefs::set("_mervane_allkeys_persistent", "totalMoney%");
    Prefs::set("k", "");
    ASSERT_TRUE(Prefs::flush());
    ASSERT_TRUE(Prefs::flush());  // nothing changed: no rotation, no copy yet
    const std::string good = readBytes(path_);
    ASSERT_LT(good.size(), 200u);
    // Runs from an empty file up to one missing just its last byte. Length 0 counts as damaged,
    // not as a fresh install.
    for (std::size_t len = 0; len < good.size(); ++len) {
        SCOPED_TRACE(len);
        writeBytes(path_, good.substr(0, len));
        // The previous round left a good backup here, which would turn Empty into FromBackup.
        fs::remove(Prefs::backupPath(path_));
        EXPECT_EQ(relaunch(), Outcome::Empty);
        // With a last good copy beside it, the copy serves.
        writeBytes(path_, good.substr(0, len));
        // The cut file had to be written again first, because the relaunch above moved it aside.
        writeBytes(Prefs::backupPath(path_), good);
        EXPECT_EQ(relaunch(), Outcome::FromBackup);
        EXPECT_EQ(Prefs::get("_mervane_persistent_totalMoney"), "1500");
    }
}

TEST_F(PrefsStore, AnyChangedByteIsCaught) {
    Prefs::set("cash", "1500");
    Prefs::set("car0", "True");
    ASSERT_TRUE(Prefs::flush());
    const std::string good = readBytes(path_);
    for (std::size_t i = 0; i < good.size(); ++i) {
        // The masks change a byte in different ways: 0x01 turns '0' into '1', 0x20 turns 'a' into
        // 'A', and 0x80 takes an ASCII byte out of ASCII. A hex digit of the checksum that merely
        // changes case must be refused too.
        for (const unsigned char mask : {0x01, 0x20, 0x80}) {
            std::string bad = good;
            bad[i] = static_cast<char>(bad[i] ^ mask);
            EXPECT_FALSE(PrefsFile::decode(bad).sound()) << "byte " << i << " mask " << int(mask);
        }
    }
}

TEST_F(PrefsStore, RefusesWhatItCouldNotWriteBack) {
    EXPECT_FALSE(Prefs::set("k", "\xC0\xAF"));      // overlong encoding of '/'
    EXPECT_FALSE(Prefs::set("\xED\xA0\x80", "v"));  // a surrogate
    // One byte over the limit, the smallest size that must be refused.
    EXPECT_FALSE(Prefs::set("k", std::string(PrefsFile::kMaxValueBytes + 1, 'v')));
    EXPECT_FALSE(Prefs::set(std::string(PrefsFile::kMaxKeyBytes + 1, 'k'), "v"));
    // A refused set() leaves neither an entry nor a pending change behind.
    EXPECT_EQ(Prefs::size(), 0u);
    EXPECT_FALSE(Prefs::dirty());
}

TEST_F(PrefsStore, ARequestedFlushRunsOnceAtTheEndOfTheFrame) {
    Engine engine;
    Prefs::set("a", "1");
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(fs::exists(path_)) << "a change alone does not flush";
    Prefs::requestFlush();
    Prefs::requestFlush();
    EXPECT_FALSE(fs::exists(path_)) << "a request waits for the end of the frame";
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(Prefs::flushRequested());
    // The frame only hands the data to the writer thread, so the file may not exist until this
    // call has waited for it.
    ASSERT_TRUE(Prefs::flush()) << "quitting waits for the writer";
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_EQ(Prefs::filesWritten(), 1u) << "the frame's saves were written once, by the writer";
    EXPECT_FALSE(Prefs::dirty());
}

TEST_F(PrefsStore, GoingToTheBackgroundFlushes) {
    Engine engine;
    Prefs::set("a", "1");
    // false means returning to the foreground, which writes nothing.
    engine.sendApplicationPause(false);
    EXPECT_FALSE(fs::exists(path_));
    engine.sendApplicationPause(true);
    relaunch();
    EXPECT_EQ(Prefs::get("a"), "1");
}

TEST_F(PrefsStore, AMemoryOnlyStoreWritesNothing) {
    // Reaches a store without a path in two ways: by a reset, then by opening an empty path.
    for (const bool viaEmptyPath : {false, true}) {
        if (viaEmptyPath)
            EXPECT_EQ(Prefs::open(""), Outcome::Memory);
        else
            Persistence::reset();
        Prefs::set("a", "1");
        EXPECT_TRUE(Prefs::flush()) << "nothing to write is not a failure";
        EXPECT_TRUE(Prefs::path().empty());
        EXPECT_FALSE(fs::exists(path_));
    }
}

TEST_F(PrefsStore, TheFolderIsCreatedOnTheFirstFlush) {
    // None of these folders exists yet; the last part, prefs, is the file itself.
    const std::string nested = dir_ + "/a/b/Rushlane/prefs";
    Prefs::open(nested);
    Prefs::set("a", "1");
    ASSERT_TRUE(Prefs::flush());
    // Opening the same path again stands in for a relaunch, and Loaded shows that the entry came
    // from the file.
    EXPECT_EQ(Prefs::open(nested), Outcome::Loaded);
    EXPECT_EQ(Prefs::get("a"), "1");
}

TEST(PrefsDefaultPath, FollowsTheUsersDataFolder) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because the setenv calls below may invalidate the pointers from getenv.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("XDG_DATA_HOME", "/data/me", 1);
    EXPECT_EQ(Prefs::defaultPath(), "/data/me/Rushlane/prefs");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/me", 1);
    // A relative XDG_DATA_HOME is passed over and the path is built from HOME, just as when the
    // variable is unset.
    EXPECT_EQ(Prefs::defaultPath(), "/home/me/.local/share/Rushlane/prefs");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Prefs::defaultPath(), "/home/me/.local/share/Rushlane/prefs");
    // The environment belongs to the whole process, so later tests would see the changed value. If
    // the variable was absent at the start, the unsetenv above has already restored that.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace rl::test
