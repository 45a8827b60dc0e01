/*
 * Tests a bank that makes sound clips on demand and keeps them as files in a cache folder. A
 * restart is played by destroying one bank and building another over the same folder, so the
 * second has only the files to go by. The counts of clips made and cache hits then show which way
 * a clip came. The later tests add worker and caller threads to check that concurrent requests
 * share one clip and that readiness is announced in the right order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "UnderNode.h"
#include "content/audio/ClipRecipes.h"
#include "content/audio/SoundBank.h"

namespace fs = std::filesystem;
using rl::ClipPtr;
using rl::content::SoundBank;

namespace {

/// A few short effects: quick to make.
const std::vector<std::string> kPaths{"sounds/hit1", "sounds/hit2", "sounds/backfire1", "sounds/blowoff1"};

/// A fresh cache folder per test.
fs::path freshCache(const std::string& name) {
    // The folder is removed and not created again, so the bank under test has to create it. Call
    // this once per test, before the first bank, with a name no other test uses.
    const fs::path dir = fs::path(testing::TempDir()) / ("rushlane_sound_cache_" + name);
    fs::remove_all(dir);
    return dir;
}

TEST(SoundBank, ASecondStartReadsBackWhatTheFirstMade) {
    const fs::path dir = freshCache("roundtrip");
    ClipPtr made;
    {
        // The scope ends the first bank, so nothing it holds in memory can serve the second.
        SoundBank first(dir, 2);
        made = first.get(kPaths[0]);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(first.synthesised(), 1);
        EXPECT_EQ(first.cacheHits(), 0);
        EXPECT_TRUE(fs::exists(first.cacheFile(kPaths[0])));
    }
    SoundBank second(dir, 2);
    const ClipPtr read = second.get(kPaths[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(second.cacheHits(), 1);
    EXPECT_EQ(second.synthesised(), 0);
    EXPECT_EQ(read->name, made->name);
    EXPECT_EQ(read->sampleRate, made->sampleRate);
    EXPECT_EQ(read->samples, made->samples);
}

// The name also becomes part of the cache folder and of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
};

class SoundCacheDamage : public ::testing::TestWithParam<Damage> {};

// A cache file that is cut short, altered, made by another version or for another clip is made
// again, and the file replaced by a good one.
TEST_P(SoundCacheDamage, IsNeverTrustedAndIsMadeAgain) {
    const fs::path dir = freshCache(GetParam().name);
    ClipPtr good;
    fs::path file;
    {
        SoundBank bank(dir, 1);
        good = bank.get(kPaths[1]);
        file = bank.cacheFile(kPaths[1]);
    }
    GetParam().apply(file);
    {
        SoundBank bank(dir, 1);
        const ClipPtr again = bank.get(kPaths[1]);
        ASSERT_NE(again, nullptr);
        // One clip made and no hit proves the file was rejected. The equal samples below also need
        // synthesis to be repeatable.
        EXPECT_EQ(bank.synthesised(), 1);
        EXPECT_EQ(bank.cacheHits(), 0);
        EXPECT_EQ(again->samples, good->samples);
    }
    SoundBank after(dir, 1);
    EXPECT_EQ(after.get(kPaths[1])->samples, good->samples);
    EXPECT_EQ(after.cacheHits(), 1) << "the damaged file should have been replaced";
}

// XOR with a nonzero mask changes whatever byte is there: 0x00 becomes 0x5a. The offset must lie
// inside the file, since a failed read leaves the stream failed and nothing is written.
void flipByteAt(const fs::path& file, std::streamoff at) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(at);
    char c = 0;
    f.get(c);
    f.seekp(at);
    f.put(static_cast<char>(c ^ 0x5a));
}

// The byte offsets are tied to the cache file's layout, so a change to its header means choosing
// them again.
INSTANTIATE_TEST_SUITE_P(
    Files, SoundCacheDamage,
    ::testing::Values(Damage{"CutShort", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 7); }},
                      Damage{"Empty", [](const fs::path& f) { fs::resize_file(f, 0); }},
                      Damage{"SampleAltered", [](const fs::path& f) { flipByteAt(f, 1000); }},
                      Damage{"MagicAltered", [](const fs::path& f) { flipByteAt(f, 0); }},
                      Damage{"KeyAltered", [](const fs::path& f) { flipByteAt(f, 9); }},
                      Damage{"LengthAltered", [](const fs::path& f) { flipByteAt(f, 26); }},
                      Damage{"AnotherClipsFile",
                             [](const fs::path& f) {
                                 // The file of another clip (same layout, other key) under this name.
                                 SoundBank other(f.parent_path(), 1);
                                 (void)other.get(kPaths[2]);
                                 // The target already exists, and without the overwrite option the
                                 // copy would throw.
                                 fs::copy_file(other.cacheFile(kPaths[2]), f, fs::copy_options::overwrite_existing);
                             }},
                      Damage{"Garbage",
                             [](const fs::path& f) {
                                 std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundBank, AnUnknownPathGivesNoClipAndNoFile) {
    const fs::path dir = freshCache("unknown");
    SoundBank bank(dir, 1);
    EXPECT_EQ(bank.get("sounds/no_such_sound"), nullptr);
    EXPECT_FALSE(fs::exists(bank.cacheFile("sounds/no_such_sound")));
    EXPECT_TRUE(bank.idle());
}

TEST(SoundBank, WithoutACacheFolderClipsAreStillMade) {
    SoundBank bank({}, 1);
    EXPECT_NE(bank.get(kPaths[0]), nullptr);
    EXPECT_EQ(bank.synthesised(), 1);
}

TEST(SoundBankThreads, EveryClipIsMadeOnceWhoeverAsksFirst) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    const fs::path dir = freshCache("threads");
    SoundBank bank(dir, 3);
    bank.prefetch({kPaths[0], kPaths[1]});
    std::vector<std::vector<ClipPtr>> got(4);
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (std::size_t i = 0; i < kPaths.size(); ++i) {
                    // Each caller starts at a different clip: caller 3 asks for 3, 0, 1, 2.
                    const std::string& p = kPaths[(i + static_cast<std::size_t>(t)) % kPaths.size()];
                    if (round == 0 && t % 2 == 1) (void)bank.request(p);
                    got[static_cast<std::size_t>(t)].push_back(bank.get(p));
                }
        });
    for (std::thread& c : callers) c.join();
    // 48 calls to get must add up to just four clips made or read.
    EXPECT_EQ(bank.synthesised() + bank.cacheHits(), static_cast<int>(kPaths.size()));
    EXPECT_TRUE(bank.idle());
    std::set<const rl::AudioClip*> distinct;
    for (const auto& list : got)
        for (const ClipPtr& c : list) {
            ASSERT_NE(c, nullptr);
            distinct.insert(c.get());
        }
    // The lists still own their clips, so no address can be reused and distinct pointers mean
    // distinct clips.
    EXPECT_EQ(distinct.size(), kPaths.size());
}

TEST(SoundBankThreads, ARequestedClipBecomesReadyWithoutAnyoneWaitingForIt) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    SoundBank bank(freshCache("request"), 2);
    bool ready = bank.request(kPaths[3]);
    while (!ready) {
        std::this_thread::yield();
        ready = bank.request(kPaths[3]);
    }
    EXPECT_TRUE(bank.idle());
    EXPECT_EQ(bank.madeCount(), 1);
}

TEST(SoundBankThreads, TheMadeStampMovesOnceAClipIsReady) {
    // Waiting code polls the stamp, not the clip's name: once it has moved the clip must be there.
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    SoundBank bank(freshCache("stamp"), 2);
    // Read the stamp before the request: a clip finished in between would already be counted, and
    // the wait below would never end.
    const std::uint64_t before = bank.madeStamp();
    EXPECT_FALSE(bank.request(kPaths[2]));
    while (bank.madeStamp() == before) std::this_thread::yield();
    EXPECT_TRUE(bank.request(kPaths[2]));
    // One clip moves the stamp by one, and asking again for a ready clip leaves it alone.
    EXPECT_EQ(bank.madeStamp(), before + 1);
}

}  // namespace
