/*
 * Saves 16-bit samples behind a fixed 44-byte header and loads such a file back. Both directions
 * go through the same byte helpers, so the header offsets in the writer and the reader have to
 * stay in step.
 */
#include "platform/audio/WavWriter.h"

#include <cstdio>
#include <cstring>

#include "platform/Log.h"

namespace rl::audio {
namespace {

// Stores the low byte first whatever the byte order of the machine, as RIFF numbers require.
void put32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
// Each byte is widened before its shift: a plain byte promotes to int, where a top byte of 128 or
// more shifted by 24 would not fit.
std::uint32_t get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool writeWav(const std::string& path, const std::vector<std::int16_t>& data, int channels, int sampleRate) {
    if (channels <= 0 || sampleRate <= 0) return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(data.size() * sizeof(std::int16_t));
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, hence 44 - 8 = 36 plus the data: 100 samples
    // take 200 bytes and give 236.
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, static_cast<std::uint16_t>(channels));
    put32(h + 24, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 2 channels at 44100 give 176400, with a frame size of 4 in the next field.
    put32(h + 28, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(h + 32, static_cast<std::uint16_t>(channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        log::warn("Cannot write the sound recording \"{}\"", path);
        return false;
    }
    bool ok = std::fwrite(h, 1, sizeof h, f) == sizeof h;
    // Samples are little-endian on every platform we ship; write them through a byte buffer anyway.
    std::vector<unsigned char> bytes(dataBytes);
    for (std::size_t i = 0; i < data.size(); ++i) put16(bytes.data() + 2 * i, static_cast<std::uint16_t>(data[i]));
    ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show only here. The call stands first so
    // that the file is closed even after a failed write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::remove(path.c_str());
        log::warn("Writing the sound recording \"{}\" failed", path);
    }
    return ok;
}

bool readWav(const std::string& path, std::vector<std::int16_t>& out, int& channels, int& sampleRate) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[44];
    // The checks short-circuit, so the header is not looked at after a short read. The data chunk
    // has to start at byte 36; a file with another chunk before it is refused.
    bool ok = std::fread(h, 1, sizeof h, f) == sizeof h && std::memcmp(h, "RIFF", 4) == 0 &&
              std::memcmp(h + 8, "WAVEfmt ", 8) == 0 && get16(h + 20) == 1 && get16(h + 34) == 16 &&
              std::memcmp(h + 36, "data", 4) == 0;
    if (ok) {
        channels = get16(h + 22);
        sampleRate = static_cast<int>(get32(h + 24));
        const std::uint32_t bytes = get32(h + 40);
        std::vector<unsigned char> raw(bytes);
        ok = std::fread(raw.data(), 1, bytes, f) == bytes;
        out.resize(bytes / 2);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(get16(raw.data() + 2 * i));
    }
    std::fclose(f);
    return ok;
}

}  // namespace rl::audio
