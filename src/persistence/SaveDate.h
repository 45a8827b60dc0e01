#pragma once
// Local dates as the save format holds them.
#include <cstdint>
#include <functional>
#include <optional>

namespace rl {

/// A local date and time: 100-nanosecond ticks since midnight, 1 January of year 1, on the local
/// wall clock. Saved as a 64-bit binary date whose top two bits mark it local and whose other
/// bits hold the moment in UTC ticks (so its decimal text is negative).
struct SaveDate {
    /// Ticks per second.
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    /// Ticks at 1 January 1970, 00:00.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    /// Ticks at the end of 31 December 9999, the last representable moment.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    std::int64_t ticks = 0;

    /// Local midnight (or the given time) of a calendar day.
    static SaveDate fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    /// The local wall clock now (or the time set with setNowForTests).
    static SaveDate now();
    /// Replaces now() (tests); nullopt restores the real clock.
    static void setNowForTests(std::optional<SaveDate> fixed);

    /// This date plus whole seconds.
    SaveDate plusSeconds(std::int64_t seconds) const { return SaveDate{ticks + seconds * kTicksPerSecond}; }
    int year() const;

    /// The 64-bit binary form (local kind, UTC ticks).
    std::int64_t toBinary() const;
    /// Reads the 64-bit binary form back as a local date; out-of-range moments are clamped.
    static SaveDate fromBinary(std::int64_t data);

    friend bool operator==(SaveDate a, SaveDate b) { return a.ticks == b.ticks; }
    friend auto operator<=>(SaveDate a, SaveDate b) { return a.ticks <=> b.ticks; }
};

}  // namespace rl
