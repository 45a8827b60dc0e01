#pragma once
// A trace of the start-up: where the time goes from the process start to the first frame on
// screen. Off unless the environment setting kTraceSetting is given; then each step is written to
// stderr as it ends, with the milliseconds since the process started.
#include <string_view>

namespace rl::startup {

/// Environment setting that turns the trace on. Any value does; a number of seconds since the
/// epoch (as a launcher takes it just before starting the game, e.g. bash's $EPOCHREALTIME)
/// makes that moment the trace's zero, so that the time the system takes to load the program
/// counts too.
inline constexpr const char* kTraceSetting = "RUSHLANE_STARTUP_TRACE";
/// The trace line of the first frame on screen starts with this (scripts look for it).
inline constexpr std::string_view kFirstFrameStep = "first frame shown";

/// Seconds since the process started, as near as the program can tell (its statics are set up
/// before main).
double secondsSinceStart();
/// Whether the trace is on.
bool tracing();
/// Writes one step of the start-up to the trace (nothing when it is off).
void mark(std::string_view step);
/// Marks the first frame on screen once; later calls do nothing. Returns whether this call was
/// the first.
bool markFirstFrame();

}  // namespace rl::startup
