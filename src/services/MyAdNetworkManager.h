#pragma once
// Rewarded videos: the layer between the offers that pay for a watched video and the ad network.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/LocalAdNetwork.h"

namespace rl {

class Engine;

/// How a displayed video ended.
enum class VideoOutcome : std::uint8_t {
    /// Watched to its end: the reward is earned (videoCompleted was raised for it, once).
    Rewarded,
    /// Closed before its end: no reward.
    Closed,
    /// It could not be shown (none loaded, or the network failed to play it): no reward.
    FailedToShow,
};
/// "rewarded", "closed", "failed-to-show".
std::string_view videoOutcomeName(VideoOutcome outcome);

/// A notice that subscribers get on the main thread.
template <class... Args>
class AdNotice {
public:
    /// Returns the subscription's id, for unsubscribe().
    int subscribe(std::function<void(Args...)> fn) {
        subscribers_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void unsubscribe(int id) {
        std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
    }
    /// Calls every subscriber (a subscriber may unsubscribe meanwhile).
    void raise(Args... args) {
        const auto copy = subscribers_;
        for (const auto& [id, fn] : copy)
            if (fn) fn(args...);
    }
    std::size_t subscribers() const { return subscribers_.size(); }
    void clear() { subscribers_.clear(); }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> subscribers_;
    int next_ = 1;
};

/// The ads layer's settings.
struct AdsSettings {
    AdFill fill = AdFill::Fill;
    AdNetworkTimings timings;
    /// The rewarded-video unit to load, and the network's test unit used with enableTestAds.
    std::string rewardedUnitId = "rushlane-rewarded-video";
    std::string testUnitId = "test-rewarded-video";
    bool enableTestAds = false;
    /// Seconds of the test video's countdown; with AdFill::CloseEarly the viewer closes it
    /// after closeEarlySeconds.
    double videoSeconds = 5.0;
    double closeEarlySeconds = 2.0;
    /// The video screen closes itself this long after the countdown (< 0: only its Close button
    /// closes it). Headless runs have nobody to press Close.
    double autoCloseSeconds = -1.0;
    /// Wait (up to a second) for the network's answers that are due instead of letting the
    /// machine's speed decide the frame they arrive in: headless runs, which must come out the
    /// same every time. A played game never waits.
    bool waitWhenDue = false;
    /// The first retry of a failed load, and the longest wait between retries (each failure in
    /// a row doubles the wait).
    double firstRetrySeconds = 1.5;
    double longestRetrySeconds = 60.0;
    /// A new video is requested this long after one was closed or failed to show.
    double reloadSeconds = 1.5;
};

/// The one wrapper around the ad network (static, like the SDK it wraps). The network's
/// callbacks come on its worker thread and only set flags (atomics, taken with exchange) and
/// hand a loaded video over through an atomic slot; dispatchPending(), run once a frame on the
/// main thread by AdOrganizer, does the work: it takes the video, raises the notices and asks
/// for the next video. Every notice therefore arrives on the main thread.
class MyAdNetworkManager {
public:
    /// Raised once for every shown video whose reward was earned, on the main thread.
    static inline AdNotice<> videoCompleted;
    /// Raised once for every displayVideo(), when that video has ended, on the main thread: with
    /// Rewarded after videoCompleted, or with Closed or FailedToShow (no reward).
    static inline AdNotice<VideoOutcome> videoEnded;

    /// What this run did with the network (for the headless summary).
    struct Stats {
        int loads = 0;
        int loaded = 0;
        int loadFailures = 0;
        int shows = 0;
        int showFailures = 0;
        int rewards = 0;
        int closedEarly = 0;
        /// Rewards the network reported more than once for one video, and dropped.
        int duplicateRewards = 0;
    };

    /// Starts the network with `settings` (once at start-up; again replaces it, as tests do).
    static void init(AdsSettings settings = {});
    /// Stops the network and forgets every subscriber and pending notice.
    static void shutdown();
    static bool initialised();
    static const AdsSettings& settings();

    /// The dispatcher (main thread, once a frame): `now` is the run's real seconds; `engine`
    /// shows the video screen in its scene when a video opens (none: no screen, tests).
    static void dispatchPending(double now, Engine* engine = nullptr);

    /// A video is loaded and can be shown now.
    static bool isVideoAvailable();
    /// Shows the loaded video. `ended` (optional) is called once, on the main thread, when it
    /// has ended, as videoEnded is raised. Without a video it fails (FailedToShow, in the next
    /// dispatch) and nothing shows.
    static void displayVideo(std::function<void(VideoOutcome)> ended = {});
    /// Raises videoCompleted.
    static void GiveReward();

    /// The video screen: the video showing now, and its viewer closing it.
    static bool videoShowing();
    static void viewerClosed(bool watchedToEnd);

    static const Stats& stats();
    /// Seconds until the next retry of a failed load would be asked for after `failures` in a
    /// row: firstRetrySeconds, then doubling, at most longestRetrySeconds.
    static double retryDelay(int failures);
    /// {"fill", "loads", "loaded", "loadFailures", "shows", "showFailures", "rewards",
    ///  "closedEarly", "duplicateRewards", "failures"}.
    static nlohmann::json summary();

    /// The network's callbacks (public for the tests that play the network from another thread;
    /// any thread may call them).
    static void onInitComplete();
    static void onLoaded(LocalAdNetwork::AdId ad);
    static void onLoadFailed(const std::string& error);
    static void onOpened();
    static void onRewarded();
    static void onClosed();
    static void onFailedToShow(const std::string& error);

private:
    static void createAndLoadRewardedAd();
    static void endShow(VideoOutcome outcome);
};

/// The facade the offers call (the free-rewards panel, the results screen).
class MyVideoAdManager {
public:
    /// Relayed from MyAdNetworkManager::videoCompleted.
    static inline AdNotice<> videoCompleted;

    /// Subscribes the relay; called at start-up right after MyAdNetworkManager::init.
    static void Init();
    static bool IsVideoAvailable() { return MyAdNetworkManager::isVideoAvailable(); }
    static void DisplayVideo(std::function<void(VideoOutcome)> ended = {}) {
        MyAdNetworkManager::displayVideo(std::move(ended));
    }
    static bool HasWatchedCompletely() { return true; }
    static void ClearAllEvents() {}

private:
    static void OnVideoCompleted();
};

}  // namespace rl
