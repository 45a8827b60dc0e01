/*
 * Keeps the storage units in one heap object that the first call of an accessor builds, all four
 * together. Later calls return references into that same object until it is dropped.
 */
#include "persistence/fgStorage.h"

#include <memory>

namespace rl {

namespace {

struct Units {
    StorageUnit settings{std::string(fgStorage::kSettings), true};
    StorageUnit statistics{std::string(fgStorage::kStatistics), true};
    StorageUnit persistent{std::string(fgStorage::kPersistent), true};
    StorageUnit temporary{std::string(fgStorage::kTemporary), false};
};

std::unique_ptr<Units>& unitsSlot() {
    static std::unique_ptr<Units> u;
    return u;
}

Units& units() {
    if (!unitsSlot()) unitsSlot() = std::make_unique<Units>();
    return *unitsSlot();
}

}  // namespace

StorageUnit& fgStorage::settings() { return units().settings; }
StorageUnit& fgStorage::statistics() { return units().statistics; }
StorageUnit& fgStorage::persistent() { return units().persistent; }
StorageUnit& fgStorage::temporary() { return units().temporary; }

// References obtained before this call dangle afterwards, so callers should ask the accessor
// again.
void fgStorage::reset() { unitsSlot().reset(); }

}  // namespace rl
