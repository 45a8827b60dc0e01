#pragma once
// Placeholder of the traffic spawner: the lane query the driving code uses.
#include <vector>

#include "platform/Component.h"

namespace rl {

class TrafficMover;

/// The traffic spawner on the object "RandomCarSpawner".
class RandomCarSpawner : public Component {
public:
    /// Lane centres, world x, lane 0 leftmost.
    std::vector<float> lanes{-37.5f, -12.5f, 12.5f, 37.5f};
    const std::vector<float>& getLanes() const { return lanes; }
    /// The traffic car ahead in `lane`, or nullptr.
    virtual TrafficMover* getTrafficAhead(int /*lane*/, float /*posZ*/, float /*frontLength*/, float /*minDist*/,
                                          int /*direction*/, float /*maxDist*/) {
        return nullptr;
    }
};

}  // namespace rl
