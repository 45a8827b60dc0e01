#include "app/WindowRun.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessRun.h"
#include "app/RaceSetup.h"
#include "app/StartFlow.h"
#include "content/Content.h"
#include "content/DesignerData.h"
#include "content/RaceScenes.h"
#include "content/SoundContent.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScriptPlayer.h"
#include "platform/StartupTrace.h"
#include "platform/gl/ProgramBinaryCache.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/WindowLoop.h"
#include "services/PlatformServices.h"
#include "state/GameStateManager.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarMover.h"
#include "vehicle/ScriptedDriver.h"

namespace rl::app {

namespace {

/// Environment setting naming a TrueType font file for the UI (else fontconfig's sans-serif).
constexpr const char* kFontSetting = "RUSHLANE_FONT";
}  // namespace

/// What a window run holds. It lives on the heap and is owned by the run's last step: in the browser
/// the frames run after runWindow has returned.
struct WindowSession {
    explicit WindowSession(const RunOptions& options) : o(options), engine(o.seed), loop(engine) {}
    RunOptions o;
    Engine engine;
    WindowLoop loop;
    std::unique_ptr<ScriptPlayer> script;
    std::unique_ptr<ScriptedDriver> driver;
};

int runWindow(const RunOptions& options) {
    const std::shared_ptr<WindowSession> session = std::make_shared<WindowSession>(options);
    const RunOptions& o = session->o;
    Engine& engine = session->engine;
    WindowLoop& loop = session->loop;
    WindowLoop::Options wo;
    wo.window.fullscreen = o.fullscreen;
    wo.window.width = o.windowWidth;
    wo.window.height = o.windowHeight;
    wo.dataDir = content::dataDir();
    wo.programCache = gl::programCacheFolder();
    if (const char* font = std::getenv(kFontSetting)) wo.fontPath = font;
    // Without a race option the game starts from its first scene: start-up, then the menus.
    const bool race = o.raceOption;
    // A player in the window gets the whole race HUD, and the race's first frame does not wait
    // for its sound effects (a replay of a headless run takes them as the headless run does).
    content::setRaceHud(content::RaceHud::Full);
    content::setSoundsWhenMade(!o.fixedFrames);
    // The sounds are made, the race set up and the content registered while the window and its
    // context are: the main thread mostly waits for the display and the GL driver then. Opening
    // the window touches only the engine's screen and its step tracking, which the content's
    // registration leaves alone.
    content::startMakingSounds();
    std::string contentError;
#ifdef __EMSCRIPTEN__
    constexpr std::launch kBesideTheWindow = std::launch::deferred;  // no threads in the browser build
#else
    constexpr std::launch kBesideTheWindow = std::launch::async;
#endif
    std::future<bool> registered = std::async(kBesideTheWindow, [&engine, &o, race, &contentError] {
        return (!race || applyRaceSetup(o, contentError)) && content::registerAll(engine, contentError);
    });
    std::string error;
    if (!loop.open(wo, error)) {
        registered.wait();
        log::flush();
        std::fprintf(stderr,
                     "rushlane: cannot open the game window: %s.\nrun with --headless to play without a display\n",
                     error.c_str());
        return 1;
    }
    if (!registered.get()) {
        log::flush();
        std::fprintf(stderr, "rushlane: %s\n", contentError.c_str());
        return 2;
    }
    startup::mark("content registered");
    if (race ? !loadRace(engine, o, error) : !loadFirstScene(engine, error)) {
        log::flush();
        std::fprintf(stderr, "rushlane: %s\n", error.c_str());
        return 2;
    }
    session->script = makeScriptPlayer(engine, o, error);
    ScriptPlayer* script = session->script.get();
    if (!o.script.empty() && !script) {
        log::flush();
        std::fprintf(stderr, "rushlane: %s\n", error.c_str());
        return 2;
    }
    if (script)
        loop.setBeforeFrame([script, &engine] {
            script->beforeFrame();
            if (script->failed()) engine.quit();
        });
    auto scriptCode = [script] {
        if (!script || !script->failed()) return 0;
        log::flush();
        std::fprintf(stderr, "rushlane: %s\n", script->failure().c_str());
        return ScriptPlayer::kFailureExitCode;
    };
    services::createPersistentObject(engine);
    // Playing: the mixer goes out through the sound device (silent, with a log line, without one),
    // opened once the first picture is on the screen (opening a device can take a while).
    if (o.frames == 0 && !o.fixedFrames) loop.setAfterFirstFrame([&engine] { audio::openSdlAudioOutput(engine); });

    // The autopilot can play a window race too (to watch it, or to look at the HUD in play).
    if (race && o.frames == 0 && !o.fixedFrames && o.drive == AutopilotDriver::kName) AutopilotDriver::engage(engine);
    if (race && o.frames == 0 && !o.fixedFrames && o.drive == ChaseDriver::kName)
        AutopilotDriver::engage(engine).chaseSuspect = true;

    if (o.frames > 0 || o.fixedFrames) {
        // A rendering run plays itself like the headless run (by default a finger held on the gas);
        // with fixed frames it is the headless run, frame for frame.
        if (race) session->driver = makeScriptedDriver(o.drive);
        ScriptedDriver* driver = session->driver.get();
        if (driver || script)
            loop.setBeforeFrame([script, driver, &engine] {
                if (script) {
                    script->beforeFrame();
                    if (script->failed()) engine.quit();
                }
                if (driver) driver->beforeFrame(engine);
            });
        // The session stays alive until the report is written.
        return loop.runThen(o.frames, o.fixedFrames ? kHeadlessFrameTime : 0.0f, [session, scriptCode] {
            const RunOptions& o = session->o;
            WindowLoop& loop = session->loop;
            loop.setBeforeFrame({});
            const FrameTimings& t = loop.timings();
            if (o.json) {
                nlohmann::json j = {{"frames", t.frames},
                                    {"width", loop.width()},
                                    {"height", loop.height()},
                                    {"fps", t.fps()},
                                    {"logicMs", t.logicMs},
                                    {"drawMs", t.drawMs},
                                    {"sceneMs", t.sceneMs},
                                    {"uiMs", t.uiMs},
                                    {"drawCalls", t.drawCalls},
                                    {"sceneDrawCalls", t.sceneDrawCalls},
                                    {"triangles", t.triangles},
                                    {"renderersDrawn", t.renderersDrawn},
                                    {"renderersCulled", t.renderersCulled}};
                // A race's state at the end too (the car's speed and place, as the headless run has them).
                if (session->o.raceOption) j["race"] = raceSummary(session->engine);
                std::printf("%s\n", j.dump().c_str());
            } else {
                std::printf("rushlane: %ld frames at %dx%d, %.1f fps; logic %.2f ms, drawing %.2f ms per frame\n",
                            t.frames, loop.width(), loop.height(), t.fps(), t.logicMs, t.drawMs);
                std::printf(
                    "rushlane: per frame %.0f draw calls (%.0f scene), %.0f triangles, %.0f renderers drawn, %.0f "
                    "culled; scene %.2f ms, UI %.2f ms, swap %.2f ms\n",
                    t.drawCalls, t.sceneDrawCalls, t.triangles, t.renderersDrawn, t.renderersCulled, t.sceneMs, t.uiMs,
                    t.drawMs - t.sceneMs - t.uiMs);
            }
            if (!o.screenshot.empty()) {
                if (!loop.saveScreenshot(o.screenshot)) return 1;
                std::printf("rushlane: screenshot saved to %s\n", o.screenshot.c_str());
            }
            return scriptCode();
        });
    }
    return loop.runThen(0, 0.0f, [session, scriptCode] { return scriptCode(); });
}

}  // namespace rl::app
