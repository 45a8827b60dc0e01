/*
 * Pays cash for watching a video, for a like and for a follow, and runs the panel that offers
 * them. updateAll brings the notification number and the buttons in line with the save and with
 * the video service; while no video is ready, a polling routine repeats that check and ends itself
 * once one is found. A finished video comes back through a callback that may outlive the panel, so
 * it reaches this object only through self_. Rewards go through the shop when the scene has one,
 * else straight to the save, and the message about them follows after a delay.
 */
#include "menus/FreeStuffManager.h"

#include <nlohmann/json.hpp>

#include "audio/SoundManager.h"
#include "menus/CarSelectOSDManager.h"
#include "menus/GameModeOSDManager.h"
#include "menus/LocalizeAtlas.h"
#include "menus/ShopManager.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiWidget.h"
#include "services/GeneralUtils.h"
#include "services/MyAdNetworkManager.h"

namespace rl {

namespace {

// Both menus get the same callback, since nothing here tells which of them hosts the panel.
void setCallbacks(const char* name) {
    CarSelectOSDManager::closeDialogCallback = name;
    GameModeOSDManager::closeDialogCallback = name;
}

void clearCallbacks() {
    CarSelectOSDManager::closeDialogCallback.clear();
    GameModeOSDManager::closeDialogCallback.clear();
}

}  // namespace

// The static lives until the program ends, so the counts outlast any one panel and the video
// callback can still add to them after the panel is gone.
FreeStuffManager::Record& FreeStuffManager::record() {
    static Record r;
    return r;
}

nlohmann::json FreeStuffManager::summary() {
    const Record& r = record();
    return {{"videosWatched", r.videosWatched},
            {"videosNotRewarded", r.videosNotRewarded},
            {"likes", r.likes},
            {"follows", r.follows},
            {"cash", r.cash}};
}

void FreeStuffManager::awake() {
    if (GameObject* o = engine().find(kShopManagerName)) shop_ = o->getComponent<ShopManager>();
    // A shared cell holding a plain pointer to this object. The video callback keeps a weak
    // reference to the cell, and onDestroy empties it.
    self_ = std::make_shared<FreeStuffManager*>(this);
    show(button_free_stuff_back, false);
}

void FreeStuffManager::start() {
    // The designer's colour has to be kept before the first updateAll, which may overwrite it with
    // kClosedTint.
    if (sprite_watch_background) watchBackground_ = sprite_watch_background->color;
    panelDialog_.bind(panel_free_stuff, kPanelTravel);
    show(panel_free_stuff, false);
    show(panel_purchase_success, false);
    show(sprite_twitter_check, false);
    show(sprite_facebook_check, false);
    // Polling is needed only when no video is ready yet.
    if (!updateAll(true)) pollVideo(kCheckPeriod, kCheckPeriod);
}

void FreeStuffManager::onDestroy() {
    // A video still showing ends after this panel: its notice must not reach it.
    if (self_) *self_ = nullptr;
}

// Offers -----------------------------------------------------------------------------------------

bool FreeStuffManager::updateAll(bool checkVideo) {
    // While a video is being shown the offer counts as unavailable, whatever the service says.
    const bool available = checkVideo && !watching_ && MyVideoAdManager::IsVideoAvailable();
    updateNotificationNumber(available);
    updateButtonsAndChecks(available);
    return available;
}

void FreeStuffManager::updateNotificationNumber(bool videoAvailable) {
    // The like is once only too, so it counts while it is open.
    int count = 0;
    // With the follow done, the like still open and a video ready, the count is 2. At 0 the badge
    // is hidden.
    if (!SaveGameManager::getTwitterFollowed()) ++count;
    if (!SaveGameManager::getFacebookLiked()) ++count;
    if (videoAvailable) ++count;
    notificationCount_ = count;
    if (label_notification) label_notification->setText(std::to_string(count));
    show(panel_notification, count > 0);
}

void FreeStuffManager::updateButtonsAndChecks(bool videoAvailable) {
    // Closing is one way: the follow and like offers are not reopened here, while the watch button
    // below follows availability in both directions.
    auto closeOffer = [](UiButton* button, GameObject* check, UiSprite* background) {
        if (button) button->interactable = false;
        show(check, true);
        if (background) background->color = kClosedTint;
    };
    if (SaveGameManager::getTwitterFollowed())
        closeOffer(twitterFollowButton, sprite_twitter_check, sprite_twitter_background);
    if (SaveGameManager::getFacebookLiked())
        closeOffer(facebookLikeButton, sprite_facebook_check, sprite_facebook_background);
    if (watchButton) watchButton->interactable = videoAvailable;
    if (sprite_watch_background) sprite_watch_background->color = videoAvailable ? watchBackground_ : kClosedTint;
    show(label_try_again, !videoAvailable);
}

void FreeStuffManager::checkVideoAvailable() {
    justWatched_ = false;
    // polling_ is cleared as well as the routine stopped, because this may run inside checkEvery,
    // which reads the flag right after the call. It can also arrive as a message with no poll
    // running.
    if (updateAll(true) && polling_) {
        polling_ = false;
        stopRoutine(poll_);
    }
}

void FreeStuffManager::pollVideo(float first, float every) {
    // A new poll replaces the running one, so two never check side by side and the new intervals
    // apply at once.
    if (polling_) stopRoutine(poll_);
    polling_ = true;
    poll_ = startRoutine(checkEvery(first, every));
}

Routine FreeStuffManager::checkEvery(float first, float every) {
    co_await WaitRealSeconds{first};
    while (polling_) {
        checkVideoAvailable();
        // The check just made may have found a video and ended the polling; leave without another
        // wait.
        if (!polling_) co_return;
        co_await WaitRealSeconds{every};
    }
}

// The panel --------------------------------------------------------------------------------------

void FreeStuffManager::setModalLevel(float to) {
    // The level becomes the backdrop's draw depth, with any fraction cut off.
    if (sprite_modal_background) sprite_modal_background->depth = static_cast<int>(to);
}
void FreeStuffManager::turnModalOn() {
    // With a shop in the scene the backdrop is switched through it; the sprite is switched
    // directly only when there is none.
    if (shop_)
        shop_->turnModalOn();
    else if (sprite_modal_background)
        sprite_modal_background->gameObject().setActive(true);
}
void FreeStuffManager::turnModalOff() {
    if (shop_)
        shop_->turnModalOff();
    else if (sprite_modal_background)
        sprite_modal_background->gameObject().setActive(false);
}

void FreeStuffManager::freeStuffPressed() {
    if (panelDialog_.isOpen) return;
    turnModalOn();
    setModalLevel(MODAL_LEVEL_1);
    // The back button is shown by the callback given to open(), not here.
    panelDialog_.open([this] { showFreeStuffBackButton(); });
    updateAll(true);
    // From here Escape does what the back button does.
    setCallbacks(ShopManager::kFreeStuffBackPressed);
}

void FreeStuffManager::showFreeStuffBackButton() { show(button_free_stuff_back, true); }

void FreeStuffManager::freeStuffBackPressed() {
    // The reward message over the panel closes first.
    if (panel_purchase_success && panel_purchase_success->activeSelf()) {
        // This press is used up by the message; the panel stays open and needs another press to
        // close.
        if (shop_) shop_->popupSuccessOkPressed();
        return;
    }
    // If the dialog refuses to close, the back button and the Escape callbacks stay in place. The
    // backdrop goes off in disableFreeStuffPanel, together with the panel.
    if (!panelDialog_.close([this] { disableFreeStuffPanel(); })) return;
    show(button_free_stuff_back, false);
    clearCallbacks();
}

void FreeStuffManager::disableFreeStuffPanel() {
    show(panel_free_stuff, false);
    turnModalOff();
}

// The video --------------------------------------------------------------------------------------

void FreeStuffManager::watchVideoButtonPressed() {
    // Availability is asked again because the button shows only the result of the last check.
    if (watching_ || !MyVideoAdManager::IsVideoAvailable()) return;
    // Set before the video is requested, so a second press is ignored until adEnded clears it.
    watching_ = true;
    if (watchButton) watchButton->interactable = false;
    if (auto* s = engine().findComponent<SoundManager>(SoundManager::kObjectName, Lookup::Optional))
        s->fadeOutMenuMusic();
    std::weak_ptr<FreeStuffManager*> weak = self_;
    MyVideoAdManager::DisplayVideo([weak](VideoOutcome outcome) {
        const bool full = outcome == VideoOutcome::Rewarded;
        const auto self = weak.lock();
        // Two tests are needed: the lock fails once the cell itself is gone, and the pointer
        // inside is null once onDestroy has run.
        if (self && *self) {
            (*self)->adEnded(full);
        } else if (full) {
            // The panel's scene is gone: the reward is paid all the same.
            SaveGameManager::increaseTotalMoney(REWARD_WATCH_VIDEO);
            ++record().videosWatched;
            record().cash += REWARD_WATCH_VIDEO;
        } else {
            ++record().videosNotRewarded;
        }
    });
}

void FreeStuffManager::adEnded(bool isWatchedFull) {
    // Must come before updateAll, which reports no video while watching_ is set.
    watching_ = false;
    if (auto* s = engine().findComponent<SoundManager>(SoundManager::kObjectName, Lookup::Optional))
        s->fadeInMenuMusic();
    if (!isWatchedFull) {
        ++record().videosNotRewarded;
        updateAll(true);
        // A poll already running keeps its own timing.
        if (!polling_) pollVideo(kCheckPeriod, kCheckPeriod);
        return;
    }
    // Paid now; only the message waits.
    if (shop_)
        shop_->addMoney(REWARD_WATCH_VIDEO);
    else
        SaveGameManager::increaseTotalMoney(REWARD_WATCH_VIDEO);
    ++record().videosWatched;
    record().cash += REWARD_WATCH_VIDEO;
    justWatched_ = true;
    // Passing false closes the video offer without asking the service.
    updateNotificationNumber(false);
    updateButtonsAndChecks(false);  // closed until a check finds the next video
    // Replaces any running poll, so the first check comes after kFirstCheckAfterVideo and later
    // ones every kCheckPeriodAfterVideo.
    pollVideo(kFirstCheckAfterVideo, kCheckPeriodAfterVideo);
    // No recheck with this message: it could reopen the video offer before the poll's first check.
    startRoutine(showRewardLater(kRewardDialogDelay, REWARD_WATCH_VIDEO, false));
}

Routine FreeStuffManager::showRewardLater(float seconds, int reward, bool recheck) {
    co_await WaitRealSeconds{seconds};
    // After a like or follow this brings the tick, the tint and the number in line with the flag
    // just saved.
    if (recheck) updateAll(true);
    displayRewardDialog(reward);
}

void FreeStuffManager::displayRewardDialog(int reward) {
    setModalLevel(MODAL_LEVEL_2);
    show(panel_purchase_success, true);
    if (label_purchase_success) label_purchase_success->setText(LocalizeAtlas::getRewardLabel(reward));
    // Escape now confirms the message instead of closing the panel beneath it.
    setCallbacks(ShopManager::kPopupSuccessOkPressed);
}

// Like and follow --------------------------------------------------------------------------------

void FreeStuffManager::rewardLink(bool like) {
    const bool taken = like ? SaveGameManager::getFacebookLiked() : SaveGameManager::getTwitterFollowed();
    if (taken) return;  // once ever
    UiButton* button = like ? facebookLikeButton : twitterFollowButton;
    // Disabled at once against a second press; the tick and the tint wait for the recheck in
    // showRewardLater.
    if (button) button->interactable = false;
    const int reward = like ? REWARD_FACEBOOK_LIKE : REWARD_TWITTER_FOLLOW;
    // The cash and the flag reach the disk in the same write.
    if (shop_)
        shop_->addMoney(reward);
    else
        SaveGameManager::increaseTotalMoney(reward);
    // The flag is saved before the page is opened, so the offer is already closed if the player
    // does not come back to the game.
    if (like) {
        SaveGameManager::saveFacebookLiked(true);
        ++record().likes;
        GeneralUtils::goToAppPage();
    } else {
        SaveGameManager::saveTwitterFollowed(true);
        ++record().follows;
        GeneralUtils::OpenQuellinPage();
    }
    record().cash += reward;
    startRoutine(showRewardLater(kLinkRewardDelay, reward, true));
}

void FreeStuffManager::fbLikeButtonPressed() { rewardLink(true); }
void FreeStuffManager::twitterFollowButtonPressed() { rewardLink(false); }

const MessageTable* FreeStuffManager::messages() const {
    using M = FreeStuffManager;
    // The dialog's own callbacks and the video check can also be started by name through this
    // table.
    static const MessageTable table = MessageTable()
                                          .on("freeStuffPressed", &M::freeStuffPressed)
                                          .on(ShopManager::kFreeStuffBackPressed, &M::freeStuffBackPressed)
                                          .on("showFreeStuffBackButton", &M::showFreeStuffBackButton)
                                          .on("disableFreeStuffPanel", &M::disableFreeStuffPanel)
                                          .on("watchVideoButtonPressed", &M::watchVideoButtonPressed)
                                          .on("fbLikeButtonPressed", &M::fbLikeButtonPressed)
                                          .on("twitterFollowButtonPressed", &M::twitterFollowButtonPressed)
                                          .on("checkVideoAvailable", &M::checkVideoAvailable);
    return &table;
}

}  // namespace rl
