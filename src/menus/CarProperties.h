#pragma once
// One car of the garage: what the designers set for it and the player's progress on it.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"

namespace rl {

class GameObject;

/// The designers' values of one car of the catalogue (data/cars.json, each car's "garage").
struct CarRecord {
    /// Identity: keys every per-car save entry; minus 1 it is the race model number.
    int carID = 1;
    std::string name;
    /// Always owned, as if `available` were set.
    bool isPremium = false;
    /// Owned from the first start (the stored ownership is then not consulted).
    bool available = false;
    /// Price in cash; `offerCost` would apply during an offer, and no offer is ever active.
    float cost = 0;
    float offerCost = 0;
    /// One spare life per race.
    bool extraLife = false;
    /// Added in a recent update.
    bool newCar = false;
    /// Figures at upgrade level 0 and the highest level of each figure.
    float baseSpeed = 25;
    float maxSpeedUpgradeLevel = 5;
    float baseHandling = 100;
    float maxHandlingUpgradeLevel = 5;
    float baseBraking = 50;
    float maxBrakingUpgradeLevel = 5;
    /// Price of the first upgrade step of any figure; each step costs twice the one before.
    int baseUpgradeCost = 500;
    /// Painted with its own material sets (paint, matte, glass, chrome) instead of a tint.
    bool paintMaterials = false;
    /// Paint indices the garage offers for this car (0-6), first one the fallback.
    std::vector<int> offeredPaints{0, 1, 2, 3, 4, 5, 6};
    /// The car's headlights pop up in the garage.
    bool popUpHeadlights = false;
};

/// The garage's component of one car: its record, the player's upgrade levels, chosen paint and
/// wheel and ownership, loaded from the save when created and saved on every change.
class CarProperties : public Component {
public:
    /// Number of paint indices (0-6) and wheel sets (0-7) the garage knows.
    static constexpr int kPaintCount = 7;
    static constexpr int kWheelCount = 8;
    /// Each upgrade level adds this much to its figure.
    static constexpr int kFigurePerLevel = 5;

    explicit CarProperties(CarRecord record = {}) : record_(std::move(record)) {}

    const CarRecord& record() const { return record_; }

    /// Material sets per paint index (empty: the car is tinted). Filled by the scene builder.
    std::vector<MaterialPtr> colorMaterials, matMaterials, camMaterials, kromMaterials;
    /// The body whose renderer receives the materials.
    GameObject* carTransform = nullptr;
    /// Flare objects of the pop-up headlights; may be absent.
    GameObject* leftFarLens = nullptr;
    GameObject* rightFarLens = nullptr;

    void updateOfferTimeLeft() {}
    bool hasExtraLife() const { return record_.extraLife; }
    bool isNew() const { return !available_ && record_.newCar; }
    bool hasMaterials() const { return !colorMaterials.empty(); }
    int getBaseUpgradeCost() const { return record_.baseUpgradeCost; }
    /// Base figure + 5 x level.
    float getCurSpeed() const;
    float getCurHandling() const;
    float getCurBraking() const;
    void upSpeedLevel() { setSpeedLevel(curSpeedLevel_ + 1); }
    void upHandlingLevel() { setHandlingLevel(curHandlingLevel_ + 1); }
    void upBrakingLevel() { setBrakingLevel(curBrakingLevel_ + 1); }
    /// Set and save at once.
    void setSpeedLevel(int level);
    void setHandlingLevel(int level);
    void setBrakingLevel(int level);
    int getSpeedLevel() const { return curSpeedLevel_; }
    int getHandlingLevel() const { return curHandlingLevel_; }
    int getBrakingLevel() const { return curBrakingLevel_; }
    int getCarID() const { return record_.carID; }
    int getCurColorNo() const { return curColorNo_; }
    /// Set and save at once.
    void setCurColorNo(int c);
    int getCurWheelNo() const { return curWheelNo_; }
    void setCurWheelNo(int w);
    bool isAvailable() const { return available_; }
    /// In memory only: the caller saves ownership together with the cash paid.
    void setAvailable(bool a) { available_ = a; }
    /// Puts paint `matNo`'s four materials into slots 0-3 of `carTransform`'s / `car`'s renderer.
    void setCarMaterial(int matNo) { setCarMaterialOf(matNo, carTransform); }
    void setCarMaterialOf(int matNo, GameObject* car);
    MaterialPtr getCarMaterial(int matNo) const;
    float getMaxSpeedUpgradeValue() const;
    float getMaxHandlingUpgradeValue() const;
    float getMaxBrakingUpgradeValue() const;
    float getMaxSpeedUpgradeLevel() const { return record_.maxSpeedUpgradeLevel; }
    float getMaxHandlingUpgradeLevel() const { return record_.maxHandlingUpgradeLevel; }
    float getMaxBrakingUpgradeLevel() const { return record_.maxBrakingUpgradeLevel; }
    bool hasActiveOffer() const { return false; }
    float getCost() const { return hasActiveOffer() ? record_.offerCost : record_.cost; }
    float getOldCost() const { return record_.cost; }
    /// Switches the headlight flares, only when both exist and the quality is high.
    void enableFarLens(bool enable);
    bool getIsPremium() const { return record_.isPremium; }

    /// Whether `c` is a paint this car offers.
    bool offersPaint(int c) const;
    /// `c` when the car offers it, else its first offered paint: a damaged save or a paint
    /// with no material for this car (the police car has none for paint 0) never leaves the
    /// body unpainted.
    int offeredPaintOr(int c) const;

    /// Reads the progress from the save (done at creation; again after a reload of the save).
    void load();

protected:
    void awake() override { load(); }
    void start() override { updateOfferTimeLeft(); }

private:
    CarRecord record_;
    bool available_ = false;
    int curSpeedLevel_ = 0, curHandlingLevel_ = 0, curBrakingLevel_ = 0;
    int curColorNo_ = 0;
    int curWheelNo_ = 0;
};

}  // namespace rl
