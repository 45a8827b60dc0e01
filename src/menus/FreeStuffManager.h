#pragma once
// The free-cash panel of the garage and the mode select: a rewarded video, a like and a follow.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "menus/PanelSlide.h"
#include "platform/Component.h"

namespace rl {

class ShopManager;
class UiButton;
class UiLabel;
class UiSprite;
class UiWidget;

/// Object name the screens find the panel by.
inline constexpr const char* kFreeStuffManagerName = "FreeStuffManager";

/// One per garage or mode-select scene. The panel pays 500 for every watched video (as often as
/// the ad network has one), 2000 for the like and 2000 for the follow, each of those two once
/// ever. A badge on the panel's button counts the offers still open. A watched video pays at
/// once, wherever the player is by then; only its message waits a moment.
class FreeStuffManager : public Component {
public:
    /// Depths of the dimming widget while the panel and while the reward message show.
    static constexpr float MODAL_LEVEL_1 = 185;
    static constexpr float MODAL_LEVEL_2 = 255;
    static constexpr int REWARD_WATCH_VIDEO = 500;
    static constexpr int REWARD_FACEBOOK_LIKE = 2000;
    static constexpr int REWARD_TWITTER_FOLLOW = 2000;
    /// Height the panel travels, and the seconds of its slide.
    static constexpr float kPanelTravel = 850.0f;
    /// The reward message's delay after a video, the first availability check after one and the
    /// checks' period after it; the period of the checks while none was available at start.
    static constexpr float kRewardDialogDelay = 0.2f;
    static constexpr float kFirstCheckAfterVideo = 6.0f;
    static constexpr float kCheckPeriodAfterVideo = 1.5f;
    static constexpr float kCheckPeriod = 3.0f;
    /// The like and follow show their message after this long (the store page opens meanwhile).
    static constexpr float kLinkRewardDelay = 0.8f;
    /// The greying of a closed offer.
    static constexpr Color kClosedTint{0.5f, 0.5f, 0.5f, 0.5f};

    /// What the rewards paid in this run (for the headless summary).
    struct Record {
        int videosWatched = 0;
        int videosNotRewarded = 0;
        int likes = 0;
        int follows = 0;
        int cash = 0;
    };
    static Record& record();
    /// {"videosWatched", "videosNotRewarded", "likes", "follows", "cash"}.
    static nlohmann::json summary();

    FreeStuffManager() : Component(kFrameTick) {}

    // Designer-set (any widget may be absent) ----------------------------------------------------
    UiWidget* sprite_modal_background = nullptr;
    GameObject* panel_purchase_success = nullptr;
    UiLabel* label_purchase_success = nullptr;
    GameObject* panel_free_stuff = nullptr;
    GameObject* button_free_stuff = nullptr;
    GameObject* button_free_stuff_back = nullptr;
    UiLabel* label_notification = nullptr;
    GameObject* panel_notification = nullptr;
    UiButton* facebookLikeButton = nullptr;
    UiButton* twitterFollowButton = nullptr;
    UiButton* watchButton = nullptr;
    GameObject* sprite_twitter_check = nullptr;
    GameObject* sprite_facebook_check = nullptr;
    UiSprite* sprite_twitter_background = nullptr;
    UiSprite* sprite_facebook_background = nullptr;
    UiSprite* sprite_watch_background = nullptr;
    GameObject* label_try_again = nullptr;

    // Operations (by name from the buttons) ------------------------------------------------------
    void freeStuffPressed();
    void freeStuffBackPressed();
    void showFreeStuffBackButton();
    void disableFreeStuffPanel();
    void watchVideoButtonPressed();
    void fbLikeButtonPressed();
    void twitterFollowButtonPressed();
    void checkVideoAvailable();
    bool updateAll(bool checkVideo);
    void updateNotificationNumber(bool videoAvailable);
    void updateButtonsAndChecks(bool videoAvailable);
    /// The end of a video shown from this panel: paid when watched in full.
    void adEnded(bool isWatchedFull);
    void displayRewardDialog(int reward);

    // Queries ------------------------------------------------------------------------------------
    bool panelOpen() const { return panelDialog_.isOpen; }
    int notificationCount() const { return notificationCount_; }
    bool justWatched() const { return justWatched_; }
    bool watching() const { return watching_; }

    const MessageTable* messages() const override;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void setModalLevel(float to);
    void turnModalOn();
    void turnModalOff();
    void pollVideo(float first, float every);
    void rewardLink(bool like);
    Routine checkEvery(float first, float every);
    Routine showRewardLater(float seconds, int reward, bool recheck);

    ShopManager* shop_ = nullptr;
    Color watchBackground_{1, 1, 1, 1};
    SlidingDialog panelDialog_;
    int notificationCount_ = 0;
    bool justWatched_ = false;
    bool watching_ = false;
    RoutineId poll_{};
    bool polling_ = false;
    /// Shared with the video's notice, which may come after this panel is gone.
    std::shared_ptr<FreeStuffManager*> self_;
};

}  // namespace rl
