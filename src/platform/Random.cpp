#include "platform/Random.h"

namespace rl {

void Random::setSeed(std::uint64_t seed) {
    state_ = seed + 0x9E3779B97F4A7C15ull;
    nextU64();
}

std::uint64_t Random::nextU64() {
    // splitmix64: tiny, fast, good enough for gameplay.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<std::int64_t>(nextU64() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    const std::uint32_t bits = static_cast<std::uint32_t>(nextU64() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace rl
