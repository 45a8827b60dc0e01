/*
 * Checks the game's save functions against the real preferences file: a save changes the store and
 * asks for a flush, flushPending() writes it, and a relaunch reads it back. Cash, cars and
 * locations live in one of two places. A fresh install keeps them under protected keys, read here
 * through SaveHelper, while a store that playedBefore16() recognises as older keeps them under
 * plain keys in the persistent unit. Tests that call seedOlderSave() switch the same store from
 * the first kind to the second, so the order of those steps matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "persistence/SaveGameManager.h"
#include "persistence/SaveHelper.h"
#include "persistence/SecureSaveGameManager.h"
#include "persistence/StringEncryptor.h"
#include "persistence/TempPrefs.h"
#include "persistence/fgStorage.h"
#include "platform/PrefsFile.h"

namespace rl::test {
namespace {

using SGM = SaveGameManager;
using Secure = SecureSaveGameManager;

class SaveSchema : public TempPrefs {
protected:
    /// Ends the frame (the flush) and launches again from the file.
    void saveAndRelaunch() {
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(Prefs::flushPending());
        ASSERT_EQ(relaunch(), Prefs::LoadOutcome::Loaded);
    }
    /// Puts a save made by an older version in place: plain keys with their index.
    void seedOlderSave() {
        // Writes straight to the unit, because on a fresh store the SaveGameManager functions
        // would choose the protected keys.
        StorageUnit& u = fgStorage::persistent();
        u.Set(SGM::WHATS_NEW_SHOWN_ONCE, true, true);
        u.Set(SGM::TOTAL_MONEY, 700, true);
        u.Set(SGM::carKey(3, SGM::AVAILABLE), true, true);
        u.Set(SGM::LOCATION3_AVAILABLE, true, true);
        ASSERT_TRUE(Prefs::flush());
        ASSERT_EQ(relaunch(), Prefs::LoadOutcome::Loaded);
    }
    /// Entries of the file as it is on disk now.
    Prefs::Map onDisk() const {
        Prefs::Map m;
        // The loop binds to a member of the temporary result, which keeps the whole result alive
        // until the loop ends. It reads the file and not the store, so changes not yet flushed do
        // not appear.
        for (auto& [k, v] : PrefsFile::decode(readBytes(path_)).entries) m.emplace(k, v);
        return m;
    }
};

TEST_F(SaveSchema, AFreshInstallReadsEveryDefault) {
    EXPECT_FALSE(SGM::playedBefore16());
    EXPECT_EQ(SGM::getMusicVolume(), 0.0f);
    EXPECT_EQ(SGM::getSoundVolume(), 0.0f);
    EXPECT_FALSE(SGM::getPlayedOnce());
    EXPECT_EQ(SGM::getSpeedLevelForCar(0), 0);
    EXPECT_EQ(SGM::getCurColorNoForCar(0), 0);
    EXPECT_EQ(SGM::getLastSelectedCarNo(), 0);
    EXPECT_FALSE(SGM::getAvailableForCar(0));
    EXPECT_FALSE(SGM::getColor3AvailableForCar(0));
    EXPECT_FALSE(SGM::getWheel7AvailableForCar(0));
    EXPECT_FALSE(SGM::getLocation3Available());
    EXPECT_FALSE(SGM::getLocation4Available());
    EXPECT_FALSE(SGM::getLocationRainyAvailable());
    EXPECT_EQ(SGM::getTotalMoney(), 0);
    EXPECT_EQ(SGM::getBestSprintScoreNormal(), 0.0f);
    EXPECT_EQ(SGM::getSteeringMode(), "");
    EXPECT_EQ(SGM::getAccelerationMode(), "");
    EXPECT_EQ(SGM::getLanguage(), "");
    EXPECT_EQ(SGM::getTimesPlayed(), 0);
    EXPECT_FALSE(SGM::getTwitterFollowed());
    EXPECT_FALSE(SGM::getPlayedSpeedTutorial());
    // Unlike the zero, false and empty defaults above, this one and the date below differ from
    // what a bare missing value would give.
    EXPECT_EQ(Secure::getTrafficDensity(), 0.3f);
    EXPECT_EQ(Secure::getFirstPlayedDate(), SaveDate::fromCivil(1990, 1, 1));
    // Getters must not store the default they return, or simply looking at a setting would create
    // an entry.
    EXPECT_EQ(Prefs::size(), 0u) << "reading writes nothing";
}

TEST_F(SaveSchema, EverySaveRoundTripsThroughTheFile) {
    // Each case pairs a save with a check that holds only for the saved value, so a getter falling
    // back to its default fails. For instance, 0.8f has no exact binary form, and its stored text
    // must carry enough digits to give back the same float.
    const struct Case {
        const char* name;
        std::function<void()> save;
        std::function<bool()> check;
    } cases[] = {
        {"music", [] { SGM::saveMusicVolume(0.75f); }, [] { return SGM::getMusicVolume() == 0.75f; }},
        {"sound", [] { SGM::saveSoundVolume(0.25f); }, [] { return SGM::getSoundVolume() == 0.25f; }},
        {"played once", [] { SGM::savePlayedOnce(true); }, [] { return SGM::getPlayedOnce(); }},
        {"speed", [] { SGM::saveSpeedLevelForCar(5, 3); }, [] { return SGM::getSpeedLevelForCar(5) == 3; }},
        {"handling", [] { SGM::saveHandlingLevelForCar(5, 4); }, [] { return SGM::getHandlingLevelForCar(5) == 4; }},
        {"braking", [] { SGM::saveBrakingLevelForCar(5, 2); }, [] { return SGM::getBrakingLevelForCar(5) == 2; }},
        {"paint", [] { SGM::saveCurColorNoForCar(2, 6); }, [] { return SGM::getCurColorNoForCar(2) == 6; }},
        {"wheel", [] { SGM::saveCurWheelNoForCar(2, 7); }, [] { return SGM::getCurWheelNoForCar(2) == 7; }},
        {"last car", [] { SGM::saveLastSelectedCarNo(9); }, [] { return SGM::getLastSelectedCarNo() == 9; }},
        {"owned", [] { SGM::saveAvailableForCar(4, true, true); }, [] { return SGM::getAvailableForCar(4); }},
        {"color 3", [] { SGM::saveColor3AvailableForCar(1, true); }, [] { return SGM::getColor3AvailableForCar(1); }},
        {"color 6", [] { SGM::saveColor6AvailableForCar(1, true); }, [] { return SGM::getColor6AvailableForCar(1); }},
        {"wheel 4", [] { SGM::saveWheel4AvailableForCar(1, true); }, [] { return SGM::getWheel4AvailableForCar(1); }},
        {"wheel 7", [] { SGM::saveWheel7AvailableForCar(1, true); }, [] { return SGM::getWheel7AvailableForCar(1); }},
        {"location 3", [] { SGM::saveLocation3Available(true, true); }, [] { return SGM::getLocation3Available(); }},
        {"location 4", [] { SGM::saveLocation4Available(true, true); }, [] { return SGM::getLocation4Available(); }},
        {"rain", [] { SGM::saveLocationRainyAvailable(true, true); }, [] { return SGM::getLocationRainyAvailable(); }},
        {"cash", [] { SGM::saveTotalMoney(1200, true); }, [] { return SGM::getTotalMoney() == 1200; }},
        {"best", [] { SGM::saveBestSprintScoreNormal(98765.5f); },
         [] { return SGM::getBestSprintScoreNormal() == 98765.5f; }},
        {"steering", [] { SGM::saveSteeringMode("WHEEL"); }, [] { return SGM::getSteeringMode() == "WHEEL"; }},
        {"acceleration", [] { SGM::saveAccelerationMode("AUTO"); },
         [] { return SGM::getAccelerationMode() == "AUTO"; }},
        {"language", [] { SGM::saveLanguage("Turkish"); }, [] { return SGM::getLanguage() == "Turkish"; }},
        {"times played",
         [] {
             // Two calls ending at 2 show that the second one read the result of the first.
             SGM::incrementTimesPlayed();
             SGM::incrementTimesPlayed();
         },
         [] { return SGM::getTimesPlayed() == 2; }},
        {"followed", [] { SGM::saveTwitterFollowed(true); }, [] { return SGM::getTwitterFollowed(); }},
        {"liked", [] { SGM::saveFacebookLiked(true); }, [] { return fgStorage::persistent().GetBool(SGM::FB_LIKED); }},
        {"density", [] { Secure::saveTrafficDensity(0.8f); }, [] { return Secure::getTrafficDensity() == 0.8f; }},
        {"auth", [] { Secure::saveWillAuthGoogle(false); },
         [] {
             // The saved value is false, so a missing key could pass for it. The key must exist,
             // and loading with a default of true must still give false.
             return SaveHelper::HasKey(Secure::WILL_AUTH_GOOGLE) &&
                    !SaveHelper::LoadBool(Secure::WILL_AUTH_GOOGLE, true);
         }},
    };
    // The cases share one store, so each save lands on top of those before it and the file grows
    // as the loop runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.save();
        // This has to come before the relaunch, while the request is still pending.
        EXPECT_TRUE(Prefs::flushRequested()) << "every save asks for the disk";
        saveAndRelaunch();
        EXPECT_TRUE(c.check());
    }
    // The second pass finds savers that share a key: each would pass its own round, but the later
    // one would overwrite the earlier value.
    for (const Case& c : cases) EXPECT_TRUE(c.check()) << c.name << " was lost by a later save";
}

TEST_F(SaveSchema, AFreshInstallKeepsCashAndOwnershipProtected) {
    SGM::saveAvailableForCar(5, true, true);
    SGM::saveTotalMoney(300, true);
    SGM::saveLocation3Available(true, true);
    saveAndRelaunch();
    // The same name goes through two encryptors, and the store must hold an entry under each
    // resulting key after the relaunch.
    EXPECT_TRUE(Prefs::has(StringEncryptor::EncryptStr("tf25qw52v504sdfr")));
    EXPECT_TRUE(Prefs::has(StringEncryptor::EncryptStrControl("tf25qw52v504sdfr")));
    // A default of -1 cannot be mistaken for a stored amount, since negative cash is saved as 0.
    EXPECT_EQ(SaveHelper::LoadInt(Secure::TOTAL_MONEY_NEW, -1), 300);
    EXPECT_TRUE(SaveHelper::LoadBool(Secure::LOCATION3_AVAILABLE_NEW, false));
    // The plain counterparts must be absent, or the amounts could be read and edited under
    // readable names.
    for (const char* plain : {"car5_Available", "totalMoney", "location3_Available"})
        EXPECT_FALSE(Prefs::has(std::string("_mervane_persistent_") + plain)) << plain;
}

TEST_F(SaveSchema, AnOlderSaveKeepsItsPlainKeysAndNewPurchasesGoThere) {
    seedOlderSave();
    ASSERT_TRUE(SGM::playedBefore16());
    EXPECT_EQ(SGM::getTotalMoney(), 700);
    EXPECT_TRUE(SGM::getAvailableForCar(3));
    EXPECT_TRUE(SGM::getLocation3Available());
    // The seed leaves location 4 out, so the purchase below starts from a locked one.
    EXPECT_FALSE(SGM::getLocation4Available());

    // 700 from the seed plus 50 gives the 750 expected in the plain key.
    SGM::increaseTotalMoney(50);
    SGM::saveAvailableForCar(4, true, true);
    SGM::saveLocation4Available(true, true);
    saveAndRelaunch();
    // Looks at the raw entries to show which key took each value, something the getters would
    // hide. In the plain unit, numbers and flags are stored as text, such as 750 and True, and
    // at() throws if a key is missing.
    const Prefs::Map disk = onDisk();
    EXPECT_EQ(disk.at("_mervane_persistent_totalMoney"), "750");
    EXPECT_EQ(disk.at("_mervane_persistent_car4_Available"), "True");
    EXPECT_EQ(disk.at("_mervane_persistent_location4_Available"), "True");
    EXPECT_FALSE(SaveHelper::HasKey(Secure::TOTAL_MONEY_NEW)) << "nothing is copied between the stores";
    EXPECT_EQ(SGM::getTotalMoney(), 750);
}

TEST_F(SaveSchema, TheMainMenuFlagOfOlderVersionsAlsoMarksAnOlderSave) {
    // This flag alone is enough, with no cash or cars stored, and it counts at once without a
    // relaunch.
    fgStorage::persistent().Set(SGM::PLAYED_ONCE_MAIN_MENU, true, true);
    EXPECT_TRUE(SGM::playedBefore16());
}

TEST_F(SaveSchema, NegativeCashIsStoredAsZeroInEitherStore) {
    SGM::saveTotalMoney(-50, true);
    // The default of -1 separates a stored 0 from a missing entry.
    EXPECT_EQ(SaveHelper::LoadInt(Secure::TOTAL_MONEY_NEW, -1), 0);
    // From here on the store counts as older, so the same call now writes the plain key.
    seedOlderSave();
    SGM::saveTotalMoney(-50, true);
    EXPECT_EQ(fgStorage::persistent().GetString(SGM::TOTAL_MONEY), "0");
    // The total is 0 by now, so the sum is -10000 and is raised to 0 again.
    SGM::increaseTotalMoney(-10000);
    EXPECT_EQ(SGM::getTotalMoney(), 0);
}

TEST_F(SaveSchema, ARewardOnAHugeTotalStopsAtTheLargestAmount) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older save" : "current save");
        // The second pass seeds over what the first one left; cash then goes to the plain key, so
        // both routes meet the limit.
        if (older) seedOlderSave();
        // Adding 500 to INT_MAX - 100 would pass the largest int by 400, so the total has to stop
        // at INT_MAX.
        SGM::saveTotalMoney(INT_MAX - 100, true);
        SGM::increaseTotalMoney(500);
        EXPECT_EQ(SGM::getTotalMoney(), INT_MAX) << "a wrapped sum would be stored as 0";
    }
    // Starts the counter at its limit directly; one more increment must leave it there and not
    // wrap to a negative count.
    fgStorage::persistent().Set(SGM::TIMES_PLAYED, INT_MAX, true);
    SGM::incrementTimesPlayed();
    EXPECT_EQ(SGM::getTimesPlayed(), INT_MAX);
}

TEST_F(SaveSchema, APurchaseLandsOnDiskWithItsChargeOrNotAtAll) {
    // Both generations: the charge goes to one store, the paint unlock to the plain unit.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older save" : "current save");
        if (older) seedOlderSave();
        SGM::saveTotalMoney(1000, true);
        // Puts the balance of 1000 on disk first, so that the bytes kept below are the state
        // before the purchase.
        ASSERT_TRUE(Prefs::flushPending());
        const std::string before = readBytes(path_);

        // One button press: pay, then unlock and paint.
        SGM::saveTotalMoney(SGM::getTotalMoney() - 400, true);
        // Saving changes memory and asks for a flush, nothing more. A saver that wrote at once
        // could leave a player charged without the paint if the game stopped between the two
        // steps.
        EXPECT_EQ(readBytes(path_), before) << "the charge must not reach the disk alone";
        // The unlock and the chosen colour join the charge in memory, and the single flush below
        // writes all three in one file.
        SGM::saveColor3AvailableForCar(0, true);
        SGM::saveCurColorNoForCar(0, 3);
        ASSERT_TRUE(Prefs::flushPending());  // the end of the frame

        ASSERT_EQ(relaunch(), Prefs::LoadOutcome::Loaded);
        // 1000 less the price of 400 leaves 600, read from the relaunched store together with the
        // unlock it paid for.
        EXPECT_EQ(SGM::getTotalMoney(), 600);
        EXPECT_TRUE(SGM::getColor3AvailableForCar(0));
        EXPECT_EQ(SGM::getCurColorNoForCar(0), 3);
    }
}

}  // namespace
}  // namespace rl::test
