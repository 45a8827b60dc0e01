#pragma once
// The protected part of the save: cash, car ownership and locations of current saves, the rain
// location, traffic density and the games-service wish; plus two dates in the plain unit.
#include <string>
#include <string_view>

#include "persistence/SaveDate.h"

namespace rl {

/// Typed saves and loads of the protected entries (scrambled double copies, see SaveHelper).
/// A save with `writeToDisk` true, and every save without that argument, asks for the store to
/// reach the disk at the end of the frame.
class SecureSaveGameManager {
public:
    /// Logical keys (scrambled before they reach the store).
    static constexpr std::string_view TOTAL_MONEY_NEW = "a4rb67nh12p0";
    /// Car ownership: "tf2" + car id (decimal) + this.
    static constexpr std::string_view AVAILABLE_NEW = "qw52v504sdfr";
    static constexpr std::string_view AVAILABLE_NEW_PREFIX = "tf2";
    static constexpr std::string_view LOCATION3_AVAILABLE_NEW = "zzpo46fg10ss";
    static constexpr std::string_view LOCATION4_AVAILABLE_NEW = "vfdj73f02xqm";
    static constexpr std::string_view LOCATION_RAINY_AVAILABLE = "ab5763f02xq9";
    static constexpr std::string_view TRAFFIC_DENSITY = "cccggfdta123";
    static constexpr std::string_view WILL_AUTH_GOOGLE = "1133dfvy6dzx";
    /// Plain-unit IDs of the two dates.
    static constexpr std::string_view NEXT_DAILY_DATE = "vvt5rysdsa67";
    static constexpr std::string_view FIRST_PLAYED_DATE = "azabb4344761";

    /// Traffic density of a fresh install (0-1).
    static constexpr float kDefaultTrafficDensity = 0.3f;
    /// The next daily race is due this long after one starts.
    static constexpr std::int64_t kDailyIntervalSeconds = 12 * 3600;

    /// Cash of saves begun on the current scheme; 0 when absent or tampered with.
    static void saveTotalMoneyNew(int money, bool writeToDisk);
    static int getTotalMoneyNew();
    /// Ownership of car `carId`; false when absent or tampered with.
    static void saveAvailableForCarNew(int carId, bool available, bool writeToDisk);
    static bool getAvailableForCarNew(int carId);
    /// Location unlocks; false when absent or tampered with.
    static void saveLocation3AvailableNew(bool available, bool writeToDisk);
    static bool getLocation3AvailableNew();
    static void saveLocation4AvailableNew(bool available, bool writeToDisk);
    static bool getLocation4AvailableNew();
    static void saveLocationRainyAvailable(bool available, bool writeToDisk);
    static bool getLocationRainyAvailable();
    /// Density 0-1 for the free-ride mode; 0.3 on a fresh install.
    static void saveTrafficDensity(float density);
    static float getTrafficDensity();
    /// The player's wish to be signed in to the games service automatically.
    static void saveWillAuthGoogle(bool willAuth);
    /// The stored wish; true when nothing is stored (a fresh install signs in) or it was tampered with.
    static bool getWillAuthGoogle();
    /// Stores now + 12 hours in the plain unit.
    static void saveNextDailyDate();
    /// Stores now in the plain unit.
    static void saveFirstPlayedDate();
    /// The stored first start, or 1 January 1990 (local midnight) when absent, empty or unreadable.
    static SaveDate getFirstPlayedDate();

    /// The logical key of a car's ownership.
    static std::string availableKeyForCar(int carId);
};

}  // namespace rl
