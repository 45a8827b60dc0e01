#pragma once
// Drivers of runs that no person plays: the headless run, the window's rendering runs, the tests
// and the benchmarks drive through these, with the input a player gives.
#include <cstddef>
#include <memory>
#include <string_view>

namespace rl {

class Autopilot;
class Engine;
class GameObject;

/// What the drivers do with a prompt that waits for the player (the speed tip of a first run):
/// they read it for kReadingSeconds of real time, then press its button.
class PromptReader {
public:
    static constexpr double kReadingSeconds = 1.0;
    /// Once per frame, before Engine::frame.
    void step(Engine& engine);

private:
    GameObject* tip_ = nullptr;
    std::size_t scenes_ = static_cast<std::size_t>(-1);
    double seenAt_ = -1;
};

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

/// Holds the gas as a player does with the race's settings: a finger on the screen's gas half
/// (CarMover::gasZonePoint) when tilting with manual gas, on the gas button with the other steering;
/// no finger with automatic gas.
class HoldGasDriver final : public ScriptedDriver {
public:
    /// Its name in a run's options and scripts.
    static constexpr const char* kName = "hold";
    /// The finger's touch id, apart from the device's fingers, the mouse and the autopilot.
    static constexpr int kTouchId = 2000;

    /// Reads a waiting prompt (PromptReader), then hold().
    void beforeFrame(Engine& engine) override;
    /// press() with the gas button kept between frames (looked up again when a scene loads).
    void hold(Engine& engine);
    /// Puts the finger down (Began) or keeps it held (Stationary), or lifts it when the gas needs
    /// none. Looks the gas button up: for set-up and tests, not every frame.
    static void press(Engine& engine);
    /// Lifts the finger.
    static void release(Engine& engine);

private:
    static void pressWith(Engine& engine, const GameObject* gasButton);
    PromptReader reader_;
    const GameObject* gasButton_ = nullptr;
    std::size_t scenes_ = static_cast<std::size_t>(-1);  // the scene loads when gasButton_ was found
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
    PromptReader reader_;
};

/// The autopilot chasing the police chase's suspect: it follows the suspect and rams it.
class ChaseDriver final : public ScriptedDriver {
public:
    static constexpr const char* kName = "chase";
    void beforeFrame(Engine& engine) override;

private:
    bool engaged_ = false;
    PromptReader reader_;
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
