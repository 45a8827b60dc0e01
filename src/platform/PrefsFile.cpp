/*
 * Turns the store's entries into the bytes of a save file and back, and detects damage on the way
 * in. A file is a header, one length-prefixed line per entry and an end line with the entry count
 * and a CRC-32 of everything before it. encode() and decode() must change together, since each
 * spells out this layout. decode() collects problems instead of stopping at the first where it
 * can, and keeps the entries read so far.
 */
#include "platform/PrefsFile.h"

#include <array>
#include <set>

#include <fmt/format.h>

namespace rl {

namespace {

// encode() writes this tag as part of a format string of its own, so the two must stay the same.
constexpr std::string_view kEndTag = "end ";
/// A length field has at most this many decimal digits (enough for kMaxValueBytes).
constexpr std::size_t kMaxLengthDigits = 8;

// Entry i is the CRC remainder of the single byte i, worked out bit by bit from the low end. For i
// = 128, seven shifts leave 1 and the eighth step gives 0xEDB88320.
std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

/// Reads a decimal length ended by `stop` at `pos`; advances past the stop character.
bool readLength(std::string_view bytes, std::size_t& pos, char stop, std::size_t& out) {
    std::size_t digits = 0;
    std::size_t value = 0;
    while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9') {
        if (++digits > kMaxLengthDigits) return false;
        value = value * 10 + static_cast<std::size_t>(bytes[pos] - '0');
        ++pos;
    }
    if (digits == 0 || pos >= bytes.size() || bytes[pos] != stop) return false;
    ++pos;
    out = value;
    return true;
}

}  // namespace

std::uint32_t PrefsFile::crc32(std::string_view bytes) {
    // Built on the first call; the language makes that initialisation thread-safe, which matters
    // because both the main thread and the writer thread get here.
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool PrefsFile::validUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. The
        // bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is rejected before its missing bytes are
        // indexed.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Rejects overlong forms, such as E0 80 80 for zero, and values above the Unicode range;
        // the next line rejects surrogates.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

// The key "coins" with the value "120" becomes "5:coins 3:120" and a newline. Lengths count bytes,
// so keys and values may themselves hold colons, spaces or newlines. Nothing is validated here,
// and the map's order makes equal stores give equal bytes.
std::string PrefsFile::encode(const std::map<std::string, std::string, std::less<>>& entries) {
    std::size_t size = kHeader.size() + 32;
    for (const auto& [k, v] : entries) size += k.size() + v.size() + 24;
    std::string out;
    out.reserve(size);
    out += kHeader;
    for (const auto& [k, v] : entries) {
        out += fmt::format("{}:", k.size());
        out += k;
        out += fmt::format(" {}:", v.size());
        out += v;
        out += '\n';
    }
    // Taken before the end line is appended, to match decode(), which sums the bytes up to the
    // start of that line.
    const std::uint32_t crc = crc32(out);
    out += fmt::format("end {} {:08x}\n", entries.size(), crc);
    return out;
}

PrefsFile::Decoded PrefsFile::decode(std::string_view bytes) {
    Decoded d;
    if (bytes.empty()) {
        d.problems.push_back("the file is empty");
        return d;
    }
    if (bytes.size() > kMaxFileBytes) {
        d.problems.push_back(
            fmt::format("the file is {} bytes, more than the {} a save may have", bytes.size(), kMaxFileBytes));
        return d;
    }
    if (bytes.substr(0, kHeader.size()) != kHeader) {
        d.problems.push_back("the file does not start with the preferences header");
        return d;
    }
    std::size_t pos = kHeader.size();
    // These views point into `bytes`, which stays put for the whole call.
    std::set<std::string_view> seen;
    bool ended = false;
    while (pos < bytes.size()) {
        const std::size_t lineStart = pos;
        // An entry starts with a digit, so it cannot be mistaken for the end line.
        if (bytes.substr(pos, kEndTag.size()) == kEndTag) {
            // The end line: count and checksum over everything before it.
            pos += kEndTag.size();
            std::size_t count = 0;
            if (!readLength(bytes, pos, ' ', count)) {
                d.problems.push_back(fmt::format("the end line at byte {} is malformed", lineStart));
                return d;
            }
            const std::string_view hex = bytes.substr(pos);
            std::uint32_t crc = 0;
            bool hexOk = hex.size() >= 9 && hex[8] == '\n';
            // Each digit shifts the sum by four bits: "0000002a" ends as 2 * 16 + 10 = 42.
            for (std::size_t i = 0; hexOk && i < 8; ++i) {
                const char h = hex[i];
                const bool digit = h >= '0' && h <= '9';
                hexOk = digit || (h >= 'a' && h <= 'f');  // exactly as written: lowercase only
                if (hexOk) crc = (crc << 4) | static_cast<std::uint32_t>(digit ? h - '0' : h - 'a' + 10);
            }
            if (!hexOk) {
                d.problems.push_back(fmt::format("the end line at byte {} is malformed", lineStart));
                return d;
            }
            if (hex.size() > 9) d.problems.push_back("there are stray bytes after the end line");
            if (count != d.entries.size())
                d.problems.push_back(
                    fmt::format("the end line counts {} entries but {} were read", count, d.entries.size()));
            if (crc != crc32(bytes.substr(0, lineStart)))
                d.problems.push_back("the checksum does not match the contents (the file was altered or garbled)");
            ended = true;
            break;
        }
        std::size_t keyLen = 0;
        std::size_t valueLen = 0;
        // After a successful readLength() `pos` is at most the size, so the subtraction cannot
        // wrap around.
        if (!readLength(bytes, pos, ':', keyLen) || keyLen > kMaxKeyBytes || bytes.size() - pos < keyLen) {
            d.problems.push_back(fmt::format("entry {} at byte {} is unreadable", d.entries.size() + 1, lineStart));
            return d;
        }
        const std::string_view key = bytes.substr(pos, keyLen);
        pos += keyLen;
        if (pos >= bytes.size() || bytes[pos] != ' ') {
            d.problems.push_back(fmt::format("entry {} at byte {} is unreadable", d.entries.size() + 1, lineStart));
            return d;
        }
        ++pos;
        // The extra byte is the closing newline; the length test must come before the index that
        // reads it.
        if (!readLength(bytes, pos, ':', valueLen) || valueLen > kMaxValueBytes || bytes.size() - pos < valueLen + 1 ||
            bytes[pos + valueLen] != '\n') {
            d.problems.push_back(fmt::format("the value of entry {} (key \"{}\") at byte {} is unreadable",
                                             d.entries.size() + 1, validUtf8(key) ? key : "?", lineStart));
            return d;
        }
        const std::string_view value = bytes.substr(pos, valueLen);
        pos += valueLen + 1;
        // From here the entry's bounds are known, so bad UTF-8 or a repeated key is noted and
        // reading goes on, with the entry kept.
        if (!validUtf8(key))
            d.problems.push_back(fmt::format("the key of entry {} is not valid UTF-8", d.entries.size() + 1));
        if (!validUtf8(value))
            d.problems.push_back(fmt::format("the value of entry {} is not valid UTF-8", d.entries.size() + 1));
        if (!seen.insert(key).second)
            d.problems.push_back(fmt::format("the key \"{}\" appears more than once", validUtf8(key) ? key : "?"));
        d.entries.emplace_back(std::string(key), std::string(value));
    }
    // A file cut exactly between two entries has no malformed line, so only the absent end line
    // gives it away.
    if (!ended) d.problems.push_back("the file ends before its end line (it was cut short)");
    return d;
}

}  // namespace rl
