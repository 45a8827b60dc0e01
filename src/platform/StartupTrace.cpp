/*
 * Times start-up steps against a steady-clock reading taken during static initialisation and
 * prints them to stderr. The environment is read once, on the first query, and may supply a lead
 * that moves the trace's zero back to the launch. The first-frame mark takes the same path behind
 * a one-shot flag.
 */
#include "platform/StartupTrace.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Log.h"

namespace rl::startup {

namespace {

/// Taken while the program's statics are set up, before main.
const std::chrono::steady_clock::time_point kStaticsTime = std::chrono::steady_clock::now();
// Read beside the steady clock because a launch time counted from the epoch can only be compared
// with wall time.
const std::chrono::system_clock::time_point kStaticsWallTime = std::chrono::system_clock::now();

struct TraceSetup {
    bool on = false;
    /// Seconds from the trace's zero to kStaticsTime.
    double lead = 0.0;
};

TraceSetup readTraceSetup() {
    TraceSetup t;
    const char* v = std::getenv(kTraceSetting);
    if (!v || !*v) return t;
    t.on = true;
    const std::string text = v;
    double launched = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), launched);
    // A launch time is taken only when it is a plausible moment before the statics.
    const double statics = std::chrono::duration<double>(kStaticsWallTime.time_since_epoch()).count();
    // With statics at 1700000000.5 and a launch at 1700000000.2, the lead is 0.3 s; "1" fails the
    // 1e9 test and leaves it 0.
    if (ec == std::errc() && end == text.data() + text.size() && launched > 1e9 && launched <= statics &&
        statics - launched < 60.0)
        t.lead = statics - launched;
    return t;
}

const TraceSetup& traceSetup() {
    static const TraceSetup setup = readTraceSetup();
    return setup;
}

std::atomic<bool> firstFrameMarked{false};

}  // namespace

double secondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStaticsTime).count();
}

bool tracing() { return traceSetup().on; }

void mark(std::string_view step) {
    const TraceSetup& t = traceSetup();
    if (!t.on) return;
    const double ms = (t.lead + secondsSinceStart()) * 1000.0;
    log::flush();
    std::fprintf(stderr, "rushlane: start-up %8.1f ms  %.*s\n", ms, static_cast<int>(step.size()), step.data());
}

bool markFirstFrame() {
    // The atomic exchange lets just one of several concurrent callers through, whether or not
    // tracing is on.
    if (firstFrameMarked.exchange(true)) return false;
    mark(kFirstFrameStep);
    return true;
}

}  // namespace rl::startup
