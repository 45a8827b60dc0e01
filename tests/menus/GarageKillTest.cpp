// Kills during purchases: whatever moment a kill lands, the reloaded save's cash and owned
// items agree (paid and owned, or neither).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "GarageFixture.h"
#include "UnderNode.h"
#include "content/CarCatalogue.h"
#include "platform/Prefs.h"
#include "platform/Random.h"

namespace rl::testing {
namespace {

using SGM = SaveGameManager;

/// Kills per run; RUSHLANE_GARAGE_KILLS changes it (CI runs the default).
constexpr int kDefaultKills = 200;
/// A kill lands up to this many microseconds after the child's garage is open (the disk takes a few
/// to sync each save).
constexpr int kMaxKillDelayMicros = 30000;
/// Kills on one save before the next starts afresh.
constexpr int kKillsPerSave = 10;
/// Cash of the save the purchases start from: enough for a long run of them.
constexpr int kStartCash = 5'000'000;

int killCount() {
    const char* env = std::getenv("RUSHLANE_GARAGE_KILLS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : kDefaultKills;
}

/// Opens the garage on the save at `path` and buys for ever: cars, upgrades, paints and wheels,
/// each through its dialog as a player would, browsing between them.
[[noreturn]] void childBuysForever(const std::string& path, std::uint64_t seed, int readyFd) {
    log::setSink([](log::Level, std::string_view) {});
    Persistence::start(path);
    Engine e(seed);
    registerGarage(e);
    if (!e.loadSceneNow(scenes::kCarSelect)) ::_exit(3);
    e.frame(1.0f / 60.0f);
    const char ready = 1;
    if (::write(readyFd, &ready, 1) != 1) ::_exit(4);
    GameObject* garage = e.find(kCarSelectOSDManagerName);
    GameObject* paints = e.find(kCarSelectUnlockColorManagerName);
    GameObject* wheels = e.find(kCarSelectUnlockWheelManagerName);
    Random& random = e.random();
    auto act = [&](GameObject* target, const char* open, const char* ok) {
        GlobalMenuManager::reset();
        garage->sendMessage(open);
        e.frame(1.0f / 60.0f);
        target->sendMessage(ok);
        e.frame(1.0f / 60.0f);  // the save reaches the disk at the end of this frame
    };
    const char* unlockPaint[] = {"unlockColor3Pressed", "unlockColor4Pressed", "unlockColor5Pressed",
                                 "unlockColor6Pressed"};
    const char* unlockWheel[] = {"unlockWheel4Pressed", "unlockWheel5Pressed", "unlockWheel6Pressed",
                                 "unlockWheel7Pressed"};
    const char* upgrade[] = {"upgradeSpeedPressed", "upgradeHandlingPressed", "upgradeBrakingPressed"};
    while (true) {
        switch (random.range(0, 6)) {
            case 0: act(garage, "buyPressed", "popupAreYouSureToBuyOkPressed"); break;
            case 1: act(garage, upgrade[random.range(0, 3)], "popupAreYouSureToUpgOkPressed"); break;
            case 2:
                act(paints, unlockPaint[random.range(0, 4)], CarSelectUnlockManager::kPopupAreYouSureToBuyOkPressed);
                break;
            case 3:
                act(wheels, unlockWheel[random.range(0, 4)], CarSelectUnlockManager::kPopupAreYouSureToBuyOkPressed);
                break;
            case 4: garage->sendMessage("rightPressed"); break;
            default: garage->sendMessage("leftPressed"); break;
        }
        // Close whatever popup the step left open (a need-cash popup, a dialog).
        garage->sendMessage(CarSelectOSDManager::kHideActiveAreYouSureDialog);
        e.find(kShopManagerName)->sendMessage(ShopManager::kDisableNeedCashPopUp);
        for (int i = 0; i < 12; ++i) e.frame(1.0f / 60.0f);
    }
}

/// What the save's owned items cost, by the catalogue and the sellers' prices.
long long valueOwned(const content::CarCatalogue& cat) {
    const CarSelectUnlockColorManager paints;
    const CarSelectUnlockWheelManager wheels;
    long long value = 0;
    for (const CarRecord& car : cat.cars) {
        const int id = car.carID;
        if (!car.available && SGM::getAvailableForCar(id)) value += static_cast<long long>(car.cost);
        for (int level :
             {SGM::getSpeedLevelForCar(id), SGM::getHandlingLevelForCar(id), SGM::getBrakingLevelForCar(id)})
            value += static_cast<long long>(car.baseUpgradeCost) * ((1LL << level) - 1);
        const bool paintsOwned[] = {SGM::getColor3AvailableForCar(id), SGM::getColor4AvailableForCar(id),
                                    SGM::getColor5AvailableForCar(id), SGM::getColor6AvailableForCar(id)};
        const bool wheelsOwned[] = {SGM::getWheel4AvailableForCar(id), SGM::getWheel5AvailableForCar(id),
                                    SGM::getWheel6AvailableForCar(id), SGM::getWheel7AvailableForCar(id)};
        for (int k = 0; k < 4; ++k) {
            if (paintsOwned[k]) value += paints.costOf(3 + k);
            if (wheelsOwned[k]) value += wheels.costOf(4 + k);
        }
    }
    return value;
}

TEST(GarageKill, AKillDuringPurchasesNeverLeavesCashAndOwnedItemsApart) {
    RL_SKIP_UNDER_NODE(rltest::kForks);
    std::string tmpl = (std::filesystem::temp_directory_path() / "rushlane-garage-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string path = tmpl + "/prefs";
    content::CarCatalogue cat;
    std::string error;
    ASSERT_TRUE(content::loadCarCatalogue(cat, error)) << error;
    auto quiet = log::setSink([](log::Level, std::string_view) {});
    // A fresh save with the start cash, again every so many kills so that there is always
    // something left to buy.
    auto freshSave = [&] {
        std::error_code ec;
        for (const std::string& f : {path, Prefs::backupPath(path), Prefs::tempPath(path)})
            std::filesystem::remove(f, ec);
        Persistence::start(path);
        SGM::saveTotalMoney(kStartCash, true);
        return Prefs::flush();
    };

    const int kills = killCount();
    Random delays(7);
    long long spentBefore = 0, spentInAll = 0;
    int killsWithNewPurchases = 0;
    for (int k = 0; k < kills; ++k) {
        if (k % kKillsPerSave == 0) {
            ASSERT_TRUE(freshSave());
            spentBefore = 0;
        }
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            childBuysForever(path, static_cast<std::uint64_t>(k) + 1, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char ready = 0;
        const bool opened = ::read(pipeFds[0], &ready, 1) == 1;
        ::close(pipeFds[0]);
        ASSERT_TRUE(opened) << "the child's garage did not open";
        const timespec wait{0, static_cast<long>(delays.range(0, kMaxKillDelayMicros)) * 1000L};
        ::nanosleep(&wait, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

        Persistence::start(path);  // a new launch of the game
        const long long cash = SGM::getTotalMoney();
        const long long owned = valueOwned(cat);
        ASSERT_EQ(cash + owned, kStartCash) << "after kill " << k << ": cash " << cash << ", items worth " << owned;
        if (owned > spentBefore) ++killsWithNewPurchases;
        spentInAll += owned - spentBefore;
        spentBefore = owned;
    }
    Persistence::reset();
    log::setSink(std::move(quiet));
    std::printf("%d kills, %d of them after new purchases; %lld spent in all\n", kills, killsWithNewPurchases,
                spentInAll);
    // The kills must land among purchases for the check to mean anything.
    EXPECT_GT(killsWithNewPurchases, kills / 10);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}

}  // namespace
}  // namespace rl::testing
