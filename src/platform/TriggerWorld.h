#pragma once
#include <cstdint>
#include <unordered_set>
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
    std::vector<TriggerVolume*> volumes_;
    std::vector<Item> scratch_;
    std::unordered_set<std::uint64_t> contacts_;
    std::unordered_set<std::uint64_t> current_;
    std::vector<std::uint64_t> ended_;
    std::uint32_t nextId_ = 1;
};

}  // namespace rl
