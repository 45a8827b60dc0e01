#pragma once
// The engine's log: free text, plain or warning, and the services' chatter as detail lines.
// Tests may capture it.
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace rl::log {

/// Detail lines say what the services did in the background (an ad loaded, a sign-in): the
/// default sink leaves them out unless the environment's RUSHLANE_LOG is "detail".
enum class Level { Plain, Warning, Detail };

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
void detail(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Detail, fmt::format(f, std::forward<Args>(args)...));
}

template <typename... Args>
void warn(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace rl::log
