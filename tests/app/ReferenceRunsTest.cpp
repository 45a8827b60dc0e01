#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UnderNode.h"

namespace {

/// Seeded headless runs recorded from an earlier build (scripts/record_reference_runs.sh).
/// Faster code must give every run exactly the same game figures.
constexpr const char* kFixture = RUSHLANE_TESTS_DIR "/app/reference_runs.json";

/// Runs started at once; the rest wait for a free slot.
constexpr std::size_t kParallelRuns = 6;

/// Figures that measure the machine, not the game.
constexpr std::array kWallClockKeys{"wallSeconds", "startupSeconds"};

struct GameRun {
    std::string args;
    nlohmann::json expected;
    FILE* pipe = nullptr;
    std::string out;
    int code = -1;
};

void start(GameRun& r) {
    const std::string cmd = std::string(RUSHLANE_BINARY) + " --headless --json " + r.args + " 2>/dev/null";
    r.pipe = popen(cmd.c_str(), "r");
}

void finish(GameRun& r) {
    if (!r.pipe) return;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), r.pipe)) r.out.append(buf.data(), n);
    const int status = pclose(r.pipe);
    r.pipe = nullptr;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Drops from `got` every object member, at any depth, that the recording `expected` does not have.
void pruneToRecorded(nlohmann::json& got, const nlohmann::json& expected) {
    if (!got.is_object() || !expected.is_object()) return;
    for (auto it = got.begin(); it != got.end();) {
        const auto e = expected.find(it.key());
        if (e == expected.end()) {
            it = got.erase(it);
        } else {
            pruneToRecorded(it.value(), *e);
            ++it;
        }
    }
}

TEST(ReferenceRuns, EverySeededRunGivesTheRecordedFigures) {
    RL_SKIP_UNDER_NODE(rltest::kRunsTheGame);
    std::ifstream in(kFixture);
    ASSERT_TRUE(in) << "missing " << kFixture;
    const auto fixture = nlohmann::json::parse(in);
    ASSERT_FALSE(fixture.empty());
    std::vector<GameRun> runs;
    for (const auto& entry : fixture) {
        GameRun r;
        r.args = entry.at("args").get<std::string>();
        r.expected = entry.at("result");
        runs.push_back(std::move(r));
    }

    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i >= kParallelRuns) finish(runs[i - kParallelRuns]);
        start(runs[i]);
    }
    for (GameRun& r : runs) finish(r);

    for (const GameRun& r : runs) {
        SCOPED_TRACE(r.args);
        ASSERT_EQ(r.code, 0);
        auto got = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(got.is_discarded()) << r.out;
        for (const char* k : kWallClockKeys) got.erase(k);
        // Figures added to the summary after the recording (the language, the services, the ads
        // ...) are not part of it, at any depth; every recorded figure must still be there and
        // the same.
        pruneToRecorded(got, r.expected);
        // Compared as parsed numbers: the recording may spell 0.0 as 0.
        EXPECT_EQ(got, r.expected) << "got      " << got.dump() << "\nexpected " << r.expected.dump();
    }
}

}  // namespace
