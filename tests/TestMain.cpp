// The main of every test program: each test starts from the application's start-up state, and
// the program's temporary files (::testing::TempDir()) go to a folder of its own, so that test
// programs running side by side (shards, other checkouts) never share a file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "state/ApplicationState.h"

namespace {

class FreshApplicationState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { rl::resetApplicationState(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string folder = ::testing::TempDir() + "rushlane-tests-XXXXXX";
    const bool ownFolder = ::mkdtemp(folder.data()) != nullptr;
    if (ownFolder) ::setenv("TEST_TMPDIR", folder.c_str(), 1);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshApplicationState);
    const int result = RUN_ALL_TESTS();
    if (ownFolder) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return result;
}
