#pragma once
// The rewarded-video ad network of the desktop build: a local one that behaves like a mobile ad
// SDK (answers after a latency, from its own worker thread).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace rl {

/// How the network serves videos (a setting and --ads; tests use every one).
enum class AdFill : std::uint8_t {
    /// Every load brings a video; a watched one is rewarded once.
    Fill,
    /// No load ever brings a video.
    NoFill,
    /// Loads bring videos, but showing one fails.
    FailShow,
    /// Videos load and show, and the viewer closes each one before its end.
    CloseEarly,
    /// As Fill, but the network reports each reward twice.
    RewardTwice,
};
/// "fill", "nofill", "fail-show", "close-early", "reward-twice".
std::string_view adFillName(AdFill fill);
/// Reads one of the names above; nullopt for anything else.
std::optional<AdFill> parseAdFill(std::string_view text);

/// The network's timings, in seconds of its clock.
struct AdNetworkTimings {
    double initSeconds = 0.3;
    double loadSeconds = 1.0;
    /// How long it takes to report the end of a video (reward, close) or a failure to show.
    double answerSeconds = 0.1;
};

/// A local rewarded-video ad network. Requests are made on the main thread; every answer is
/// given later, from the network's worker thread, once the network's clock (moved on by the
/// main thread with advanceTo(), so that a simulated run answers in simulated seconds) has
/// reached the answer's time. The test video itself is shown by the game (the ads layer's
/// video screen), which tells the network when the viewer closed it.
class LocalAdNetwork {
public:
    /// A loaded video's handle; 0 is none.
    using AdId = std::uint64_t;

    /// What the network reports about a shown video (all on the worker thread).
    struct ShowCallbacks {
        std::function<void()> opened;
        std::function<void()> rewarded;
        std::function<void()> closed;
        std::function<void(const std::string& error)> failedToShow;
    };
    /// A load's answer: a video, or 0 and the error's message.
    using LoadCallback = std::function<void(AdId ad, const std::string& error)>;

    explicit LocalAdNetwork(AdFill fill = AdFill::Fill, AdNetworkTimings timings = {});
    /// Stops the worker; answers not yet given are dropped.
    ~LocalAdNetwork();
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    AdFill fill() const { return fill_; }

    /// Starts the network; `done` is called when it is ready.
    void initialize(std::function<void()> done);
    /// Requests a video for the ad unit `unitId`; `answer` is called once.
    void load(std::string unitId, LoadCallback answer);
    /// Whether `ad` is loaded and not yet shown (any thread).
    bool canShow(AdId ad) const;
    /// Shows `ad`: `opened` when the video screen may open, or `failedToShow`. A video that
    /// cannot be shown (unknown, already shown) fails too.
    void show(AdId ad, ShowCallbacks callbacks);
    /// The viewer closed the video showing now, after its end or before it.
    void viewerClosed(bool watchedToEnd);
    /// Whether a video has opened and its viewer has not closed it.
    bool videoShowing() const;

    /// Moves the network's clock on (main thread, once a frame). Never goes back.
    void advanceTo(double now);
    /// advanceTo(now), then the answers due by then given on the calling thread instead of the
    /// worker's (waiting up to `seconds` for one the worker is giving already); true when none is
    /// due after. For the runs that would wait for them anyway (headless): the same answers at
    /// the same moment, without handing each over to the worker and back.
    bool advanceAndAnswer(double now, double seconds);

private:
    struct Job {
        double at = 0;
        std::uint64_t order = 0;
        std::function<void()> run;
    };
    void post(double delay, std::function<void()> run);
    void work();
#ifdef __EMSCRIPTEN__
    /// Runs the jobs that are due, on the calling thread (the browser build has no worker).
    void answerDueJobs();
#endif

    const AdFill fill_;
    const AdNetworkTimings timings_;

    mutable std::mutex m_;  // guards everything below
    std::condition_variable wake_;
    std::condition_variable answered_;
    std::deque<Job> jobs_;
    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    bool running_ = false;  // a job is being run
    /// Set by the first advanceAndAnswer(): from then on the caller gives every answer, and the
    /// worker leaves them to it (a job posted due at once would otherwise go to whichever thread
    /// got there first).
    bool callerAnswers_ = false;
    bool stop_ = false;
    AdId nextAd_ = 1;
    AdId loaded_ = 0;
    AdId showing_ = 0;
    ShowCallbacks showingCallbacks_;
    std::thread worker_;
};

}  // namespace rl
