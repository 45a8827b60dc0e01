/*
 * Pins the text scrambling that saves depend on, from the whole-string calls down to the binary
 * and symbol helpers. XOREncryptionDecryption takes key and alphabet as arguments, while
 * StringEncryptor takes them from the current ScrambleSettings, which all callers share. A test
 * that changes those settings therefore affects every later call until they are reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "persistence/ScrambleSettings.h"
#include "persistence/StringEncryptor.h"
#include "persistence/XOREncryptionDecryption.h"

namespace rl::test {
namespace {

using X = XOREncryptionDecryption;

class Scrambler : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so changed keys cannot leak into the next test.
    void TearDown() override { ScrambleSettings::reset(); }
};

std::string allAscii() {
    std::string s;
    // Starts at the zero character, which a string built from a plain literal could not hold.
    for (int c = 0; c < 128; ++c) s += static_cast<char>(c);
    return s;
}

TEST_F(Scrambler, KnownTextsScrambleToTheFixedSaveFormat) {
    // Computed independently from the written rules; a change here makes every save unreadable.
    const struct {
        const char* text;
        const char* primary;
        const char* control;
    } cases[] = {
        {"a4rb67nh12p0", "TsVkOrU3NPL7TiE7J1LmT5qB", "T5LkTYEfXbqBOCEkNiL_Q5VH"},
        {"1500", "JsVfNCL_", "J5LfXFVc"},
        {"True", "O5AROPUm", "OsURTiUR"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringEncryptor::EncryptStr(c.text), c.primary) << c.text;
        EXPECT_EQ(StringEncryptor::EncryptStrControl(c.text), c.control) << c.text;
    }
}

TEST_F(Scrambler, AsciiTextRoundTripsAsTwoSymbolsPerCharacterNeverThePad) {
    const ScrambleSettings& s = ScrambleSettings::current();
    // The alphabet has 65 symbols: 0 to 63 carry data and the last, at index 64, is the pad.
    const std::string pad(1, s.alphabet[64]);
    for (const std::string& text : {std::string(), std::string("a"), std::string("-2147483648"), std::string("True"),
                                    std::string("longer than the nine-letter key"), allAscii()}) {
        SCOPED_TRACE(text);
        for (const std::string& key : {s.primaryKey, s.controlKey}) {
            const std::string out = X::encrypt(text, key, s.alphabet);
            // For example, the 11 characters of "-2147483648" give 22 symbols, and an empty text
            // gives none.
            EXPECT_EQ(out.size(), 2 * text.size());
            EXPECT_EQ(out.find(pad), std::string::npos);
            for (char c : out) EXPECT_LT(X::GetNFromB64(c, s.alphabet), 64);
            EXPECT_EQ(X::decrypt(out, key, s.alphabet), text);
        }
    }
}

TEST_F(Scrambler, TheTwoCopiesDifferAndDoNotReadEachOther) {
    const std::string v = "123456";
    EXPECT_NE(StringEncryptor::EncryptStr(v), StringEncryptor::EncryptStrControl(v));
    // The control scrambler must not recover the primary text; otherwise a primary copy pasted
    // into the control slot would pass as genuine.
    EXPECT_NE(StringEncryptor::DecryptStrControl(StringEncryptor::EncryptStr(v)), v);
}

TEST_F(Scrambler, SymbolsOutsideTheAlphabetNeverCrash) {
    const ScrambleSettings& s = ScrambleSettings::current();
    // No result is checked, only that each call returns. The middle text needs its explicit length
    // because it contains a zero byte, and its other bytes are negative where char is signed,
    // which matters to any table lookup.
    for (const std::string& junk :
         {std::string("!!!!"), std::string("\xFF\x00\x80", 3), std::string(7, '.'), std::string("=")}) {
        (void)X::decrypt(junk, s.primaryKey, s.alphabet);
    }
}

TEST_F(Scrambler, HelperRoutinesFollowTheirEdgeRules) {
    EXPECT_EQ(X::DecToBinary(0, 4), "0000");
    // Negative numbers give the same zeros as 0 instead of a sign or two's complement bits.
    EXPECT_EQ(X::DecToBinary(-3, 4), "0000");
    EXPECT_EQ(X::DecToBinary(5, 4), "0101");
    // 300 = 256 + 32 + 8 + 4 needs nine digits, so the width is only a minimum.
    EXPECT_EQ(X::DecToBinary(300, 8), "100101100");  // never cut to the width
    EXPECT_EQ(X::BinToDec(""), 0);
    // 128 + 8 = 136.
    EXPECT_EQ(X::BinToDec("10001000"), 136);
    const std::string a(ScrambleSettings::kDefaultAlphabet);
    EXPECT_EQ(X::GetB64FromN(64, a), std::string(1, a[64]));
    EXPECT_EQ(X::GetB64FromN(65, a), "=");
    EXPECT_EQ(X::GetNFromB64('!', a), -1);
}

TEST_F(Scrambler, SettingsAreCheckedAndTheDefaultsAreValid) {
    // Each object below departs from these valid defaults in one respect, so a refusal can be
    // traced to a single rule.
    EXPECT_TRUE(ScrambleSettings{}.valid());
    ScrambleSettings shortKey;
    shortKey.primaryKey = "abc";
    ScrambleSettings upper;
    // Nine letters, the right length, so only their case is wrong.
    upper.controlKey = "ABCDEFGHI";
    ScrambleSettings same;
    same.controlKey = same.primaryKey;
    ScrambleSettings repeated;
    // With a repeated symbol, looking up its number would have two answers and unscrambling would
    // be ambiguous.
    repeated.alphabet[3] = repeated.alphabet[4];
    ScrambleSettings shortAlphabet;
    // Leaves 64 symbols, so index 64, the pad, no longer exists.
    shortAlphabet.alphabet.pop_back();
    for (const ScrambleSettings& bad : {shortKey, upper, same, repeated, shortAlphabet}) EXPECT_FALSE(bad.valid());
}

TEST_F(Scrambler, AnotherKeyPairCannotReadSavesOfTheDefaultOne) {
    const std::string scrambled = StringEncryptor::EncryptStr("1500");
    ScrambleSettings other;
    other.primaryKey = "abcdefghi";
    other.controlKey = "jklmnopqr";
    // Takes effect at the next call, so text scrambled earlier is now read with the wrong key.
    ScrambleSettings::set(other);
    EXPECT_NE(StringEncryptor::DecryptStr(scrambled), "1500");
    ScrambleSettings::reset();
    // Reading works again once the keys are back, so the failed attempt was due to the keys alone.
    EXPECT_EQ(StringEncryptor::DecryptStr(scrambled), "1500");
}

}  // namespace
}  // namespace rl::test
