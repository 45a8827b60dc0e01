// Rewarded videos over the local ad network: its answers come from a worker thread, so every
// suite here carries "Threads" in its name (the ThreadSanitizer pass runs them).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "UnderNode.h"
#include "menus/LocalizeAtlas.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/UiLabel.h"
#include "services/MyAdNetworkManager.h"
#include "services/PlatformServices.h"
#include "services/VideoAdScreen.h"

namespace rl {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RewardedVideoThreads : public ::testing::Test {
protected:
    void SetUp() override {
        oldSink_ = log::setSink([this](log::Level level, std::string_view text) {
            if (level == log::Level::Warning) warnings_.emplace_back(text);
            if (level == log::Level::Plain && text.rfind("Rewarded ad", 0) == 0) adLines_.emplace_back(text);
        });
        LocalizeAtlas::loadTable(std::string(RUSHLANE_DATA_DIR) + "/labels");
        LocalizeAtlas::setLanguage("English");
    }
    void TearDown() override {
        engine_.reset();
        MyAdNetworkManager::shutdown();
        LocalizeAtlas::reset();
        log::setSink(std::move(oldSink_));
    }

    /// A start of the game with the network serving `fill`; the video closes itself
    /// `autoClose` seconds after its count (< 0: only when closed).
    void start(AdFill fill, double autoClose = 0.5) {
        engine_.reset();
        AdsSettings s;
        s.fill = fill;
        s.autoCloseSeconds = autoClose;
        s.waitWhenDue = true;  // the engine's clock alone decides when an answer arrives
        MyAdNetworkManager::init(s);
        MyVideoAdManager::videoCompleted.subscribe([this] { ++completed_; });
        engine_ = std::make_unique<Engine>();
        services::createPersistentObject(*engine_);
        engine_->frame(kFrame);
    }
    template <class Done>
    void runUntil(Done done, double seconds) {
        const double until = engine_->time().realTime() + seconds;
        while (!done() && engine_->time().realTime() < until) engine_->frame(kFrame);
    }
    void run(double seconds) {
        runUntil([] { return false; }, seconds);
    }
    /// Shows a video and runs until it has ended (at most `seconds`).
    std::optional<VideoOutcome> watch(double seconds = 10.0) {
        std::optional<VideoOutcome> outcome;
        MyVideoAdManager::DisplayVideo([&outcome](VideoOutcome o) {
            EXPECT_FALSE(outcome) << "a second notice for one video";
            outcome = o;
        });
        runUntil([&] { return outcome.has_value(); }, seconds);
        run(0.2);
        return outcome;
    }

