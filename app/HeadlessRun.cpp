/*
 * Runs the game without a picture in fixed 1/60 s frames and reports the result as JSON.
 * runHeadless builds the engine, loads the menus or a race, then loops: the script and the driver
 * act first, the engine advances one frame, and the loop checks whether the run is over.
 * raceSummary then reads the engine's objects and the static game state, so it has to run while
 * the engine still exists; runHeadless adds the timings, options and services to it.
 */
#include "app/HeadlessRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/RaceSetup.h"
#include "app/ScriptDriver.h"
#include "app/StartFlow.h"
#include "app/SummaryKeys.h"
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
#include "platform/Log.h"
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
    // Without a full HUD, or before it has a results screen, the answer depends on the video
    // alone.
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

// Both fprintf and fclose come before the && so that they run whatever failed earlier: a bad line
// does not stop the rest, the file is closed in each case, and text that cannot be written out at
// the close still counts as a failure.
bool writeFrameTimes(const std::string& path, const std::vector<float>& micros) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = true;
    for (float us : micros) ok = std::fprintf(f, "%.2f\n", static_cast<double>(us)) > 0 && ok;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// Objects are looked up as optional, so a scene without a car, traffic or HUD still gives a
// summary: the car, traffic, crash and ending keys are written in each case, as null or 0 when
// there is nothing to tell. kRun, kResults and kPause appear with the full HUD alone, so a reader
// has to test for them.
nlohmann::json raceSummary(Engine& e) {
    using namespace summary;
    nlohmann::json j;
    j[kSimulatedSeconds] = e.time().gameTime();
    j[kFrames] = e.time().frameCount();
    j[kFixedSteps] = e.time().fixedStepCount();
    GameObject* body = e.findWithTag(kPlayerBodyTag);
    const CarMover* car = e.findComponentWithTag<CarMover>(kPlayerBodyTag, Lookup::Optional);
    if (car) {
        j[kCar] = {{kCarX, car->getPosX()},    {kCarZ, car->getPosZ()},  {kCarSpeed, car->getSpeed()},
                   {kCarGear, car->getGear()}, {kCarRpm, car->getRpm()}, {kCarMaxSpeed, car->getMaxSpeed()}};
        // Positions are kept near the start line on long runs; the distance counts every metre driven.
        const auto* recentre = e.findComponent<WorldRecentre>(WorldRecentre::kObjectName, Lookup::Optional);
        j[kCar][kCarDistance] = recentre ? recentre->carDistance() : static_cast<double>(car->getPosZ());
        j[kRecentred] = recentre ? recentre->shifts() : 0;
        j[kWallHits] = car->wallHits();
    } else {
        j[kCar] = nullptr;
        j[kRecentred] = 0;
        j[kWallHits] = 0;
    }
    const CarCollisionDetector* detector = body ? body->getComponent<CarCollisionDetector>() : nullptr;
    j[kCrashes] = detector ? detector->crashes() : 0;
    j[kTinyHits] = detector ? detector->tinyHits() : 0;
    const auto* spawner = e.findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName, Lookup::Optional);
    if (spawner) {
        const TrafficCounters t = spawner->counters();
        j[kTraffic] = {{kTrafficSpawned, t.spawned},         {kTrafficOncoming, t.oncoming},
                       {kTrafficMaxActive, t.maxActive},     {kTrafficLimit, t.limit},
                       {kTrafficLaneChanges, t.laneChanges}, {kTrafficParked, t.parked}};
        j[kClosePasses] = t.closePasses;
    } else {
        j[kTraffic] = nullptr;
        j[kClosePasses] = 0;
    }
    const auto* hud = e.findComponent<HUDManagerNoUI>(hud::kObjectName, Lookup::Optional);
    const auto* fullHud = e.findComponent<HUDManager>(hud::kObjectName, Lookup::Optional);
    const char* fullEnd = fullHud ? runEndName(fullHud->record().ended) : nullptr;
    // The first match wins: an ending recorded by the full HUD comes before a quit, and a quit
    // before a crash seen by the reduced HUD. Null means that none of these had happened.
    if (fullEnd)
        j[kEnded] = fullEnd;
    else if (e.quitRequested())
        j[kEnded] = kEndedQuit;
    else if (hud && hud->runEnded())
        j[kEnded] = kEndedCrash;
    else
        j[kEnded] = nullptr;
    if (fullHud) {
        const RunRecord& r = fullHud->record();
        // A negative time marks something that has not happened, so -1 becomes null while 0 stays
        // a real time.
        auto at = [](double t) { return t < 0 ? nlohmann::json(nullptr) : nlohmann::json(t); };
        j[kRun] = {{kRunTrafficReadyAt, at(r.trafficReadyAt)},
                   {kRunRunningAt, at(r.runningAt)},
                   {kRunScore, HUDManager::curScore},
                   {kRunFinalScore, fullHud->gameOverShown() ? fullHud->finalizedScore
                                                             : HUDManager::roundHalfToEven(HUDManager::curScore)},
                   {kRunCloseOvertakes, fullHud->curCloseOvertakes},
                   {kRunDoubles, r.doubles},
                   {kRunMaxCombo, fullHud->maxOverTakeCombos},
                   {kRunCombo, fullHud->curOverTakeCombos},
                   {kRunMiles, fullHud->curMiles},
                   {kRunTopSpeedSeconds, fullHud->totalTimeAtTopSpeed},
                   {kRunOncomingSeconds, fullHud->totalTimeAtOpposite},
                   {kRunDailyCash, fullHud->dailyCash},
                   {kRunClock, fullHud->curTime},
                   {kEnded, fullEnd ? nlohmann::json(fullEnd) : nlohmann::json(nullptr)},
                   {kRunEndedAt, at(r.endedAt)}};
        // Null without a police chase; the keys are still written, as zeros and an empty list, so
        // that kRun has the same shape either way.
        const PoliceChase* police = fullHud->police();
        nlohmann::json& run = j[kRun];
        run[kRunSuspectsStopped] = police ? police->curNumNeutralizedSuspects : 0;
        run[kRunSuspectCash] = police ? police->totalMoneyFromSuspects : 0;
        run[kRunCloseChaseSeconds] = police ? police->totalCloseChaseTime : 0.0f;
        run[kRunSuspectHits] = police ? nlohmann::json(police->hitPoints) : nlohmann::json::array();
        run[kRunSuspectsSummoned] = GameStateManager::curAINo;
        run[kRunSuspectDistance] = police ? police->aiDistance : 0.0f;
        const ResultsScreen* results = fullHud->results();
        if (results && results->record().started) {
            const ResultsRecord& rr = results->record();
            // Made as an array so that a run without lines gives [] and not null.
            nlohmann::json lines = nlohmann::json::array();
            for (const ResultLine& l : rr.lines)
                lines.push_back(
                    {{kLineName, l.name}, {kLineFigure, l.figure}, {kLineShown, l.figureText}, {kLineCash, l.cash}});
            j[kResults] = {{kResultsLines, lines},
                           {kResultsTotal, rr.total},
                           {kResultsPaid, rr.paid},
                           {kResultsCashBefore, rr.cashBefore},
                           {kResultsCashAfter, rr.cashAfter},
                           {kResultsBestKey, rr.bestKey},
                           {kResultsBestBefore, rr.bestBefore},
                           {kResultsBestAfter, rr.bestAfter},
                           {kResultsNewBest, rr.newBest},
                           {kResultsVideoOffered, rr.videoOffered},
                           {kResultsVideoRewards, rr.videoRewards},
                           {kResultsFinished, rr.finished}};
        } else {
            j[kResults] = nullptr;
        }
        j[kPause] = {{kPauseTimes, r.timesPaused},
                     {kPauseGameSeconds, r.gameSecondsPaused},
                     {kPauseResumedAt, at(r.resumedAtReal)}};
    }
    return j;
}

