#pragma once
// The platform services the menus call: the games service (sign-in, leaderboard, achievements),
// the ad network's start and the links out of the game. One small function each, so that the
// menus read the same whether a service is present or not.

namespace rl::menuservices {

/// Starts the games-service sign-in (start-up, and Scores while signed out).
void authenticate();
/// Whether the player is signed in to the games service.
bool isSignedIn();
void showLeaderBoard();
void showAchievements();
/// Starts the ad network and the rewarded-video service (start-up).
void initAds();
/// The maker's developer page in the store.
void openMoreAppsPage();
/// The store page of another game of the maker (cross promotion).
void goToHarvoPage();

}  // namespace rl::menuservices
