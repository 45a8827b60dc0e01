/*
 * Forwards a button press to a named operation on a manager component elsewhere in the scene, with
 * a fixed table deciding which relay name reaches which operation. The constructor looks up the
 * table row, start() uses that row to find the target component, and pressed() calls the operation
 * on it by name. A failed lookup at any stage is logged and leaves the button without effect. The
 * target is resolved once, in start(), so the manager has to be in the scene by then.
 */
#include "menus/ButtonRelay.h"

#include <array>

#include "hud/HudNames.h"
#include "hud/ModeHudNames.h"
#include "menus/CarSelectOSDManager.h"
#include "menus/CarSelectUnlockManager.h"
#include "menus/OperationRegistry.h"
#include "menus/ShopManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace rl {

namespace {

constexpr std::string_view kOsd = kCarSelectOSDManagerName;
constexpr std::string_view kColor = kCarSelectUnlockColorManagerName;
constexpr std::string_view kWheel = kCarSelectUnlockWheelManagerName;
constexpr std::string_view kShop = kShopManagerName;
constexpr std::string_view kHud = hud::kObjectName;
constexpr std::string_view kBuyOk = CarSelectUnlockManager::kPopupAreYouSureToBuyOkPressed;
constexpr std::string_view kBuyNo = CarSelectUnlockManager::kPopupAreYouSureToBuyNoPressed;

// Each row gives the relay name, the object and component to look for, and the operation to call.
// Object and component share one name in every row, as each manager sits on an object named like
// its class. The names are matched as text at run time, so a misspelt one shows up only as a
// logged warning. The colour and wheel popups call the same two operations and differ only in the
// manager they reach.
constexpr std::array kBindings = {
    RelayBinding{"BackButton", kOsd, kOsd, "backPressed"},
    RelayBinding{"BuyButton", kOsd, kOsd, "buyPressed"},
    RelayBinding{"PaintButton", kOsd, kOsd, "paintPressed"},
    RelayBinding{"WheelsButton", kOsd, kOsd, "wheelsPressed"},
    RelayBinding{"UpgradeButton", kOsd, kOsd, "upgradePressed"},
    RelayBinding{"PlayButton", kOsd, kOsd, "playPressed"},
    RelayBinding{"UpgradeSpeedButton", kOsd, kOsd, "upgradeSpeedPressed"},
    RelayBinding{"UpgradeHandlingButton", kOsd, kOsd, "upgradeHandlingPressed"},
    RelayBinding{"UpgradeBrakingButton", kOsd, kOsd, "upgradeBrakingPressed"},
    RelayBinding{"PopupAreYouSureToBuyOkButton", kOsd, kOsd, "popupAreYouSureToBuyOkPressed"},
    RelayBinding{"PopupAreYouSureToBuyNoButton", kOsd, kOsd, "popupAreYouSureToBuyNoPressed"},
    RelayBinding{"PopupAreYouSureToUpgOkButton", kOsd, kOsd, "popupAreYouSureToUpgOkPressed"},
    RelayBinding{"PopupAreYouSureToUpgNoButton", kOsd, kOsd, "popupAreYouSureToUpgNoPressed"},
    RelayBinding{"UnlockColor3Pressed", kOsd, kOsd, "unlockColor3Pressed"},
    RelayBinding{"UnlockColor4Pressed", kOsd, kOsd, "unlockColor4Pressed"},
    RelayBinding{"UnlockColor5Pressed", kOsd, kOsd, "unlockColor5Pressed"},
    RelayBinding{"UnlockColor6Pressed", kOsd, kOsd, "unlockColor6Pressed"},
    RelayBinding{"UnlockWheel4Pressed", kOsd, kOsd, "unlockWheel4Pressed"},
    RelayBinding{"UnlockWheel5Pressed", kOsd, kOsd, "unlockWheel5Pressed"},
    RelayBinding{"UnlockWheel6Pressed", kOsd, kOsd, "unlockWheel6Pressed"},
    RelayBinding{"UnlockWheel7Pressed", kOsd, kOsd, "unlockWheel7Pressed"},
    RelayBinding{"Wheel1Pressed", kOsd, kOsd, "wheel1Pressed"},
    RelayBinding{"Wheel2Pressed", kOsd, kOsd, "wheel2Pressed"},
    RelayBinding{"Wheel3Pressed", kOsd, kOsd, "wheel3Pressed"},
    RelayBinding{"Wheel4Pressed", kOsd, kOsd, "wheel4Pressed"},
    RelayBinding{"Wheel5Pressed", kOsd, kOsd, "wheel5Pressed"},
    RelayBinding{"Wheel6Pressed", kOsd, kOsd, "wheel6Pressed"},
    RelayBinding{"Wheel7Pressed", kOsd, kOsd, "wheel7Pressed"},
    RelayBinding{"Wheel8Pressed", kOsd, kOsd, "wheel8Pressed"},
    RelayBinding{"PopupAreYouSureToBuyColorOkButton", kColor, kColor, kBuyOk},
    RelayBinding{"PopupAreYouSureToBuyColorNoButton", kColor, kColor, kBuyNo},
    RelayBinding{"PopupAreYouSureToBuyWheelOkButton", kWheel, kWheel, kBuyOk},
    RelayBinding{"PopupAreYouSureToBuyWheelNoButton", kWheel, kWheel, kBuyNo},
    RelayBinding{"PopupNoButton", kShop, kShop, ShopManager::kPopupNoPressed},
    RelayBinding{"ShareButton", kHud, kHud, modenames::kShareScreenPressed},
    RelayBinding{"PrevCarButton", kOsd, kOsd, "leftPressed"},
    RelayBinding{"NextCarButton", kOsd, kOsd, "rightPressed"},
};

}  // namespace

