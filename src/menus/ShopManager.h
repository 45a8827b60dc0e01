#pragma once
// The player's cash on the screens that spend it, and the modal popups of every screen.
#include <functional>
#include <string>

#include "menus/PanelSlide.h"
#include "platform/Component.h"

namespace rl {

class UiLabel;
class UiWidget;

/// Object name the screens find the shop by.
inline constexpr const char* kShopManagerName = "ShopManager";

/// One per scene on the object "ShopManager". In the garage and the mode select it holds the
/// cash, shows it and saves every change at once; everywhere it owns the dimming background
/// behind popups, their depth levels, the need-cash popup and the not-enough-cash message.
class ShopManager : public Component {
public:
    /// Depth of a popup over another popup, and of a first popup (set per scene at creation).
    static inline float MODAL_LEVEL_2 = 455;
    static inline float MODAL_LEVEL_1 = 185;
    /// The levels of the garage and mode select, of races and of the main menu.
    static constexpr float MODAL_LEVEL_s2 = 455, MODAL_LEVEL_s1 = 185;
    static constexpr float MODAL_LEVEL_g2 = 255, MODAL_LEVEL_g1 = 50;
    static constexpr float MODAL_LEVEL_m2 = 50, MODAL_LEVEL_m1 = 50;

    /// Messages the shop answers (its popup buttons and the end of its slides).
    static constexpr const char* kPopupNoPressed = "popupNoPressed";
    static constexpr const char* kDisableNeedCashPopUp = "disableNeedCashPopUp";
    static constexpr const char* kNotEnoughCashOkButtonPressed = "notEnoughCashOkButtonPressed";
    static constexpr const char* kPopupSuccessOkPressed = "popupSuccessOkPressed";
    static constexpr const char* kFreeStuffBackPressed = "freeStuffBackPressed";

    ShopManager() : Component(kNoTicks) {}

    // Designer-set widgets (any may be absent) ---------------------------------------------------
    /// Full-screen dimming widget behind popups.
    UiWidget* sprite_modal_background = nullptr;
    UiLabel* totalMoneyLabel = nullptr;
    GameObject* panel_not_enough_cash = nullptr;
    /// The need-cash popup and its text.
    GameObject* panel_popup = nullptr;
    UiLabel* label_need_cash = nullptr;
    GameObject* panel_purchase_success = nullptr;
    /// Touch-orbit control of the camera, paused while a popup is open.
    Component* rtsCam = nullptr;

    bool weAreAtShop() const { return weAreAtShop_; }
    bool weAreAtGame() const { return weAreAtGame_; }

    /// The cash as saved (read afresh: the results screen, the rewards and the scripted player
    /// pay straight into the save); the label follows it.
    int getTotalMoney();
    /// Adds `amount` (negative to spend) to the saved cash, read afresh, so that it is right in
    /// any scene: the sum stops at the int range and at 0, memory holds what is saved, and the
    /// label shows it. Saved at once.
    void addMoney(int amount);
    /// Pays `price` and records what it bought with `writeItem` in the same save, so that one
    /// write to the disk holds both (a kill can lose both, never one). False, nothing done,
    /// when the cash is short.
    bool buy(int price, const std::function<void()>& writeItem);

    void turnModalOn();
    void turnModalOff();
    bool modalOn() const;
    /// Depth of the dimming widget (truncated).
    void setModalLevel(float to);
    int modalLevel() const;

    /// Opens the need-cash popup for a shortfall of `amount`.
    void prepareNeedCashPanel(int amount);
    /// The popup's decline button (guarded against double taps); also Escape.
    void popupNoPressed();
    /// End of the popup's closing slide.
    void disableNeedCashPopUp();
    bool needCashPopupOpen() const { return needCash_.isOpen; }
    /// The popup's text as last prepared.
    const std::string& needCashText() const { return needCashText_; }
    void showNotEnoughCashPopup();
    void notEnoughCashOkButtonPressed();
    void popupSuccessOkPressed();

    /// The text of the need-cash popup for `amount`.
    static std::string needMoreCashText(int amount);

    const MessageTable* messages() const override;

protected:
    void awake() override;
    void start() override;

private:
    void showLabel();
    /// The Escape callbacks of the garage and the mode select (whichever screen is up).
    void setCallbacks(const char* name);
    void clearCallbacks();

    int totalMoney_ = 0;
    bool weAreAtShop_ = false;
    bool weAreAtGame_ = false;
    SlidingDialog needCash_;
    std::string needCashText_;
};

}  // namespace rl
