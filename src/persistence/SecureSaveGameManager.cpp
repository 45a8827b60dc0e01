/*
 * Gives each saved item its own key, text form and default. Cash, car and location flags, traffic
 * density and the sign-in wish go through SaveHelper as double copies, while the two dates go
 * through fgStorage as plain integer text. Both routes end in the same flush request, made at once
 * or left to the caller's `writeToDisk`.
 */
#include "persistence/SecureSaveGameManager.h"

#include <fmt/format.h>

#include "persistence/SaveHelper.h"
#include "persistence/ValueText.h"
#include "persistence/fgStorage.h"
#include "platform/Log.h"

namespace rl {

namespace {

/// Date read when no first start is stored; start-up treats anything before 2000 as unset.
constexpr int kNoFirstPlayedYear = 1990;

// Passing false lets a caller make several saves and request one flush with the last of them;
// until some call requests it, these saves have not asked to reach the disk.
void flushIf(bool writeToDisk) {
    if (writeToDisk) SaveHelper::WriteToDisc();
}

// The date is kept as the decimal text of its binary form, which getFirstPlayedDate turns back
// with toInt64 and fromBinary. The `true` replaces a date stored earlier under the same ID.
void saveDate(std::string_view id, SaveDate date) {
    fgStorage::persistent().Set(id, ValueText::fromInt64(date.toBinary()), true);
    SaveHelper::WriteToDisc();
}

}  // namespace

std::string SecureSaveGameManager::availableKeyForCar(int carId) {
    // Car 7 gives "tf27qw52v504sdfr". Saving and loading both build the key here, so a change of
    // format would leave existing ownership entries unfound.
    return fmt::format("{}{}{}", AVAILABLE_NEW_PREFIX, carId, AVAILABLE_NEW);
}

void SecureSaveGameManager::saveTotalMoneyNew(int money, bool writeToDisk) {
    SaveHelper::SaveInt(TOTAL_MONEY_NEW, money);
    flushIf(writeToDisk);
}

// A result of 0 may mean no cash or no usable entry; the two look alike to the caller.
int SecureSaveGameManager::getTotalMoneyNew() { return SaveHelper::LoadInt(TOTAL_MONEY_NEW, 0); }

void SecureSaveGameManager::saveAvailableForCarNew(int carId, bool available, bool writeToDisk) {
    SaveHelper::SaveBool(availableKeyForCar(carId), available);
    flushIf(writeToDisk);
}

bool SecureSaveGameManager::getAvailableForCarNew(int carId) {
    return SaveHelper::LoadBool(availableKeyForCar(carId), false);
}

void SecureSaveGameManager::saveLocation3AvailableNew(bool available, bool writeToDisk) {
    SaveHelper::SaveBool(LOCATION3_AVAILABLE_NEW, available);
    flushIf(writeToDisk);
}

bool SecureSaveGameManager::getLocation3AvailableNew() { return SaveHelper::LoadBool(LOCATION3_AVAILABLE_NEW, false); }

void SecureSaveGameManager::saveLocation4AvailableNew(bool available, bool writeToDisk) {
    SaveHelper::SaveBool(LOCATION4_AVAILABLE_NEW, available);
    flushIf(writeToDisk);
}

bool SecureSaveGameManager::getLocation4AvailableNew() { return SaveHelper::LoadBool(LOCATION4_AVAILABLE_NEW, false); }

void SecureSaveGameManager::saveLocationRainyAvailable(bool available, bool writeToDisk) {
    SaveHelper::SaveBool(LOCATION_RAINY_AVAILABLE, available);
    flushIf(writeToDisk);
}

bool SecureSaveGameManager::getLocationRainyAvailable() {
    return SaveHelper::LoadBool(LOCATION_RAINY_AVAILABLE, false);
}

void SecureSaveGameManager::saveTrafficDensity(float density) {
    SaveHelper::SaveFloat(TRAFFIC_DENSITY, density);
    SaveHelper::WriteToDisc();
}

float SecureSaveGameManager::getTrafficDensity() {
    return SaveHelper::LoadFloat(TRAFFIC_DENSITY, kDefaultTrafficDensity);
}

void SecureSaveGameManager::saveWillAuthGoogle(bool willAuth) {
    SaveHelper::SaveBool(WILL_AUTH_GOOGLE, willAuth);
    SaveHelper::WriteToDisc();
}

bool SecureSaveGameManager::getWillAuthGoogle() { return SaveHelper::LoadBool(WILL_AUTH_GOOGLE, true); }

void SecureSaveGameManager::saveNextDailyDate() {
    // Counted from the moment of the call, not from the date stored before: 12 * 3600 = 43200
    // seconds later. Calling it again therefore moves the due date on.
    saveDate(NEXT_DAILY_DATE, SaveDate::now().plusSeconds(kDailyIntervalSeconds));
}

void SecureSaveGameManager::saveFirstPlayedDate() { saveDate(FIRST_PLAYED_DATE, SaveDate::now()); }

SaveDate SecureSaveGameManager::getFirstPlayedDate() {
    const std::string text = fgStorage::persistent().GetString(FIRST_PLAYED_DATE);
    // GetString returns "" for an absent ID too, so a missing date takes this quiet path, while
    // text that is present but not a whole number is logged below.
    if (text.empty()) return SaveDate::fromCivil(kNoFirstPlayedYear, 1, 1);
    const auto binary = ValueText::toInt64(text);
    if (!binary) {
        log::warn("save: the first-start date \"{}\" is unreadable; taken as not stored", text);
        return SaveDate::fromCivil(kNoFirstPlayedYear, 1, 1);
    }
    return SaveDate::fromBinary(*binary);
}

}  // namespace rl
