#include "app/HeadlessRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/RaceSetup.h"
#include "app/ScriptDriver.h"
#include "app/StartFlow.h"
#include "content/CarCatalogue.h"
#include "content/RaceScenes.h"
#include "content/SoundContent.h"
#include "hud/HUDManager.h"
#include "hud/HUDManagerNoUI.h"
#include "hud/HudNames.h"
#include "hud/PoliceChase.h"
#include "hud/ResultsScreen.h"
#include "menus/FreeStuffManager.h"
#include "menus/LocalizeAtlas.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/ScriptPlayer.h"
#include "platform/audio/AudioOutput.h"
#include "services/MyAdNetworkManager.h"
#include "services/PlatformServices.h"
#include "state/GameStateManager.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarMover.h"
#include "vehicle/ScriptedDriver.h"
#include "world/CarCollisionDetector.h"
#include "world/RandomCarSpawner.h"
#include "world/WorldRecentre.h"

namespace rl::app {

namespace {

/// Seconds a headless run goes on after the run has ended (after its results, with the full HUD).
constexpr double kAfterEnd = 1.0;

/// Whether the full HUD's results screen is still to come or still counting.
bool resultsPending(Engine& e) {
    const auto* hud = e.findComponent<HUDManager>(hud::kObjectName, Lookup::Optional);
    // A video offered by the results and showing keeps the run going until it has ended.
    return (hud && hud->results() && !hud->results()->record().finished) || MyAdNetworkManager::videoShowing();
}

/// Taken while the program's statics are set up, before main: the start of the process as near
/// as the program can tell.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

double secondsSinceProcessStart(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t - kProcessStart).count();
}

bool writeFrameTimes(const std::string& path, const std::vector<float>& micros) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = true;
    for (float us : micros) ok = std::fprintf(f, "%.2f\n", static_cast<double>(us)) > 0 && ok;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

nlohmann::json raceSummary(Engine& e) {
    nlohmann::json j;
    j["simulatedSeconds"] = e.time().gameTime();
    j["frames"] = e.time().frameCount();
    j["fixedSteps"] = e.time().fixedStepCount();
    GameObject* body = e.findWithTag(kPlayerBodyTag);
    const CarMover* car = e.findComponentWithTag<CarMover>(kPlayerBodyTag, Lookup::Optional);
    if (car) {
        j["car"] = {{"x", car->getPosX()},    {"z", car->getPosZ()},  {"speed", car->getSpeed()},
                    {"gear", car->getGear()}, {"rpm", car->getRpm()}, {"maxSpeed", car->getMaxSpeed()}};
        // Positions are kept near the start line on long runs; the distance counts every metre driven.
        const auto* recentre = e.findComponent<WorldRecentre>(WorldRecentre::kObjectName, Lookup::Optional);
        j["car"]["distance"] = recentre ? recentre->carDistance() : static_cast<double>(car->getPosZ());
        j["recentred"] = recentre ? recentre->shifts() : 0;
        j["wallHits"] = car->wallHits();
    } else {
        j["car"] = nullptr;
        j["recentred"] = 0;
        j["wallHits"] = 0;
    }
    const CarCollisionDetector* detector = body ? body->getComponent<CarCollisionDetector>() : nullptr;
    j["crashes"] = detector ? detector->crashes() : 0;
    j["tinyHits"] = detector ? detector->tinyHits() : 0;
    const auto* spawner = e.findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName, Lookup::Optional);
    if (spawner) {
        const TrafficCounters t = spawner->counters();
        j["traffic"] = {{"spawned", t.spawned}, {"oncoming", t.oncoming},       {"maxActive", t.maxActive},
                        {"limit", t.limit},     {"laneChanges", t.laneChanges}, {"parked", t.parked}};
        j["closePasses"] = t.closePasses;
    } else {
        j["traffic"] = nullptr;
        j["closePasses"] = 0;
    }
    const auto* hud = e.findComponent<HUDManagerNoUI>(hud::kObjectName, Lookup::Optional);
    const auto* fullHud = e.findComponent<HUDManager>(hud::kObjectName, Lookup::Optional);
    const char* fullEnd = fullHud ? runEndName(fullHud->record().ended) : nullptr;
    if (fullEnd)
        j["ended"] = fullEnd;
    else if (e.quitRequested())
        j["ended"] = "quit";
    else if (hud && hud->runEnded())
        j["ended"] = "crash";
    else
        j["ended"] = nullptr;
    if (fullHud) {
        const RunRecord& r = fullHud->record();
        auto at = [](double t) { return t < 0 ? nlohmann::json(nullptr) : nlohmann::json(t); };
        j["run"] = {{"trafficReadyAt", at(r.trafficReadyAt)},
                    {"runningAt", at(r.runningAt)},
                    {"score", HUDManager::curScore},
                    {"finalScore", fullHud->gameOverShown() ? fullHud->finalizedScore
                                                            : HUDManager::roundHalfToEven(HUDManager::curScore)},
                    {"closeOvertakes", fullHud->curCloseOvertakes},
                    {"doubles", r.doubles},
                    {"maxCombo", fullHud->maxOverTakeCombos},
                    {"combo", fullHud->curOverTakeCombos},
                    {"miles", fullHud->curMiles},
                    {"topSpeedSeconds", fullHud->totalTimeAtTopSpeed},
                    {"oncomingSeconds", fullHud->totalTimeAtOpposite},
                    {"dailyCash", fullHud->dailyCash},
                    {"clock", fullHud->curTime},
                    {"ended", fullEnd ? nlohmann::json(fullEnd) : nlohmann::json(nullptr)},
                    {"endedAt", at(r.endedAt)}};
        const PoliceChase* police = fullHud->police();
        j["run"]["suspectsStopped"] = police ? police->curNumNeutralizedSuspects : 0;
        j["run"]["suspectCash"] = police ? police->totalMoneyFromSuspects : 0;
        j["run"]["closeChaseSeconds"] = police ? police->totalCloseChaseTime : 0.0f;
        j["run"]["suspectHits"] = police ? nlohmann::json(police->hitPoints) : nlohmann::json::array();
        j["run"]["suspectsSummoned"] = GameStateManager::curAINo;
        j["run"]["suspectDistance"] = police ? police->aiDistance : 0.0f;
        const ResultsScreen* results = fullHud->results();
        if (results && results->record().started) {
            const ResultsRecord& rr = results->record();
            nlohmann::json lines = nlohmann::json::array();
            for (const ResultLine& l : rr.lines)
                lines.push_back({{"name", l.name}, {"figure", l.figure}, {"shown", l.figureText}, {"cash", l.cash}});
            j["results"] = {{"lines", lines},
                            {"total", rr.total},
                            {"paid", rr.paid},
                            {"cashBefore", rr.cashBefore},
                            {"cashAfter", rr.cashAfter},
                            {"bestKey", rr.bestKey},
                            {"bestBefore", rr.bestBefore},
                            {"bestAfter", rr.bestAfter},
                            {"newBest", rr.newBest},
                            {"videoOffered", rr.videoOffered},
                            {"videoRewards", rr.videoRewards},
                            {"finished", rr.finished}};
        } else {
            j["results"] = nullptr;
        }
        j["pause"] = {
            {"times", r.timesPaused}, {"gameSeconds", r.gameSecondsPaused}, {"resumedAt", at(r.resumedAtReal)}};
    }
    return j;
}

