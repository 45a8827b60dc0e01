#pragma once
#include <string>

namespace rltest {

/// Whether a display is available to this test process (its own or a private Xvfb).
bool haveDisplay();
/// Why not, when there is none.
const std::string& noDisplayReason();
/// Whether a missing display fails the window tests instead of skipping them (under CI).
bool displayRequired();
/// How the program starts the line that says the window tests were skipped (CTest reports the
/// program as skipped on it).
inline constexpr const char* kNoDisplayNotice = "the window tests that need a display skipped: ";

}  // namespace rltest

/// Skips the current test, with the reason, when no display can be had.
#define RL_REQUIRE_DISPLAY()                                                       \
    do {                                                                           \
        if (!::rltest::haveDisplay()) GTEST_SKIP() << ::rltest::noDisplayReason(); \
    } while (0)
