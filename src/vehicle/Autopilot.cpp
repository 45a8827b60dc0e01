#include "vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "state/GameStateManager.h"
#include "vehicle/BrakeButton.h"
#include "vehicle/CarMover.h"
#include "vehicle/GasButton.h"
#include "vehicle/LeftButton.h"
#include "vehicle/RightButton.h"
#include "vehicle/SteeringController.h"
#include "world/CarCollisionDetector.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficMover.h"
#include "world/WorldScale.h"

namespace rl {

namespace {
constexpr float kNoCar = 1.0e6f;
constexpr float kLookAhead = 700.0f;
constexpr float kComfortSeconds = 2.6f;   // keep this much time to the car ahead
constexpr float kBrakeSeconds = 0.85f;    // brake below this
constexpr float kSideWindowBack = 28.0f;  // a car this far behind still blocks a lane change
constexpr float kSideWindowFront = 34.0f;
constexpr float kMinLaneChangeGap = 0.8f;  // seconds between lane decisions
constexpr float kFlashEvery = 2.5f;
constexpr float kLaneChangeSeconds = 1.2f;
constexpr float kChaseAimAhead = 260.0f;  // nearer than this, the chase aims at the suspect itself
constexpr float kChaseLaneBonus = 3.0f;
constexpr float kChaseRamRange = 160.0f;  // nearer than this, the chase closes in at ram speed
constexpr float kChaseRamSpeed = 22.0f;   // how much faster than the suspect it rams
constexpr float kChaseHitLoss = 12.0f;    // speed a hit on the suspect may cost (a side hit: 10)
constexpr float kChaseAlongside = 12.0f;  // nearer than this (or beside it), the chase keeps its speed
}  // namespace

void Autopilot::start() {
    Engine& e = engine();
    car_ = e.findComponentWithTag<CarMover>(kPlayerBodyTag);
    spawner_ = e.findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName);
    wheel_ = e.findComponent<SteeringController>(SteeringController::kObjectName, Lookup::Optional);
    for (const auto& o : e.objects()) {
        // The control classes first: they are final, so asking for them only compares a type
        // key, and few of the race's objects have one.
        const bool gas = o->getComponent<GasButton>() != nullptr;
        const bool brake = o->getComponent<BrakeButton>() != nullptr;
        const bool left = o->getComponent<LeftButton>() != nullptr;
        const bool right = o->getComponent<RightButton>() != nullptr;
        if (!gas && !brake && !left && !right) continue;
        UiWidget* button = o->getComponent<UiButton>();
        if (!button) continue;
        if (gas) gasButtons_.push_back(button);
        if (brake) brakeButtons_.push_back(button);
        if (left) leftButtons_.push_back(button);
        if (right) rightButtons_.push_back(button);
    }
}

void Autopilot::onDestroy() {
    Input& in = input();
    in.acceleration.x = 0.0f;
    std::erase_if(in.touches,
                  [this](const Touch& t) { return std::find(held_.begin(), held_.end(), t.id) != held_.end(); });
}

