#pragma once
// How saved numbers and flags are written as text and read back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rl {

/// Text forms of saved values. Ints in decimal; bools as "True" / "False"; floats in one fixed,
/// locale-independent form (the shortest text that reads back to the same float, with "." as the
/// decimal point), so that a change of the device's language never changes what a save means.
class ValueText {
public:
    static std::string fromInt(int value);
    static std::string fromInt64(std::int64_t value);
    static std::string fromFloat(float value);
    static std::string fromBool(bool value);

    /// Decimal int (optional sign, surrounding blanks allowed); nullopt when unparsable or out of range.
    static std::optional<int> toInt(std::string_view text);
    static std::optional<std::int64_t> toInt64(std::string_view text);
    /// Reads the fixed form; also a single comma as the decimal point ("0,75", as older versions
    /// wrote floats in a comma locale), whatever the locale of this process.
    static std::optional<float> toFloat(std::string_view text);
    /// "True" or "False" in any letter case, surrounding blanks allowed.
    static std::optional<bool> toBool(std::string_view text);
};

}  // namespace rl
