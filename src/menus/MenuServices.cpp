#include "menus/MenuServices.h"

#include "platform/Log.h"

namespace rl::menuservices {

// The games service and the links are not part of this build yet: each call says so in the log
// and reports nothing opened, never a success.

void authenticate() {
    log::info("Games service: not available in this build; not signed in");
}

bool isSignedIn() {
    return false;
}

void showLeaderBoard() {
    log::info("Games service: not available in this build; no leaderboard");
}

void showAchievements() {
    log::info("Games service: not available in this build; no achievements");
}

void initAds() {}

void openMoreAppsPage() {
    log::info("Links: not available in this build; the store page was not opened");
}

void goToHarvoPage() {
    log::info("Links: not available in this build; the store page was not opened");
}

}  // namespace rl::menuservices
