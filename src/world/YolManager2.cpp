/*
 * Keeps an endless road under the camera by moving pieces already passed to the far end, and
 * switches to the next road set once the current one has run its repeats. awake() checks and lays
 * out the sets, then fixedUpdate() advances road, weather and thunder by comparing the camera's z
 * with piece positions. activeYol_ is the next piece to be passed and sonYol_ the farthest one;
 * each placement builds on the latter. Two weather systems leapfrog in the same way, and thunder
 * runs on its own timer while it rains.
 */
#include "world/YolManager2.h"

#include "audio/SoundManager.h"
#include "hud/HUDManager.h"
#include "hud/HudNames.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "vehicle/CarMover.h"
#include "world/YolSet.h"

namespace rl {

namespace {
void placeZ(GameObject& o, float z) {
    Vec3 p = o.position();
    p.z = z;
    o.setPosition(p);
}
void placeXZ(GameObject& o, float x, float z) {
    Vec3 p = o.position();
    p.x = x;
    p.z = z;
    o.setPosition(p);
}
}  // namespace

// Guarantees what the stepping code indexes without checking: at least one set, one repeat count
// per set, and a piece in each set, so sonYol_ cannot start at -1. On failure valid_ stays false
// and fixedUpdate() does nothing.
bool YolManager2::validate() const {
    if (yolSetleri.empty()) {
        log::warn("YolManager2 on \"{}\": no road sets; the road stands still", gameObject().name());
        return false;
    }
    if (yolSetleri.size() != yolRepeats.size()) {
        log::warn("YolManager2 on \"{}\": {} road sets but {} repeat counts; the road stands still",
                  gameObject().name(), yolSetleri.size(), yolRepeats.size());
        return false;
    }
    for (std::size_t i = 0; i < yolSetleri.size(); ++i) {
        if (!yolSetleri[i] || yolSetleri[i]->getYolParcalari().empty()) {
            log::warn("YolManager2 on \"{}\": road set {} has no pieces; the road stands still", gameObject().name(),
                      i);
            return false;
        }
    }
    return true;
}

void YolManager2::awake() {
    if (Camera* cam = engine().mainCamera()) cameraTransform_ = &cam->gameObject();
    valid_ = validate();
    if (!valid_) return;
    activeYolSetNo_ = 0;
    activeYol_ = 0;
    curYolRepeat_ = 1;
    activeYolSet_ = yolSetleri[0]->getYolParcalari();
    activefxNo_ = 0;
    sonYol_ = static_cast<int>(activeYolSet_.size()) - 1;
    // The road must be laid out before the weather is created, because the weather systems take
    // their positions from its first two pieces.
    initalizeYolParcalari();
    if (snowOn) initSnow();
    if (rainOn) initRain();
    if (isNight) initNightCars();
}

void YolManager2::start() {
    soundManager_ = engine().findComponent<SoundManager>(SoundManager::kObjectName);
    hud_ = engine().findComponent<HUDManager>(hud::kObjectName, Lookup::Optional);
    // Second attempt, for a camera that was not there yet in awake(); fixedUpdate() needs one.
    if (!cameraTransform_)
        if (Camera* cam = engine().mainCamera()) cameraTransform_ = &cam->gameObject();
}

void YolManager2::initalizeYolParcalari() { initYol(activeYolSet_); }

// Piece 0 is the anchor and stays put; each later piece is placed from the one just placed before
// it, so the order of the loop matters.
void YolManager2::initYol(const std::vector<GameObject*>& pieces) {
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        placeXZ(*pieces[i + 1], 0.0f, pieces[i]->position().z + yollarArasiFark);
}

// The first line still needs the old set and its sonYol_, so it must run before both are replaced.
void YolManager2::setActive(const std::vector<GameObject*>& pieces) {
    placeXZ(*pieces[0], 0.0f, activeYolSet_[static_cast<std::size_t>(sonYol_)]->position().z + yollarArasiFark);
    activeYolSet_ = pieces;
    activeYol_ = 0;
    sonYol_ = static_cast<int>(pieces.size()) - 1;
    initYol(pieces);
}

void YolManager2::createWeatherPair(const char* path) {
    for (GameObject*& fx : fxParticles_) fx = engine().instantiate(path, Vec3(0.0f, kWeatherHeight, 0.0f));
    initParticlePositions();
}

void YolManager2::initSnow() { createWeatherPair(kSnowPath); }
void YolManager2::initRain() { createWeatherPair(kRainPath); }

void YolManager2::initParticlePositions() {
    // A set of one piece has no second place: that system keeps the place it was made at.
    for (std::size_t i = 0; i < fxParticles_.size(); ++i) {
        if (!fxParticles_[i] || i >= activeYolSet_.size()) continue;
        const Vec3 p = activeYolSet_[i]->position();
        placeXZ(*fxParticles_[i], p.x, p.z);
    }
}

void YolManager2::resetNightCarPositions() {
    for (GameObject* c : leftCars)
        if (c) c->setLocalPosition(Vec3(0.0f, 0.0f, kHiddenCarZ));
    for (GameObject* c : rightCars)
        if (c) c->setLocalPosition(Vec3(0.0f, 0.0f, kHiddenCarZ));
}

// Hides all the roadside cars first, so at most one per side is showing after each draw.
void YolManager2::initNightCars() {
    resetNightCarPositions();
    // A side without roadside cars simply shows none.
    if (!leftCars.empty()) {
        GameObject* c = leftCars[static_cast<std::size_t>(random().range(0, static_cast<int>(leftCars.size())))];
        if (c) c->setLocalPosition(leftCarPosition);
    }
    if (!rightCars.empty()) {
        GameObject* c = rightCars[static_cast<std::size_t>(random().range(0, static_cast<int>(rightCars.size())))];
        if (c) c->setLocalPosition(rightCarPosition);
    }
}

void YolManager2::waitAndPlayThunderSound() {
    ++thundersStarted_;
    // The lightning is seen at once and heard a moment later.
    if (hud_) hud_->animateThunder();
    startRoutine(thunderRoutine());
}

Routine YolManager2::thunderRoutine() {
    co_await WaitSeconds{kThunderDelay};
    if (soundManager_) soundManager_->playRandomThunder();
}

// Handles at most one passed piece per physics step. With three pieces and two repeats, the first
// pass moves pieces 0, 1 and 2 to the end in turn; the second moves none, and the next set is
// chained on behind piece 2.
void YolManager2::stepRoad() {
    const float camZ = cameraTransform_->position().z;
    GameObject& P = *activeYolSet_[static_cast<std::size_t>(activeYol_)];
    if (camZ < P.position().z + yolFarkToPass) return;
    const std::size_t setCount = yolSetleri.size();
    const int setLength = static_cast<int>(activeYolSet_.size());
    const bool lastPass = curYolRepeat_ == yolRepeats[static_cast<std::size_t>(activeYolSetNo_)];
    const int following = (activeYolSetNo_ + 1) % static_cast<int>(setCount);
    // A set that follows itself cannot be chained on ahead of itself: its pieces are the road
    // under the camera. It keeps recycling instead, which continues the road seamlessly.
    const bool followsItself =
        yolSetleri[static_cast<std::size_t>(following)] == yolSetleri[static_cast<std::size_t>(activeYolSetNo_)];
    if (lastPass && !followsItself) {
        // Chaining happens as soon as the first piece of the last pass is behind, while the rest
        // of the set still lies ahead of the camera.
        if (activeYol_ == 0) {
            nextActiveYolSetNo_ = following;
            nextActiveYolSet_ = yolSetleri[static_cast<std::size_t>(nextActiveYolSetNo_)]->getYolParcalari();
            placeXZ(*nextActiveYolSet_[0], 0.0f,
                    activeYolSet_[static_cast<std::size_t>(sonYol_)]->position().z + yollarArasiFark);
            initYol(nextActiveYolSet_);
        } else if (isNight && activeYol_ == 1) {
            initNightCars();
        }
    } else {
        if (lastPass && isNight && activeYol_ == 1) initNightCars();
        placeZ(P, activeYolSet_[static_cast<std::size_t>(sonYol_)]->position().z + yollarArasiFark);
        // The moved piece is now the farthest. With three pieces sonYol_ runs 2, 0, 1, 2, so a
        // full pass ends with it back at the last index.
        sonYol_ = (sonYol_ + 1) % setLength;
    }
    ++activeYol_;
    if (activeYol_ >= setLength) {
        activeYol_ = 0;
        ++curYolRepeat_;
        // Tested after the increment: with two repeats the set changes when the counter reaches 3.
        if (curYolRepeat_ > yolRepeats[static_cast<std::size_t>(activeYolSetNo_)]) {
            curYolRepeat_ = 1;
            activeYolSetNo_ = following;
            if (followsItself)
                nextActiveYolSetNo_ = following;  // pieces already in order, sonYol at the last one
            else
                setActive(yolSetleri[static_cast<std::size_t>(activeYolSetNo_)]->getYolParcalari());
        }
    }
}

// The rear system jumps one spacing beyond the front one and the roles swap. With spacing S,
// systems at 0 and S become S and 2S.
void YolManager2::stepWeather() {
    GameObject* rear = fxParticles_[static_cast<std::size_t>(activefxNo_)];
    GameObject* front = fxParticles_[static_cast<std::size_t>(1 - activefxNo_)];
    if (!rear || !front) return;
    if (cameraTransform_->position().z >= rear->position().z + yolFarkToPass) {
        placeZ(*rear, front->position().z + yollarArasiFark);
        activefxNo_ = 1 - activefxNo_;
    }
}

void YolManager2::fixedUpdate(float dt) {
    if (!valid_ || !cameraTransform_) return;
    stepRoad();
    if (snowOn || rainOn) stepWeather();
    if (rainOn) {
        thunderTimer_ += dt;
        if (thunderTimer_ > thunderInterval_) {
            waitAndPlayThunderSound();
            thunderTimer_ = 0.0f;
            // The upper bound of range() is exclusive, so the + 1 lets kThunderMax itself be
            // drawn.
            thunderInterval_ = static_cast<float>(random().range(kThunderMin, kThunderMax + 1));
        }
    }
}

}  // namespace rl
