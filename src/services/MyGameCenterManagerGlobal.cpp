/*
 * Passes the game's calls for the games service to its single manager and carries sign-in results
 * back. The static operations need no component. The component, once enabled, subscribes to both
 * sign-in results, installs the function that opens the service's screens, and hands the run's
 * real time to the manager on each update. A result goes on to the main menu and, on success only,
 * into the saved sign-in wish that authenticateAtStart() reads.
 */
#include "services/MyGameCenterManagerGlobal.h"

#include "menus/MManager.h"
#include "persistence/SecureSaveGameManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/GamesServiceManager.h"
#include "services/GamesServiceOverlay.h"

namespace rl {

void MyGameCenterManagerGlobal::Authenticate() { GamesServiceManager::Instance().Authenticate(); }

void MyGameCenterManagerGlobal::authenticateAtStart() {
    if (!SecureSaveGameManager::getWillAuthGoogle()) {
        log::info("Games service: the player signed out; not signing in at start");
        return;
    }
    Authenticate();
}

bool MyGameCenterManagerGlobal::IsSignedIn() { return GamesServiceManager::Instance().Authenticated(); }
void MyGameCenterManagerGlobal::SignOut() { GamesServiceManager::Instance().SignOut(); }

// SignOut() alone leaves the saved wish as it was. Clearing it here is what makes
// authenticateAtStart() return early on the next start.
void MyGameCenterManagerGlobal::signOutByPlayer() {
    SignOut();
    SecureSaveGameManager::saveWillAuthGoogle(false);
}

void MyGameCenterManagerGlobal::postScore(int score) { GamesServiceManager::Instance().PostToLeaderboard(score); }
void MyGameCenterManagerGlobal::scoreAchievements(int score) {
    GamesServiceManager::Instance().ScoreAchievements(score);
}
void MyGameCenterManagerGlobal::showLeaderBoard() { GamesServiceManager::Instance().ShowLeaderboardUI(); }
void MyGameCenterManagerGlobal::showAchievements() { GamesServiceManager::Instance().ShowAchievementsUI(); }

void MyGameCenterManagerGlobal::start() { engine().dontDestroyOnLoad(gameObject()); }

void MyGameCenterManagerGlobal::onEnable() {
    // The callbacks capture this, while the notices are static and outlive the component, so the
    // ids are kept for onDisable() to end both subscriptions.
    successSubscription_ =
        GamesServiceManager::authenticateSuccess.subscribe([this] { authenticationSucceededEvent(); });
    failedSubscription_ = GamesServiceManager::authenticateFailed.subscribe([this] { authenticationFailedEvent(); });
    // The presenter holds the engine's address, so onDisable() must take it out of the manager
    // again.
    Engine* e = &engine();
    GamesServiceManager::Instance().setScreenPresenter([e](GamesServiceScreen screen) {
        GamesServiceOverlay::open(*e, screen, GamesServiceManager::Instance().record());
    });
}

void MyGameCenterManagerGlobal::onDisable() {
    GamesServiceManager::authenticateSuccess.unsubscribe(successSubscription_);
    GamesServiceManager::authenticateFailed.unsubscribe(failedSubscription_);
    GamesServiceManager::Instance().setScreenPresenter(nullptr);
}

void MyGameCenterManagerGlobal::onDestroy() { onDisable(); }

void MyGameCenterManagerGlobal::update(float) { GamesServiceManager::Instance().update(time().realTime()); }

// With no main menu in the scene there is no object to tell, and the result is dropped here.
void MyGameCenterManagerGlobal::tellMainMenu(bool signedIn) {
    // The main menu shows the signed-in state (MManager's operation takes one bool).
    if (GameObject* menu = engine().find(MManager::kObjectName))
        menu->sendMessage(MManager::kUpdateGamesServiceUI, signedIn);
}

void MyGameCenterManagerGlobal::authenticationSucceededEvent() {
    log::info("--------authenticationSucceededEvent--------- ");
    tellMainMenu(true);
    // A successful sign-in also undoes an earlier signOutByPlayer(), so the next start signs in by
    // itself again.
    SecureSaveGameManager::saveWillAuthGoogle(true);
}

void MyGameCenterManagerGlobal::authenticationFailedEvent() {
    log::info("--------authenticationFailedEvent--------- ");
    tellMainMenu(false);
    // A failed attempt (no answer, a refusal) is not the player's wish to stay signed out: the
    // saved wish stays, so the next start tries again.
}

}  // namespace rl
