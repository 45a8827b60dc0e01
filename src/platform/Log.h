#pragma once
// The engine's log: free text, plain or warning. Tests may capture it.
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace rl::log {

enum class Level { Plain, Warning };

/// Receives every line; the default sink writes to stderr.
using Sink = std::function<void(Level, std::string_view)>;

/// Replaces the sink; pass nullptr to restore the default. Returns the previous sink.
Sink setSink(Sink sink);

void write(Level level, std::string_view text);

template <typename... Args>
void info(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Plain, fmt::format(f, std::forward<Args>(args)...));
}

template <typename... Args>
void warn(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace rl::log
