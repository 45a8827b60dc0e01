#pragma once
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace rl {

class TriggerVolume;

/// Finds overlapping trigger volumes after every physics step and reports the changes.
class TriggerWorld {
public:
    void add(TriggerVolume& v);
    /// Removes a volume; its open contacts end (and are reported) at once.
    void remove(TriggerVolume& v);
    /// Tests all pairs (sweep along z, the road's direction) and reports start, stay and end.
    void step();
    std::size_t volumeCount() const { return volumes_.size(); }
    std::size_t contactCount() const { return contacts_.size(); }

private:
    static std::uint64_t key(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    }
    TriggerVolume* byId(std::uint32_t id) const;

    struct Item {
        TriggerVolume* volume;
        Aabb box;
    };
    bool hasContact(std::uint64_t k) const;

    std::vector<TriggerVolume*> volumes_;
    // Reused every step, so that a physics step allocates nothing once the race is warm.
    std::vector<Item> scratch_;
    std::vector<std::uint64_t> contacts_;  // sorted: the pairs touching after the last step
    std::vector<std::uint64_t> current_;   // sorted: the pairs touching now
    std::vector<std::uint64_t> previous_;  // sorted: the pairs touching before this step
    std::vector<std::uint64_t> ended_;
    std::uint32_t nextId_ = 1;
};

}  // namespace rl
