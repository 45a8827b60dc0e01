#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "content/road/RoadData.h"
#include "vehicle/ScriptedDriver.h"

namespace rl::app {

/// What the command line asked for.
struct RunOptions {
    bool headless = false;
    /// Simulated seconds of a headless run.
    double seconds = 60.0;
    /// Frames to render in a window run before saving a screenshot and exiting (0 = play).
    int frames = 0;
    std::string screenshot;
    /// Location: one of content::kLocationNames.
    std::string level = content::kLocationNames[0];
    /// Game mode: "sprint", "time", "relax", "daily", "police".
    std::string mode = "sprint";
    bool twoWay = false;
    int density = -1;
    /// Graphics quality of a race started from the command line: "low" or "high" (empty: the saved one).
    std::string graphics;
    int car = 0;
    std::uint64_t seed = 1;
    bool json = false;
    bool fullscreen = false;
    /// Window size in pixels (--size WxH).
    int windowWidth = 1280;
    int windowHeight = 720;
    /// "hold" (hold the gas), "autopilot" or "off" (nobody drives).
    std::string drive = HoldGasDriver::kName;
    std::string prefsPath;
    bool dumpPrefs = false;
    std::string recordAudio;
    /// A race option (--level, --mode, --car, --two-way, --density) was given: go straight into
    /// the race instead of the start-up scenes.
    bool raceOption = false;
    /// Headless: run the start-up scenes and the menus (--start) instead of a race.
    bool start = false;
    /// Scripted player file (--script).
    std::string script;
    /// Headless: file that gets the wall time of every frame in microseconds, one a line.
    std::string frameTimes;
    /// Write every address the game would open to this file instead of opening it.
    std::string urlLog;
    /// How the games service answers a sign-in: "succeed", "fail" or "never" (empty: not given,
    /// it succeeds). A race started from the command line signs in only when it is given.
    std::string gamesService;
    /// How the local ad network serves rewarded videos: "fill", "nofill", "fail-show",
    /// "close-early" or "reward-twice".
    std::string ads = "fill";
    /// A headless race with the full race HUD (countdown, score, pause, game over).
    bool hud = false;
    /// Window: every frame moves the game on by the headless frame time, so that a seed and a
    /// script play the same run as headless (--fixed-frames).
    bool fixedFrames = false;
};

}  // namespace rl::app