nlohmann::json runHeadless(const RunOptions& o, std::string& error) {
    const auto wallStart = std::chrono::steady_clock::now();
    double startupSeconds = -1.0;
    std::vector<float> frameMicros;
    // Room for the rounded frame count and one more, so that the list does not grow during the
    // run: 60 s gives 3601.
    if (!o.frameTimes.empty()) frameMicros.reserve(static_cast<std::size_t>(o.seconds / kHeadlessFrameTime + 1.5));
    Engine engine(o.seed);
    engine.setDrawsPicture(false);  // nothing is drawn: the picture's own work is left out
    // The menus lead into the real game: races reached from them have the whole HUD.
    content::setRaceHud(o.hud || o.start ? content::RaceHud::Full : content::RaceHud::Reduced);
    if (o.start ? !startFlow(engine, error) : !startRace(engine, o, error)) return nullptr;
    const std::unique_ptr<ScriptPlayer> script = makeScriptPlayer(engine, o, error);
    // makeScriptPlayer also returns null when no script was asked for, so null is an error just
    // with a file name given.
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

    // The 0.5 rounds to the nearest frame, which the cast alone would not do: 1/60 as a float is
    // slightly too large, so 60 s divided by it gives about 3599.9998 and would be cut to 3599
    // instead of 3600.
    const auto frames = static_cast<long long>(o.seconds / kHeadlessFrameTime + 0.5);
    double endedAt = -1.0;
    // The cash as each scene came up (the first frame of every scene loaded).
    nlohmann::json sceneCash = nlohmann::json::array();
    std::size_t scenesSeen = 0;
    for (long long f = 0; f < frames && !engine.quitRequested(); ++f) {
        // The script acts before it is asked whether it has finished, so when it ends in this call
        // no further frame runs. The driver below is asked first and then acts.
        if (scriptDriver) {
            scriptDriver->beforeFrame(engine);
            if (scriptDriver->finished()) break;
        }
        if (driver) {
            if (driver->finished()) break;
            driver->beforeFrame(engine);
        }
        // The clock covers engine.frame alone; the drivers, the log and the scene bookkeeping stay
        // out of the frame times.
        const auto frameStart = std::chrono::steady_clock::now();
        engine.frame(kHeadlessFrameTime);
        const auto frameEnd = std::chrono::steady_clock::now();
        log::handOver();
        if (startupSeconds < 0) startupSeconds = secondsSinceProcessStart(frameEnd);
        // Compares just the length of the history, so two scenes loaded within one frame give one
        // entry, for the scene current at its end. The time is rounded to milliseconds: 1.23456
        // becomes 1.235.
        if (engine.sceneHistory().size() != scenesSeen) {
            scenesSeen = engine.sceneHistory().size();
            sceneCash.push_back({{summary::kSceneCashScene, engine.sceneName()},
                                 {summary::kSceneCashAt, std::round(engine.time().realTime() * 1000.0) / 1000.0},
                                 {summary::kSceneCashCash, SaveGameManager::getTotalMoney()}});
        }
        if (!o.frameTimes.empty())
            frameMicros.push_back(std::chrono::duration<float, std::micro>(frameEnd - frameStart).count());
        // A --start run is not ended by a finished race; its script, a quit or the frame count
        // ends it. In a race run endedAt is set once nothing is pending: set at 20.0 s, it ends
        // the loop at the first frame from 21.0 s on.
        if (!o.start && GameStateManager::gameState == GameState::FINISHED && !resultsPending(engine)) {
            // Real time: the results screen pauses the game behind it.
            if (endedAt < 0) endedAt = engine.time().realTime();
            if (engine.time().realTime() - endedAt >= kAfterEnd) break;
        }
    }
    nlohmann::json j = raceSummary(engine);
    j.update(flowSummary(engine));
    if (o.start) j[summary::kSceneCash] = std::move(sceneCash);
    // A failed script is not an error here: the summary is still returned and printed, and run
    // picks its exit code by this key.
    if (script && script->failed()) j[summary::kScriptFailure] = script->failure();
    // Closes the recording after the last frame; a failure gives up the whole summary, as it does
    // for the frame times below.
    if (!o.recordAudio.empty() && !audio::finishRecording(engine)) {
        error = "cannot write the audio recording " + o.recordAudio;
        return nullptr;
    }
    if (!o.frameTimes.empty() && !writeFrameTimes(o.frameTimes, frameMicros)) {
        error = "cannot write the frame times to " + o.frameTimes;
        return nullptr;
    }
    // Counts from the entry to this function, so loading and writing the files are included.
    j[summary::kWallSeconds] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // From the start of the process to the end of the first frame (null when no frame ran).
    j[summary::kStartupSeconds] = startupSeconds < 0 ? nlohmann::json(nullptr) : nlohmann::json(startupSeconds);
    j[summary::kSeed] = o.seed;
    // Level and mode are the options as given, even when a --start run chose others in the menus,
    // while kScene is the scene at the end of the run.
    j[summary::kLevel] = o.level;
    j[summary::kMode] = o.mode;
    j[summary::kScene] = engine.sceneName();
    j[summary::kLanguage] = LocalizeAtlas::currentLanguage();
    j[summary::kServices] = services::summary();
    j[summary::kRewards] = FreeStuffManager::summary();
    content::CarCatalogue catalogue;
    std::string catalogueError;
    // A catalogue that cannot be loaded gives a null garage and does not fail the run.
    j[summary::kGarage] =
        content::loadCarCatalogue(catalogue, catalogueError) ? content::garageSummary(catalogue) : nullptr;
    return j;
}

}  // namespace rl::app
