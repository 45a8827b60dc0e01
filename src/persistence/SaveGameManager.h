#pragma once
// The save schema: the one place that names what the game keeps between sessions.
#include <string>
#include <string_view>

namespace rl {

/// Static saves and loads of the player's settings and progress. Plain entries live in the
/// storage unit fgStorage::persistent() (an absent entry reads 0, 0.0, false or ""); cash, car
/// ownership and locations 3 and 4 go to the protected store unless playedBefore16() says the
/// save was begun by an older version. Every save asks for the store to reach the disk at the
/// end of the frame, so that all saves of one action (a charge and the item bought) land together.
class SaveGameManager {
public:
    // Plain-unit IDs, and suffixes of per-car IDs ("car" + id + suffix).
    static constexpr std::string_view MUSIC_VOLUME = "musicVolume";
    static constexpr std::string_view SOUND_VOLUME = "soundVolume";
    static constexpr std::string_view PLAYED_ONCE = "playedOnce";
    static constexpr std::string_view CAR_PREFIX = "car";
    static constexpr std::string_view SPEED_LEVEL = "_SpeedLevel";
    static constexpr std::string_view HANDLING_LEVEL = "_HandlingLevel";
    static constexpr std::string_view BRAKING_LEVEL = "_BrakingLevel";
    static constexpr std::string_view CUR_COLOR_NO = "_CurColorNo";
    static constexpr std::string_view CUR_WHEEL_NO = "_CurWheelNo";
    static constexpr std::string_view LAST_SELECTED_CAR_NO = "lastSelectedCarNo";
    static constexpr std::string_view AVAILABLE = "_Available";
    static constexpr std::string_view COLOR_3_AVAILABLE = "_color3_Available";
    static constexpr std::string_view COLOR_4_AVAILABLE = "_color4_Available";
    static constexpr std::string_view COLOR_5_AVAILABLE = "_color5_Available";
    static constexpr std::string_view COLOR_6_AVAILABLE = "_color6_Available";
    static constexpr std::string_view WHEEL4_AVAILABLE = "_wheel4_Available";
    static constexpr std::string_view WHEEL5_AVAILABLE = "_wheel5_Available";
    static constexpr std::string_view WHEEL6_AVAILABLE = "_wheel6_Available";
    static constexpr std::string_view WHEEL7_AVAILABLE = "_wheel7_Available";
    static constexpr std::string_view LOCATION3_AVAILABLE = "location3_Available";
    static constexpr std::string_view LOCATION4_AVAILABLE = "location4_Available";
    static constexpr std::string_view PLAYED_SPEED_TUTORIAL = "playedSpeedTutorial";
    static constexpr std::string_view TOTAL_MONEY = "totalMoney";
    static constexpr std::string_view BEST_EXTREME_SCORE_NORMAL = "bestExtremeScoreNormal";
    static constexpr std::string_view BEST_SPRINT_SCORE_NORMAL = "bestSprintScoreNormal";
    static constexpr std::string_view BEST_TIMEATTACK_SCORE_NORMAL = "bestTimeAttackScoreNormal";
    static constexpr std::string_view BEST_POLICE_CHASE_SCORE = "bestPoliceChaseScore";
    static constexpr std::string_view STEERING_MODE = "steeringMode";
    static constexpr std::string_view ACCELERATION_MODE = "accelerationMode";
    /// Saved texts of STEERING_MODE (ControllerMode ANALOG, DIGITAL, WHEEL; empty reads as tilt)
    /// and of ACCELERATION_MODE (empty reads as manual).
    static constexpr std::string_view STEERING_TILT = "TILT";
    static constexpr std::string_view STEERING_TOUCH = "TOUCH";
    static constexpr std::string_view STEERING_WHEEL = "WHEEL";
    static constexpr std::string_view ACCELERATION_MANUAL = "MANUAL";
    /// The graphics quality the player chose: GRAPHICS_LOW or GRAPHICS_HIGH (empty: not chosen yet).
    static constexpr std::string_view GRAPHICS_QUALITY = "graphicsQuality";
    static constexpr std::string_view GRAPHICS_LOW = "LOW";
    static constexpr std::string_view GRAPHICS_HIGH = "HIGH";
    static constexpr std::string_view ACCELERATION_AUTO = "AUTO";
    static constexpr std::string_view LANGUAGE = "language";
    static constexpr std::string_view PLAYED_ONCE_MAIN_MENU = "playedOnceMainMenu";
    static constexpr std::string_view WHATS_NEW_SHOWN_ONCE = "whatsNewShownOnce";
    static constexpr std::string_view TIMES_PLAYED = "mdf64lx20dg";
    static constexpr std::string_view FB_LIKED = "74gf6hsh3d1";
    static constexpr std::string_view TWITTER_FOLLOWED = "ddr6hnb11q";

