#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Input.h"

namespace rl {

class CarMover;
class RandomCarSpawner;
class SteeringController;
class UiWidget;

/// A driver for headless runs: it plays with the controls a player has for the steering and
/// acceleration chosen (tilt and the screen's gas and brake halves; the arrow buttons; the drawn
/// wheel; the gas and brake buttons; the headlight flash), reads the spawner's lanes and traffic,
/// keeps to top speed where it can, weaves through traffic with close overtakes, and now and then
/// loses attention for a moment, so that long seeded runs exercise the crash and restore rules too.
class Autopilot : public Component {
public:
    /// The object a headless run puts the autopilot on.
    static constexpr const char* kObjectName = "Autopilot";
    /// Touch ids of the autopilot's fingers on the gas and the brake zone.
    static constexpr int kGasTouchId = 1;
    static constexpr int kBrakeTouchId = 2;
    /// Touch ids of its fingers on the left and right buttons and on the drawn wheel.
    static constexpr int kLeftTouchId = 3;
    static constexpr int kRightTouchId = 4;
    static constexpr int kWheelTouchId = 5;
    /// With the arrow buttons the steering only ramps: an arrow is held while the car's steering
    /// is further than this from the wanted one.
    static constexpr float kArrowSteerBand = 0.08f;
    Autopilot() : Component(kFrameTick) {}

    /// Chance per second of a lapse of attention, and how long one lasts.
    float lapseChancePerSecond = 0.03f;
    float lapseSeconds = 1.8f;
    /// Room the car leaves between its side and the side of a car it overtakes (world units).
    float closePassGap = 4.5f;

    /// In the police chase: follow the active suspect and ram it (its lane is preferred, and
    /// near it the car aims at it instead of the lane centre).
    bool chaseSuspect = false;

    /// Headlight flashes made (statistics).
    int flashes() const { return flashes_; }

protected:
    void start() override;
    void update(float dt) override;
    /// Lets go of the controls: the tilt is level and its fingers are lifted.
    void onDestroy() override;

private:
    struct LaneView {
        float timeToContact;  ///< seconds until the nearest car ahead in the lane is reached
        float gap;            ///< distance to that car (world units), large when none
        float aheadSpeed;     ///< its speed, signed by direction
        bool sideBlocked;     ///< a car alongside: changing into this lane now would hit it
        float passX;          ///< x of a slower car being overtaken in this lane, or NaN
        float passHalfWidth;  ///< its half width
        bool oncoming;        ///< an oncoming car is in the lane ahead
    };
    /// Looks at every lane from (x, z) at `speed`, in one pass over the traffic, into views_.
    void lookAll(float x, float z, float speed);
    const LaneView& look(int lane) const { return views_[static_cast<std::size_t>(lane)]; }
    /// Gives this frame's controls through the steering and acceleration the race has now:
    /// `steer` -1 .. +1, and whether to hold the gas and the brake.
    void play(float steer, bool gas, bool brake);
    /// Whether oncoming traffic uses this lane (two-way traffic).
    bool oncomingLane(int lane) const;
    Routine flash();

    CarMover* car_ = nullptr;
    RandomCarSpawner* spawner_ = nullptr;
    int targetLane_ = -1;
    float lapseLeft_ = 0;
    float sinceLaneChange_ = 0;
    float sinceFlash_ = 0;
    int flashes_ = 0;
    bool trapped_ = false;
    std::vector<LaneView> views_;  // by lane, as this frame's lookAll saw them
    // The on-screen controls, found at start; of each kind the one shown is pressed.
    std::vector<UiWidget*> gasButtons_, brakeButtons_, leftButtons_, rightButtons_;
    SteeringController* wheel_ = nullptr;
    std::vector<int> held_;       // the touch ids held in the last frame
    std::vector<Touch> fingers_;  // the touches of the frame before, kept for their room
};

}  // namespace rl
