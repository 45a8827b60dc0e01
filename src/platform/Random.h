#pragma once
#include <cstdint>

namespace rl {

/// Seedable uniform random source with the engine's ranges. The same seed gives the same
/// sequence on every platform (no standard-library distributions involved).
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }

    void setSeed(std::uint64_t seed);

    /// Whole number in [lo, hi): the upper end is excluded. Returns lo when hi <= lo.
    int range(int lo, int hi);

    /// Float in [lo, hi]: both ends included.
    float range(float lo, float hi);

    /// Float in [0, 1], both ends included.
    float value();

    std::uint64_t nextU64();

private:
    std::uint64_t state_ = 0;
};

}  // namespace rl