void Autopilot::lookAll(float x, float z, float speed) {
    const auto& lanes = spawner_->getLanes();
    views_.assign(lanes.size(),
                  LaneView{kNoCar, kNoCar, 0.0f, false, std::numeric_limits<float>::quiet_NaN(), 0.0f, false});
    const float myFront = car_->getFrontLength();
    for (TrafficMover* t : spawner_->activeTrafficList()) {
        const float tx = t->getCurPosX();
        const int tLane = t->getLaneNo();
        const int dir = t->getDirection();
        // The other car's extent along z.
        const float tz = t->getPosZ();
        const float rear = dir > 0 ? tz - t->getBackLength() : tz - t->getFrontLength();
        const float front = dir > 0 ? tz + t->getFrontLength() : tz + t->getBackLength();
        const float gap = rear - (z + myFront);
        const float closing = (speed - t->getSpeed() * static_cast<float>(dir)) * world::kSpeedFactor;
        // A car alongside, or one we would reach before a lane change is done, blocks the lane.
        const float reach = kSideWindowFront + std::max(0.0f, closing) * kLaneChangeSeconds * 0.5f;
        const bool alongside = front > z - kSideWindowBack && gap < reach;
        // A same-way car we are passing: worth brushing past until it is well behind.
        const float rel = tz - z;
        // (Oncoming cars are given a wide berth: any touch with one is a crash.)
        const bool passing = dir > 0 && rel > -48.0f && rel < 160.0f && speed > t->getSpeed() + 3.0f;
        const bool inSight = !(gap < -8.0f || gap > kLookAhead);
        const float ttc = gap <= 0 ? 0.0f : (closing > 0.1f ? gap / closing : kNoCar);
        for (std::size_t l = 0; l < lanes.size(); ++l) {
            const float laneX = lanes[l];
            // A car counts for the lane it is in and, while it changes lanes, for the one it heads to.
            if (std::fabs(tx - laneX) > 9.0f && tLane != static_cast<int>(l)) continue;
            LaneView& v = views_[l];
            if (alongside && std::fabs(laneX - x) > 3.0f) v.sideBlocked = true;
            if (passing) {
                v.passX = tx;
                v.passHalfWidth = t->getHalfWidth();
            }
            if (!inSight) continue;
            if (dir < 0) v.oncoming = true;
            if (ttc < v.timeToContact) {
                v.timeToContact = ttc;
                v.gap = gap;
                v.aheadSpeed = t->getSpeed() * static_cast<float>(dir);
            }
        }
    }
}

void Autopilot::play(float steer, bool gas, bool brake) {
    Input& in = input();
    // This frame's fingers go into the input's list by a swap: neither list is made anew.
    std::vector<Touch>& fingers = fingers_;
    fingers.clear();
    auto hold = [&](int id, Vec2 at) {
        const bool was = std::find(held_.begin(), held_.end(), id) != held_.end();
        fingers.push_back(Touch{id, at, was ? TouchPhase::Stationary : TouchPhase::Began});
    };
    // The button of a kind that the HUD shows now, pressed in its middle.
    auto press = [&](int id, const std::vector<UiWidget*>& buttons) {
        for (UiWidget* b : buttons)
            if (b->isActiveAndEnabled() && b->canvas()) {
                hold(id, b->canvas()->uiToScreen(b->rect().center()));
                return;
            }
    };
    const ControllerMode steering = GameStateManager::controllerMode;
    in.acceleration.x = steering == ControllerMode::ANALOG ? steer / car_->sensH : 0.0f;
    if (steering == ControllerMode::DIGITAL) {
        if (steer < car_->getHorizontal() - kArrowSteerBand)
            press(kLeftTouchId, leftButtons_);
        else if (steer > car_->getHorizontal() + kArrowSteerBand)
            press(kRightTouchId, rightButtons_);
    } else if (steering == ControllerMode::WHEEL && wheel_) {
        hold(kWheelTouchId, wheel_->touchPointFor(steer));
    }
    const bool manual = GameStateManager::accelerationMode == AccelerationMode::MANUAL;
    if (steering == ControllerMode::ANALOG && manual) {
        // Tilting with manual gas: the screen's right half is the gas, its left half the brake.
        const Screen& s = engine().screen();
        if (gas) hold(kGasTouchId, CarMover::gasZonePoint(s));
        if (brake) hold(kBrakeTouchId, CarMover::brakeZonePoint(s));
    } else {
        // The gas is automatic or a button; the brake is a button.
        if (gas && manual) press(kGasTouchId, gasButtons_);
        if (brake) press(kBrakeTouchId, brakeButtons_);
    }
    held_.clear();
    for (const Touch& t : fingers) held_.push_back(t.id);
    in.touches.swap(fingers);
}

Routine Autopilot::flash() {
    car_->turnSelektorOn(true);
    co_await WaitSeconds{0.3};
    car_->turnSelektorOn(false);
}

bool Autopilot::oncomingLane(int lane) const {
    return GameStateManager::difficultyMode == DifficultyMode::CIFT_YON &&
           (GameStateManager::leftHandTrafficEnabled ? lane >= 2 : lane < 2);
}

