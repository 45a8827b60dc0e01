#include "persistence/SaveDate.h"

#include <ctime>

namespace rl {

namespace {

/// Top two bits: the kind of a binary date; 2 = local time.
constexpr std::uint64_t kLocalMask = 0x8000000000000000ull;
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
/// A negative UTC moment near year 1 is stored wrapped by this much.
constexpr std::int64_t kTicksCeiling = 0x4000000000000000ll;

std::optional<SaveDate>& fixedNow() {
    static std::optional<SaveDate> f;
    return f;
}

/// Days from 1 January of year 1 to the given day of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t daysSince1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return daysSince1970 + SaveDate::kUnixEpochTicks / SaveDate::kTicksPerDay;
}

/// Seconds east of UTC of the local zone at a UTC moment (in ticks).
std::int64_t offsetAtUtc(std::int64_t utcTicks) {
    const std::time_t t = static_cast<std::time_t>((utcTicks - SaveDate::kUnixEpochTicks) / SaveDate::kTicksPerSecond);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

/// Seconds east of UTC of the local zone at a local wall-clock moment (in ticks).
std::int64_t offsetAtLocal(std::int64_t localTicks) {
    // The offset at the UTC moment that reads as this wall time, found from a first guess.
    const std::int64_t guess = offsetAtUtc(localTicks);
    return offsetAtUtc(localTicks - guess * SaveDate::kTicksPerSecond);
}

}  // namespace

SaveDate SaveDate::fromCivil(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return SaveDate{days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond};
}

SaveDate SaveDate::now() {
    if (fixedNow()) return *fixedNow();
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    const std::int64_t utc = kUnixEpochTicks + ts.tv_sec * kTicksPerSecond + ts.tv_nsec / 100;
    return SaveDate{utc + offsetAtUtc(utc) * kTicksPerSecond};
}

void SaveDate::setNowForTests(std::optional<SaveDate> fixed) { fixedNow() = fixed; }

int SaveDate::year() const {
    const std::int64_t days = ticks / kTicksPerDay - kUnixEpochTicks / kTicksPerDay;
    // Civil year from days since 1970 (the inverse of daysFromCivil).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::int64_t SaveDate::toBinary() const {
    std::int64_t utc = ticks - offsetAtLocal(ticks) * kTicksPerSecond;
    if (utc < 0) utc += kTicksCeiling;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | kLocalMask);
}

SaveDate SaveDate::fromBinary(std::int64_t data) {
    const auto bits = static_cast<std::uint64_t>(data);
    auto t = static_cast<std::int64_t>(bits & kTicksMask);
    if ((bits & kLocalMask) == 0) return SaveDate{t > kMaxTicks ? kMaxTicks : t};
    if (t > kTicksCeiling - kTicksPerDay) t -= kTicksCeiling;
    std::int64_t local = t + offsetAtUtc(t) * kTicksPerSecond;
    if (local < 0) local = 0;
    if (local > kMaxTicks) local = kMaxTicks;
    return SaveDate{local};
}

}  // namespace rl
