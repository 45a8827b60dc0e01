#include "world/RandomCarSpawner.h"

#include <algorithm>
#include <limits>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "state/GameStateManager.h"
#include "state/Globals.h"
#include "vehicle/CarMover.h"
#include "world/TrafficMover.h"

namespace rl {

namespace {
/// Seconds a car stays in view during the warm-up (one frame in practice).
constexpr double kWarmUpShowSeconds = 0.0005;
/// The player's top speed when no player's car is found.
constexpr float kFallbackMaxSpeed = 120.0f;
}  // namespace

void RandomCarSpawner::awake() {
    activeTrafficList_.clear();
    lanesDirty_ = true;
    passiveTrafficList_.clear();
    nextSpawnTime_ = time().gameTime() + spawnInterval;
    switch (GameStateManager::gameMode) {
        case GameMode::RELAX: maxActiveTrafficNo_ = GameStateManager::trafficDensity; break;
        case GameMode::POLICE: maxActiveTrafficNo_ = kPoliceLimit; break;
        default: maxActiveTrafficNo_ = kStartLimit; break;
    }
    if (lanes.size() < static_cast<std::size_t>(kSpawnLanes)) {
        log::warn("RandomCarSpawner: {} lanes given, {} needed; using the default lanes", lanes.size(), kSpawnLanes);
        lanes = {-37.5f, -12.5f, 12.5f, 37.5f};
    }
}

void RandomCarSpawner::start() {
    carMover_ = engine().findComponentWithTag<CarMover>(kPlayerBodyTag);
    if (!carMover_)
        log::warn("RandomCarSpawner: no player's car (tag \"{}\"); traffic is placed from z = 0", kPlayerBodyTag);
    // The car sets its top speed in its own start, which may come after this one: the traffic
    // speeds are read at the first physics step, once every start has run.
    speedsRead_ = false;
    initTraffic();
    if (GameStateManager::gameMode != GameMode::RELAX && GameStateManager::gameMode != GameMode::POLICE)
        startRoutine(difficultyManager());
}

void RandomCarSpawner::initTraffic() {
    Engine& e = engine();
    pool_.reserve(traffics.size());
    activeTrafficList_.reserve(traffics.size());
    passiveTrafficList_.reserve(traffics.size());
    const bool night = GameStateManager::selectedLevel == Level::CITY_NIGHT;
    for (std::size_t carNo = 0; carNo < traffics.size(); ++carNo) {
        GameObject* car = e.instantiate(traffics[carNo]);
        TrafficMover* tm = car ? car->getComponent<TrafficMover>() : nullptr;
        if (!tm) {
            log::warn("RandomCarSpawner: template \"{}\" makes no traffic car; skipped", traffics[carNo]);
            if (car) e.destroy(*car);
            continue;
        }
        tm->setPosZ(TrafficMover::kParkedZ);
        if (night) {
            setTrafficMaterial2Night(static_cast<int>(carNo), *car);
        } else if (GameObject* g = car->findDescendant(TrafficMover::kLightGround)) {
            if (Renderer* r = g->getComponent<Renderer>()) r->setEnabled(false);
        }
        pool_.push_back(tm);
        passiveTrafficList_.push_back(tm);
    }
    if (!Globals::trafficWarmedUp) startRoutine(warmUpGraphics());
}

void RandomCarSpawner::setTrafficMaterial2Night(int carNo, GameObject& car) {
    Renderer* r = car.getComponent<Renderer>();
    if (!r) return;
    auto mats = r->materials();
    if (mats.empty()) mats.resize(1);
    mats[0] = engine().resources().material(std::string(kNightMaterialPath) + std::to_string(carNo));
    r->setMaterials(std::move(mats));
}

Routine RandomCarSpawner::warmUpGraphics() {
    // A copy: spawning may change the passive list while this routine waits.
    const std::vector<TrafficMover*> cars = passiveTrafficList_;
    for (TrafficMover* tm : cars) {
        if (std::find(passiveTrafficList_.begin(), passiveTrafficList_.end(), tm) == passiveTrafficList_.end())
            continue;  // already on the road
        tm->setPosZ(carMover_ ? carMover_->getPosZ() : 0.0f);
        const float x = tm->getCurPosX();
        tm->setPosX(kWarmUpX);
        co_await WaitSeconds{kWarmUpShowSeconds};
        if (std::find(passiveTrafficList_.begin(), passiveTrafficList_.end(), tm) == passiveTrafficList_.end())
            continue;  // spawned while shown: the spawner has placed it
        tm->setPosX(x);
        tm->setPosZ(TrafficMover::kParkedZ);
    }
    Globals::trafficWarmedUp = true;
}

Routine RandomCarSpawner::difficultyManager() {
    while (maxActiveTrafficNo_ < static_cast<int>(traffics.size())) {
        co_await WaitSeconds{kGrowSeconds};
        ++maxActiveTrafficNo_;
        if (maxActiveTrafficNo_ == kWrapLimit) maxActiveTrafficNo_ = kWrapTo;
    }
}

void RandomCarSpawner::readCarSpeed() {
    carMaxSpeed_ = carMover_ ? carMover_->getMaxSpeed() : kFallbackMaxSpeed;
    trafficMinSpeed_ = carMaxSpeed_ / 5.7f + 9.0f;
    trafficMaxSpeed_ = carMaxSpeed_ / 5.5f + 51.5f;
    speedsRead_ = true;
}

void RandomCarSpawner::fixedUpdate(float) {
    if (!speedsRead_) readCarSpeed();
    if (GameStateManager::gameState != GameState::RUNNING) return;
    if (static_cast<int>(activeTrafficList_.size()) >= maxActiveTrafficNo_) return;
    if (passiveTrafficList_.empty()) return;
    const double now = time().gameTime();
    if (!(now > nextSpawnTime_)) return;
    nextSpawnTime_ = now + spawnInterval;

    Random& rnd = random();
    const int laneNo = rnd.range(0, kSpawnLanes);
    TrafficMover* car =
        passiveTrafficList_[static_cast<std::size_t>(rnd.range(0, static_cast<int>(passiveTrafficList_.size())))];
    const float randomZAhead = static_cast<float>(rnd.range(kAheadMin, kAheadMax + 1));
    const float playerZ = carMover_ ? carMover_->getPosZ() : 0.0f;
    if (isAreaEmpty(laneNo, playerZ + randomZAhead, *car))
        SpawnCar(*car, laneNo, rnd.range(trafficMinSpeed_, trafficMaxSpeed_), randomZAhead);
}

bool RandomCarSpawner::isOncomingLane(int laneNo) const {
    if (GameStateManager::difficultyMode != DifficultyMode::CIFT_YON) return false;
    const bool leftLanes = laneNo == 0 || laneNo == 1;
    const bool rightLanes = laneNo == 2 || laneNo == 3;
    return GameStateManager::leftHandTrafficEnabled ? rightLanes : leftLanes;
}

void RandomCarSpawner::SpawnCar(TrafficMover& traffic, int laneNo, float speed, float randomZAhead) {
    Random& rnd = random();
    if (traffic.isAmbulance) traffic.setSiren(rnd.range(0, kSirenOdds) == 5);
    traffic.setInitSpeed(traffic.isSpeedy ? kSpeedySpeed : speed);
    traffic.setLaneNo(laneNo);
    traffic.setPosX(lanes[static_cast<std::size_t>(laneNo)]);
    traffic.setPosZ((carMover_ ? carMover_->getPosZ() : 0.0f) + randomZAhead);
    traffic.setLaneSwitched(false);
    traffic.setEnabled(true);

    activeTrafficList_.push_back(&traffic);
    lanesDirty_ = true;
    passiveTrafficList_.erase(std::remove(passiveTrafficList_.begin(), passiveTrafficList_.end(), &traffic),
                              passiveTrafficList_.end());

    if (isOncomingLane(laneNo)) {
        traffic.setDirection(-1);
        traffic.setCanSwitchLane(kNeverSwitch);
        traffic.setShadowPosTwoWay();
        traffic.setInitSpeed(std::clamp(speed, kOncomingMinSpeed, kOncomingMaxSpeed));
        if (GameStateManager::canShowFlares()) traffic.turnOnFrontFlares(true);
        ++counters_.oncoming;
    } else {
        traffic.setDirection(1);
        traffic.setShadowPosOneWay();
        traffic.setCanSwitchLane(rnd.range(0, kLaneChangeOdds));
        if (GameStateManager::canShowFlares()) traffic.turnOnBackFlares(true);
    }
    if (traffic.getHalfWidth() > kWideHalfWidth) traffic.setCanSwitchLane(kNeverSwitch);

    ++counters_.spawned;
    counters_.maxActive = std::max(counters_.maxActive, static_cast<int>(activeTrafficList_.size()));
}

// Out of line: the look-ups that call it every step stay small.
[[gnu::noinline]] void RandomCarSpawner::sortIntoLanes() const {
    for (auto& l : byLane_) l.clear();
    for (TrafficMover* tm : activeTrafficList_) {
        const int lane = tm->getLaneNo();
        if (lane < 0) continue;
        if (static_cast<std::size_t>(lane) >= byLane_.size()) byLane_.resize(static_cast<std::size_t>(lane) + 1);
        byLane_[static_cast<std::size_t>(lane)].push_back(tm);
    }
    lanesDirty_ = false;
}

// Inlined into the look-ups of this file, which every traffic car makes every step.
[[gnu::always_inline]] inline const std::vector<TrafficMover*>& RandomCarSpawner::carsInLane(int laneNo) const {
    if (lanesDirty_) sortIntoLanes();
    if (laneNo < 0) return activeTrafficList_;  // no such lane is kept: every car is checked
    if (static_cast<std::size_t>(laneNo) >= byLane_.size()) return noCars_;
    return byLane_[static_cast<std::size_t>(laneNo)];
}

bool RandomCarSpawner::isAreaEmpty(int laneNo, float checkPosZ, const TrafficMover& our) const {
    const float F = our.getFrontLength();
    const float B = our.getBackLength();
    for (const TrafficMover* tm : carsInLane(laneNo)) {
        if (tm->getLaneNo() != laneNo) continue;
        const float z = tm->getPosZ();
        const bool clear = checkPosZ - B > z + tm->getFrontLength() + kAreaMargin ||
                           checkPosZ + F < z - tm->getBackLength() - kAreaMargin;
        if (!clear) return false;
    }
    return true;
}

TrafficMover* RandomCarSpawner::getTrafficAhead(int laneNo, float ourPosZ, float frontLength, float backLength,
                                                float from, float to) const {
    const float start = (from < 0.0f ? ourPosZ - backLength : ourPosZ + frontLength) + from;
    const float end = ourPosZ + frontLength + to;
    TrafficMover* best = nullptr;
    float bestRear = std::numeric_limits<float>::max();
    for (TrafficMover* tm : carsInLane(laneNo)) {
        if (tm->getLaneNo() != laneNo) continue;
        const float z = tm->getPosZ();
        const float rear = z - tm->getBackLength();
        if (start <= z + tm->getFrontLength() && end >= rear && rear < bestRear) {
            best = tm;
            bestRear = rear;
        }
    }
    if (best && bestRear < 0.0f) return nullptr;
    return best;
}

TrafficMover* RandomCarSpawner::getTrafficAhead_Karsi_Yon(int laneNo, const TrafficMover* our, float from,
                                                          float to) const {
    if (!our) return nullptr;
    const float Z = our->getPosZ();
    const float F = our->getFrontLength();
    const float B = our->getBackLength();
    const float low = Z - F - to;
    const float high = (from < 0.0f ? Z + B : Z - F) - from;
    TrafficMover* best = nullptr;
    float bestValue = std::numeric_limits<float>::lowest();
    for (TrafficMover* tm : carsInLane(laneNo)) {
        if (tm->getLaneNo() != laneNo) continue;
        const float z = tm->getPosZ();
        const float value = z + tm->getBackLength();
        if (low <= value && high >= z - tm->getFrontLength() && value > bestValue) {
            best = tm;
            bestValue = value;
        }
    }
    if (best && bestValue < 0.0f) return nullptr;
    return best;
}

float RandomCarSpawner::getTrafficSpeedAheadV2(int laneNo, float ourPosZ, float frontLength, float backLength,
                                               float from, float to) const {
    const TrafficMover* tm = getTrafficAhead(laneNo, ourPosZ, frontLength, backLength, from, to);
    return tm ? tm->getSpeed() : -1.0f;
}

void RandomCarSpawner::disableTraffic(TrafficMover* tm) {
    auto it = std::find(activeTrafficList_.begin(), activeTrafficList_.end(), tm);
    if (it == activeTrafficList_.end()) return;  // not on the road: nothing to move
    activeTrafficList_.erase(it);
    lanesDirty_ = true;
    passiveTrafficList_.push_back(tm);
    ++counters_.parked;
}

}  // namespace rl
