#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rl::audio {

/// Writes 16-bit PCM interleaved samples as a RIFF/WAVE file. Returns false (and logs) when the
/// file cannot be written; a half-written file is removed.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& interleaved, int channels, int sampleRate);

/// Reads a 16-bit PCM WAVE file written by writeWav (for tests and tools). False on anything else.
bool readWav(const std::string& path, std::vector<std::int16_t>& interleaved, int& channels, int& sampleRate);

}  // namespace rl::audio
