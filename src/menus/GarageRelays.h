/*
 * Maps the class name of a garage button to the object and operation that a press should reach.
 * The data is one constant table built at compile time, and findGarageRelay searches it by class
 * name, leaving the actual call to its user. Most rows go to the car select controller; the colour
 * and wheel purchase popups go to two unlock managers, and one row goes to the shop.
 */
#pragma once
// The garage's button relays: which object and operation each relay button reaches.
#include <array>
#include <string_view>

#include "menus/CarSelectOSDManager.h"
#include "menus/CarSelectUnlockManager.h"
#include "menus/ShopManager.h"

namespace rl {

/// One relay: a button of this relay class calls `operation` on the object named `objectName`
/// (found once, when the button is bound). A missing object leaves the button doing nothing.
struct ButtonRelay {
    // The lookup key. It is compared by content and case, and the rows hold no duplicates, so
    // their order does not affect the result.
    std::string_view relayClass;
    // Part of the target's identity: the colour and wheel popups share operation names, and this
    // field alone tells their managers apart.
    std::string_view objectName;
    // Need not resemble the relay class: "PrevCarButton" calls "leftPressed" and "NextCarButton"
    // calls "rightPressed". The views do not own their text, so a new row needs strings that
    // outlive the table, such as literals.
    std::string_view operation;
};

/// Every relay of the garage's buttons, by relay class.
inline constexpr std::array<ButtonRelay, 36> kGarageRelays{{
    {"BackButton", kCarSelectOSDManagerName, "backPressed"},
    {"BuyButton", kCarSelectOSDManagerName, "buyPressed"},
    {"PaintButton", kCarSelectOSDManagerName, "paintPressed"},
    {"WheelsButton", kCarSelectOSDManagerName, "wheelsPressed"},
    {"UpgradeButton", kCarSelectOSDManagerName, "upgradePressed"},
    {"PlayButton", kCarSelectOSDManagerName, "playPressed"},
    {"UpgradeSpeedButton", kCarSelectOSDManagerName, "upgradeSpeedPressed"},
    {"UpgradeHandlingButton", kCarSelectOSDManagerName, "upgradeHandlingPressed"},
    {"UpgradeBrakingButton", kCarSelectOSDManagerName, "upgradeBrakingPressed"},
    {"PopupAreYouSureToBuyOkButton", kCarSelectOSDManagerName, "popupAreYouSureToBuyOkPressed"},
    {"PopupAreYouSureToBuyNoButton", kCarSelectOSDManagerName, "popupAreYouSureToBuyNoPressed"},
    {"PopupAreYouSureToUpgOkButton", kCarSelectOSDManagerName, "popupAreYouSureToUpgOkPressed"},
    {"PopupAreYouSureToUpgNoButton", kCarSelectOSDManagerName, "popupAreYouSureToUpgNoPressed"},
    {"UnlockColor3Pressed", kCarSelectOSDManagerName, "unlockColor3Pressed"},
    {"UnlockColor4Pressed", kCarSelectOSDManagerName, "unlockColor4Pressed"},
    {"UnlockColor5Pressed", kCarSelectOSDManagerName, "unlockColor5Pressed"},
    {"UnlockColor6Pressed", kCarSelectOSDManagerName, "unlockColor6Pressed"},
    {"UnlockWheel4Pressed", kCarSelectOSDManagerName, "unlockWheel4Pressed"},
    {"UnlockWheel5Pressed", kCarSelectOSDManagerName, "unlockWheel5Pressed"},
    {"UnlockWheel6Pressed", kCarSelectOSDManagerName, "unlockWheel6Pressed"},
    {"UnlockWheel7Pressed", kCarSelectOSDManagerName, "unlockWheel7Pressed"},
    {"Wheel1Pressed", kCarSelectOSDManagerName, "wheel1Pressed"},
    {"Wheel2Pressed", kCarSelectOSDManagerName, "wheel2Pressed"},
    {"Wheel3Pressed", kCarSelectOSDManagerName, "wheel3Pressed"},
    {"Wheel4Pressed", kCarSelectOSDManagerName, "wheel4Pressed"},
    {"Wheel5Pressed", kCarSelectOSDManagerName, "wheel5Pressed"},
    {"Wheel6Pressed", kCarSelectOSDManagerName, "wheel6Pressed"},
    {"Wheel7Pressed", kCarSelectOSDManagerName, "wheel7Pressed"},
    {"Wheel8Pressed", kCarSelectOSDManagerName, "wheel8Pressed"},
    {"PopupAreYouSureToBuyColorOkButton", kCarSelectUnlockColorManagerName,
     CarSelectUnlockManager::kPopupAreYouSureToBuyOkPressed},
    {"PopupAreYouSureToBuyColorNoButton", kCarSelectUnlockColorManagerName,
     CarSelectUnlockManager::kPopupAreYouSureToBuyNoPressed},
    {"PopupAreYouSureToBuyWheelOkButton", kCarSelectUnlockWheelManagerName,
     CarSelectUnlockManager::kPopupAreYouSureToBuyOkPressed},
    {"PopupAreYouSureToBuyWheelNoButton", kCarSelectUnlockWheelManagerName,
     CarSelectUnlockManager::kPopupAreYouSureToBuyNoPressed},
    {"PopupNoButton", kShopManagerName, ShopManager::kPopupNoPressed},
    {"PrevCarButton", kCarSelectOSDManagerName, "leftPressed"},
    {"NextCarButton", kCarSelectOSDManagerName, "rightPressed"},
}};

/// The relay of a class name, or nullptr.
constexpr const ButtonRelay* findGarageRelay(std::string_view relayClass) {
    // Iterating by reference matters, because the returned address must be that of the table's own
    // element, which lives as long as the program. The array's count must follow the number of
    // rows: a surplus row does not compile, and a missing one leaves an empty relay that an empty
    // name would match.
    for (const ButtonRelay& r : kGarageRelays)
        if (r.relayClass == relayClass) return &r;
    return nullptr;
}

}  // namespace rl