    std::unique_ptr<Engine> engine_;
    int completed_ = 0;
    std::vector<std::string> warnings_;
    std::vector<std::string> adLines_;
    log::Sink oldSink_;
};

TEST_F(RewardedVideoThreads, AVideosComingsAndGoingsArePlainLinesOfTheLogInTheirOrder) {
    start(AdFill::Fill);
    run(2.0);
    EXPECT_EQ(watch(), VideoOutcome::Rewarded);
    EXPECT_EQ(adLines_,
              (std::vector<std::string>{"Rewarded ad loaded.", "Rewarded ad opening.", "Rewarded ad closed."}));
}

TEST_F(RewardedVideoThreads, EveryBehaviourOfTheNetworkEndsAVideoOnceAndRewardsOnlyAFullWatch) {
    struct Case {
        AdFill fill;
        bool loads;
        VideoOutcome outcome;
        int rewards;
        const char* statKey;  // the summary figure that counts this ending
        int statValue;
    };
    const Case cases[] = {
        {AdFill::Fill, true, VideoOutcome::Rewarded, 1, "rewards", 1},
        {AdFill::NoFill, false, VideoOutcome::FailedToShow, 0, "showFailures", 1},
        {AdFill::FailShow, true, VideoOutcome::FailedToShow, 0, "showFailures", 1},
        {AdFill::CloseEarly, true, VideoOutcome::Closed, 0, "closedEarly", 1},
        {AdFill::RewardTwice, true, VideoOutcome::Rewarded, 1, "duplicateRewards", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(adFillName(c.fill)));
        completed_ = 0;
        start(c.fill);
        run(2.0);  // initialised after 0.3 s, a video 1 s later
        EXPECT_EQ(MyVideoAdManager::IsVideoAvailable(), c.loads);
        int ended = 0;
        const int sub = MyAdNetworkManager::videoEnded.subscribe([&ended](VideoOutcome) { ++ended; });
        EXPECT_EQ(watch(), c.outcome);
        MyAdNetworkManager::videoEnded.unsubscribe(sub);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(completed_, c.rewards);
        EXPECT_EQ(VideoAdScreen::current(), nullptr);
        const nlohmann::json s = MyAdNetworkManager::summary();
        EXPECT_EQ(s["fill"], std::string(adFillName(c.fill)));
        EXPECT_EQ(s[c.statKey], c.statValue) << s.dump();
        // The next video is asked for after the end, on every network that fills.
        run(3.0);
        EXPECT_EQ(MyVideoAdManager::IsVideoAvailable(), c.loads);
    }
}

TEST_F(RewardedVideoThreads, TheVideoCountsDownAndClosingItEarlyOrWithTheBackKeyPaysNothing) {
    start(AdFill::Fill, -1.0);
    run(2.0);
    ASSERT_TRUE(MyVideoAdManager::IsVideoAvailable());
    std::vector<VideoOutcome> outcomes;
    auto note = [&outcomes](VideoOutcome o) { outcomes.push_back(o); };

    MyVideoAdManager::DisplayVideo(note);
    run(0.1);
    VideoAdScreen* screen = VideoAdScreen::current();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(MyVideoAdManager::IsVideoAvailable());  // the shown video is used up
    run(2.0);
    auto* countdown = engine_->find(std::string(VideoAdScreen::kCountdownName))->getComponent<UiLabel>();
    EXPECT_EQ(countdown->text(), "Your reward in 3 s");
    screen->closePressed();
    run(0.3);
    EXPECT_EQ(outcomes, std::vector<VideoOutcome>{VideoOutcome::Closed});

    run(3.0);
    MyVideoAdManager::DisplayVideo(note);
    run(1.0);
    ASSERT_NE(VideoAdScreen::current(), nullptr);
    engine_->input().setKey(Key::Back, true);
    engine_->frame(kFrame);
    EXPECT_TRUE(VideoAdScreen::ownsBackKey(*engine_));  // the screen below leaves the key alone
    engine_->input().setKey(Key::Back, false);
    run(0.3);
    EXPECT_EQ(outcomes.back(), VideoOutcome::Closed);

    run(3.0);
    MyVideoAdManager::DisplayVideo(note);
    run(5.5);
    countdown = engine_->find(std::string(VideoAdScreen::kCountdownName))->getComponent<UiLabel>();
    EXPECT_EQ(countdown->text(), "Reward earned! Close the video.");
    VideoAdScreen::current()->closePressed();
    run(0.3);
    EXPECT_EQ(outcomes.back(), VideoOutcome::Rewarded);
    EXPECT_EQ(completed_, 1);
    EXPECT_EQ(MyAdNetworkManager::stats().closedEarly, 2);
}

TEST_F(RewardedVideoThreads, WithoutFillTheRetriesBackOffAndTheLogStaysShort) {
    EXPECT_DOUBLE_EQ(MyAdNetworkManager::retryDelay(1), 1.5);
    EXPECT_DOUBLE_EQ(MyAdNetworkManager::retryDelay(2), 3.0);
    EXPECT_DOUBLE_EQ(MyAdNetworkManager::retryDelay(6), 48.0);
    EXPECT_DOUBLE_EQ(MyAdNetworkManager::retryDelay(7), 60.0);
    EXPECT_DOUBLE_EQ(MyAdNetworkManager::retryDelay(40), 60.0);
    start(AdFill::NoFill);
    run(200.0);
    // Loads end at 1.3 s, then 1.5, 3, 6, 12, 24, 48 and 60 s apart: 8 in 200 s (every 1.5 s
    // without the back-off would be 80).
    EXPECT_EQ(MyAdNetworkManager::stats().loads, 8);
    EXPECT_EQ(MyAdNetworkManager::stats().loadFailures, 8);
    EXPECT_LE(warnings_.size(), 8u);
    EXPECT_NE(warnings_.front().find("Rewarded ad failed to load with error: No fill"), std::string::npos);
    EXPECT_FALSE(MyVideoAdManager::IsVideoAvailable());
}

TEST_F(RewardedVideoThreads, CallbacksFromAnotherThreadOnlySetFlagsAndAVideoPaysOnce) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    start(AdFill::Fill, -1.0);
    run(2.0);
    ASSERT_TRUE(MyVideoAdManager::IsVideoAvailable());
    std::optional<VideoOutcome> outcome;
    MyVideoAdManager::DisplayVideo([&outcome](VideoOutcome o) { outcome = o; });
    run(0.1);
    // A network that reports the reward again and again, and a stray load, from its own
    // thread while the frames go on.
    std::thread sdk([] {
        for (int i = 0; i < 500; ++i) {
            MyAdNetworkManager::onRewarded();
            if (i % 100 == 0) MyAdNetworkManager::onLoaded(1000 + static_cast<LocalAdNetwork::AdId>(i));
            std::this_thread::yield();
        }
        MyAdNetworkManager::onClosed();
    });
    while (!outcome) engine_->frame(kFrame);
    sdk.join();
    run(0.2);
    EXPECT_EQ(outcome, VideoOutcome::Rewarded);
    EXPECT_EQ(completed_, 1);
    EXPECT_EQ(MyAdNetworkManager::stats().rewards, 1);
    EXPECT_GE(MyAdNetworkManager::stats().duplicateRewards, 1);
}

}  // namespace
}  // namespace rl
