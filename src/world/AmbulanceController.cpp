/*
 * Drives a two-lamp siren with one coroutine and three flags. setSirenOn() records the wish and
 * hides the lamps when it is off, and runSiren() starts sirenRoutine(), which swaps sides until it
 * sees sirenOn_ false. Call setSirenOn(true) before runSiren(), because a routine that starts with
 * the siren off ends at once. isRunning_ keeps a second routine from starting beside the first.
 */
#include "world/AmbulanceController.h"

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "state/GameStateManager.h"

namespace rl {

namespace {
bool poolsUsed() {
    return GameStateManager::selectedLevel == Level::CITY_NIGHT || GameStateManager::selectedLevel == Level::RAINY;
}
}  // namespace

void AmbulanceController::start() {
    // start() is the one place in this class that touches these lights, so nothing here shows them
    // again. RAINY hides them too, although poolsUsed() is true there.
    if (GameStateManager::isPoliceCar() && GameStateManager::selectedLevel != Level::CITY_NIGHT) {
        show(left_siren_light, false);
        show(right_siren_light, false);
        show(left_siren_light_alt, false);
    }
}

void AmbulanceController::onDisable() {
    stopAllRoutines();
    // Left true, the flag would make runSiren() return early after the object is enabled again.
    // sirenOn_ keeps its value, so runSiren() can then resume the flashing.
    isRunning_ = false;
}

void AmbulanceController::setSirenOn(bool turnOn) {
    sirenOn_ = turnOn;
    if (isPolice && GameStateManager::isPoliceCar() && GameStateManager::carMaterialNo == kAltLampPaint) {
        if (leftSiren2 && leftSiren != leftSiren2) {
            // Hide the old lamp before the pointer moves on; afterwards the routine no longer
            // reaches it, and it would stay lit.
            show(leftSiren, false);
            leftSiren = leftSiren2;
        }
        if (left_siren_ground_alt && left_siren_ground != left_siren_ground_alt) {
            show(left_siren_ground, false);
            left_siren_ground = left_siren_ground_alt;
        }
    }
    if (!turnOn) {
        show(leftSiren, false);
        show(rightSiren, false);
        if (poolsUsed()) {
            show(left_siren_ground, false);
            show(right_siren_ground, false);
        }
    }
}

void AmbulanceController::runSiren() {
    if (isRunning_) return;
    startRoutine(sirenRoutine());
}

Routine AmbulanceController::sirenRoutine() {
    for (;;) {
        // Checked before any lamp is lit, so lamps hidden by setSirenOn(false) stay dark.
        // Switching off and on again within one wait just lets the same routine carry on.
        if (!sirenOn_) {
            isRunning_ = false;
            co_return;
        }
        isRunning_ = true;
        // The flag starts false, so the left side lights first: left at 0 s, right at 0.5 s, left
        // again at 1 s.
        isLeftOn_ = !isLeftOn_;
        show(leftSiren, isLeftOn_);
        show(rightSiren, !isLeftOn_);
        if (poolsUsed()) {
            show(left_siren_ground, isLeftOn_);
            show(right_siren_ground, !isLeftOn_);
        }
        co_await WaitSeconds{kFlashSeconds};
    }
}

void AmbulanceController::showLampBodies(bool on) {
    show(left_siren_obj, on);
    show(left_siren_obj_alt, on);
    show(right_siren_obj, on);
}

void AmbulanceController::blinkStarted() { showLampBodies(false); }
void AmbulanceController::blinkFinished() { showLampBodies(true); }

void AmbulanceController::loadSirenMaterials(int carMaterialNo) {
    const MaterialPtr m =
        engine().resources().material(std::string(kSirenMaterialPath) + std::to_string(carMaterialNo));
    for (GameObject* o : {left_siren_obj, left_siren_obj_alt, right_siren_obj}) {
        if (!o) continue;
        Renderer* r = o->getComponent<Renderer>();
        if (!r) continue;
        auto mats = r->materials();
        // Only slot 0 is replaced and the other slots keep their materials. An empty list grows to
        // one entry so that mats[0] exists.
        if (mats.empty()) mats.resize(1);
        mats[0] = m;
        r->setMaterials(std::move(mats));
    }
}

}  // namespace rl
