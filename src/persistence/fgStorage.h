#pragma once
#include "persistence/StorageUnit.h"

namespace rl {

/// The game's four storage units, created (and loaded from the preferences store) at first use
/// and kept until reset(). Only persistent() carries the game's progress.
class fgStorage {
public:
    /// Unit names.
    static constexpr std::string_view kSettings = "settings";
    static constexpr std::string_view kStatistics = "statistics";
    static constexpr std::string_view kPersistent = "persistent";
    static constexpr std::string_view kTemporary = "temporary";

    static StorageUnit& settings();
    static StorageUnit& statistics();
    static StorageUnit& persistent();
    /// Not mirrored into the preferences store.
    static StorageUnit& temporary();

    /// Drops the units; the next use creates them again from the preferences store as it is then.
    static void reset();
};

}  // namespace rl
