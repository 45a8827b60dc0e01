/*
 * Takes rewarded videos from LocalAdNetwork to the game, one at a time. The network's callbacks
 * may run on its worker thread, so they just leave flags and error texts behind;
 * dispatchPending(), called on the main thread, moves the network's clock on and turns the flags
 * into state changes, log lines and events. A finished initialization starts the first load, a
 * loaded handle waits for displayVideo(), and the end of a show schedules the next load. Failed
 * loads are tried again after growing waits. A reward goes from GiveReward() through
 * MyAdNetworkManager::videoCompleted to the event of the same name in MyVideoAdManager.
 */
#include "services/MyAdNetworkManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "services/VideoAdScreen.h"

namespace rl {

std::string_view videoOutcomeName(VideoOutcome outcome) {
    switch (outcome) {
        case VideoOutcome::Rewarded: return "rewarded";
        case VideoOutcome::Closed: return "closed";
        case VideoOutcome::FailedToShow: return "failed-to-show";
    }
    return "closed";
}

namespace {

using AdId = LocalAdNetwork::AdId;

/// Written by the network's callbacks (any thread), taken on the main thread.
struct Flags {
    std::atomic<bool> initComplete{false};
    std::atomic<bool> failedToLoad{false};
    std::atomic<bool> opened{false};
    /// Rewards reported since the last dispatch (a network may report one twice).
    std::atomic<int> rewarded{0};
    std::atomic<bool> closed{false};
    std::atomic<bool> failedToShow{false};
    /// A loaded video waiting to be taken over by the main thread.
    std::atomic<AdId> loadedAd{0};
    /// The errors of the last failures, for the main thread's log.
    std::mutex errorsMutex;
    // Guarded by errorsMutex, as a string cannot be atomic. A later failure overwrites an earlier
    // one that has not been dispatched.
    std::string loadError, showError;

