#include "persistence/ValueText.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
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
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || p != text.data() + text.size()) return std::nullopt;
    return value;
}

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
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc{} ? p : buf);
}

std::string ValueText::fromBool(bool value) { return value ? "True" : "False"; }

std::optional<int> ValueText::toInt(std::string_view text) { return parseInteger<int>(text); }

std::optional<std::int64_t> ValueText::toInt64(std::string_view text) { return parseInteger<std::int64_t>(text); }

std::optional<float> ValueText::toFloat(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    std::string_view fixed = text;
    if (fixed.front() == '+') fixed.remove_prefix(1);
    float value = 0.0f;
    const auto [p, ec] = std::from_chars(fixed.data(), fixed.data() + fixed.size(), value);
    if (ec == std::errc{} && p == fixed.data() + fixed.size()) return value;
    // Older saves: the text of the device's locale, read with the same locale's parser.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float legacy = std::strtof(copy.c_str(), &end);
    if (end == copy.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
    return legacy;
}

std::optional<bool> ValueText::toBool(std::string_view text) {
    text = trim(text);
    if (equalsNoCase(text, "true")) return true;
    if (equalsNoCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace rl
