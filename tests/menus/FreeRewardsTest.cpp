// The free-cash panel over the local ad network, whose answers come from its worker thread: the
// suites carry "Threads" in their names (the ThreadSanitizer pass runs them).
#include <optional>

#include "GarageFixture.h"
#include "menus/FreeStuffManager.h"
#include "menus/GameModeOSDManager.h"
#include "menus/LocalizeAtlas.h"
#include "services/MyAdNetworkManager.h"
#include "services/PlatformServices.h"
#include "services/VideoAdScreen.h"

namespace rl::testing {
namespace {

using SGM = SaveGameManager;
constexpr int kDialogFrames = 15;

class FreeRewardsThreads : public GarageFixture {
protected:
    void TearDown() override {
        engine_.reset();
        MyAdNetworkManager::shutdown();
        GarageFixture::TearDown();
    }
    /// Starts the game with the ad network serving `fill` and opens the mode select.
    void openModeSelect(AdFill fill = AdFill::Fill, double autoClose = 0.5) {
        FreeStuffManager::record() = {};
        GameModeOSDManager::closeDialogCallback.clear();
        engine_.reset();
        AdsSettings ads;
        ads.fill = fill;
        ads.waitWhenDue = true;
        ads.autoCloseSeconds = autoClose;
        MyAdNetworkManager::init(ads);
        reopen();
        step(150);  // the network is ready and has a video
    }
    /// The mode select again, on the same run (the ad network goes on).
    void reopen() {
        engine_ = std::make_unique<Engine>(1);
        registerGarage(*engine_);
        services::createPersistentObject(*engine_);
        ASSERT_TRUE(engine_->loadSceneNow(scenes::kGameMode));
        step();
    }
    FreeStuffManager& free() { return *engine_->find(kFreeStuffManagerName)->getComponent<FreeStuffManager>(); }
    void freePress(const char* operation, int frames = 1) { press(kFreeStuffManagerName, operation, frames); }
    std::string message() { return engine_->find("label_purchase_success")->getComponent<UiLabel>()->text(); }
    bool watchOpen() { return engine_->find("button_watch")->getComponent<UiButton>()->interactable; }
};

TEST_F(FreeRewardsThreads, AWatchedVideoPaysFiveHundredAtOnceShowsTheMessageAndClosesTheOfferUntilTheNext) {
    openModeSelect();
    freePress("freeStuffPressed", kDialogFrames);
    EXPECT_TRUE(shown("button_free_stuff_back"));
    EXPECT_EQ(free().notificationCount(), 3);  // video, like, follow
    ASSERT_TRUE(watchOpen());
    EXPECT_FALSE(shown("label_try_again"));
    tap("button_watch");
    step(30);
    ASSERT_NE(VideoAdScreen::current(), nullptr);
    // The video's count, then the network's notice: the cash comes with the notice's frame.
    int frames = 0;
    while (free().watching() && frames++ < 600) step();
    EXPECT_EQ(SGM::getTotalMoney(), 500);
    EXPECT_FALSE(shown("panel_purchase_success"));  // the message waits a moment
    step(15);
    EXPECT_TRUE(shown("panel_purchase_success"));
    EXPECT_EQ(message(), LocalizeAtlas::getRewardLabel(500));
    EXPECT_EQ(GameModeOSDManager::closeDialogCallback, ShopManager::kPopupSuccessOkPressed);
    EXPECT_FALSE(watchOpen());
    EXPECT_TRUE(shown("label_try_again"));
    EXPECT_EQ(free().notificationCount(), 2);
    EXPECT_EQ(FreeStuffManager::record().videosWatched, 1);
    // Escape closes the message only, then the panel.
    escape();
    EXPECT_FALSE(shown("panel_purchase_success"));
    EXPECT_TRUE(free().panelOpen());
    escape();
    step(kDialogFrames);
    EXPECT_FALSE(free().panelOpen());
    EXPECT_EQ(engine().sceneName(), scenes::kGameMode);
    // A check 6 s after the reward finds the next video.
    step(6 * 60);
    EXPECT_TRUE(watchOpen());
    EXPECT_EQ(SGM::getTotalMoney(), 500);
}

TEST_F(FreeRewardsThreads, TheLikeAndTheFollowPayTwoThousandOnceEver) {
    openModeSelect(AdFill::NoFill);
    EXPECT_EQ(free().notificationCount(), 2);  // no video
    freePress("freeStuffPressed", kDialogFrames);
    EXPECT_FALSE(watchOpen());
    tap("button_facebook");
    tap("button_facebook");
    step(60);
    EXPECT_EQ(SGM::getTotalMoney(), 2000);
    EXPECT_TRUE(shown("panel_purchase_success"));
    EXPECT_EQ(free().notificationCount(), 1);
    escape();
    freePress("twitterFollowButtonPressed", 60);
    freePress("twitterFollowButtonPressed", 60);
    EXPECT_EQ(SGM::getTotalMoney(), 4000);
    EXPECT_EQ(free().notificationCount(), 0);
    EXPECT_FALSE(shown("panel_notification"));
    // The next visit shows both offers taken, and pays nothing for them.
    reopen();
    EXPECT_TRUE(engine().find("sprite_facebook_check")->activeSelf());
    EXPECT_TRUE(engine().find("sprite_twitter_check")->activeSelf());
    freePress("fbLikeButtonPressed", 60);
    freePress("twitterFollowButtonPressed", 60);
    EXPECT_EQ(SGM::getTotalMoney(), 4000);
    EXPECT_EQ(FreeStuffManager::record().likes, 1);
    EXPECT_EQ(FreeStuffManager::record().follows, 1);
}

TEST_F(FreeRewardsThreads, OnlyAFullWatchPaysWhateverTheNetworkDoes) {
    struct Case {
        AdFill fill;
        bool offered;
        int cash;
    };
    for (const Case c : {Case{AdFill::Fill, true, 500}, Case{AdFill::NoFill, false, 0}, Case{AdFill::FailShow, true, 0},
                         Case{AdFill::CloseEarly, true, 0}, Case{AdFill::RewardTwice, true, 500}}) {
        SCOPED_TRACE(std::string(adFillName(c.fill)));
        Persistence::reset();
        openModeSelect(c.fill);
        freePress("freeStuffPressed", kDialogFrames);
        EXPECT_EQ(watchOpen(), c.offered);
        freePress("watchVideoButtonPressed", 10 * 60);
        EXPECT_FALSE(free().watching());
        EXPECT_EQ(SGM::getTotalMoney(), c.cash);
        EXPECT_EQ(MyAdNetworkManager::stats().rewards, c.cash / 500);
        EXPECT_EQ(shown("panel_purchase_success"), c.cash > 0);
    }
}

TEST_F(FreeRewardsThreads, AVideoEndingAfterItsSceneIsGoneStillPays) {
    openModeSelect(AdFill::Fill, -1.0);
    freePress("freeStuffPressed", kDialogFrames);
    freePress("watchVideoButtonPressed", 6 * 60);  // the count is over
    // The scene goes (and the video with it) before the network's notice arrives.
    ASSERT_TRUE(MyAdNetworkManager::videoShowing());
    engine_->loadScene(scenes::kCarSelect);
    step(60);
    EXPECT_FALSE(MyAdNetworkManager::videoShowing());
    EXPECT_EQ(SGM::getTotalMoney(), 500);
    EXPECT_EQ(FreeStuffManager::record().videosWatched, 1);
}

}  // namespace
}  // namespace rl::testing
