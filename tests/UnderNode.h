#pragma once
// The browser build's unit tests run under node (scripts/web_test.sh): one process without threads,
// which cannot fork or start other programs, whose time zone is node's own. A test that needs one
// of these skips there, saying which.
#include <gtest/gtest.h>

namespace rltest {

inline constexpr const char* kRunsTheGame = "runs the game as a program of its own (node starts no other program)";
inline constexpr const char* kStartsAProgram =
    "starts another program (node starts none; the browser opens links in a tab)";
inline constexpr const char* kForks = "forks the test process (node cannot fork)";
inline constexpr const char* kNeedsThreads = "needs threads (the browser build has none)";
inline constexpr const char* kSetsTheTimeZone = "sets the time zone through TZ (under node it stays node's own)";
inline constexpr const char* kMakesDeviceFiles =
    "makes device nodes and files of other users (node's file calls pass "
    "neither through)";

}  // namespace rltest

/// Skips the current test under node, giving `why` (one of the reasons above).
#ifdef __EMSCRIPTEN__
#define RL_SKIP_UNDER_NODE(why) GTEST_SKIP() << "not under node: " << (why)
#else
#define RL_SKIP_UNDER_NODE(why) static_cast<void>(why)
#endif
