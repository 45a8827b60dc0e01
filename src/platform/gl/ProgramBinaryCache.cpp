/*
 * Saves a linked program's binary under a key and gives it back only when the file proves whole
 * and meant for that key. A file is one fixed header followed by the driver's bytes.
 * programBinaryKey makes the key, writeProgramBinary stores it with the size and a checksum, and
 * readProgramBinary checks all three before it returns true.
 */
#include "platform/gl/ProgramBinaryCache.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace rl::gl {

namespace {

constexpr char kProgramMagic[8] = {'R', 'L', 'P', 'R', 'O', 'G', 'B', 'N'};
/// Driver binaries bigger than this are not cached (nor believed when a file says so).
constexpr std::uint64_t kMaxProgramBinary = 64u << 20;

// Written and read as raw memory, so the order and types of the fields are the file format. The
// fields fill 40 bytes with no padding between them on the usual ABIs.
struct ProgramFileHeader {
    char magic[8];
    std::uint32_t layout;
    std::uint32_t format;
    std::uint64_t key;
    std::uint64_t size;
    std::uint64_t checksum;
};

// Passing an earlier result as `h` continues that hash, which is how programBinaryKey chains its
// parts.
std::uint64_t fnv1aBytes(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Tells apart the temporary files of one process; the process id tells apart those of several.
std::atomic<unsigned> programTmpCounter{0};

}  // namespace

std::uint64_t programBinaryKey(std::string_view vertexSource, std::string_view fragmentSource,
                               std::string_view driver) {
    // Starting from the layout version gives every program a new key when the version is raised.
    std::uint64_t h = fnv1aBytes(&kProgramBinaryLayout, sizeof kProgramBinaryLayout);
    for (std::string_view part : {vertexSource, fragmentSource, driver}) {
        const std::uint64_t n = part.size();
        h = fnv1aBytes(&n, sizeof n, h);  // lengths too, so that no two splits hash alike
        h = fnv1aBytes(part.data(), part.size(), h);
    }
    return h;
}

bool readProgramBinary(const std::filesystem::path& file, std::uint64_t key, ProgramBinary& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    ProgramFileHeader h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
    if (std::memcmp(h.magic, kProgramMagic, sizeof kProgramMagic) != 0 || h.layout != kProgramBinaryLayout ||
        h.key != key || h.size == 0 || h.size > kMaxProgramBinary)
        return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The length must match exactly, so a cut-off file is turned away before memory is set aside
    // for its bytes.
    if (ec || size != sizeof h + h.size) return false;
    // From here on `out` is changed even if the read or the checksum then fails; use it only when
    // the result is true.
    out.format = h.format;
    out.bytes.resize(h.size);
    if (!in.read(reinterpret_cast<char*>(out.bytes.data()), static_cast<std::streamsize>(h.size))) return false;
    return fnv1aBytes(out.bytes.data(), out.bytes.size()) == h.checksum;
}

bool writeProgramBinary(const std::filesystem::path& file, std::uint64_t key, const ProgramBinary& binary) {
    if (binary.bytes.empty() || binary.bytes.size() > kMaxProgramBinary) return false;
    ProgramFileHeader h{};
    std::memcpy(h.magic, kProgramMagic, sizeof kProgramMagic);
    h.layout = kProgramBinaryLayout;
    h.format = binary.format;
    h.key = key;
    h.size = binary.bytes.size();
    h.checksum = fnv1aBytes(binary.bytes.data(), binary.bytes.size());
    std::error_code ec;
    // An error here is not checked on its own: without the folder, opening the temporary file
    // fails and the function returns false.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Beside the final name first, so that a reader never sees half a file (two games starting at
    // once each write their own and the last rename wins).
    std::filesystem::path tmp = file;
    tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(programTmpCounter++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(binary.bytes.data()), static_cast<std::streamsize>(h.size));
        // Flushing brings out write errors such as a full disk while the old cache file is still
        // untouched.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (!ec) return true;
    std::filesystem::remove(tmp, ec);
    return false;
}

std::filesystem::path programCacheFolder() {
    // A variable that is set but empty counts as not set.
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x)
        return std::filesystem::path(x) / "Rushlane" / "programs";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "Rushlane" / "programs";
    return {};
}

}  // namespace rl::gl
