/*
 * Converts values to text and back in a form that does not depend on the locale. Writers produce
 * one fixed spelling; readers are more lenient about outer blanks, a leading plus and letter case,
 * but refuse text they cannot use whole. An empty optional reports that refusal, leaving the
 * default to the caller.
 */
#include "persistence/ValueText.h"

#include <charconv>
#include <string>

#include <fmt/format.h>

namespace rl {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

template <typename T>
std::optional<T> parseInteger(std::string_view text) {
    text = trim(text);
    // std::from_chars accepts a minus sign but neither a plus nor leading blanks, so both are
    // removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the end of the text refuses "12x", where parsing stops at the x. A number too
    // large for T, such as 2147483648 for a 32-bit int, sets `ec` and is refused instead of
    // wrapping.
    if (ec != std::errc{} || p != text.data() + text.size()) return std::nullopt;
    return value;
}

// Folds only A-Z, so the result is the same in every locale.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string ValueText::fromInt(int value) { return fmt::format("{}", value); }

std::string ValueText::fromInt64(std::int64_t value) { return fmt::format("{}", value); }

std::string ValueText::fromFloat(float value) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float:
    // 0.3f becomes "0.3". On an error the result would be empty, which toFloat refuses.
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc{} ? p : buf);
}

std::string ValueText::fromBool(bool value) { return value ? "True" : "False"; }

std::optional<int> ValueText::toInt(std::string_view text) { return parseInteger<int>(text); }

std::optional<std::int64_t> ValueText::toInt64(std::string_view text) { return parseInteger<std::int64_t>(text); }

std::optional<float> ValueText::toFloat(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float value = 0.0f;
    // A failed try may still change `value`: "0,75" stops at the comma after reading 0. It is
    // therefore returned only after a successful try.
    auto whole = [&value](std::string_view t) {
        const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        return ec == std::errc{} && p == t.data() + t.size();
    };
    if (whole(text)) return value;
    // Older saves wrote the device's locale: a single comma is their decimal point ("0,75"),
    // whatever the locale this process runs in.
    const std::size_t comma = text.find(',');
    // A second separator on either side of the comma makes its meaning unclear, so "1.234,5" and
    // "1,234.5" are both refused.
    if (comma == std::string_view::npos || text.find_first_of(",.", comma + 1) != std::string_view::npos ||
        text.substr(0, comma).find('.') != std::string_view::npos)
        return std::nullopt;
    // `text` is only a view of the caller's characters, so the comma is replaced in a copy: "0,75"
    // becomes "0.75" and parses.
    std::string dotted(text);
    dotted[comma] = '.';
    if (whole(dotted)) return value;
    return std::nullopt;
}

// Only the two words count, in any letter case; "1" or an empty text gives no value.
std::optional<bool> ValueText::toBool(std::string_view text) {
    text = trim(text);
    if (equalsNoCase(text, "true")) return true;
    if (equalsNoCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace rl