    void clear() {
        initComplete = false;
        failedToLoad = false;
        opened = false;
        rewarded = 0;
        closed = false;
        failedToShow = false;
        loadedAd = 0;
        std::lock_guard lock(errorsMutex);
        loadError.clear();
        showError.clear();
    }
};

/// Main-thread state of the layer.
struct Layer {
    AdsSettings settings;
    std::unique_ptr<LocalAdNetwork> network;
    // 0 when there is none. Given up as soon as a show begins, since a video can be shown once.
    AdId rewardedAd = 0;
    // True from the request until its answer is dispatched, which keeps a second load from
    // starting meanwhile.
    bool loading = false;
    int failuresInRow = 0;
    double now = 0;
    /// A (re)load is asked for at this time (< 0: none).
    double loadAt = -1;
    // The displayed video.
    bool displaying = false;
    bool rewardedThisShow = false;
    std::function<void(VideoOutcome)> ended;
    /// displayVideo() calls that found no video, answered in the next dispatch.
    std::vector<std::function<void(VideoOutcome)>> failedDisplays;
    MyAdNetworkManager::Stats stats;
};

/// One object, so that at exit the layer (and the network's worker with it) goes before the
/// flags its callbacks write.
struct AdsState {
    Flags flags;
    Layer layer;
};
// Built on first use; the language makes that initialization safe even when two threads arrive
// together.
AdsState& adsState() {
    static AdsState s;
    return s;
}
Flags& flags() { return adsState().flags; }
Layer& layer() { return adsState().layer; }

}  // namespace

// Can be called again to start afresh. Since shutdown() empties the events, subscribers must be
// added after this call. The settings come by value, so even a caller passing settings() keeps
// them through the reset.
void MyAdNetworkManager::init(AdsSettings settings) {
    shutdown();
    Layer& l = layer();
    l.settings = std::move(settings);
    l.network = std::make_unique<LocalAdNetwork>(l.settings.fill, l.settings.timings);
    // Must follow shutdown(), which would remove this subscription; because the list was emptied,
    // a repeated init() does not subscribe twice.
    MyVideoAdManager::Init();
    l.network->initialize([] { onInitComplete(); });
}

// The order counts: were the flags cleared before the worker is joined, a last callback could set
// one that the next network's dispatch would take for its own. Callbacks still waiting for an
// outcome are dropped uncalled.
void MyAdNetworkManager::shutdown() {
    Layer& l = layer();
    l.network.reset();  // joins the worker: no callback runs after this
    l = Layer{};
    flags().clear();
    videoCompleted.clear();
    videoEnded.clear();
    MyVideoAdManager::videoCompleted.clear();
}

bool MyAdNetworkManager::initialised() { return layer().network != nullptr; }
const AdsSettings& MyAdNetworkManager::settings() { return layer().settings; }
const MyAdNetworkManager::Stats& MyAdNetworkManager::stats() { return layer().stats; }

// Doubles the wait with each failure in a row, up to a cap. With a first wait of 2 s and a longest
// of 60 s, failures 1 to 6 give 2, 4, 8, 16, 32 and 60 (64 cut down). Zero failures give the same
// as one, and the cap is never below the first wait.
double MyAdNetworkManager::retryDelay(int failures) {
    const AdsSettings& s = layer().settings;
    const double d = s.firstRetrySeconds * std::ldexp(1.0, std::clamp(failures - 1, 0, 30));
    return std::min(d, std::max(s.firstRetrySeconds, s.longestRetrySeconds));
}

// The network's callbacks: flags only ----------------------------------------------------------

void MyAdNetworkManager::onInitComplete() { flags().initComplete.store(true); }
void MyAdNetworkManager::onLoaded(AdId ad) { flags().loadedAd.store(ad); }
void MyAdNetworkManager::onLoadFailed(const std::string& error) {
    Flags& f = flags();
    {
        std::lock_guard lock(f.errorsMutex);
        f.loadError = error;
    }
    // Set after the text is stored, so a dispatch that sees the flag finds the message.
    f.failedToLoad.store(true);
}
void MyAdNetworkManager::onOpened() { flags().opened.store(true); }
// Counted rather than flagged, so that two reports between dispatches are both seen.
void MyAdNetworkManager::onRewarded() { flags().rewarded.fetch_add(1); }
void MyAdNetworkManager::onClosed() { flags().closed.store(true); }
void MyAdNetworkManager::onFailedToShow(const std::string& error) {
    Flags& f = flags();
    {
        std::lock_guard lock(f.errorsMutex);
        f.showError = error;
    }
    f.failedToShow.store(true);
}

// Main thread ------------------------------------------------------------------------------------

void MyAdNetworkManager::createAndLoadRewardedAd() {
    Layer& l = layer();
    if (!l.network || l.loading) return;
    l.loading = true;
    ++l.stats.loads;
    const std::string& unit = l.settings.enableTestAds ? l.settings.testUnitId : l.settings.rewardedUnitId;
    // An empty unit id is answered by the network as a failure, and so goes through the same
    // retries as a missing fill.
    l.network->load(unit, [](AdId ad, const std::string& error) {
        if (ad != 0)
            onLoaded(ad);
        else
            onLoadFailed(error);
    });
}

bool MyAdNetworkManager::isVideoAvailable() {
    const Layer& l = layer();
    // The displaying test is needed besides canShow(): the network frees its slot when the viewer
    // closes the video, before the close has been reported and dispatched here.
    return l.network && !l.displaying && l.rewardedAd != 0 && l.network->canShow(l.rewardedAd);
}

void MyAdNetworkManager::displayVideo(std::function<void(VideoOutcome)> ended) {
    Layer& l = layer();
    if (!isVideoAvailable()) {
        // The callback is not called from inside displayVideo(); as with a real show, its outcome
        // comes from a dispatch.
        l.failedDisplays.push_back(std::move(ended));
        return;
    }
    l.displaying = true;
    l.rewardedThisShow = false;
    l.ended = std::move(ended);
    ++l.stats.shows;
    const AdId ad = std::exchange(l.rewardedAd, 0);
    LocalAdNetwork::ShowCallbacks callbacks;
    callbacks.opened = [] { onOpened(); };
    callbacks.rewarded = [] { onRewarded(); };
    callbacks.closed = [] { onClosed(); };
    callbacks.failedToShow = [](const std::string& error) { onFailedToShow(error); };
    l.network->show(ad, std::move(callbacks));
}

void MyAdNetworkManager::GiveReward() {
    if (videoCompleted.subscribers() > 0) videoCompleted.raise();
}

bool MyAdNetworkManager::videoShowing() { return layer().displaying; }

void MyAdNetworkManager::viewerClosed(bool watchedToEnd) {
    // Passes the news on and changes nothing here: the show ends when the network's close report
    // is dispatched.
    if (Layer& l = layer(); l.network) l.network->viewerClosed(watchedToEnd);
}

// Ends the show once; a second end finds displaying false and returns.
void MyAdNetworkManager::endShow(VideoOutcome outcome) {
    Layer& l = layer();
    if (!l.displaying) return;
    l.displaying = false;
    VideoAdScreen::closeAll();  // a screen still open (the network ended the video itself)
    if (outcome == VideoOutcome::Closed) ++l.stats.closedEarly;
    // The callback is moved out before it is called, so that one starting another show can store
    // its successor in l.ended without losing it.
    auto ended = std::exchange(l.ended, {});
    if (ended) ended(outcome);
    videoEnded.raise(outcome);
}

// Must run on the main thread, as it changes the Layer and calls the game's callbacks. With
// waitWhenDue the answers due now are given during the call and handled below; otherwise the
// worker gives them, and they may be seen in a later dispatch.
void MyAdNetworkManager::dispatchPending(double now, Engine* engine) {
    Layer& l = layer();
    if (!l.network) return;
    l.now = now;
    if (l.settings.waitWhenDue)
        l.network->advanceAndAnswer(now, 1.0);
    else
        l.network->advanceTo(now);
    Flags& f = flags();

    // exchange reads and clears in one step, so a report arriving just afterwards stays for the
    // next dispatch.
    if (f.initComplete.exchange(false)) createAndLoadRewardedAd();
    if (const AdId ad = f.loadedAd.exchange(0); ad != 0) {
        // The handle changes hands here, on the main thread.
        log::info("Rewarded ad loaded.");
        l.rewardedAd = ad;
        l.loading = false;
        l.failuresInRow = 0;
        ++l.stats.loaded;
    }
    if (f.failedToLoad.exchange(false)) {
        std::string error;
        {
            std::lock_guard lock(f.errorsMutex);
            error = f.loadError;
        }
        // Cleared here, or the retry would be turned away by createAndLoadRewardedAd().
        l.loading = false;
        ++l.stats.loadFailures;
        ++l.failuresInRow;
        // With waits of 2, 4, 8, 16, 32, 60, 60 the seventh failure is not logged. The first needs
        // its own test below, since retryDelay(0) equals retryDelay(1).
        const double wait = retryDelay(l.failuresInRow);
        // Once per doubling of the wait, not once per try: no network must not flood the log.
        if (wait > retryDelay(l.failuresInRow - 1) || l.failuresInRow == 1)
            log::warn("Rewarded ad failed to load with error: {} (next try in {} s)", error, wait);
        l.loadAt = now + wait;
    }
    if (f.opened.exchange(false)) {
        log::info("Rewarded ad opening.");
        // Without an engine no screen opens, and the show lasts until viewerClosed() is called
        // some other way.
        if (l.displaying && engine) VideoAdScreen::open(*engine, l.settings);
    }
    // The close is taken before the rewards: a network reports the reward first, so a close
    // seen here comes with every reward of its video.
    const bool closed = f.closed.exchange(false);
    const bool failedToShow = f.failedToShow.exchange(false);
    // Handled before the close below, which chooses its outcome by rewardedThisShow.
    if (const int rewards = f.rewarded.exchange(0); rewards > 0) {
        // One reward is paid per show: two reports in one dispatch give one reward and one
        // duplicate. A report in a later dispatch, or with no show running, counts wholly as a
        // duplicate.
        int duplicates = rewards;
        if (l.displaying && !l.rewardedThisShow) {
            l.rewardedThisShow = true;
            ++l.stats.rewards;
            --duplicates;
            GiveReward();
        }
        l.stats.duplicateRewards += duplicates;
    }
    if (closed) {
        log::info("Rewarded ad closed.");
        endShow(l.rewardedThisShow ? VideoOutcome::Rewarded : VideoOutcome::Closed);
        l.loadAt = now + l.settings.reloadSeconds;
    }
    if (failedToShow) {
        std::string error;
        {
            std::lock_guard lock(f.errorsMutex);
            error = f.showError;
        }
        log::warn("Rewarded ad failed to show with error: {}", error);
        ++l.stats.showFailures;
        endShow(VideoOutcome::FailedToShow);
        l.loadAt = now + l.settings.reloadSeconds;
    }
    if (!l.failedDisplays.empty()) {
        // Taken out first, because a callback may call displayVideo() and add to the list during
        // the loop; such additions wait for the next dispatch.
        auto failed = std::exchange(l.failedDisplays, {});
        for (auto& ended : failed) {
            ++l.stats.showFailures;
            if (ended) ended(VideoOutcome::FailedToShow);
            videoEnded.raise(VideoOutcome::FailedToShow);
        }
    }
    if (l.loadAt >= 0 && now >= l.loadAt) {
        // Cleared even when no load is needed. If a video is showing, its end sets a new time.
        l.loadAt = -1;
        if (!isVideoAvailable() && !l.displaying) createAndLoadRewardedAd();
    }
}

nlohmann::json MyAdNetworkManager::summary() {
    // The counts begin again at each init(), as shutdown() replaces the Layer. "failures" is the
    // sum of the load and show failures and must not be added to them.
    const Layer& l = layer();
    const Stats& s = l.stats;
    return {{"fill", std::string(adFillName(l.settings.fill))},
            {"loads", s.loads},
            {"loaded", s.loaded},
            {"loadFailures", s.loadFailures},
            {"shows", s.shows},
            {"showFailures", s.showFailures},
            {"rewards", s.rewards},
            {"closedEarly", s.closedEarly},
            {"duplicateRewards", s.duplicateRewards},
            {"failures", s.loadFailures + s.showFailures}};
}

// The facade --------------------------------------------------------------------------------------

void MyVideoAdManager::Init() {
    // Relays the reward to this class's own event, so its subscribers need not know the network
    // manager.
    MyAdNetworkManager::videoCompleted.subscribe([] { OnVideoCompleted(); });
}

void MyVideoAdManager::OnVideoCompleted() {
    if (videoCompleted.subscribers() > 0) videoCompleted.raise();
}

}  // namespace rl
