#pragma once
// The local ad network's test video: a full-screen countdown over the game with a Close button.
#include <string_view>

#include "platform/Component.h"

namespace rl {

class Engine;
class UiLabel;
struct AdsSettings;

/// The video shown for a rewarded ad: it covers the screen (taking every touch) and counts the
/// video's seconds down in real time; closed after the count the reward is earned, closed before
/// it (the Close button, the back key) nothing is. It tells the ads layer when its viewer closed
/// it, and goes with the scene (a scene that goes mid-video counts as closed then).
class VideoAdScreen : public Component {
public:
    static constexpr std::string_view kObjectName = "VideoAdScreen";
    static constexpr std::string_view kCloseButtonName = "Button_AdVideo_Close";
    static constexpr std::string_view kCountdownName = "Label_AdVideo_Countdown";
    /// Answered by the screen: the viewer closes it.
    static constexpr std::string_view kCloseMessage = "closePressed";
    /// Drawing depth, above every screen's dialogs and the games service's overlay.
    static constexpr int kDepth = 950;
    /// Label keys.
    static constexpr std::string_view kTitleKey = "label_ad_title";
    static constexpr std::string_view kCountdownKey = "label_ad_countdown";
    static constexpr std::string_view kEarnedKey = "label_ad_reward_earned";

    VideoAdScreen() : Component(kFrameTick) {}

    /// Opens the screen over the engine's scene (replacing one already open).
    static VideoAdScreen& open(Engine& engine, const AdsSettings& settings);
    /// The open screen, or nullptr.
    static VideoAdScreen* current();
    /// Closes an open screen without telling the network (the video failed).
    static void closeAll();
    /// Whether the back key of this frame belongs to the screen (it is open, or the key closed it
    /// this frame): screens then leave the key alone.
    static bool ownsBackKey(Engine& engine);

    /// Seconds watched so far, and whether the count has run out.
    double watchedSeconds() const;
    bool watchedToEnd() const;
    /// The viewer closes the video.
    void closePressed();

    const MessageTable* messages() const override;

protected:
    void update(float dt) override;
    void onDestroy() override;

private:
    void finish(bool tellNetwork);

    double openedAt_ = 0;
    double videoSeconds_ = 5;
    double closeEarlyAt_ = -1;
    double autoCloseAfter_ = -1;
    UiLabel* countdown_ = nullptr;
    int shownSecond_ = -1;
    bool done_ = false;
};

}  // namespace rl