    /// The plain-unit ID of a per-car entry: "car" + id + suffix.
    static std::string carKey(int carId, std::string_view suffix);

    /// Volumes 0-1.
    static void saveMusicVolume(float volume);
    static float getMusicVolume();
    static void saveSoundVolume(float volume);
    static float getSoundVolume();
    static void savePlayedOnce(bool played);
    static bool getPlayedOnce();

    static void saveSpeedLevelForCar(int carId, int level);
    static int getSpeedLevelForCar(int carId);
    static void saveHandlingLevelForCar(int carId, int level);
    static int getHandlingLevelForCar(int carId);
    static void saveBrakingLevelForCar(int carId, int level);
    static int getBrakingLevelForCar(int carId);
    static void saveCurColorNoForCar(int carId, int colorNo);
    static int getCurColorNoForCar(int carId);
    static void saveCurWheelNoForCar(int carId, int wheelNo);
    static int getCurWheelNoForCar(int carId);
    static void saveLastSelectedCarNo(int carId);
    static int getLastSelectedCarNo();

    /// Ownership: the plain entry for older saves, the protected one otherwise.
    static void saveAvailableForCar(int carId, bool available, bool writeToDisk);
    static bool getAvailableForCar(int carId);

    static void saveColor3AvailableForCar(int carId, bool available);
    static bool getColor3AvailableForCar(int carId);
    static void saveColor4AvailableForCar(int carId, bool available);
    static bool getColor4AvailableForCar(int carId);
    static void saveColor5AvailableForCar(int carId, bool available);
    static bool getColor5AvailableForCar(int carId);
    static void saveColor6AvailableForCar(int carId, bool available);
    static bool getColor6AvailableForCar(int carId);
    static void saveWheel4AvailableForCar(int carId, bool available);
    static bool getWheel4AvailableForCar(int carId);
    static void saveWheel5AvailableForCar(int carId, bool available);
    static bool getWheel5AvailableForCar(int carId);
    static void saveWheel6AvailableForCar(int carId, bool available);
    static bool getWheel6AvailableForCar(int carId);
    static void saveWheel7AvailableForCar(int carId, bool available);
    static bool getWheel7AvailableForCar(int carId);

    /// Locations 3 and 4: plain for older saves, protected otherwise. The rain location is
    /// always protected.
    static void saveLocation3Available(bool available, bool writeToDisk);
    static bool getLocation3Available();
    static void saveLocation4Available(bool available, bool writeToDisk);
    static bool getLocation4Available();
    static void saveLocationRainyAvailable(bool available, bool writeToDisk);
    static bool getLocationRainyAvailable();

    static bool getPlayedSpeedTutorial();
    static void savePlayedSpeedTutorial(bool played);

    /// Cash: plain for older saves, protected otherwise; a negative amount is stored as 0.
    static void saveTotalMoney(int money, bool writeToDisk);
    static int getTotalMoney();
    /// Adds to the cash (through the same store choice) and saves; the sum stops at the int range.
    static void increaseTotalMoney(int moneyToAdd);

    static void saveBestSprintScoreNormal(float score);
    static float getBestSprintScoreNormal();
    static void saveBestExtremeScoreNormal(float score);
    static float getBestExtremeScoreNormal();
    static void saveBestTimeAttackScoreNormal(float score);
    static float getBestTimeAttackScoreNormal();
    static void saveBestPoliceChaseScore(float score);
    static float getBestPoliceChaseScore();

    /// "TILT", "TOUCH" or "WHEEL"; empty means tilt.
    static void saveSteeringMode(std::string_view mode);
    static std::string getSteeringMode();
    /// "MANUAL" or "AUTO"; empty means manual.
    static void saveAccelerationMode(std::string_view mode);
    static std::string getAccelerationMode();
    /// GRAPHICS_LOW or GRAPHICS_HIGH; empty when the player has not chosen.
    static void saveGraphicsQuality(std::string_view quality);
    static std::string getGraphicsQuality();
    /// Interface language name; empty means the device's language.
    static void saveLanguage(std::string_view language);
    static std::string getLanguage();

    static bool getPlayedOnceMainMenu();
    static bool getWhatsNewShownOnce();

    /// Number of finished races (stops at the int maximum).
    static void incrementTimesPlayed();
    static int getTimesPlayed();
    static void saveFacebookLiked(bool liked);
    static bool getFacebookLiked();
    static void saveTwitterFollowed(bool followed);
    static bool getTwitterFollowed();

    /// Whether the save was begun by an older version (it keeps cash, ownership and locations
    /// 3 and 4 in the plain unit).
    static bool playedBefore16();
};

}  // namespace rl
