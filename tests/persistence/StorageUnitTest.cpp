/*
 * Covers StorageUnit, a map of text values that a persistent unit mirrors into Prefs, and
 * fgStorage, which hands out the shared units. A unit reads the store once, when it is built:
 * first the index of ids, then one entry per id. After that its map answers every read, and a Set
 * writes the value and the index back. The tests therefore change Prefs directly to make map and
 * store disagree, then build a new unit to see what it loads.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "persistence/StorageUnit.h"
#include "persistence/TempPrefs.h"
#include "persistence/fgStorage.h"

namespace rl::test {
namespace {

class StorageUnits : public TempPrefs {};

TEST_F(StorageUnits, ValuesAndTheirIndexAreMirroredUnderTheFixedKeys) {
    StorageUnit u("persistent", true);
    u.Set("b", 7, true);
    u.Set("a", std::string("x"), true);
    EXPECT_EQ(Prefs::get("_mervane_persistent_b"), "7");
    EXPECT_EQ(Prefs::get("_mervane_persistent_a"), "x");
    // The index lists ids in sorted order, not in the order they were set, and each id, the last
    // included, ends with a percent sign.
    EXPECT_EQ(Prefs::get("_mervane_allkeys_persistent"), "a%b%");
}

TEST_F(StorageUnits, EveryTypeRoundTripsThroughTheFile) {
    {
        StorageUnit u("persistent", true);
        u.Set("int", -42, true);
        u.Set("float", 0.75f, true);
        u.Set("true", true, true);
        u.Set("false", false, true);
        u.Set("text", "TOUCH", true);  // a literal must not turn into a bool
        u.Set("empty", "", true);
    }
    ASSERT_TRUE(Prefs::flush());
    relaunch();
    // The first unit is gone and the store was reloaded, so these values can only come from the
    // file.
    StorageUnit u("persistent", true);
    EXPECT_EQ(u.GetInt("int"), -42);
    EXPECT_EQ(u.GetFloat("float"), 0.75f);
    EXPECT_TRUE(u.GetBool("true"));
    // GetBool gives false for an absent id too, so only Has shows that the value was really
    // stored.
    EXPECT_TRUE(u.Has("false"));
    EXPECT_FALSE(u.GetBool("false"));
    EXPECT_EQ(u.GetString("text"), "TOUCH");
    EXPECT_TRUE(u.Has("empty"));
    EXPECT_EQ(Prefs::get("_mervane_persistent_true"), "True");
}

TEST_F(StorageUnits, AbsentOrUnparsableValuesReadAsZeroFalseOrEmpty) {
    StorageUnit u("persistent", true);
    // The whole text must parse: the leading 12 is not taken as a partial number.
    u.Set("garbled", "12abc", true);
    for (const char* id : {"absent", "garbled"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(u.GetInt(id), 0);
        EXPECT_EQ(u.GetFloat(id), 0.0f);
        EXPECT_FALSE(u.GetBool(id));
    }
    EXPECT_EQ(u.GetString("absent"), "");
}

TEST_F(StorageUnits, SetWithoutOverwriteKeepsTheValueButStillWritesItsEntry) {
    StorageUnit u("persistent", true);
    u.Set("level", 1, true);
    // Removes both entries behind the unit's back while its map still holds 1, so the next Set has
    // something visible to restore.
    Prefs::deleteKey("_mervane_persistent_level");
    Prefs::deleteKey("_mervane_allkeys_persistent");
    // Without overwrite, the 5 is dropped, yet the kept value 1 and the index are written out
    // again.
    u.Set("level", 5, false);
    EXPECT_EQ(u.GetInt("level"), 1);
    EXPECT_EQ(Prefs::get("_mervane_persistent_level"), "1");
    EXPECT_EQ(Prefs::get("_mervane_allkeys_persistent"), "level%");
}

TEST_F(StorageUnits, DeleteAllLeavesAStaleIndexThatTheNextLoadSkips) {
    {
        StorageUnit u("persistent", true);
        u.Set("a", 1, true);
        u.Set("b", 2, true);
        u.Delete();
        EXPECT_FALSE(u.Has("a"));
        EXPECT_EQ(Prefs::get("_mervane_allkeys_persistent"), "a%b%");
        EXPECT_FALSE(Prefs::has("_mervane_persistent_a"));
    }
    StorageUnit again("persistent", true);
    // The index still names a and b, but their entries are gone. Such ids are skipped rather than
    // loaded as empty values.
    EXPECT_TRUE(again.GetAll().empty());
}

TEST_F(StorageUnits, DeleteOneRemovesItsEntryAndTheIndexFollowsAtTheNextSet) {
    StorageUnit u("persistent", true);
    u.Set("a", 1, true);
    u.Set("b", 2, true);
    u.Delete("a");
    EXPECT_FALSE(Prefs::has("_mervane_persistent_a"));
    // Deleting one id does not touch the index; the Set below rewrites it from the map, which by
    // then holds only b and c.
    EXPECT_EQ(Prefs::get("_mervane_allkeys_persistent"), "a%b%");
    u.Set("c", 3, true);
    EXPECT_EQ(Prefs::get("_mervane_allkeys_persistent"), "b%c%");
}

TEST_F(StorageUnits, AnIdWithThePercentSignSplitsAtTheNextLoad) {
    {
        StorageUnit u("persistent", true);
        u.Set("x%y", 1, true);
    }
    // The stored index reads "x%y%", which splits into the ids x and y. Planting an entry for x
    // shows that the split id is looked up, while y has no entry and is skipped.
    Prefs::set("_mervane_persistent_x", "2");
    StorageUnit again("persistent", true);
    EXPECT_FALSE(again.Has("x%y"));
    EXPECT_EQ(again.GetInt("x"), 2);
}

TEST_F(StorageUnits, ATemporaryUnitNeverTouchesTheStore) {
    StorageUnit& t = fgStorage::temporary();
    t.Set("a", 1, true);
    EXPECT_EQ(t.GetInt("a"), 1);
    // Zero entries means that not even an index was written.
    EXPECT_EQ(Prefs::size(), 0u);
    t.Delete();  // a non-persistent unit is left as it is
    EXPECT_EQ(t.GetInt("a"), 1);
}

TEST_F(StorageUnits, UnitsReadTheStoreOnceAndTheResetReadsItAgain) {
    fgStorage::persistent().Set("a", 1, true);
    // Changes the store without telling the unit, so that map and store disagree.
    Prefs::set("_mervane_persistent_a", "9");
    EXPECT_EQ(fgStorage::persistent().GetInt("a"), 1) << "the map is the authority after loading";
    fgStorage::reset();
    // The reset dropped the loaded map, so this access builds it from the store and finds the 9.
    EXPECT_EQ(fgStorage::persistent().GetInt("a"), 9);
    EXPECT_EQ(fgStorage::persistent().StorageKey(), "persistent");
    EXPECT_EQ(fgStorage::settings().StorageKey(), "settings");
    EXPECT_EQ(fgStorage::statistics().StorageKey(), "statistics");
}

TEST_F(StorageUnits, GetAllIsReadOnly) {
    // Checked while compiling. The reference is removed first because is_const is false for a
    // reference type, even one to a const map.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(fgStorage::persistent().GetAll())>>);
    fgStorage::persistent().Set("a", 1, true);
    EXPECT_EQ(fgStorage::persistent().GetAll().at("a"), "1");
}

}  // namespace
}  // namespace rl::test