void Autopilot::update(float dt) {
    if (!car_ || !spawner_) return;
    const auto& lanes = spawner_->getLanes();
    if (lanes.empty()) return;
    const float x = car_->getPosX(), z = car_->getPosZ(), v = car_->getSpeed();
    const int lane = car_->getCurLaneNo();
    lookAll(x, z, v);
    if (targetLane_ < 0) {
        // Start in the freest lane that runs our way.
        targetLane_ = lane;
        float best = -1;
        for (int l = 0; l < static_cast<int>(lanes.size()); ++l) {
            const LaneView view = look(l);
            const float sc = oncomingLane(l) ? 0.0f : std::min(view.timeToContact, 8.0f) + 1.0f;
            if (sc > best) {
                best = sc;
                targetLane_ = l;
            }
        }
    }
    sinceLaneChange_ += dt;
    sinceFlash_ += dt;

    if (lapseLeft_ > 0) {
        lapseLeft_ -= dt;
    } else if (random().value() < lapseChancePerSecond * dt) {
        lapseLeft_ = lapseSeconds;
    }
    const bool attentive = lapseLeft_ <= 0;
    trapped_ = false;

    // The chase: the suspect's lane is worth more than a free one, and a near suspect is the aim.
    const CarMover* suspect = chaseSuspect && GameStateManager::policeState == PoliceState::ACTIVE
                                  ? GameStateManager::activeAIMover
                                  : nullptr;
    int suspectLane = -1;
    float suspectAhead = 0;
    if (suspect) {
        suspectAhead = suspect->getPosZ() - z;
        float nearest = 1e9f;
        for (int l = 0; l < static_cast<int>(lanes.size()); ++l) {
            const float d = std::fabs(lanes[static_cast<std::size_t>(l)] - suspect->getPosX());
            if (d < nearest) {
                nearest = d;
                suspectLane = l;
            }
        }
    }
    // Passed it: out of its lane and slower than it, so that it comes by again.
    const bool suspectBehind = suspect && suspectAhead < -20.0f;

    const LaneView& here = look(targetLane_);
    if (attentive && sinceLaneChange_ > kMinLaneChangeGap) {
        // Score every lane by the time left to the car ahead in it; oncoming traffic and lanes far
        // away count against a lane. Move one lane at a time toward the best.
        const int laneCount = static_cast<int>(lanes.size());
        auto score = [&](int l, const LaneView& view) {
            float sc = std::min(view.timeToContact, 8.0f) - 0.35f * static_cast<float>(std::abs(l - targetLane_));
            if (view.oncoming) sc -= 3.0f;      // oncoming cars come fast: only a clear lane is worth it
            if (oncomingLane(l)) sc -= 100.0f;  // our side of the road only
            if (l == suspectLane) sc += suspectBehind ? -kChaseLaneBonus : kChaseLaneBonus;
            return sc;
        };
        int best = targetLane_;
        float bestScore = score(targetLane_, here);
        for (int l = 0; l < laneCount; ++l) {
            if (l == targetLane_) continue;
            const float sc = score(l, look(l));
            if (sc > bestScore + 0.5f) {
                best = l;
                bestScore = sc;
            }
        }
        const bool cramped = here.timeToContact < kComfortSeconds;
        int next = targetLane_;
        if (oncomingLane(targetLane_) && here.oncoming && here.timeToContact < 3.5f) {
            // Oncoming car: back to our own side at once, braking behind whatever is there.
            const int home = GameStateManager::leftHandTrafficEnabled ? targetLane_ - 1 : targetLane_ + 1;
            if (home >= 0 && home < laneCount && !look(home).sideBlocked)
                next = home;
            else
                trapped_ = true;  // brake so that the car beside us gets ahead
        } else if (cramped) {
            // Out of this lane now: the better of the two neighbours that is free alongside.
            float nextScore = score(targetLane_, here);
            for (int d : {-1, 1}) {
                const int l = targetLane_ + d;
                if (l < 0 || l >= laneCount) continue;
                const LaneView side = look(l);
                if (side.sideBlocked) continue;
                const float sc = score(l, side) + (best == l ? 0.5f : 0.0f);
                if (sc > nextScore + 0.2f ||
                    (next == targetLane_ && side.timeToContact > here.timeToContact + 0.3f && !oncomingLane(l))) {
                    next = l;
                    nextScore = sc;
                }
            }
        } else if (best != targetLane_ && bestScore > score(targetLane_, here) + 2.0f) {
            const int l = targetLane_ + (best > targetLane_ ? 1 : -1);
            const LaneView via = look(l);
            if (!via.sideBlocked && via.timeToContact > kComfortSeconds + 0.8f) next = l;
        }
        if (next != targetLane_) {
            targetLane_ = next;
            sinceLaneChange_ = 0;
        } else if (cramped && sinceFlash_ > kFlashEvery && here.aheadSpeed > 0 && here.gap < 180.0f) {
            // Boxed in behind a car: flash it to move aside.
            sinceFlash_ = 0;
            ++flashes_;
            startRoutine(flash());
        }
    }

    // Aim at the lane centre, shifted toward a car being overtaken in the next lane.
    float targetX = lanes[static_cast<std::size_t>(targetLane_)];
    for (int d : {-1, 1}) {
        const int l = targetLane_ + d;
        if (l < 0 || l >= static_cast<int>(lanes.size())) continue;
        const LaneView side = look(l);
        if (std::isnan(side.passX)) continue;
        // Leave closePassGap between the sides: inside the close-pass margin, clear of a touch.
        const float wantDistance = car_->getHalfWidth() + side.passHalfWidth + closePassGap;
        const float dist = std::fabs(side.passX - targetX);
        if (dist > wantDistance) targetX += (side.passX > targetX ? 1.0f : -1.0f) * (dist - wantDistance);
    }
    // Near the suspect, or beside it, the aim is the suspect itself (a side hit takes the most),
    // unless a hit now would leave the car too slow to keep going (it would stall and be put
    // back on the road, passing through the suspect while it blinks).
    const bool canTakeHit =
        v > CarCollisionDetector::kStallSpeed + kChaseHitLoss && GameStateManager::carState != CarState::BLINKING;
    if (suspect && !suspectBehind && canTakeHit &&
        ((suspectLane == targetLane_ && suspectAhead < kChaseAimAhead) || suspectAhead < kChaseAlongside))
        targetX = suspect->getPosX();
    const float error = targetX - x;
    const float wantVx = clampf(error * 2.5f, -70.0f, 70.0f);
    const float vx = car_->getStrafeSpeed();
    float steer = clampf(wantVx / 80.0f + (wantVx - vx) * 0.015f, -1.0f, 1.0f);
    if (!attentive) steer = 0.0f;  // a lapse: hands still, eyes off the road

    const LaneView now = look(lane);
    const LaneView aim = look(targetLane_);
    // Braking helps behind a slower car; against an oncoming one only getting out of the lane does.
    const bool brake = attentive && v > 40.0f &&
                       (trapped_ || (now.timeToContact < kBrakeSeconds && now.aheadSpeed > 0) ||
                        (aim.timeToContact < kBrakeSeconds && aim.aheadSpeed > 0));
    // The chase holds back rather than pass the suspect in another lane, or lets it come by.
    bool holdBack = false;
    if (suspect && attentive) {
        const float sv = suspect->getSpeed();
        // Closing in on it, not faster than a ram that keeps the car behind it (a suspect passed
        // while slower than the car's least speed never comes by again).
        const bool closing = !suspectBehind && suspectAhead < kChaseRamRange && v > sv + kChaseRamSpeed;
        // Beside it: no faster than it, so that the car stays there for the next side hit.
        const bool alongside = !suspectBehind && suspectAhead < kChaseAlongside && v > sv + 2.0f;
        // Blinking, the car passes through the suspect: it stays back until it can hit again.
        const bool blinking = GameStateManager::carState == CarState::BLINKING && !suspectBehind &&
                              suspectAhead < kChaseRamRange && v > sv - 3.0f;
        holdBack = suspectBehind ? v > sv - 10.0f
                                 : closing || alongside || blinking ||
                                       (suspectLane != targetLane_ && suspectAhead < 120.0f && v > sv + 15.0f);
    }
    play(steer, !brake && !holdBack, brake || holdBack);
}

}  // namespace rl
