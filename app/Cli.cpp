/*
 * Turns the command line into a RunOptions, prepares saves, language and services, hands over to
 * the window or the headless run and maps the outcome to an exit code. parse checks the form of
 * the options and checkRaceOptions the race values, so a bad command line ends with code 2 before
 * a save is opened. After that the order matters: the saves must be open before the language is
 * chosen and before startServices reads their path. Both kinds of run end in saveOnQuit, except a
 * headless run that returns no summary.
 */
#include "app/Cli.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/HeadlessRun.h"
#include "app/PrefsTool.h"
#include "app/RaceSetup.h"
#include "app/RunOptions.h"
#include "app/SummaryKeys.h"
#include "app/WindowRun.h"
#include "content/DesignerData.h"
#include "menus/LocalizeAtlas.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ScriptPlayer.h"
#include "platform/StartupTrace.h"
#include "services/GamesServiceManager.h"
#include "services/GeneralUtils.h"
#include "services/MyAdNetworkManager.h"
#include "services/PlatformServices.h"
#include "state/GameStateManager.h"
#include "vehicle/ScriptedDriver.h"

namespace rl::app {

namespace {

/// Seconds after the end of the count that a headless run's test video closes itself.
constexpr double kHeadlessVideoAutoClose = 0.5;

// Goes to stdout for --help and to stderr after a bad option. The limits here are plain text while
// the checks use constants, so a changed limit or a new option in parse needs its line here too.
constexpr const char* kUsage =
    "usage: rushlane [options]\n"
    "  --headless              run without a window and print a summary\n"
    "  --start                 headless: start-up scenes and menus instead of a race\n"
    "  --script FILE           play the timed actions of FILE through the game's input\n"
    "  --seconds S             simulated seconds of a headless run (default 60)\n"
    "  --level L               suburb | desert | snow | night | rain\n"
    "  --mode M                sprint | time | relax | daily | police\n"
    "  --two-way               two-way traffic\n"
    "  --density N             traffic density of free ride, 0 to 17 (default: the saved one)\n"
    "  --car N                 car number 0..25\n"
    "  --graphics Q            low | high: graphics quality of the race (default: the saved one)\n"
    "  --seed N                random seed\n"
    "  --drive D               hold (hold the gas) | autopilot | chase (the autopilot rams the suspect) | off\n"
    "  --hud                   headless: race with the full HUD (countdown, score, game over)\n"
    "  --json                  print the headless summary as one JSON object\n"
    "  --frames N              window: render N frames, then exit\n"
    "  --screenshot FILE.png   window: save the last frame\n"
    "  --fullscreen            window: full screen\n"
    "  --size WxH              window: its size in pixels (default 1280x720)\n"
    "  --fixed-frames          window: each frame is 1/60 s of game time, as headless (replays a seeded run)\n"
    "  --prefs PATH            preferences file to use\n"
    "  --dump-prefs            print the preferences file as JSON and exit\n"
    "  --record-audio FILE.wav headless: write what the mixer played\n"
    "  --frame-times FILE      headless: write each frame's wall time in microseconds\n"
    "  --url-log FILE          write the addresses the game would open to FILE instead\n"
    "  --games-service A       the games service answers sign-ins: succeed | fail | never\n"
    "                          (a race started from here signs in only when this is given)\n"
    "  --ads A                 the local ad network: fill | nofill | fail-show | close-early | reward-twice\n";

/// Parses argv into options. Returns -1 to go on, else the exit code to leave with.
int parse(int argc, char** argv, RunOptions& o) {
    auto fail = [](const std::string& msg) {
        std::fprintf(stderr, "rushlane: %s\n%s", msg.c_str(), kUsage);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the next argument whatever it looks like and moves the loop's i past it: in
        // "--script --json" the file name is "--json" and JSON output stays off. At the end of
        // argv it returns false and leaves out alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        // Parses into the type of the field passed in, and the whole argument must be used up:
        // "12x" stops at the x and is refused, as is "1.5" for an integer field. from_chars takes
        // no leading blank or plus sign either, and an overflow sets ec.
        auto number = [&](auto& out) {
            std::string v;
            if (!value(v)) return false;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
            return ec == std::errc() && p == v.data() + v.size();
        };
        std::string s;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--two-way") {
            o.twoWay = true;
            // Noted for the check after the loop, which refuses --start together with an option
            // that describes a race.
            o.raceOption = true;
        } else if (a == "--start") {
            o.start = true;
        } else if (a == "--script") {
            if (!value(o.script)) return fail("--script needs a file name");
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--size") {
            std::string v;
            const auto x = value(v) ? v.find('x') : std::string::npos;
            int w = 0, h = 0;
            // For "800x480" x is 3: the first number must stop at offset 3 and the second at the
            // end, 7, so "800x480x2" is refused. An empty or overflowing number leaves its 0 in
            // place and fails the minimum, which is why ec needs no test.
            if (x == std::string::npos || std::from_chars(v.data(), v.data() + x, w).ptr != v.data() + x ||
                std::from_chars(v.data() + x + 1, v.data() + v.size(), h).ptr != v.data() + v.size() || w < 320 ||
                h < 240 || w > 7680 || h > 4320)
                return fail("--size needs WIDTHxHEIGHT in pixels, e.g. 800x480");
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--hud") {
            o.hud = true;
        } else if (a == "--fixed-frames") {
            o.fixedFrames = true;
        } else if (a == "--dump-prefs") {
            o.dumpPrefs = true;
        } else if (a == "--seconds") {
            if (!number(o.seconds) || o.seconds < 0) return fail("--seconds needs a number of seconds");
        } else if (a == "--frames") {
            if (!number(o.frames) || o.frames < 0) return fail("--frames needs a whole number");
        } else if (a == "--car") {
            if (!number(o.car)) return fail("--car needs a car number");
            o.raceOption = true;
        } else if (a == "--density") {
            // A negative density in the options means the saved one is used, so the command line
            // may not give one.
            if (!number(o.density) || o.density < 0 || o.density > GameStateManager::kMaxTrafficDensity)
                return fail("--density needs a whole number from 0 to " +
                            std::to_string(GameStateManager::kMaxTrafficDensity));
            o.raceOption = true;
        } else if (a == "--seed") {
            if (!number(o.seed)) return fail("--seed needs a whole number");
        } else if (a == "--level") {
            if (!value(o.level)) return fail("--level needs a location");
            o.raceOption = true;
        } else if (a == "--mode") {
            if (!value(o.mode)) return fail("--mode needs a mode");
            o.raceOption = true;
        } else if (a == "--graphics") {
            if (!value(o.graphics) || (o.graphics != "low" && o.graphics != "high"))
                return fail("--graphics takes low or high");
        } else if (a == "--drive") {
            // Builds a driver just to learn whether the name is known and drops it again;
            // runHeadless makes the one that drives.
            if (!value(o.drive) || !makeScriptedDriver(o.drive))
                return fail("--drive takes hold, autopilot, chase or off");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return fail("--screenshot needs a file name");
        } else if (a == "--prefs") {
            if (!value(o.prefsPath)) return fail("--prefs needs a path");
        } else if (a == "--frame-times") {
            if (!value(o.frameTimes)) return fail("--frame-times needs a file name");
        } else if (a == "--record-audio") {
            if (!value(o.recordAudio)) return fail("--record-audio needs a file name");
        } else if (a == "--url-log") {
            if (!value(o.urlLog)) return fail("--url-log needs a file name");
        } else if (a == "--games-service") {
            // The word stays text: startServices parses it again, and loadRace signs in when it is
            // not empty.
            if (!value(o.gamesService) || !parseSignInAnswer(o.gamesService))
                return fail("--games-service takes succeed, fail or never");
        } else if (a == "--ads") {
            if (!value(o.ads) || !parseAdFill(o.ads))
                return fail("--ads takes fill, nofill, fail-show, close-early or reward-twice");
        } else {
            return fail("unknown option " + std::string(a));
        }
    }
    // These pairs are checked after the loop so that the order of the options does not matter.
    if (o.start && !o.headless) return fail("--start is for headless runs (a window run starts there anyway)");
    if (o.start && o.raceOption) return fail("--start runs the menus; a race option goes straight into a race");
    return -1;
}

// Reads most figures by key with a default, so a missing figure prints as 0 or as empty text
// instead of throwing.
void printSummary(const nlohmann::json& j) {
    using namespace summary;
    if (const auto s = j.find(kScenes); s != j.end() && s->size() > 1) {
        std::printf("scenes:");
        for (const auto& scene : *s)
            std::printf(" %s (%.2f s)", scene.value(kSceneName, "").c_str(), scene.value(kSceneAt, 0.0));
        std::printf("\n");
    }
    // The key must exist, as operator[] on a const object does not add a missing one. raceSummary
    // writes it in each case, null when there is no car.
    const auto& car = j[kCar];
    std::printf("Rushlane headless race: %s, %.1f s simulated in %.2f s (%llu frames, %llu physics steps)\n",
                j.value(kScene, "").c_str(), j.value(kSimulatedSeconds, 0.0), j.value(kWallSeconds, 0.0),
                static_cast<unsigned long long>(j.value(kFrames, 0ull)),
                static_cast<unsigned long long>(j.value(kFixedSteps, 0ull)));
    // value() throws on null, so the line is left out when there was no car.
    if (car.is_object())
        std::printf("car: speed %.2f of %.2f, gear %d, rpm %.0f, at x %.2f z %.1f\n", car.value(kCarSpeed, 0.0),
                    car.value(kCarMaxSpeed, 0.0), car.value(kCarGear, 0), car.value(kCarRpm, 0.0),
                    car.value(kCarX, 0.0), car.value(kCarZ, 0.0));
    if (const auto t = j.find(kTraffic); t != j.end() && t->is_object())
        std::printf("traffic: %d spawned (%d oncoming), at most %d on the road, limit %d, %d lane changes, %d parked\n",
                    t->value(kTrafficSpawned, 0), t->value(kTrafficOncoming, 0), t->value(kTrafficMaxActive, 0),
                    t->value(kTrafficLimit, 0), t->value(kTrafficLaneChanges, 0), t->value(kTrafficParked, 0));
}

/// The services' settings, the by-name operations and the games service over the save folder.
void startServices(const RunOptions& o) {
    std::string error;
    // Missing settings do not stop the start: the null goes on to loadSettings, and the ads below
    // keep the defaults of AdsSettings.
    const nlohmann::json settings = content::loadDataFile(services::kSettingsFile, error);
    if (settings.is_null()) log::warn("Services: {}; the shipped ids and addresses stay", error);
    services::loadSettings(settings);
    services::registerOperations();
    // Needs the saves to be open: with the save at /a/prefs the service's file is put in /a, and
    // with an empty path gs.file keeps its default.
    GamesServiceManager::Settings gs;
    gs.answer = parseSignInAnswer(o.gamesService).value_or(SignInAnswer::Succeed);
    gs.waitWhenDue = o.headless;  // a seeded headless run comes out the same every time
    // Beside the save; a headless run without a save file keeps the service in memory too.
    if (const std::string& prefs = Prefs::path(); !prefs.empty())
        gs.file = std::filesystem::path(prefs).parent_path() / services::kGamesServiceFile;
    GamesServiceManager::reset(gs);
    GeneralUtils::setUrlLog(o.urlLog);
    AdsSettings ads;
    // value() throws on anything but an object, so the settings and their ads part are both tested
    // first. Each field passes its present value as the default and so keeps it when the file has
    // no such key.
    if (settings.is_object()) {
        const nlohmann::json a = settings.value("ads", nlohmann::json::object());
        if (a.is_object()) {
            ads.rewardedUnitId = a.value("rewardedUnitId", ads.rewardedUnitId);
            ads.testUnitId = a.value("testUnitId", ads.testUnitId);
            ads.enableTestAds = a.value("enableTestAds", ads.enableTestAds);
        }
    }
    ads.fill = parseAdFill(o.ads).value_or(AdFill::Fill);
    // Nobody presses Close in a headless run, and it must come out the same every time.
    ads.waitWhenDue = o.headless;
    if (o.headless) ads.autoCloseSeconds = kHeadlessVideoAutoClose;
    MyAdNetworkManager::init(ads);
}

/// The last save of a run: waits until the newest state is on disk. Says so when it is not.
bool saveOnQuit() {
    if (Prefs::flush()) return true;
    // The warnings must be out first, because the message below points to them.
    log::flush();
    std::fprintf(stderr, "rushlane: the progress of this run is not saved (see the warnings above)\n");
    return false;
}

}  // namespace

