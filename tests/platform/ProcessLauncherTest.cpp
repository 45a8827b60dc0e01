// Helper programs started by the game get the player's environment, without the settings the
// game made for itself alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UnderNode.h"
#include "platform/ProcessLauncher.h"
#include "platform/sdl/SdlWindow.h"

namespace rl {
namespace {

/// Exit code of `sh -c script` started through process::start; -1 when it did not start or end.
int runShell(const std::string& script) {
    const process::Started s = process::start("sh", {"-c", script});
    if (s.pid == 0) return -1;
    int status = 0;
    if (::waitpid(s.pid, &status, 0) != s.pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(ProcessLauncher, ASettingForThisProcessAloneIsNotPassedOnButThePlayersOwnAre) {
    RL_SKIP_UNDER_NODE(rltest::kStartsAProgram);
    ::setenv("RUSHLANE_TEST_PLAYERS_SETTING", "kept", 1);
    process::setForThisProcess("RUSHLANE_TEST_OWN_SETTING", "here");
    // One the player set already stays as the player set it, and is passed on.
    process::setForThisProcess("RUSHLANE_TEST_PLAYERS_SETTING", "replaced");
    ASSERT_STREQ(std::getenv("RUSHLANE_TEST_OWN_SETTING"), "here");
    EXPECT_STREQ(std::getenv("RUSHLANE_TEST_PLAYERS_SETTING"), "kept");
    EXPECT_EQ(runShell("[ -z \"${RUSHLANE_TEST_OWN_SETTING+set}\" ]"), 0)
        << "the game's own setting reached the program";
    EXPECT_EQ(runShell("[ \"$RUSHLANE_TEST_PLAYERS_SETTING\" = kept ]"), 0);
    ::unsetenv("RUSHLANE_TEST_PLAYERS_SETTING");
}

// Without a session bus D-Bus would fork the game at its video start to start a bus of its own.
TEST(ProcessLauncher, WithoutASessionBusTheGameUsesOneThatCannotBeReachedAndPassesItOnToNoProgram) {
    RL_SKIP_UNDER_NODE(rltest::kStartsAProgram);
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = oldRuntime ? oldRuntime : "";
    char dir[] = "/tmp/rushlane-runtime-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    ::setenv("XDG_RUNTIME_DIR", dir, 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    SdlWindow::prepareProcess();
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address, SdlWindow::kNoSessionBus);
    EXPECT_EQ(runShell("test -z \"$DBUS_SESSION_BUS_ADDRESS\""), 0);
    // A user bus in the runtime folder is one D-Bus finds by itself: the game leaves it be.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::ofstream(std::string(dir) + "/bus").put('\n');
    SdlWindow::prepareProcess();
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    std::filesystem::remove_all(dir);
    if (oldRuntime)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace rl
