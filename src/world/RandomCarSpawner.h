#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

namespace rl {

class CarMover;
class GameObject;
class TrafficMover;

/// Running totals of the spawner for statistics (the headless run prints them).
struct TrafficCounters {
    /// Cars put on the road.
    int spawned = 0;
    /// Of those, cars spawned driving towards -z (direction -1).
    int oncoming = 0;
    /// Most cars on the road at once.
    int maxActive = 0;
    /// The limit of cars on the road (maxActiveTrafficNo) when read.
    int limit = 0;
    /// Lane changes started.
    int laneChanges = 0;
    /// Close passes reported.
    int closePasses = 0;
    /// Cars put back into the pool.
    int parked = 0;
};

/// The traffic spawner on the object "RandomCarSpawner": owns the race's fixed pool of traffic
/// cars (one instance of every template, made once before the first frame and never destroyed),
/// keeps each car on the road (active) or parked (passive), puts a parked car on a random lane far
/// ahead of the player while fewer cars are on the road than the limit of the mode, and answers the
/// lane and car-ahead queries of the traffic cars and the player's car.
class RandomCarSpawner : public Component {
public:
    static constexpr const char* kObjectName = "RandomCarSpawner";
    /// Path of a template's night material; the template number follows.
    static constexpr const char* kNightMaterialPath = "trafficMat/traffic_night_";

    // Tuning -----------------------------------------------------------------------------------------
    /// Seconds between spawn attempts.
    static constexpr float kSpawnInterval = 0.2f;
    /// Limits at the start of a police chase and of the modes whose limit grows.
    static constexpr int kPoliceLimit = 4;
    static constexpr int kStartLimit = 5;
    /// The growing limit rises by one every kGrowSeconds; on reaching kWrapLimit it falls to kWrapTo.
    static constexpr float kGrowSeconds = 27.0f;
    static constexpr int kWrapLimit = 15;
    static constexpr int kWrapTo = 6;
    /// Spawn distance ahead of the player, whole units, [kAheadMin, kAheadMax].
    static constexpr int kAheadMin = 775;
    static constexpr int kAheadMax = 999;
    /// Free margin around a car when testing a spawn area.
    static constexpr float kAreaMargin = 5.0f;
    /// Lanes used for spawning: 0 to kSpawnLanes - 1.
    static constexpr int kSpawnLanes = 4;
    /// Speeds of oncoming cars are clamped to this range.
    static constexpr float kOncomingMinSpeed = 25.0f;
    static constexpr float kOncomingMaxSpeed = 35.0f;
    /// Speed of a fast car (isSpeedy) outside the oncoming lanes.
    static constexpr float kSpeedySpeed = 105.0f;
    /// 1 draw in kSirenOdds switches an ambulance's siren on.
    static constexpr int kSirenOdds = 22;
    /// Lane changes are allowed for 1 car in kLaneChangeOdds; wider cars never change lanes.
    static constexpr int kLaneChangeOdds = 7;
    static constexpr float kWideHalfWidth = 8.0f;
    /// setCanSwitchLane value meaning "never".
    static constexpr int kNeverSwitch = 5;
    /// x of a car while it is shown once during the warm-up.
    static constexpr float kWarmUpX = -30.0f;

    RandomCarSpawner() : Component(kFixedTick) {}

    // Designer values -----------------------------------------------------------------------------------
    /// Resource paths of the traffic-car templates; the pool holds one car of each, and the
    /// position in this list is the car's template number.
    std::vector<std::string> traffics;
    /// World x of each lane's centre, lane 0 leftmost; at least kSpawnLanes entries.
    std::vector<float> lanes{-37.5f, -12.5f, 12.5f, 37.5f};
    /// Seconds between spawn attempts.
    float spawnInterval = kSpawnInterval;

