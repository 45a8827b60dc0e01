#pragma once
// The games service as the game sees it: sign-in, the leaderboard and the achievements.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/LocalGamesService.h"

namespace rl {

/// The games service's screens.
enum class GamesServiceScreen : std::uint8_t { Leaderboard, Achievements };

/// A notice without arguments that components subscribe to while they are enabled.
class GamesServiceEvent {
public:
    /// Returns the subscription's id, for unsubscribe().
    int subscribe(std::function<void()> fn);
    void unsubscribe(int id);
    /// Calls every subscriber (subscribers may unsubscribe meanwhile).
    void raise();
    std::size_t subscribers() const { return subscribers_.size(); }
    void clear() { subscribers_.clear(); }

private:
    std::vector<std::pair<int, std::function<void()>>> subscribers_;
    int next_ = 1;
};

/// The service's settings.
struct GamesServiceSettings {
    SignInAnswer answer = SignInAnswer::Succeed;
    /// Real seconds before a sign-in is answered.
    double answerDelaySeconds = 0.5;
    /// Real seconds after which an unanswered sign-in counts as failed.
    double signInTimeoutSeconds = 10.0;
    /// The service's file; empty: memory only.
    std::string file;
    /// When an answer is due, wait (up to a second) for the service's worker rather than let the
    /// machine's speed decide the frame it arrives in: for headless runs, which must come out
    /// the same every time. A played game never waits.
    bool waitWhenDue = false;
};

/// The one wrapper around the games service (Instance()), on the main thread. A sign-in is
/// answered by the service after `answerDelaySeconds` of real time at the earliest (the answer
/// itself is made on the service's worker thread); update(), called once per frame, hands the
/// answer over, or ends a sign-in that has not answered after `signInTimeoutSeconds` as failed.
class GamesServiceManager {
public:
    using Event = GamesServiceEvent;
    using Settings = GamesServiceSettings;

    /// Raised when a sign-in fails (a refusal or a time-out).
    static inline Event authenticateFailed;
    /// Raised when a sign-in succeeds.
    static inline Event authenticateSuccess;

    /// What this run did with the service (for the headless summary).
    struct Activity {
        int signIns = 0;
        std::vector<long long> postedScores;
        std::vector<std::string> unlockedAchievements;
        std::vector<std::string> screensShown;
    };

    static GamesServiceManager& Instance();
    /// A new instance with the given settings (start-up and tests); ends the old one's sign-in.
    static void reset(Settings settings = {});

    /// The leaderboard for scores: GamesServiceIds::leaderboard_scores when the instance was made.
    std::string defaultLeaderBoardID;

    /// The local player is signed in.
    bool Authenticated() const { return service_.signedIn(); }
    /// A sign-in attempt is under way.
    bool Authenticating() const { return mAuthenticating; }

    /// Starts a sign-in unless signed in or one is under way (which is logged as a warning).
    void Authenticate();
    /// Signs out (nothing is posted until the next sign-in).
    void SignOut();
    void ShowLeaderboardUI();
    void ShowAchievementsUI();
    void PostToLeaderboard(int score);
    void UnlockAchievement(const std::string& achId);
    /// Unlocks, in order, each score achievement whose threshold `score` reaches, stopping at the
    /// first it does not reach.
    void ScoreAchievements(int score);

    /// Whether the service has answered the sign-in under way (the answer may not be due yet).
    bool signInAnswered() { return mAuthenticating && (pending_ || service_.answerWaiting()); }

    /// Hands over a sign-in answer that is due, or times the attempt out. `realSeconds` is the
    /// engine's real time; once per frame.
    void update(double realSeconds);

    /// Shows a screen of the service (the relay sets it to the in-game overlay); without one the
    /// screens are only counted.
    void setScreenPresenter(std::function<void(GamesServiceScreen)> presenter) { presenter_ = std::move(presenter); }

    const GamesServiceRecord& record() const { return service_.record(); }
    const Settings& settings() const { return settings_; }
    const Activity& activity() const { return activity_; }
    /// {"signIns", "signedIn", "player", "postedScores", "unlockedAchievements", "screensShown"}.
    nlohmann::json summary() const;

    /// Longest wait for a due answer with Settings::waitWhenDue, in real seconds.
    static constexpr double kDueWaitSeconds = 1.0;

    /// The score thresholds of the score achievements, in order.
    static constexpr int kAchievementThresholds[] = {10000, 25000, 50000, 100000, 500000, 750000};
    /// The achievement id of each threshold, in the same order.
    static std::vector<std::string> scoreAchievementIds();

    explicit GamesServiceManager(Settings settings);

private:
    void OnSignInResult(SignInStatus status);

    Settings settings_;
    LocalGamesService service_;
    bool mAuthenticating = false;
    double now_ = 0.0;
    double requestedAt_ = 0.0;
    std::optional<LocalGamesService::Answer> pending_;
    std::function<void(GamesServiceScreen)> presenter_;
    Activity activity_;
};

}  // namespace rl
