#pragma once
// The engine's log: free text, plain or warning. Tests may capture it.
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace rl::log {

enum class Level { Plain, Warning };

/// Receives every line; the default sink writes to stderr (see write()).
using Sink = std::function<void(Level, std::string_view)>;

/// Replaces the sink; pass nullptr to restore the default. Returns the previous sink.
Sink setSink(Sink sink);

/// Hands a line to the sink. The default sink queues it for a writer thread that puts it on
/// stderr (lines keep their order): at the next handOver(), within half a second without one,
/// and at exit. A warning is written, with every line queued before it, before the call returns.
void write(Level level, std::string_view text);

/// Wakes the writer when lines are queued. The frame loops call it between frames, so that a
/// frame that logs never pays for waking a thread. Costs nothing when no line is queued.
void handOver();

/// Returns once every line the default sink was given has been written to stderr. Code that
/// writes to stderr itself calls it first, so that its text comes after the log's lines.
void flush();

template <typename... Args>
void info(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Plain, fmt::format(f, std::forward<Args>(args)...));
}

template <typename... Args>
void warn(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace rl::log
