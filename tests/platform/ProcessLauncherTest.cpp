// Helper programs started by the game get the player's environment, without the settings the
// game made for itself alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UnderNode.h"
#include "platform/ProcessLauncher.h"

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

}  // namespace
}  // namespace rl
