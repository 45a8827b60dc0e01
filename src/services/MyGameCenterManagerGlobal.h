#pragma once
// What the rest of the game calls for the games service, and the relay of sign-in results.
#include <string_view>

#include "platform/Component.h"

namespace rl {

class GameObject;

/// Static operations forwarding to GamesServiceManager::Instance(), plus a component (on an
/// object that survives scene loads) that, while enabled, relays sign-in results to the main
/// menu, drives the service once per frame and shows the service's screens in the game.
class MyGameCenterManagerGlobal : public Component {
public:
    /// Scores may be posted: true exactly while the player is signed in.
    static inline bool isGCAvailable = false;

    MyGameCenterManagerGlobal() : Component(kFrameTick) {}

    static void Authenticate();
    /// Start-up's sign-in: Authenticate() unless the player signed out (the saved wish), which
    /// is logged instead.
    static void authenticateAtStart();
    static bool IsSignedIn();
    static void SignOut();
    /// The player's sign-out from the menu: SignOut() and the saved wish not to be signed in
    /// automatically, honoured at the next start.
    static void signOutByPlayer();
    static void postScore(int score);
    static void scoreAchievements(int score);
    static void showLeaderBoard();
    static void showAchievements();

    /// Not used.
    GameObject* mainMenuOsdManager = nullptr;

    void authenticationSucceededEvent();
    void authenticationFailedEvent();

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update(float dt) override;
    void onDestroy() override;

private:
    void tellMainMenu(bool signedIn);
    int successSubscription_ = 0;
    int failedSubscription_ = 0;
};

}  // namespace rl
