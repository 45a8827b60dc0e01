/*
 * Checks that values saved through SaveHelper survive the file and that a damaged one falls back
 * to the caller's default. Each value lies in Prefs twice, under a primary and a control key, and
 * key and text are both scrambled with the matching scrambler. The tests rebuild those scrambled
 * keys to edit, cut, swap or delete one copy behind SaveHelper's back, then load again. A load
 * yields the value only if both copies unscramble to the same text and that text parses.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "persistence/SaveHelper.h"
#include "persistence/StringEncryptor.h"
#include "persistence/TempPrefs.h"

namespace rl::test {
namespace {

using SE = StringEncryptor;

class ProtectedValues : public TempPrefs {
protected:
    /// Flushes and loads the file again, so that every check reads what reached the disk.
    void roundTrip() {
        // A failed ASSERT returns from the enclosing function, so this helper has to return void,
        // and the calling test itself carries on.
        ASSERT_TRUE(Prefs::flush());
        ASSERT_EQ(relaunch(), Prefs::LoadOutcome::Loaded);
    }
    static std::string primaryKey(std::string_view k) { return SE::EncryptStr(k); }
    static std::string controlKey(std::string_view k) { return SE::EncryptStrControl(k); }
};

TEST_F(ProtectedValues, EveryTypeRoundTripsThroughTheFile) {
    const int ints[] = {0, 1, -1, 1500, INT_MAX, INT_MIN};
    const float floats[] = {0.0f, 0.3f, 0.75f, -2.5f, 1e-38f, 3.4e38f, 123456.789f};
    for (int i = 0; i < 6; ++i) SaveHelper::SaveInt("int" + std::to_string(i), ints[i]);
    for (int i = 0; i < 7; ++i) SaveHelper::SaveFloat("float" + std::to_string(i), floats[i]);
    SaveHelper::SaveBool("yes", true);
    SaveHelper::SaveBool("no", false);
    roundTrip();
    // The default 42 is in neither table, so a load that fell back to it cannot pass as a stored
    // value.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SaveHelper::LoadInt("int" + std::to_string(i), 42), ints[i]);
    // Equality is exact, so the stored text needs enough digits: 123456.789f is really
    // 123456.7890625, and six digits would bring back 123457. 1e-38f is below the smallest normal
    // float and covers the subnormal range.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(SaveHelper::LoadFloat("float" + std::to_string(i), 42.0f), floats[i]);
    // Each default is the opposite of the saved value, so falling back to it fails the check.
    EXPECT_TRUE(SaveHelper::LoadBool("yes", false));
    EXPECT_FALSE(SaveHelper::LoadBool("no", true));
    EXPECT_EQ(SaveHelper::LoadInt("never written", 7), 7);
}

TEST_F(ProtectedValues, EachValueIsStoredAsTwoScrambledCopies) {
    SaveHelper::SaveInt("a4rb67nh12p0", 1500);
    EXPECT_EQ(Prefs::size(), 2u);
    // Scrambling is deterministic, with no random part, which lets the test compute the expected
    // key and value itself.
    EXPECT_EQ(Prefs::get(primaryKey("a4rb67nh12p0")), SE::EncryptStr("1500"));
    EXPECT_EQ(Prefs::get(controlKey("a4rb67nh12p0")), SE::EncryptStrControl("1500"));
}

TEST_F(ProtectedValues, TamperedCopiesReadAsTheDefault) {
    const std::string cash = "a4rb67nh12p0";
    const std::string car = "tf21qw52v504sdfr";
    const struct Case {
        const char* name;
        std::function<void()> tamper;
    } cases[] = {
        {"control copy edited", [&] { Prefs::set(controlKey(cash), SE::EncryptStrControl("999999")); }},
        {"primary copy edited", [&] { Prefs::set(primaryKey(cash), SE::EncryptStr("999999")); }},
        {"both edited differently",
         [&] {
             // Each copy is correctly scrambled for its own slot, so only the comparison of the
             // two can reject the pair.
             Prefs::set(primaryKey(cash), SE::EncryptStr("999999"));
             Prefs::set(controlKey(cash), SE::EncryptStrControl("888888"));
         }},
        {"control copy deleted", [&] { Prefs::deleteKey(controlKey(cash)); }},
        {"primary copy deleted", [&] { Prefs::deleteKey(primaryKey(cash)); }},
        {"primary copies swapped between keys",
         [&] {
             // Afterwards cash holds "True" in its primary copy and "1500" in its control copy,
             // and car the reverse. Every text is genuine, but neither pair agrees, so both keys
             // lose their value.
             const std::string a = Prefs::get(primaryKey(cash));
             Prefs::set(primaryKey(cash), Prefs::get(primaryKey(car)));
             Prefs::set(primaryKey(car), a);
         }},
        {"control copies swapped between keys",
         [&] {
             const std::string a = Prefs::get(controlKey(cash));
             Prefs::set(controlKey(cash), Prefs::get(controlKey(car)));
             Prefs::set(controlKey(car), a);
         }},
        {"primary and control swapped",
         [&] {
             // Each copy now sits in the slot of the other scrambler and is read with the wrong
             // key.
             const std::string a = Prefs::get(primaryKey(cash));
             Prefs::set(primaryKey(cash), Prefs::get(controlKey(cash)));
             Prefs::set(controlKey(cash), a);
             const std::string b = Prefs::get(primaryKey(car));
             Prefs::set(primaryKey(car), Prefs::get(controlKey(car)));
             Prefs::set(controlKey(car), b);
         }},
        {"symbols outside the alphabet", [&] { Prefs::set(primaryKey(cash), "!!!!!!!!"); }},
        {"both copies consistent but not a number",
         [&] {
             // The copies agree here, so the comparison passes and it is the number parser that
             // must refuse the text.
             Prefs::set(primaryKey(cash), SE::EncryptStr("lots"));
             Prefs::set(controlKey(cash), SE::EncryptStrControl("lots"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's damage, so each case starts from two intact values.
        Prefs::deleteAll();
        SaveHelper::SaveInt(cash, 1500);
        SaveHelper::SaveBool(car, true);
        c.tamper();
        roundTrip();
        EXPECT_EQ(SaveHelper::LoadInt(cash, -1), -1);
        // The case's name decides what is expected of car: a new case that alters car needs
        // "swapped" in its name, and one that leaves car alone must not have it.
        const bool carTouched = std::string(c.name).find("swapped") != std::string::npos;
        if (carTouched)
            EXPECT_FALSE(SaveHelper::LoadBool(car, false));
        else
            EXPECT_TRUE(SaveHelper::LoadBool(car, false)) << "an untouched value must still read";
    }
}

TEST_F(ProtectedValues, ACopyCutShortAtAnyLengthReadsAsTheDefault) {
    const std::string key = "a4rb67nh12p0";
    SaveHelper::SaveInt(key, 1234567);
    const std::string primary = Prefs::get(primaryKey(key));
    const std::string control = Prefs::get(controlKey(key));
    // Length 0 leaves an empty value under an existing key, and odd lengths cut through the two
    // symbols of one character. Both copies have two symbols per character, 14 for "1234567", so
    // the primary's size bounds both.
    for (std::size_t len = 0; len < primary.size(); ++len) {
        SCOPED_TRACE(len);
        Prefs::set(primaryKey(key), primary.substr(0, len));
        // The round before left the control copy cut; without this, both copies would be damaged
        // and the primary's cut would not be tested alone.
        Prefs::set(controlKey(key), control);
        EXPECT_EQ(SaveHelper::LoadInt(key, -1), -1);
        Prefs::set(primaryKey(key), primary);
        Prefs::set(controlKey(key), control.substr(0, len));
        EXPECT_EQ(SaveHelper::LoadInt(key, -1), -1);
    }
    // Undoes the last cut. Reading 1234567 again shows that the failures came from the cuts and
    // not from the key or the loop.
    Prefs::set(controlKey(key), control);
    EXPECT_EQ(SaveHelper::LoadInt(key, -1), 1234567);
}

TEST_F(ProtectedValues, WriteToDiscWaitsForTheEndOfTheFrame) {
    SaveHelper::SaveInt("k", 5);
    SaveHelper::WriteToDisc();
    EXPECT_TRUE(Prefs::flushRequested());
    EXPECT_TRUE(Prefs::flushPending());
    EXPECT_EQ(relaunch(), Prefs::LoadOutcome::Loaded);
    // The default 0 differs from 5, so the value must have come through the file that relaunch
    // loaded.
    EXPECT_EQ(SaveHelper::LoadInt("k", 0), 5);
}

}  // namespace
}  // namespace rl::test