nlohmann::json runHeadless(const RunOptions& o, std::string& error) {
    const auto wallStart = std::chrono::steady_clock::now();
    double startupSeconds = -1.0;
    std::vector<float> frameMicros;
    if (!o.frameTimes.empty()) frameMicros.reserve(static_cast<std::size_t>(o.seconds / kHeadlessFrameTime + 1.5));
    Engine engine(o.seed);
    // The menus lead into the real game: races reached from them have the whole HUD.
    content::setRaceHud(o.hud || o.start ? content::RaceHud::Full : content::RaceHud::Reduced);
    if (o.start ? !startFlow(engine, error) : !startRace(engine, o, error)) return nullptr;
    const std::unique_ptr<ScriptPlayer> script = makeScriptPlayer(engine, o, error);
    if (!o.script.empty() && !script) return nullptr;
    services::createPersistentObject(engine);
    // A recording must not depend on how fast the music was made: wait for every sound.
    if (!o.recordAudio.empty()) content::waitForSounds();
    if (!o.recordAudio.empty() && !audio::startRecording(engine, o.recordAudio)) {
        error = "cannot record audio to " + o.recordAudio;
        return nullptr;
    }
    // A race run drives as --drive says; the start-up runs are driven by their script alone.
    std::unique_ptr<ScriptedDriver> driver;
    if (!o.start) {
        driver = makeScriptedDriver(o.drive);
        if (!driver) {
            error = "unknown driver " + o.drive;
            return nullptr;
        }
    }
    const std::unique_ptr<ScriptedDriver> scriptDriver = script ? std::make_unique<ScriptDriver>(*script) : nullptr;

    const auto frames = static_cast<long long>(o.seconds / kHeadlessFrameTime + 0.5);
    double endedAt = -1.0;
    // The cash as each scene came up (the first frame of every scene loaded).
    nlohmann::json sceneCash = nlohmann::json::array();
    std::size_t scenesSeen = 0;
    for (long long f = 0; f < frames && !engine.quitRequested(); ++f) {
        if (scriptDriver) {
            scriptDriver->beforeFrame(engine);
            if (scriptDriver->finished()) break;
        }
        if (driver) {
            if (driver->finished()) break;
            driver->beforeFrame(engine);
        }
        const auto frameStart = std::chrono::steady_clock::now();
        engine.frame(kHeadlessFrameTime);
        const auto frameEnd = std::chrono::steady_clock::now();
        if (startupSeconds < 0) startupSeconds = secondsSinceProcessStart(frameEnd);
        if (engine.sceneHistory().size() != scenesSeen) {
            scenesSeen = engine.sceneHistory().size();
            sceneCash.push_back({{"scene", engine.sceneName()},
                                 {"at", std::round(engine.time().realTime() * 1000.0) / 1000.0},
                                 {"cash", SaveGameManager::getTotalMoney()}});
        }
        if (!o.frameTimes.empty())
            frameMicros.push_back(std::chrono::duration<float, std::micro>(frameEnd - frameStart).count());
        if (!o.start && GameStateManager::gameState == GameState::FINISHED && !resultsPending(engine)) {
            // Real time: the results screen pauses the game behind it.
            if (endedAt < 0) endedAt = engine.time().realTime();
            if (engine.time().realTime() - endedAt >= kAfterEnd) break;
        }
    }
    nlohmann::json j = raceSummary(engine);
    j.update(flowSummary(engine));
    if (o.start) j["sceneCash"] = std::move(sceneCash);
    if (script && script->failed()) j["scriptFailure"] = script->failure();
    if (!o.recordAudio.empty() && !audio::finishRecording(engine)) {
        error = "cannot write the audio recording " + o.recordAudio;
        return nullptr;
    }
    if (!o.frameTimes.empty() && !writeFrameTimes(o.frameTimes, frameMicros)) {
        error = "cannot write the frame times to " + o.frameTimes;
        return nullptr;
    }
    j["wallSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // From the start of the process to the end of the first frame (null when no frame ran).
    j["startupSeconds"] = startupSeconds < 0 ? nlohmann::json(nullptr) : nlohmann::json(startupSeconds);
    j["seed"] = o.seed;
    j["level"] = o.level;
    j["mode"] = o.mode;
    j["scene"] = engine.sceneName();
    j["language"] = LocalizeAtlas::currentLanguage();
    j["services"] = services::summary();
    j["rewards"] = FreeStuffManager::summary();
    content::CarCatalogue catalogue;
    std::string catalogueError;
    j["garage"] = content::loadCarCatalogue(catalogue, catalogueError) ? content::garageSummary(catalogue) : nullptr;
    return j;
}

}  // namespace rl::app
