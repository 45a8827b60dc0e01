#pragma once
// Drivers of runs that no person plays: the headless run, the window's rendering runs, the tests
// and the benchmarks drive through these, with the input a player gives.
#include <memory>
#include <string_view>

namespace rl {

class Autopilot;
class Engine;

/// Plays a run through the player's own input: before each frame it sets the engine's input
/// (touches, keys) or puts its helpers into the scene. Derive from it for a new way of playing
/// (a script read from a file, say); the runs call beforeFrame() and stop when finished().
class ScriptedDriver {
public:
    virtual ~ScriptedDriver() = default;
    /// Called once per frame, before Engine::frame (in a window after the devices were read).
    virtual void beforeFrame(Engine& engine) = 0;
    /// Whether the driver has played all it had to play; the run then ends. Default: never.
    virtual bool finished() const { return false; }
};

/// Holds a finger on the touch gas zone (CarMover::gasZonePoint), as a player holding the gas.
class HoldGasDriver final : public ScriptedDriver {
public:
    /// Its name in a run's options and scripts.
    static constexpr const char* kName = "hold";
    /// The finger's touch id, apart from the device's fingers, the mouse and the autopilot.
    static constexpr int kTouchId = 2000;

    void beforeFrame(Engine& engine) override { press(engine); }
    /// Puts the finger down (Began) or keeps it held (Stationary).
    static void press(Engine& engine);
    /// Lifts the finger.
    static void release(Engine& engine);
};

/// Lets the autopilot drive with the player's controls: puts it into the scene on the first frame.
class AutopilotDriver final : public ScriptedDriver {
public:
    static constexpr const char* kName = "autopilot";
    void beforeFrame(Engine& engine) override;
    /// The scene's autopilot, created (on the object Autopilot::kObjectName) when there is none.
    static Autopilot& engage(Engine& engine);

private:
    bool engaged_ = false;
};

/// The autopilot chasing the police chase's suspect: it follows the suspect and rams it.
class ChaseDriver final : public ScriptedDriver {
public:
    static constexpr const char* kName = "chase";
    void beforeFrame(Engine& engine) override;

private:
    bool engaged_ = false;
};

/// Nobody drives: the car keeps its start speed.
class IdleDriver final : public ScriptedDriver {
public:
    static constexpr const char* kName = "off";
    void beforeFrame(Engine&) override {}
};

/// The driver a run names: "hold", "autopilot", "chase" or "off"; nullptr for any other name.
std::unique_ptr<ScriptedDriver> makeScriptedDriver(std::string_view name);

}  // namespace rl
