/*
 * Wraps the local games service for the game: one sign-in at a time, then scores, achievements and
 * the service's screens. Authenticate() only starts an attempt; update() later takes the service's
 * answer, holds it in pending_ until it is due and passes it to OnSignInResult(), which sets the
 * global availability flag and raises one of the two static events. Posting, unlocking and showing
 * screens do nothing unless signed in, and are noted in activity_ for summary().
 */
#include "services/GamesServiceManager.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "services/GamesServiceIds.h"
#include "services/MyGameCenterManagerGlobal.h"

namespace rl {

namespace {

std::unique_ptr<GamesServiceManager>& managerSlot() {
    static std::unique_ptr<GamesServiceManager> instance;
    return instance;
}

const char* trueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// Ids count up from 1 and are not reused, not even after clear(), so an old id cannot remove a
// later subscriber.
int GamesServiceManager::Event::subscribe(std::function<void()> fn) {
    subscribers_.emplace_back(next_, std::move(fn));
    return next_++;
}

void GamesServiceManager::Event::unsubscribe(int id) {
    std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
}

// Works on a copy, so a handler may subscribe or unsubscribe without upsetting the loop. The
// change counts from the next raise(): a handler removed during this one is still called.
void GamesServiceManager::Event::raise() {
    const auto copy = subscribers_;
    for (const auto& [id, fn] : copy) fn();
}

GamesServiceManager& GamesServiceManager::Instance() {
    if (!managerSlot()) managerSlot() = std::make_unique<GamesServiceManager>(Settings{});
    return *managerSlot();
}

// The new manager is built before the old one is destroyed, so references from an earlier
// Instance() end here. Subscriptions survive, because the events are static.
void GamesServiceManager::reset(Settings settings) {
    managerSlot() = std::make_unique<GamesServiceManager>(std::move(settings));
}

// Copies the leaderboard id, so ids loaded later do not reach this instance; load them before the
// first Instance() or reset().
GamesServiceManager::GamesServiceManager(Settings settings)
    : defaultLeaderBoardID(GamesServiceIds::leaderboard_scores), settings_(std::move(settings)) {
    service_.setFile(settings_.file);
    service_.setAnswer(settings_.answer);
    MyGameCenterManagerGlobal::isGCAvailable = false;
}

void GamesServiceManager::Authenticate() {
    if (!Authenticated() && !mAuthenticating) {
        log::info("Games service: signing in (leaderboard {})", defaultLeaderBoardID);
        mAuthenticating = true;
        // Timed from the last update(), not from a clock read here.
        requestedAt_ = now_;
        pending_.reset();
        ++activity_.signIns;
        service_.beginSignIn();
        return;
    }
    log::warn("Ignoring repeated call to Authenticate(). {}    {}", trueFalse(Authenticated()),
              trueFalse(mAuthenticating));
}

// Handlers run while mAuthenticating is still true, so an Authenticate() called from one is
// ignored with the warning.
void GamesServiceManager::OnSignInResult(SignInStatus status) {
    if (status == SignInStatus::Success) {
        log::info("**** Authenticated. Hello, {} ({})", service_.record().playerName, service_.record().playerId);
        MyGameCenterManagerGlobal::isGCAvailable = true;
        authenticateSuccess.raise();
    } else {
        log::info("**** Failed to authenticate with {}", signInStatusName(status));
        MyGameCenterManagerGlobal::isGCAvailable = false;
        authenticateFailed.raise();
    }
    mAuthenticating = false;
}

// With the default settings, a sign-in requested at 20.0 and answered at 20.1 is held until 20.5;
// with no answer it ends as Timeout at 30.0. A due answer is checked first, so it wins over a
// time-out in the same frame.
void GamesServiceManager::update(double realSeconds) {
    now_ = realSeconds;
    if (!mAuthenticating) return;
    const bool due = now_ - requestedAt_ >= settings_.answerDelaySeconds;
    if (!pending_ && due && settings_.waitWhenDue) service_.waitForWorker(kDueWaitSeconds);
    if (!pending_) pending_ = service_.takeAnswer();
    if (pending_ && due) {
        LocalGamesService::Answer a = std::move(*pending_);
        // Emptied before any handler runs, so the answer cannot be handed over twice.
        pending_.reset();
        for (const std::string& note : a.notes) log::warn("{}", note);
        if (a.status == SignInStatus::Success) service_.acceptSignIn(std::move(a.record));
        OnSignInResult(a.status);
        return;
    }
    if (now_ - requestedAt_ >= settings_.signInTimeoutSeconds) {
        // A service that never answers must not leave the game signing in for ever.
        service_.abandonSignIn();
        pending_.reset();
        OnSignInResult(SignInStatus::Timeout);
    }
}

// Cancelling an attempt raises neither event; subscribers hear nothing of it.
void GamesServiceManager::SignOut() {
    if (mAuthenticating) {
        service_.abandonSignIn();
        pending_.reset();
        mAuthenticating = false;
    }
    if (Authenticated()) log::info("Games service: signed out");
    service_.signOut();
    MyGameCenterManagerGlobal::isGCAvailable = false;
}

void GamesServiceManager::ShowLeaderboardUI() {
    if (!Authenticated()) {
        log::info("not authenticated");
        return;
    }
    activity_.screensShown.emplace_back("leaderboard");
    if (presenter_) presenter_(GamesServiceScreen::Leaderboard);
}

void GamesServiceManager::ShowAchievementsUI() {
    if (!Authenticated()) return;
    activity_.screensShown.emplace_back("achievements");
    if (presenter_) presenter_(GamesServiceScreen::Achievements);
}

void GamesServiceManager::PostToLeaderboard(int score) {
    if (!Authenticated()) return;
    std::string error;
    if (!service_.reportScore(defaultLeaderBoardID, score, error))
        log::warn("Games service: the score {} could not be kept: {}", score, error);
    // Noted even when the service could not keep the score: the activity lists what was posted,
    // not what was stored.
    activity_.postedScores.push_back(score);
}

void GamesServiceManager::UnlockAchievement(const std::string& achId) {
    if (!Authenticated()) return;
    std::string error;
    if (!service_.unlock(achId, error)) log::warn("Games service: {} could not be kept: {}", achId, error);
    activity_.unlockedAchievements.push_back(achId);
}

// Built afresh from the current ids on each call, so loaded ids show at once.
std::vector<std::string> GamesServiceManager::scoreAchievementIds() {
    return {GamesServiceIds::achievement_10k,  GamesServiceIds::achievement_25k,  GamesServiceIds::achievement_50k,
            GamesServiceIds::achievement_100k, GamesServiceIds::achievement_500k, GamesServiceIds::achievement_750k};
}

// A score of 60000 unlocks the 10000, 25000 and 50000 achievements and stops at 100000. This needs
// thresholds in rising order and exactly one per id, as both lists share the index.
void GamesServiceManager::ScoreAchievements(int score) {
    const std::vector<std::string> ids = scoreAchievementIds();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (score < kAchievementThresholds[i]) break;
        UnlockAchievement(ids[i]);
    }
}

nlohmann::json GamesServiceManager::summary() const {
    nlohmann::json j;
    j["signIns"] = activity_.signIns;
    j["signedIn"] = Authenticated();
    j["player"] = Authenticated() ? nlohmann::json(service_.record().playerName) : nlohmann::json(nullptr);
    j["postedScores"] = activity_.postedScores;
    j["unlockedAchievements"] = activity_.unlockedAchievements;
    j["screensShown"] = activity_.screensShown;
    return j;
}

}  // namespace rl
