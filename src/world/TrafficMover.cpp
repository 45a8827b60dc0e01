#include "world/TrafficMover.h"

#include <cmath>

#include <algorithm>

#include "audio/SoundManager.h"
#include "hud/HUDManager.h"
#include "hud/HudNames.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/TriggerVolume.h"
#include "platform/audio/AudioSource.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "vehicle/SignalBlinker.h"
#include "world/AmbulanceController.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficCrashedMover.h"

namespace rl {

namespace {
void showObject(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
SignalBlinker* signalAt(GameObject& root, const char* name) {
    GameObject* o = root.findDescendant(name);
    return o ? o->getComponent<SignalBlinker>() : nullptr;
}
}  // namespace

// Set-up ---------------------------------------------------------------------------------------------

void TrafficMover::awake() {
    GameObject& self = gameObject();
    Engine& e = engine();
    initRot_ = self.rotation();
    direction_ = 1;

    carMover_ = e.findComponentWithTag<CarMover>(kPlayerBodyTag);
    if (carMover_) carHalfWidth = carMover_->getHalfWidth();
    minOvertakeSpeed = GameStateManager::gameMode == GameMode::DAILY ? 70 : 100;
    randomCarSpawner_ = e.findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName);
    soundManager_ = e.findComponent<SoundManager>(SoundManager::kObjectName);
    hud_ = e.findComponent<HUDManager>(hud::kObjectName, Lookup::Optional);
    trafficCrashedMover_ = self.getComponent<TrafficCrashedMover>();
    leftSignal_ = signalAt(self, kSignalLeft);
    rightSignal_ = signalAt(self, kSignalRight);
    shadowTransform_ = self.findDescendant(kShadow);
    if (GameObject* g = self.findDescendant(kLightGround)) trLightGround_ = g->getComponent<Renderer>();
    const char* back[4] = {kLeftFlare, kRightFlare, kLeftFlareMirror, kRightFlareMirror};
    const char* front[4] = {kFrontLeftFlare, kFrontRightFlare, kFrontLeftFlareMirror, kFrontRightFlareMirror};
    for (int i = 0; i < 4; ++i) {
        backFlares_[i] = self.findDescendant(back[i]);
        frontFlares_[i] = self.findDescendant(front[i]);
    }
    self.getComponentsInChildren(fullBodyComponents_);
    self.getComponentsInChildren(volumes_);
    if (!GameStateManager::canShowFlares()) {
        turnOnBackFlares(false);
        turnOnFrontFlares(false);
    }
    if (shadowTransform_) orjShadowPos_ = shadowTransform_->localPosition();
    if (isAmbulance) {
        ambulanceController_ = self.getComponentInChildren<AmbulanceController>();
        siren_ = self.findDescendant(kSiren);
        if (siren_) sirenAudio_ = siren_->getComponent<AudioSource>();
        if (sirenAudio_ && soundManager_) soundManager_->setAudioAmbulanceSiren(sirenAudio_);
    }
}

void TrafficMover::start() {
    setStops(false);
    turnOnBackFlares(false);
    turnOnFrontFlares(false);
    // Parked until the spawner puts the car on the road.
    setEnabled(false);
}

void TrafficMover::onEnable() {
    for (TriggerVolume* v : volumes_) v->setEnabled(true);
}

void TrafficMover::onDisable() {
    for (TriggerVolume* v : volumes_) v->setEnabled(false);
}

// Simple operations -------------------------------------------------------------------------------------

void TrafficMover::setPosZ(float z) {
    Vec3 p = gameObject().position();
    p.z = z;
    gameObject().setPosition(p);
}

void TrafficMover::setPosX(float x) {
    Vec3 p = gameObject().position();
    p.x = x;
    gameObject().setPosition(p);
}

void TrafficMover::tinyHitFront() { setPosZ(getPosZ() - 1.0f); }

void TrafficMover::setStops(bool on) {
    if (trafficCrashedMover_) trafficCrashedMover_->turnStopsOn(on);
    isStopsOn_ = on;
}

void TrafficMover::showFlares(GameObject* const (&set)[4], bool on) {
    for (GameObject* o : set) showObject(o, on);
}

void TrafficMover::turnOnBackFlares(bool turn) { showFlares(backFlares_, turn); }
void TrafficMover::turnOnFrontFlares(bool turn) { showFlares(frontFlares_, turn); }

void TrafficMover::setDirection(int dir) {
    if (dir == direction_) return;
    direction_ = dir;
    GameObject& self = gameObject();
    self.setRotation(quatFromEuler(Vec3(0.0f, 180.0f, 0.0f)) * self.rotation());
    initRot_ = self.rotation();
}

void TrafficMover::setLaneNo(int lane) {
    laneNo_ = lane;
    if (randomCarSpawner_) randomCarSpawner_->noteLanesChanged();
}

void TrafficMover::setShadowPosOneWay() {
    if (shadowTransform_) shadowTransform_->setLocalPosition(orjShadowPos_);
}

void TrafficMover::setShadowPosTwoWay() {
    if (!shadowTransform_) return;
    Vec3 p = shadowTransform_->localPosition();
    if (twoWayShadowPosX != 0.0f)
        p.x = twoWayShadowPosX;
    else if (twoWayShadowPosZ != 0.0f)
        p.z = twoWayShadowPosZ;
    else if (twoWayShadowPosY != 0.0f)
        p.y = twoWayShadowPosY;
    shadowTransform_->setLocalPosition(p);
}

void TrafficMover::setSiren(bool turnOn) {
    // A car without its siren parts simply stays silent and dark.
    if (ambulanceController_) ambulanceController_->setSirenOn(turnOn);
    if (turnOn) {
        showObject(siren_, true);
        if (sirenAudio_) sirenAudio_->play();
        if (ambulanceController_) ambulanceController_->runSiren();
    } else {
        if (sirenAudio_) sirenAudio_->stop();
        showObject(siren_, false);
    }
}

// Every frame ---------------------------------------------------------------------------------------------

void TrafficMover::update(float dt) {
    setPosZ(getPosZ() + dt * curSpeed_ * static_cast<float>(direction_) * kSpeedFactor);
    timerForChangeSpeed_ += dt;
    if (timerForChangeSpeed_ > kIntervalForTryChangeSpeed) {
        tryToChangeSpeed();
        timerForChangeSpeed_ = 0.0f;
    }
}

void TrafficMover::tryToChangeSpeed() {
    const float v = curSpeed_;
    Random& rnd = random();
    if (v < 50.0f) {
        if (rnd.range(0, 3) <= 1) slowlyIncreaseSpeed();
    } else if (v < 80.0f) {
        const int d = rnd.range(0, 5);
        if (d <= 1)
            slowlyIncreaseSpeed();
        else if (d == 2)
            slowlyDecreaseSpeed();
    } else if (v < 105.0f) {
        const int d = rnd.range(0, 4);
        if (d == 0)
            slowlyIncreaseSpeed();
        else if (d == 1)
            slowlyDecreaseSpeed();
    } else {
        if (rnd.range(0, 2) == 0) slowlyDecreaseSpeed();
    }
}

void TrafficMover::slowlyIncreaseSpeed() { startRoutine(increaseRoutine()); }
void TrafficMover::slowlyDecreaseSpeed() { startRoutine(decreaseRoutine()); }

Routine TrafficMover::increaseRoutine() {
    const float target = curSpeed_ + kSpeedChange;
    while (curSpeed_ < target && !isStopsOn_) {
        curSpeed_ += 1.0f;
        co_await WaitSeconds{kIncreaseWait};
    }
}

Routine TrafficMover::decreaseRoutine() {
    slowingDown_ = true;
    const float target = curSpeed_ - kSpeedChange;
    for (;;) {
        if (curSpeed_ > target) {
            setStops(true);
            curSpeed_ -= 1.0f;
            co_await WaitSeconds{kDecreaseWait};
        } else {
            setStops(false);
            slowingDown_ = false;
            co_return;
        }
    }
}

// Every physics step ----------------------------------------------------------------------------------------

bool TrafficMover::onundekininIcindeMi(const TrafficMover& ahead) const {
    const float z = getPosZ();
    if (direction_ == 1) return z + frontLength >= ahead.getPosZ() - ahead.getBackLength();
    return z - frontLength <= ahead.getPosZ() + ahead.getBackLength();
}

void TrafficMover::follow(float dt) {
    TrafficMover* ahead = nullptr;
    if (randomCarSpawner_) {
        ahead = direction_ == 1 ? randomCarSpawner_->getTrafficAhead(laneNo_, getPosZ(), frontLength, backLength,
                                                                     kAheadFrom, kAheadTo)
                                : randomCarSpawner_->getTrafficAhead_Karsi_Yon(laneNo_, this, kAheadFrom, kAheadTo);
    }
    if (ahead == this) ahead = nullptr;  // a car never follows itself
    if (!ahead) {
        if (isStopsOn_ && !slowingDown_) setStops(false);
        return;
    }
    const float a = ahead->getSpeed();
    if (onundekininIcindeMi(*ahead)) {
        curSpeed_ = a - kOverlapSpeedGap;
        return;
    }
    FREN_GUCU_ = kBrakeFactor * curSpeed_;
    MAX_FREN_GUCU_ = std::max(MAX_FREN_GUCU_, FREN_GUCU_);
    curSpeed_ = std::min(curSpeed_, std::max(a - kFollowSpeedGap, curSpeed_ - MAX_FREN_GUCU_ * dt));
    if (a < curSpeed_) {
        setStops(true);
        if (random().range(0, kNudgeOdds) == 0) ahead->setSpeed(a + kNudgeSpeed);
    } else if (isStopsOn_) {
        setStops(false);
    }
}

int TrafficMover::findLaneToSwitch() {
    if (laneNo_ == 0) return 1;
    if (laneNo_ == 3) return 2;
    if (GameStateManager::difficultyMode == DifficultyMode::TEK_YON) return laneNo_ - random().range(-1, 2);
    if (laneNo_ == 2 && !GameStateManager::leftHandTrafficEnabled) return 3;
    return 0;
}

void TrafficMover::switchLane(int laneToSwitch) {
    laneSwitched_ = true;
    canSwitchLane_ = false;
    if (randomCarSpawner_) randomCarSpawner_->noteLaneChange();
    startRoutine(switchLaneRoutine(laneToSwitch));
}

Routine TrafficMover::switchLaneRoutine(int t) {
    const std::vector<float>& lanes = randomCarSpawner_->getLanes();
    const float c = lanes[static_cast<std::size_t>(laneNo_)];
    const float target = lanes[static_cast<std::size_t>(t)];
    const bool left = t < laneNo_;
    SignalBlinker* signal = left ? leftSignal_ : rightSignal_;
    if (signal) signal->setSignalOn(true);
    for (;;) {
        const float x = getCurPosX();
        if (getPosZ() <= kParkedBelowZ) break;
        if (left ? !(x > target) : !(x < target)) break;
        const float step = curSpeed_ * switchLaneSpeed_ * time().deltaTime();
        const float nx = left ? x - step : x + step;
        setPosX(nx);
        if ((left ? nx < c - kLaneCrossing : nx > c + kLaneCrossing) && laneNo_ != t) setLaneNo(t);
        co_await NextFrame{};
    }
    if (signal) signal->setSignalOn(false);
    laneSwitched_ = false;
    canSwitchLane_ = false;
}

bool TrafficMover::fadeOut(float dt) {
    const float x = getCurPosX();
    if ((!blinkCarOn_ && curSpeed_ <= kStoppedSpeed) || x > kRoadEdgeX || x < -kRoadEdgeX) {
        blinkCarOn_ = true;
        if (trafficCrashedMover_) trafficCrashedMover_->turnSignalsOn(false);
    }
    if (!blinkCarOn_) return false;
    if (curBlinkTimer_ > kSingleBlinkLength) {
        for (Renderer* r : fullBodyComponents_) r->setEnabled(!r->enabled());
        ++curBlinkNo_;
        curBlinkTimer_ = 0.0f;
    }
    curBlinkTimer_ += dt;
    if (curBlinkNo_ > kFadeFlips) {
        reset();
        return true;
    }
    return false;
}

void TrafficMover::checkClosePass() {
    if (!carMover_) return;
    carPosZ = carMover_->getPosZ();
    myPosZ = getPosZ();
    distanceToCar_ = myPosZ - carPosZ;
    const float playerSpeed = carMover_->getSpeed();
    if (playerSpeed > static_cast<float>(minOvertakeSpeed) && GameStateManager::gameMode != GameMode::RELAX &&
        !gectiGitti && myPosZ > 0 && distanceToCar_ < kPassWindowNear) {
        xFark = std::fabs(getCurPosX() - carMover_->getPosX());
        if (xFark < halfWidth + carHalfWidth + kClosePassMargin && distanceToCar_ > kPassWindowFar - frontLength &&
            distanceToCar_ < kPassWindowNear)
            gectiGitti = yakinGecti = true;
    }
    if (!wowScored && distanceToCar_ < kPassReportDistance &&
        !(trafficCrashedMover_ && trafficCrashedMover_->enabled()) && GameStateManager::carState == CarState::GOING &&
        yakinGecti) {
        // The race HUD turns the pass into score, its bonus text at x * kWowPosFactor (not in the
        // police chase, which scores the chase instead); a scene without one still hears the pass.
        if (hud_ && GameStateManager::gameMode != GameMode::POLICE)
            hud_->playWow(getCurPosX() * kWowPosFactor, carMover_->getSpeed());
        if (soundManager_) soundManager_->playTrafficPass(SoundManager::panFor(getCurPosX() - carMover_->getPosX()));
        if (randomCarSpawner_) randomCarSpawner_->noteClosePass();
        wowScored = true;
    }
}

void TrafficMover::fixedUpdate(float dt) {
    checkClosePass();
    // Where the close-pass check found both cars: nothing since has moved either.
    const float playerZ = carMover_ ? carPosZ : 0.0f;
    const float z = carMover_ ? myPosZ : getPosZ();
    distanceToCar_ = z - playerZ;

    follow(dt);

    if (!laneSwitched_ && distanceToCar_ < kLaneChangeRange && canSwitchLane_ && randomCarSpawner_) {
        const int t = findLaneToSwitch();
        if (t != laneNo_ && randomCarSpawner_->getTrafficSpeedAheadV2(t, getPosZ(), frontLength, backLength,
                                                                      kLaneFreeFrom, kLaneFreeTo) < 0.0f)
            switchLane(t);
    }

    if (fadeOut(dt)) return;

    const float zNow = getPosZ();
    if (zNow < playerZ + finishPos || zNow - playerZ > kMaxAhead) reset();
}

// Parking ---------------------------------------------------------------------------------------------------

void TrafficMover::reset() {
    // The trip's own routines (slowing down, speeding up, changing lanes) end with it: the next
    // trip starts from its own speed and lane.
    stopAllRoutines();
    slowingDown_ = false;
    laneSwitched_ = false;
    if (leftSignal_) leftSignal_->setSignalOn(false);
    if (rightSignal_) rightSignal_->setSignalOn(false);
    for (Renderer* r : fullBodyComponents_) r->setEnabled(true);
    if (GameStateManager::selectedLevel != Level::CITY_NIGHT && trLightGround_) trLightGround_->setEnabled(false);
    isStopsOn_ = false;
    gectiGitti = yakinGecti = wowScored = false;
    blinkCarOn_ = false;
    curBlinkNo_ = 0;
    curBlinkTimer_ = 0.0f;
    gameObject().setRotation(initRot_);
    setPosZ(kParkedZ);
    if (trafficCrashedMover_) {
        trafficCrashedMover_->turnSignalsOn(false);
        trafficCrashedMover_->turnStopsOn(false);
        trafficCrashedMover_->setEnabled(false);
    }
    if (carMover_) carMover_->resetStrafeSpeed();
    if (enabled()) {
        setEnabled(false);
        if (randomCarSpawner_) randomCarSpawner_->disableTraffic(this);
    }
    if (isAmbulance) setSiren(false);
    switchLaneSpeed_ = kSwitchLaneSpeed;
    turnOnBackFlares(false);
    turnOnFrontFlares(false);
}

}  // namespace rl