// The row is looked up from the parameter, not from relay_, so the result does not depend on the
// order in which the members are initialised. An unknown name leaves binding_ null, which start()
// reports.
ButtonRelay::ButtonRelay(std::string_view relay) : relay_(relay), binding_(binding(relay)) {}

std::span<const RelayBinding> ButtonRelay::bindings() { return kBindings; }

// Exact, case-sensitive search; the first match wins, so a duplicate relay name further down would
// never be reached. The returned pointer refers to the constant table and stays valid for the
// whole program.
const RelayBinding* ButtonRelay::binding(std::string_view relay) {
    for (const RelayBinding& b : kBindings)
        if (b.relay == relay) return &b;
    return nullptr;
}

const MessageTable* ButtonRelay::messages() const {
    // Built on the first call and shared by all relays; it holds a member function, not an
    // instance, so one table serves them all.
    static const MessageTable table = MessageTable().on(std::string(kClickMessage), &ButtonRelay::OnClick);
    return &table;
}

void ButtonRelay::start() {
    if (!binding_) {
        log::warn("Button relay \"{}\" on \"{}\" is not a relay the game has; the button does nothing", relay_,
                  gameObject().name());
        return;
    }
    const GameObject* target = engine().find(binding_->objectName);
    // Despite its name, osdManager may hold the colour, wheel, shop or HUD component, depending on
    // the row. A missing object and a missing component both end as null and share the warning
    // below.
    osdManager = target ? OperationRegistry::findComponent(*target, binding_->className) : nullptr;
    if (!osdManager)
        log::warn("Button relay {}: no {} on an object \"{}\" in this scene; the button does nothing", relay_,
                  binding_->className, binding_->objectName);
}

void ButtonRelay::pressed() {
    // Silent here because start() has already logged why there is no target.
    if (!osdManager || !binding_) return;
    // The operation name is checked only now, so a component that lacks it is reported on each
    // press, not at start.
    if (!OperationRegistry::callInstance(*osdManager, binding_->operation))
        log::warn("Button relay {}: {} does not answer {}", relay_, binding_->className, binding_->operation);
}

}  // namespace rl
