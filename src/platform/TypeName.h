#pragma once
// The readable name of a type, for log lines ("rl::SoundManager"), without RTTI.
#include <string_view>

namespace rl {

/// The qualified name of T as the compiler spells it. Valid for the whole run.
template <class T>
constexpr std::string_view typeName() {
    // GCC: "... [with T = rl::SoundManager; std::string_view = ...]"; Clang: "... [T = rl::SoundManager]".
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "T = ";
    constexpr std::size_t from = f.find(key) + key.size();
    constexpr std::size_t to = f.find_first_of(";]", from);
    return f.substr(from, to - from);
}

}  // namespace rl
