#pragma once
// Paints and wheel sets sold per car in the garage.
#include <array>
#include <string>

#include "menus/PanelSlide.h"
#include "platform/Component.h"

namespace rl {

class CarSelectOSDManager;
class ShopManager;
class UiLabel;

/// Object names of the two sellers.
inline constexpr const char* kCarSelectUnlockColorManagerName = "CarSelectUnlockColorManager";
inline constexpr const char* kCarSelectUnlockWheelManagerName = "CarSelectUnlockWheelManager";

/// What one seller sells: four items after the free ones, each with its price.
struct UnlockGoods {
    /// Index of the first item for sale (paint 3, wheel set 4).
    int firstIndex = 0;
    std::array<int, 4> costs{};
};

/// Sells the four locked items of the shown car: the lock button over each item, the
/// confirmation, the need-cash path, and what is put on the car after a purchase. The locks
/// follow the shown car: refreshLocks runs at start-up and on every change of car.
class CarSelectUnlockManager : public Component {
public:
    /// Messages of the confirmation's buttons and of the end of its closing slide.
    static constexpr const char* kPopupAreYouSureToBuyOkPressed = "popupAreYouSureToBuyOkPressed";
    static constexpr const char* kPopupAreYouSureToBuyNoPressed = "popupAreYouSureToBuyNoPressed";
    static constexpr const char* kDisableAreYouSureToBuyPanel = "disableAreYouSureToBuyPanel";

    explicit CarSelectUnlockManager(UnlockGoods goods) : goods_(goods) {}

    // Designer-set ----------------------------------------------------------------------------
    GameObject* panel_are_you_sure_to_buy = nullptr;
    UiLabel* label_are_you_sure_to_buy = nullptr;
    /// Item buttons and the lock buttons covering them, for the four items for sale.
    std::array<GameObject*, 4> itemButtons{}, lockButtons{};

    const UnlockGoods& goods() const { return goods_; }
    /// Price of item `index` (0 for a free or unknown one).
    int costOf(int index) const;
    /// Whether item `index` is owned for car `carID` (free items always are).
    bool owned(int carID, int index) const;

    /// Shows each lock of car `carID` as owned or locked.
    void updateLocks(int carID);
    void unlock(int slot);
    void lockk(int slot);
    void lockAll();
    /// Hides the four locks (items that come with the car).
    void disableAllLocks();
    /// The lock of item `index` pressed for car `carID`.
    void unlockPressed(int carID, int index);
    void popupAreYouSureToBuyOkPressed();
    void popupAreYouSureToBuyNoPressed();
    void disableAreYouSureToBuyPanel();
    /// The item being confirmed (-1: none).
    int curBuying() const { return curBuying_; }
    bool dialogOpen() const { return dialog_.isOpen; }
    SlidingDialog& dialog() { return dialog_; }
    const std::string& confirmText() const { return confirmText_; }

    const MessageTable* messages() const override;

protected:
    void awake() override;
    void start() override;
    /// Saves the ownership of item `index` for car `carID`.
    virtual void saveOwned(int carID, int index) const = 0;
    virtual bool storedOwned(int carID, int index) const = 0;
    /// The confirmation's text for a price.
    virtual std::string confirmationText(int amount) const = 0;
    /// Puts the bought item on the shown car (paints it, or chooses the wheel set).
    virtual void applyBought(CarSelectOSDManager& garage, int index) const = 0;

private:
    UnlockGoods goods_;
    CarSelectOSDManager* garage_ = nullptr;
    ShopManager* shop_ = nullptr;
    bool whatsNewShownOnce_ = false;
    int curBuying_ = -1;
    int curCarID_ = 0;
    SlidingDialog dialog_;
    std::string confirmText_;
};

/// Paints 3-6 of each car, on the object "CarSelectUnlockColorManager".
class CarSelectUnlockColorManager : public CarSelectUnlockManager {
public:
    static constexpr int COLOR_3_COST = 500;
    static constexpr int COLOR_4_COST = 1000;
    static constexpr int COLOR_5_COST = 2000;
    static constexpr int COLOR_6_COST = 2000;

    CarSelectUnlockColorManager()
        : CarSelectUnlockManager({3, {COLOR_3_COST, COLOR_4_COST, COLOR_5_COST, COLOR_6_COST}}) {}

protected:
    void saveOwned(int carID, int index) const override;
    bool storedOwned(int carID, int index) const override;
    std::string confirmationText(int amount) const override;
    void applyBought(CarSelectOSDManager& garage, int index) const override;
};

/// Wheel sets 4-7 of each car, on the object "CarSelectUnlockWheelManager".
class CarSelectUnlockWheelManager : public CarSelectUnlockManager {
public:
    static constexpr int WHEEL_4_COST = 1500;
    static constexpr int WHEEL_5_COST = 2000;
    static constexpr int WHEEL_6_COST = 3000;
    static constexpr int WHEEL_7_COST = 1000;

    CarSelectUnlockWheelManager()
        : CarSelectUnlockManager({4, {WHEEL_4_COST, WHEEL_5_COST, WHEEL_6_COST, WHEEL_7_COST}}) {}

protected:
    void saveOwned(int carID, int index) const override;
    bool storedOwned(int carID, int index) const override;
    std::string confirmationText(int amount) const override;
    void applyBought(CarSelectOSDManager& garage, int index) const override;
};

}  // namespace rl
