/*
 * Keeps one car's progress in memory and in step with the save. load() reads levels, wheel, paint
 * and ownership through SaveGameManager and forces each stored number into its legal range; the
 * setters then write memory and save together. Figures are computed from base and level on each
 * call, never stored. The material methods put one paint's set on a body's renderer.
 */
#include "menus/CarProperties.h"

#include <algorithm>

#include "persistence/SaveGameManager.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "state/GameStateManager.h"

namespace rl {

namespace {

/// A stored level within [0, max]: a damaged save (-3, or 7 of 5) must give neither a figure
/// below base nor a price below the first step. The stored text stays as it is.
int clampLevel(int stored, float max) {
    // Keeps the upper bound from going negative, because std::clamp is undefined when its high
    // bound is below its low one. A fractional maximum is cut: 4.5 allows level 4.
    const int top = std::max(0, static_cast<int>(max));
    return std::clamp(stored, 0, top);
}

// With a base of 25, level 3 gives 25 + 5 x 3 = 40.
float figure(float base, int level) { return base + static_cast<float>(CarProperties::kFigurePerLevel * level); }

}  // namespace

void CarProperties::load() {
    const int id = record_.carID;
    curSpeedLevel_ = clampLevel(SaveGameManager::getSpeedLevelForCar(id), record_.maxSpeedUpgradeLevel);
    curHandlingLevel_ = clampLevel(SaveGameManager::getHandlingLevelForCar(id), record_.maxHandlingUpgradeLevel);
    curBrakingLevel_ = clampLevel(SaveGameManager::getBrakingLevelForCar(id), record_.maxBrakingUpgradeLevel);
    const int wheel = SaveGameManager::getCurWheelNoForCar(id);
    curWheelNo_ = wheel >= 0 && wheel < kWheelCount ? wheel : 0;
    // A paint the car does not offer is replaced in memory only; load() writes nothing back to the
    // save.
    curColorNo_ = offeredPaintOr(SaveGameManager::getCurColorNoForCar(id));
    available_ = record_.available || record_.isPremium || SaveGameManager::getAvailableForCar(id);
}

float CarProperties::getCurSpeed() const { return figure(record_.baseSpeed, curSpeedLevel_); }
float CarProperties::getCurHandling() const { return figure(record_.baseHandling, curHandlingLevel_); }
float CarProperties::getCurBraking() const { return figure(record_.baseBraking, curBrakingLevel_); }

float CarProperties::getMaxSpeedUpgradeValue() const {
    // The figure reached at the top level: base 25 with 5 levels gives 50.
    return figure(record_.baseSpeed, static_cast<int>(record_.maxSpeedUpgradeLevel));
}
float CarProperties::getMaxHandlingUpgradeValue() const {
    return figure(record_.baseHandling, static_cast<int>(record_.maxHandlingUpgradeLevel));
}
float CarProperties::getMaxBrakingUpgradeValue() const {
    return figure(record_.baseBraking, static_cast<int>(record_.maxBrakingUpgradeLevel));
}

// The level is not clamped here, so callers compare it with the maximum before raising it.
void CarProperties::setSpeedLevel(int level) {
    curSpeedLevel_ = level;
    SaveGameManager::saveSpeedLevelForCar(record_.carID, level);
}
void CarProperties::setHandlingLevel(int level) {
    curHandlingLevel_ = level;
    SaveGameManager::saveHandlingLevelForCar(record_.carID, level);
}
void CarProperties::setBrakingLevel(int level) {
    curBrakingLevel_ = level;
    SaveGameManager::saveBrakingLevelForCar(record_.carID, level);
}

void CarProperties::setCurColorNo(int c) {
    curColorNo_ = c;
    SaveGameManager::saveCurColorNoForCar(record_.carID, c);
}

void CarProperties::setCurWheelNo(int w) {
    curWheelNo_ = w;
    SaveGameManager::saveCurWheelNoForCar(record_.carID, w);
}

bool CarProperties::offersPaint(int c) const {
    return std::find(record_.offeredPaints.begin(), record_.offeredPaints.end(), c) != record_.offeredPaints.end();
}

int CarProperties::offeredPaintOr(int c) const {
    if (offersPaint(c)) return c;
    // An empty paint list falls back to index 0.
    return record_.offeredPaints.empty() ? 0 : record_.offeredPaints.front();
}

MaterialPtr CarProperties::getCarMaterial(int matNo) const {
    // Also gives nullptr for each paint of a tinted car, whose `colorMaterials` is empty.
    if (matNo < 0 || static_cast<std::size_t>(matNo) >= colorMaterials.size()) return nullptr;
    return colorMaterials[static_cast<std::size_t>(matNo)];
}

void CarProperties::setCarMaterialOf(int matNo, GameObject* car) {
    Renderer* renderer = car ? car->getComponent<Renderer>() : nullptr;
    if (!renderer || matNo < 0) return;
    const auto n = static_cast<std::size_t>(matNo);
    std::vector<MaterialPtr> mats = renderer->materials();
    // Guarantees slots 0-3 exist for the loop below; materials beyond slot 3 are kept.
    if (mats.size() < 4) mats.resize(4);
    const std::vector<MaterialPtr>* sets[] = {&colorMaterials, &matMaterials, &camMaterials, &kromMaterials};
    // A set that is too short or holds an empty entry leaves the renderer's present material in
    // that slot.
    for (std::size_t slot = 0; slot < 4; ++slot)
        if (n < sets[slot]->size() && (*sets[slot])[n]) mats[slot] = (*sets[slot])[n];
    renderer->setMaterials(std::move(mats));
}

void CarProperties::enableFarLens(bool enable) {
    if (!leftFarLens || !rightFarLens || GameStateManager::gfxQuality != GfxQuality::HIGH) return;
    leftFarLens->setActive(enable);
    rightFarLens->setActive(enable);
}

}  // namespace rl