    // Operations ------------------------------------------------------------------------------------------
    /// Builds the pool (once, before the first frame).
    virtual void initTraffic();
    /// Night paint for pool car carNo (its renderer's first material slot).
    virtual void setTrafficMaterial2Night(int carNo, GameObject& car);
    /// Puts a parked car on the road in laneNo at randomZAhead ahead of the player.
    virtual void SpawnCar(TrafficMover& traffic, int laneNo, float speed, float randomZAhead);
    /// Whether `our` could be placed at checkPosZ in laneNo without overlapping an active car.
    virtual bool isAreaEmpty(int laneNo, float checkPosZ, const TrafficMover& our) const;
    /// Nearest active car ahead in laneNo for traffic moving towards +z, in the window from
    /// `from` (behind the rear when negative, else beyond the front) to `to` beyond the front; nullptr if none.
    virtual TrafficMover* getTrafficAhead(int laneNo, float ourPosZ, float frontLength, float backLength, float from,
                                          float to) const;
    /// The same for oncoming traffic (moving towards -z) (karşı yön: oncoming direction).
    virtual TrafficMover* getTrafficAhead_Karsi_Yon(int laneNo, const TrafficMover* our, float from, float to) const;
    /// Speed of the car getTrafficAhead returns for the same arguments, or -1 when none.
    virtual float getTrafficSpeedAheadV2(int laneNo, float ourPosZ, float frontLength, float backLength, float from,
                                         float to) const;
    const std::vector<float>& getLanes() const { return lanes; }
    /// Moves `tm` from the active list to the end of the passive list (called by TrafficMover::reset()).
    virtual void disableTraffic(TrafficMover* tm);
    /// The cars on the road changed lanes (called by TrafficMover::setLaneNo()).
    void noteLanesChanged() { lanesDirty_ = true; }
    /// Counts a lane change (called by TrafficMover::switchLane()).
    void noteLaneChange() { ++counters_.laneChanges; }
    /// Counts a close pass (called by TrafficMover when it reports one).
    void noteClosePass() { ++counters_.closePasses; }

    // State ---------------------------------------------------------------------------------------------------
    int maxActiveTrafficNo() const { return maxActiveTrafficNo_; }
    const std::vector<TrafficMover*>& activeTrafficList() const { return activeTrafficList_; }
    const std::vector<TrafficMover*>& passiveTrafficList() const { return passiveTrafficList_; }
    /// Every car of the pool, in template order.
    const std::vector<TrafficMover*>& pool() const { return pool_; }
    float trafficMinSpeed() const { return trafficMinSpeed_; }
    float trafficMaxSpeed() const { return trafficMaxSpeed_; }
    /// Totals so far, with the current limit.
    TrafficCounters counters() const {
        TrafficCounters c = counters_;
        c.limit = maxActiveTrafficNo_;
        return c;
    }

protected:
    void awake() override;
    void start() override;
    void fixedUpdate(float dt) override;

private:
    Routine warmUpGraphics();
    Routine difficultyManager();
    bool isOncomingLane(int laneNo) const;
    /// Reads the player's top speed and derives the traffic's speed range from it.
    void readCarSpeed();

    double nextSpawnTime_ = 0.0;
    CarMover* carMover_ = nullptr;
    int maxActiveTrafficNo_ = kStartLimit;
    std::vector<TrafficMover*> activeTrafficList_;
    std::vector<TrafficMover*> passiveTrafficList_;
    std::vector<TrafficMover*> pool_;
    /// The active cars of each lane, in the order of activeTrafficList_ (so that every query
    /// picks the car a scan of the whole list would); made again after a spawn, a parking or a
    /// lane change.
    const std::vector<TrafficMover*>& carsInLane(int laneNo) const;
    void sortIntoLanes() const;
    std::vector<TrafficMover*> noCars_;  // the cars of a lane that is not kept
    mutable std::vector<std::vector<TrafficMover*>> byLane_;
    mutable bool lanesDirty_ = true;
    float carMaxSpeed_ = 0.0f;
    float trafficMinSpeed_ = 0.0f;
    float trafficMaxSpeed_ = 0.0f;
    bool speedsRead_ = false;
    TrafficCounters counters_;
};

}  // namespace rl
