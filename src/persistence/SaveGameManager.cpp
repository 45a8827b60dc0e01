/*
 * Maps each setting and progress entry to an ID and a store. Plain entries go through savePlain
 * into one storage unit, and their getters read the same ID back with the matching type. Cash, car
 * ownership and locations 3 and 4 first ask playedBefore16, on every call, whether to use that
 * unit or SecureSaveGameManager. A save and its getter must make the same choice, or a value
 * written to one store would be looked for in the other. The class holds no values itself, so
 * changes such as adding cash read the store, compute and write back.
 */
#include "persistence/SaveGameManager.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "persistence/SaveHelper.h"
#include "persistence/SecureSaveGameManager.h"
#include "persistence/fgStorage.h"

namespace rl {

namespace {

StorageUnit& unit() { return fgStorage::persistent(); }

/// Every plain save: overwrite, then ask for the disk at the end of the frame.
template <typename T>
void savePlain(std::string_view id, T value) {
    // T is passed on as the caller gave it, so the argument's type decides what is stored. Keep it
    // in line with the getter: a float score saved here is read with GetFloat.
    unit().Set(id, value, true);
    SaveHelper::WriteToDisc();
}

/// a + b held within the int range: a reward on top of a (possibly edited) huge total must not
/// wrap around to a negative total, which would then be stored as 0.
int saturatingAdd(int a, int b) {
    // The sum is taken in 64 bits, where two ints cannot overflow: 2147483647 + 1 becomes
    // 2147483648 and is then cut back to 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

// Car 3 with SPEED_LEVEL gives "car3_SpeedLevel". The suffixes begin with an underscore, which
// ends the number, so the entries of cars 1 and 12 cannot collide. The id is not checked against a
// list of cars.
std::string SaveGameManager::carKey(int carId, std::string_view suffix) {
    return fmt::format("{}{}{}", CAR_PREFIX, carId, suffix);
}

// The volume is stored as given, so keeping it within 0-1 is up to the caller. An absent entry
// reads 0, the same as a saved silence.
void SaveGameManager::saveMusicVolume(float volume) { savePlain(MUSIC_VOLUME, volume); }
float SaveGameManager::getMusicVolume() { return unit().GetFloat(MUSIC_VOLUME); }
void SaveGameManager::saveSoundVolume(float volume) { savePlain(SOUND_VOLUME, volume); }
float SaveGameManager::getSoundVolume() { return unit().GetFloat(SOUND_VOLUME); }
void SaveGameManager::savePlayedOnce(bool played) { savePlain(PLAYED_ONCE, played); }
bool SaveGameManager::getPlayedOnce() { return unit().GetBool(PLAYED_ONCE); }

// Levels, colours and wheels are stored without a range check, and a car with no entry reads 0,
// just like one saved with 0.
void SaveGameManager::saveSpeedLevelForCar(int carId, int level) { savePlain(carKey(carId, SPEED_LEVEL), level); }
int SaveGameManager::getSpeedLevelForCar(int carId) { return unit().GetInt(carKey(carId, SPEED_LEVEL)); }
void SaveGameManager::saveHandlingLevelForCar(int carId, int level) { savePlain(carKey(carId, HANDLING_LEVEL), level); }
int SaveGameManager::getHandlingLevelForCar(int carId) { return unit().GetInt(carKey(carId, HANDLING_LEVEL)); }
void SaveGameManager::saveBrakingLevelForCar(int carId, int level) { savePlain(carKey(carId, BRAKING_LEVEL), level); }
int SaveGameManager::getBrakingLevelForCar(int carId) { return unit().GetInt(carKey(carId, BRAKING_LEVEL)); }
void SaveGameManager::saveCurColorNoForCar(int carId, int colorNo) { savePlain(carKey(carId, CUR_COLOR_NO), colorNo); }
int SaveGameManager::getCurColorNoForCar(int carId) { return unit().GetInt(carKey(carId, CUR_COLOR_NO)); }
void SaveGameManager::saveCurWheelNoForCar(int carId, int wheelNo) { savePlain(carKey(carId, CUR_WHEEL_NO), wheelNo); }
int SaveGameManager::getCurWheelNoForCar(int carId) { return unit().GetInt(carKey(carId, CUR_WHEEL_NO)); }
void SaveGameManager::saveLastSelectedCarNo(int carId) { savePlain(LAST_SELECTED_CAR_NO, carId); }
int SaveGameManager::getLastSelectedCarNo() { return unit().GetInt(LAST_SELECTED_CAR_NO); }

// Only the protected branch passes writeToDisk on; the plain branch asks for the disk even when it
// is false.
void SaveGameManager::saveAvailableForCar(int carId, bool available, bool writeToDisk) {
    if (playedBefore16())
        savePlain(carKey(carId, AVAILABLE), available);  // older saves reach the disk as surely
    else
        SecureSaveGameManager::saveAvailableForCarNew(carId, available, writeToDisk);
}

bool SaveGameManager::getAvailableForCar(int carId) {
    if (playedBefore16()) return unit().GetBool(carKey(carId, AVAILABLE));
    return SecureSaveGameManager::getAvailableForCarNew(carId);
}

// Defines the save and the getter of one per-car flag from a single suffix, so the two cannot
// drift apart on the ID. Name is pasted into both method names and must match the declarations in
// the header.
#define RL_PER_CAR_FLAG(Name, Suffix)                                     \
    void SaveGameManager::save##Name##ForCar(int carId, bool available) { \
        savePlain(carKey(carId, Suffix), available);                      \
    }                                                                     \
    bool SaveGameManager::get##Name##ForCar(int carId) { return unit().GetBool(carKey(carId, Suffix)); }
// For car 2 this pair uses "car2_color3_Available". Unlike ownership of the car itself, these
// flags stay in the plain unit for old and new saves alike.
RL_PER_CAR_FLAG(Color3Available, COLOR_3_AVAILABLE)
RL_PER_CAR_FLAG(Color4Available, COLOR_4_AVAILABLE)
RL_PER_CAR_FLAG(Color5Available, COLOR_5_AVAILABLE)
RL_PER_CAR_FLAG(Color6Available, COLOR_6_AVAILABLE)
RL_PER_CAR_FLAG(Wheel4Available, WHEEL4_AVAILABLE)
RL_PER_CAR_FLAG(Wheel5Available, WHEEL5_AVAILABLE)
RL_PER_CAR_FLAG(Wheel6Available, WHEEL6_AVAILABLE)
RL_PER_CAR_FLAG(Wheel7Available, WHEEL7_AVAILABLE)
#undef RL_PER_CAR_FLAG

void SaveGameManager::saveLocation3Available(bool available, bool writeToDisk) {
    // This test must match the one in getLocation3Available, or an unlocked location would read as
    // locked.
    if (playedBefore16())
        savePlain(LOCATION3_AVAILABLE, available);
    else
        SecureSaveGameManager::saveLocation3AvailableNew(available, writeToDisk);
}

bool SaveGameManager::getLocation3Available() {
    if (playedBefore16()) return unit().GetBool(LOCATION3_AVAILABLE);
    return SecureSaveGameManager::getLocation3AvailableNew();
}

void SaveGameManager::saveLocation4Available(bool available, bool writeToDisk) {
    if (playedBefore16())
        savePlain(LOCATION4_AVAILABLE, available);
    else
        SecureSaveGameManager::saveLocation4AvailableNew(available, writeToDisk);
}

bool SaveGameManager::getLocation4Available() {
    if (playedBefore16()) return unit().GetBool(LOCATION4_AVAILABLE);
    return SecureSaveGameManager::getLocation4AvailableNew();
}

void SaveGameManager::saveLocationRainyAvailable(bool available, bool writeToDisk) {
    // There is no plain entry for this location, so the age of the save is not asked.
    SecureSaveGameManager::saveLocationRainyAvailable(available, writeToDisk);
}

bool SaveGameManager::getLocationRainyAvailable() { return SecureSaveGameManager::getLocationRainyAvailable(); }

bool SaveGameManager::getPlayedSpeedTutorial() { return unit().GetBool(PLAYED_SPEED_TUTORIAL); }
void SaveGameManager::savePlayedSpeedTutorial(bool played) { savePlain(PLAYED_SPEED_TUTORIAL, played); }

void SaveGameManager::saveTotalMoney(int money, bool writeToDisk) {
    // Clamping before the choice of store gives both the same floor: -50 is stored as 0.
    money = std::max(money, 0);
    if (playedBefore16())
        savePlain(TOTAL_MONEY, money);
    else
        SecureSaveGameManager::saveTotalMoneyNew(money, writeToDisk);
}

int SaveGameManager::getTotalMoney() {
    if (playedBefore16()) return unit().GetInt(TOTAL_MONEY);
    return SecureSaveGameManager::getTotalMoneyNew();
}

void SaveGameManager::increaseTotalMoney(int moneyToAdd) {
    // Because saveTotalMoney applies the floor, taking 300 from 100 gives -200 here and 0 in the
    // store. The upper end is held by saturatingAdd.
    saveTotalMoney(saturatingAdd(getTotalMoney(), moneyToAdd), true);
}

// The score overwrites the stored one without a comparison, so the caller must first check that it
// is better. This holds for the other score saves too.
void SaveGameManager::saveBestSprintScoreNormal(float score) { savePlain(BEST_SPRINT_SCORE_NORMAL, score); }
float SaveGameManager::getBestSprintScoreNormal() { return unit().GetFloat(BEST_SPRINT_SCORE_NORMAL); }
void SaveGameManager::saveBestExtremeScoreNormal(float score) { savePlain(BEST_EXTREME_SCORE_NORMAL, score); }
void SaveGameManager::saveBestTimeAttackScoreNormal(float score) { savePlain(BEST_TIMEATTACK_SCORE_NORMAL, score); }
void SaveGameManager::saveBestPoliceChaseScore(float score) { savePlain(BEST_POLICE_CHASE_SCORE, score); }
float SaveGameManager::getBestExtremeScoreNormal() { return unit().GetFloat(BEST_EXTREME_SCORE_NORMAL); }
float SaveGameManager::getBestTimeAttackScoreNormal() { return unit().GetFloat(BEST_TIMEATTACK_SCORE_NORMAL); }
float SaveGameManager::getBestPoliceChaseScore() { return unit().GetFloat(BEST_POLICE_CHASE_SCORE); }

// The text is not checked against the known modes, so a misspelt one is stored and handed back as
// it is.
void SaveGameManager::saveSteeringMode(std::string_view mode) { savePlain(STEERING_MODE, mode); }
std::string SaveGameManager::getSteeringMode() { return unit().GetString(STEERING_MODE); }
void SaveGameManager::saveAccelerationMode(std::string_view mode) { savePlain(ACCELERATION_MODE, mode); }
std::string SaveGameManager::getAccelerationMode() { return unit().GetString(ACCELERATION_MODE); }
void SaveGameManager::saveGraphicsQuality(std::string_view quality) { savePlain(GRAPHICS_QUALITY, quality); }
std::string SaveGameManager::getGraphicsQuality() { return unit().GetString(GRAPHICS_QUALITY); }
void SaveGameManager::saveLanguage(std::string_view language) { savePlain(LANGUAGE, language); }
std::string SaveGameManager::getLanguage() { return unit().GetString(LANGUAGE); }

// This class reads these two flags but has no save for them. They also steer playedBefore16, so
// writing either one would move the cash, ownership and location entries to the plain unit.
bool SaveGameManager::getPlayedOnceMainMenu() { return unit().GetBool(PLAYED_ONCE_MAIN_MENU); }
bool SaveGameManager::getWhatsNewShownOnce() { return unit().GetBool(WHATS_NEW_SHOWN_ONCE); }

void SaveGameManager::incrementTimesPlayed() { savePlain(TIMES_PLAYED, saturatingAdd(getTimesPlayed(), 1)); }
int SaveGameManager::getTimesPlayed() { return unit().GetInt(TIMES_PLAYED); }
void SaveGameManager::saveFacebookLiked(bool liked) { savePlain(FB_LIKED, liked); }
bool SaveGameManager::getFacebookLiked() { return unit().GetBool(FB_LIKED); }
void SaveGameManager::saveTwitterFollowed(bool followed) { savePlain(TWITTER_FOLLOWED, followed); }
bool SaveGameManager::getTwitterFollowed() { return unit().GetBool(TWITTER_FOLLOWED); }

// One flag is enough. If both are absent they read false, so a fresh save uses the protected
// store.
bool SaveGameManager::playedBefore16() { return getWhatsNewShownOnce() || getPlayedOnceMainMenu(); }

}  // namespace rl