// The exit code is 0 for a good run, 1 when the progress could not be saved, 2 for a bad command
// line or a headless run without a summary, and ScriptPlayer::kFailureExitCode for a failed
// script. --dump-prefs and a window run return codes of their own.
int run(int argc, char** argv) {
    startup::mark("main");
    RunOptions o;
    if (int code = parse(argc, argv, o); code >= 0) return code;
    // Every option is checked before a file, a window or a sound device is opened.
    if (std::string error; !o.dumpPrefs && !checkRaceOptions(o, error)) {
        log::flush();
        std::fprintf(stderr, "rushlane: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // The dump leaves before the saves are opened and the language is chosen, as that choice can
    // write to them.
    if (o.dumpPrefs) return dumpPrefs(o.prefsPath.empty() ? defaultPrefsPath() : o.prefsPath, stdout);
    // A headless run is a simulation: it keeps its saves in memory unless given a file.
    if (!o.prefsPath.empty())
        Prefs::open(o.prefsPath);
    else if (!o.headless)
        Prefs::open(defaultPrefsPath());
    // The language is chosen (and on a first start saved) before anything shows a text.
    LocalizeAtlas::ensureTable(content::dataDir());
    LocalizeAtlas::chooseLanguage();
    startServices(o);
    startup::mark("saves, labels and services ready");
    if (!o.headless) {
        const int code = runWindow(o);
        // The window's own failure code wins over the unsaved progress: 3 stays 3, while 0 turns
        // into 1.
        if (!saveOnQuit()) return code != 0 ? code : 1;
        return code;
    }
    std::string error;
    const nlohmann::json summary = runHeadless(o, error);
    log::flush();  // the run's lines come before the summary and any error
    if (summary.is_null()) {
        std::fprintf(stderr, "rushlane: %s\n", error.c_str());
        return 2;
    }
    if (o.json)
        std::printf("%s\n", summary.dump().c_str());
    else
        printSummary(summary);
    // Comes before the look at the script, so the save is also attempted after a failed script,
    // whose exit code then wins over the 1 for unsaved progress.
    const bool saved = saveOnQuit();
    if (const auto f = summary.find(app::summary::kScriptFailure); f != summary.end()) {
        std::fprintf(stderr, "rushlane: %s\n", f->get<std::string>().c_str());
        return ScriptPlayer::kFailureExitCode;
    }
    return saved ? 0 : 1;
}

}  // namespace rl::app
