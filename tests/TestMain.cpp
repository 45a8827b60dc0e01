// The main of every test program: each test starts from the application's start-up state.
#include <gtest/gtest.h>

#include "state/ApplicationState.h"

namespace {

class FreshApplicationState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { rl::resetApplicationState(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshApplicationState);
    return RUN_ALL_TESTS();
}
