// libFuzzer target: the whole load path of a save on untrusted bytes. The input becomes the save
// file and its last good copy on disk; then the game starts on them as it does at launch
// (Prefs::open, the storage units loading their index and values) and reads every saved value
// through the save schema, the protected store and the saved-date parser.
//
// Input: one mode byte, then the bytes. Mode bit 0: the bytes are the file as they are (mostly
// damaged: this reaches the fall-back and moving-aside paths). Otherwise they are lines of
// "id<TAB>value" turned into a sound file of the unit "persistent" (a line starting with "!" is a
// raw preferences key, a line starting with "%" the unit's index text), so that the fuzzer reaches
// the units and getters past the checksum. Mode bit 1: the same file is also the last good copy.
// Bit 2: the file is left out, only the last good copy is there.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "persistence/Persistence.h"
#include "persistence/SaveDate.h"
#include "persistence/SaveGameManager.h"
#include "persistence/SecureSaveGameManager.h"
#include "persistence/StorageUnit.h"
#include "persistence/ValueText.h"
#include "persistence/fgStorage.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/PrefsFile.h"

namespace {

/// Car ids the getters are asked about (the catalogue's 0..25 and a few outside it).
constexpr int kCarIds[] = {-1, 0, 1, 5, 12, 25, 26, 1000};

std::string& folder() {
    static std::string f;
    return f;
}

void check(bool condition) {
    if (!condition) std::abort();
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A sound save of the unit "persistent" built from "id\tvalue" lines.
std::string soundFileFrom(std::string_view text) {
    const std::string unitPrefix =
        std::string(rl::StorageUnit::kKeyPrefix) + std::string(rl::fgStorage::kPersistent) + "_";
    const std::string indexKey =
        std::string(rl::StorageUnit::kKeyPrefix) + "allkeys_" + std::string(rl::fgStorage::kPersistent);
    rl::Prefs::Map entries;
    std::string index;
    bool indexGiven = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.front() == '%') {
            index = std::string(line.substr(1));
            indexGiven = true;
            continue;
        }
        const std::size_t tab = line.find('\t');
        std::string_view id = line.substr(0, tab);
        const std::string_view value = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
        const bool raw = !id.empty() && id.front() == '!';
        if (raw) id.remove_prefix(1);
        if (!rl::PrefsFile::validUtf8(id) || !rl::PrefsFile::validUtf8(value)) continue;
        if (id.size() > rl::PrefsFile::kMaxKeyBytes - unitPrefix.size()) continue;
        entries.insert_or_assign(raw ? std::string(id) : unitPrefix + std::string(id), std::string(value));
        if (!raw && !indexGiven) index += std::string(id) + "%";
    }
    if (rl::PrefsFile::validUtf8(index)) entries.insert_or_assign(indexKey, index);
    return rl::PrefsFile::encode(entries);
}

/// Reads everything the game reads from a save, as the menus, the garage and a race would.
void readEverything() {
    using SGM = rl::SaveGameManager;
    using Secure = rl::SecureSaveGameManager;
    volatile float f = SGM::getMusicVolume() + SGM::getSoundVolume() + SGM::getBestSprintScoreNormal() +
                       SGM::getBestExtremeScoreNormal() + SGM::getBestTimeAttackScoreNormal() +
                       SGM::getBestPoliceChaseScore() + Secure::getTrafficDensity();
    (void)f;
    volatile long sum = SGM::getPlayedOnce() + SGM::getLastSelectedCarNo() + SGM::getLocation3Available() +
                        SGM::getLocation4Available() + SGM::getLocationRainyAvailable() +
                        SGM::getPlayedSpeedTutorial() + SGM::getTotalMoney() + SGM::getTimesPlayed() +
                        SGM::getTwitterFollowed() + SGM::playedBefore16() + Secure::getTotalMoneyNew();
    for (const int car : kCarIds) {
        sum = sum + SGM::getSpeedLevelForCar(car) + SGM::getHandlingLevelForCar(car) + SGM::getBrakingLevelForCar(car) +
              SGM::getCurColorNoForCar(car) + SGM::getCurWheelNoForCar(car) + SGM::getAvailableForCar(car) +
              SGM::getColor3AvailableForCar(car) + SGM::getColor6AvailableForCar(car) +
              SGM::getWheel4AvailableForCar(car) + SGM::getWheel7AvailableForCar(car);
    }
    (void)sum;
    const std::string texts = SGM::getSteeringMode() + SGM::getAccelerationMode() + SGM::getLanguage();
    check(rl::PrefsFile::validUtf8(texts));
    // Saved dates: the first start through its getter, the next daily race through the parser.
    const rl::SaveDate first = Secure::getFirstPlayedDate();
    check(first.ticks >= 0 && first.ticks <= rl::SaveDate::kMaxTicks);
    const std::string daily = rl::fgStorage::persistent().GetString(Secure::NEXT_DAILY_DATE);
    if (const auto binary = rl::ValueText::toInt64(daily)) {
        const rl::SaveDate d = rl::SaveDate::fromBinary(*binary);
        check(d.ticks >= 0 && d.ticks <= rl::SaveDate::kMaxTicks);
        (void)d.year();
    }
    // Every unit's values came from the store.
    for (const auto& [id, value] : rl::fgStorage::persistent().GetAll()) check(rl::PrefsFile::validUtf8(value));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* shm = "/dev/shm";
    std::string tmpl =
        (std::filesystem::is_directory(shm) ? std::string(shm) : std::filesystem::temp_directory_path().string()) +
        "/rushlane-load-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    folder() = tmpl;
    rl::log::setSink([](rl::log::Level, std::string_view) {});  // damaged saves are the rule here
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder(), ec)) std::filesystem::remove_all(e.path(), ec);
    const std::string path = folder() + "/prefs";
    const std::string bytes = (mode & 1) ? std::string(rest) : soundFileFrom(rest);
    if (!(mode & 4)) writeFile(path, bytes);
    if (mode & 6) writeFile(rl::Prefs::backupPath(path), bytes);

    const rl::Prefs::LoadOutcome outcome = rl::Persistence::start(path);
    using Outcome = rl::Prefs::LoadOutcome;
    const bool sound = rl::PrefsFile::decode(bytes).sound();
    if (!(mode & 4)) check((outcome == Outcome::Loaded) == sound);
    if ((mode & 4) && sound) check(outcome == Outcome::FromBackup);
    check(outcome != Outcome::NotSaving);  // every file here is a readable regular file
    readEverything();
    rl::Persistence::reset();
    return 0;
}
