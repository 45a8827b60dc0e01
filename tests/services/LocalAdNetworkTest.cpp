// The local ad network answers from its worker thread, or on the caller's when a run waits for
// its answers anyway; both suites carry "Threads" in their names (the ThreadSanitizer pass).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "UnderNode.h"
#include "services/LocalAdNetwork.h"

namespace rl {
namespace {

struct Answer {
    std::string what;
    bool onCaller;
};

/// What the network says over a start-up and one watched video (ready, loaded, opened, rewarded,
/// closed), with its clock moved on in frames of 1/60 s.
std::vector<Answer> answersOf(bool answerOnCaller) {
    LocalAdNetwork net(AdFill::Fill, AdNetworkTimings{0.3, 1.0, 0.1});
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex m;
    std::vector<Answer> out;
    std::atomic<LocalAdNetwork::AdId> loaded{0};
    std::atomic<bool> opened{false};
    auto note = [&](const char* what) {
        std::lock_guard lock(m);
        out.push_back({what, std::this_thread::get_id() == caller});
    };
    auto count = [&] {
        std::lock_guard lock(m);
        return out.size();
    };
    net.initialize([&] {
        note("ready");
        net.load("unit", [&](LocalAdNetwork::AdId ad, const std::string&) {
            note("loaded");
            loaded = ad;
        });
    });
    bool shown = false, closed = false;
    for (int frame = 1; frame <= 240; ++frame) {
        const double now = frame / 60.0;
        if (answerOnCaller) {
            EXPECT_TRUE(net.advanceAndAnswer(now, 5.0));
        } else {
            // The worker answers in its own time: give it what is surely due by now.
            net.advanceTo(now);
            const std::size_t due = (now > 0.31) + (now > 1.32) + shown;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (count() < due && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!shown && loaded != 0) {
            shown = true;
            LocalAdNetwork::ShowCallbacks cb;
            cb.opened = [&] {
                note("opened");
                opened = true;
            };
            cb.rewarded = [&] { note("rewarded"); };
            cb.closed = [&] { note("closed"); };
            net.show(loaded, cb);
        } else if (shown && !closed && opened) {
            closed = true;
            net.viewerClosed(true);
        }
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (count() < 5 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::lock_guard lock(m);
    return out;
}

TEST(LocalAdNetworkThreads, AnswersGivenOnTheCallerAreTheWorkersInTheSameOrder) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    const std::vector<std::string> want{"ready", "loaded", "opened", "rewarded", "closed"};
    for (const bool onCaller : {false, true}) {
        SCOPED_TRACE(onCaller ? "on the caller" : "from the worker");
        const std::vector<Answer> got = answersOf(onCaller);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].what, want[i]);
            EXPECT_EQ(got[i].onCaller, onCaller) << got[i].what;
        }
    }
}

}  // namespace
}  // namespace rl
