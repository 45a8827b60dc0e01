#pragma once
#include <string>
#include <string_view>

namespace rl {

/// Scrambles texts with the primary or the control key of the current ScrambleSettings.
class StringEncryptor {
public:
    /// Primary copy.
    static std::string EncryptStr(std::string_view s);
    static std::string DecryptStr(std::string_view s);
    /// Control copy.
    static std::string EncryptStrControl(std::string_view s);
    static std::string DecryptStrControl(std::string_view s);
};

}  // namespace rl
