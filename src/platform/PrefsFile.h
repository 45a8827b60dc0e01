#pragma once
// The on-disk form of the preferences store: one text file of length-prefixed entries closed by
// an end line with the entry count and a CRC-32 of everything before it, so that a truncated,
// garbled or half-written file is always told apart from a good one.
//
//   rushlane-prefs 1
//   <key length>:<key> <value length>:<value>
//   ...
//   end <entry count> <crc32 as 8 lowercase hex digits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rl {

/// Encodes and decodes the preferences file. Stateless; every call is independent.
class PrefsFile {
public:
    /// First line of every file, with its newline.
    static constexpr std::string_view kHeader = "rushlane-prefs 1\n";
    /// Largest file the loader reads, in bytes; anything larger is treated as damaged.
    static constexpr std::size_t kMaxFileBytes = 8u * 1024u * 1024u;
    /// Longest key, in bytes.
    static constexpr std::size_t kMaxKeyBytes = 4096;
    /// Longest value, in bytes.
    static constexpr std::size_t kMaxValueBytes = 1024u * 1024u;

    /// What a decode found: the entries it could read (in file order), and whether the whole
    /// file was sound. A file with any problem is not to be trusted as a whole.
    struct Decoded {
        /// Entries read before the first structural fault, in file order (duplicates kept).
        std::vector<std::pair<std::string, std::string>> entries;
        /// Every problem found, as a sentence for the log; empty for a sound file.
        std::vector<std::string> problems;
        /// True when the file is complete, its checksum matches and no entry is faulty.
        bool sound() const { return problems.empty(); }
    };

    /// Decodes file bytes. Never throws, never reads past `bytes`.
    static Decoded decode(std::string_view bytes);
    /// Encodes entries into file bytes (keys in map order).
    static std::string encode(const std::map<std::string, std::string, std::less<>>& entries);
    /// CRC-32 (the common reflected 0xEDB88320 polynomial) of `bytes`.
    static std::uint32_t crc32(std::string_view bytes);
    /// Whether `text` is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
    static bool validUtf8(std::string_view text);
};

}  // namespace rl
