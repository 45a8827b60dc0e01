/*
 * Saves entries, or writes broken bytes in their place, then runs the dump on the file and reads
 * its output back as JSON. The exit code tells the cases apart: 0 for a sound file, 1 for a
 * damaged one and 2 for none, and the output stays valid JSON in all three.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "persistence/SaveGameManager.h"
#include "persistence/TempPrefs.h"
#include "platform/PrefsDump.h"
#include "platform/PrefsFile.h"

namespace rl::test {
namespace {

class DumpPrefs : public TempPrefs {
protected:
    /// Runs the dump into a temporary file; returns {exit code, printed text}.
    std::pair<int, std::string> dump(const std::string& path) {
        std::FILE* out = std::tmpfile();
        EXPECT_NE(out, nullptr);
        const int code = PrefsDump::dump(path, out);
        // Going back to the start is required between writing and reading the same stream.
        std::rewind(out);
        std::string text;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
        std::fclose(out);
        return {code, text};
    }
};

TEST_F(DumpPrefs, PrintsEveryEntryAsStored) {
    // The literal is split because a hex escape takes in every hex digit after it, so the e would
    // join \xA7. The quotes test JSON escaping.
    SaveGameManager::saveLanguage(
        "T\xC3\xBCrk\xC3\xA7"
        "e \"quoted\"");
    SaveGameManager::saveTotalMoney(1500, true);
    ASSERT_TRUE(Prefs::flushPending());
    const auto [code, text] = dump(path_);
    EXPECT_EQ(code, 0);
    const nlohmann::json j = nlohmann::json::parse(text);
    ASSERT_EQ(j.size(), Prefs::size());
    for (const auto& [k, v] : Prefs::entries()) EXPECT_EQ(j.at(k).get<std::string>(), v) << k;
}

TEST_F(DumpPrefs, ShowsWhatADamagedFileStillHolds) {
    SaveGameManager::saveLanguage("German");
    SaveGameManager::saveSteeringMode("TOUCH");
    ASSERT_TRUE(Prefs::flushPending());
    const std::string good = readBytes(path_);
    Prefs::Map withBadText = Prefs::entries();
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 can't continue one.
    withBadText.emplace("k", "\xC3\x28");
    // atLeast is a lower limit: the cut file must still yield one entry, and the bad text must not
    // cost any.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t atLeast;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 20), 1},
        {"invalid UTF-8", PrefsFile::encode(withBadText), withBadText.size()},
        {"empty", "", 0},
        {"noise", std::string("\x01\xFF\x7F garbage", 12), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path_, c.bytes);
        const auto [code, text] = dump(path_);
        EXPECT_EQ(code, 1);
        // With exceptions off, bad JSON gives a discarded value, so the check below can print the
        // text.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << text;
        EXPECT_GE(j.size(), c.atLeast);
    }
}

TEST_F(DumpPrefs, SaysWhenThereIsNoFile) {
    const auto [code, text] = dump(dir_ + "/missing");
    EXPECT_EQ(code, 2);
    EXPECT_EQ(text, "{}\n");
}

}  // namespace
}  // namespace rl::test
