#pragma once
// Linked shader programs kept on disk as the driver's own binaries, so that a second start links
// each program from its binary instead of compiling its sources. A cache file is outside input:
// one that is missing, short, damaged, made for other sources or another driver, or that the
// driver rejects is ignored, the program is built from its sources and the file is written anew.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rl::gl {

/// The cache file layout's version; raise it when the header changes.
inline constexpr std::uint32_t kProgramBinaryLayout = 1;

/// What a cache file holds: the driver's binary format and bytes.
struct ProgramBinary {
    std::uint32_t format = 0;  // a GLenum
    std::vector<std::uint8_t> bytes;
};

/// The cache key of a program: a hash of its two sources and of the driver that links them
/// (vendor, renderer and version strings), so that a changed shader or driver misses.
std::uint64_t programBinaryKey(std::string_view vertexSource, std::string_view fragmentSource, std::string_view driver);

/// Reads a cache file; false when it is missing, damaged or made for another key.
bool readProgramBinary(const std::filesystem::path& file, std::uint64_t key, ProgramBinary& out);
/// Writes a cache file whole (beside it first, then renamed over it). False on failure.
bool writeProgramBinary(const std::filesystem::path& file, std::uint64_t key, const ProgramBinary& binary);

/// The folder the window's programs are cached in: "$XDG_CACHE_HOME/Rushlane/programs", else
/// "$HOME/.cache/Rushlane/programs"; empty when neither is set.
std::filesystem::path programCacheFolder();

}  // namespace rl::gl
