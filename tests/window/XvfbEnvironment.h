#pragma once
#include <string>

namespace rltest {

/// Whether a display is available to this test process (its own or a private Xvfb).
bool haveDisplay();
/// Why not, when there is none.
const std::string& noDisplayReason();

}  // namespace rltest

/// Skips the current test, with the reason, when no display can be had.
#define RL_REQUIRE_DISPLAY()                                                       \
    do {                                                                           \
        if (!::rltest::haveDisplay()) GTEST_SKIP() << ::rltest::noDisplayReason(); \
    } while (0)
