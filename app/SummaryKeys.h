#pragma once
// The keys of the headless run's summary (`--json`), for the run that writes it and the printer
// that reads it back. Scripts and the reference runs read the same text: a renamed key breaks them.
namespace rl::app::summary {

// Time -----------------------------------------------------------------------------------------
/// Game seconds simulated, frames run, fixed physics steps run.
inline constexpr const char* kSimulatedSeconds = "simulatedSeconds";
inline constexpr const char* kFrames = "frames";
inline constexpr const char* kFixedSteps = "fixedSteps";
/// Wall-clock seconds of the whole run; from the start of the process to the end of its first
/// frame (null when no frame ran). They measure the machine, not the game.
inline constexpr const char* kWallSeconds = "wallSeconds";
inline constexpr const char* kStartupSeconds = "startupSeconds";

// The player's car (null without one) ------------------------------------------------------------
inline constexpr const char* kCar = "car";
inline constexpr const char* kCarX = "x";
inline constexpr const char* kCarZ = "z";
inline constexpr const char* kCarSpeed = "speed";
inline constexpr const char* kCarGear = "gear";
inline constexpr const char* kCarRpm = "rpm";
inline constexpr const char* kCarMaxSpeed = "maxSpeed";
/// World units driven, counted across the world's recentring.
inline constexpr const char* kCarDistance = "distance";
inline constexpr const char* kRecentred = "recentred";
inline constexpr const char* kWallHits = "wallHits";
inline constexpr const char* kCrashes = "crashes";
inline constexpr const char* kTinyHits = "tinyHits";

// Traffic (null without a spawner) ---------------------------------------------------------------
inline constexpr const char* kTraffic = "traffic";
inline constexpr const char* kTrafficSpawned = "spawned";
inline constexpr const char* kTrafficOncoming = "oncoming";
inline constexpr const char* kTrafficMaxActive = "maxActive";
inline constexpr const char* kTrafficLimit = "limit";
inline constexpr const char* kTrafficLaneChanges = "laneChanges";
inline constexpr const char* kTrafficParked = "parked";
inline constexpr const char* kClosePasses = "closePasses";

/// How the run ended: the full HUD's end, kEndedQuit, kEndedCrash (the reduced HUD), or null.
inline constexpr const char* kEnded = "ended";
inline constexpr const char* kEndedQuit = "quit";
inline constexpr const char* kEndedCrash = "crash";

// The full HUD's run --------------------------------------------------------------------------------
inline constexpr const char* kRun = "run";
inline constexpr const char* kRunTrafficReadyAt = "trafficReadyAt";
inline constexpr const char* kRunRunningAt = "runningAt";
inline constexpr const char* kRunScore = "score";
inline constexpr const char* kRunFinalScore = "finalScore";
inline constexpr const char* kRunCloseOvertakes = "closeOvertakes";
inline constexpr const char* kRunDoubles = "doubles";
inline constexpr const char* kRunMaxCombo = "maxCombo";
inline constexpr const char* kRunCombo = "combo";
inline constexpr const char* kRunMiles = "miles";
inline constexpr const char* kRunTopSpeedSeconds = "topSpeedSeconds";
inline constexpr const char* kRunOncomingSeconds = "oncomingSeconds";
inline constexpr const char* kRunDailyCash = "dailyCash";
inline constexpr const char* kRunClock = "clock";
/// kEnded inside the run: the full HUD's end only.
inline constexpr const char* kRunEndedAt = "endedAt";
inline constexpr const char* kRunSuspectsStopped = "suspectsStopped";
inline constexpr const char* kRunSuspectCash = "suspectCash";
inline constexpr const char* kRunCloseChaseSeconds = "closeChaseSeconds";
inline constexpr const char* kRunSuspectHits = "suspectHits";
inline constexpr const char* kRunSuspectsSummoned = "suspectsSummoned";
inline constexpr const char* kRunSuspectDistance = "suspectDistance";

// The results screen (null until it has started) ----------------------------------------------------
inline constexpr const char* kResults = "results";
inline constexpr const char* kResultsLines = "lines";
inline constexpr const char* kLineName = "name";
inline constexpr const char* kLineFigure = "figure";
inline constexpr const char* kLineShown = "shown";
inline constexpr const char* kLineCash = "cash";
inline constexpr const char* kResultsTotal = "total";
inline constexpr const char* kResultsPaid = "paid";
inline constexpr const char* kResultsCashBefore = "cashBefore";
inline constexpr const char* kResultsCashAfter = "cashAfter";
inline constexpr const char* kResultsBestKey = "bestKey";
inline constexpr const char* kResultsBestBefore = "bestBefore";
inline constexpr const char* kResultsBestAfter = "bestAfter";
inline constexpr const char* kResultsNewBest = "newBest";
inline constexpr const char* kResultsVideoOffered = "videoOffered";
inline constexpr const char* kResultsVideoRewards = "videoRewards";
inline constexpr const char* kResultsFinished = "finished";

// Pauses of the full HUD -----------------------------------------------------------------------------
inline constexpr const char* kPause = "pause";
inline constexpr const char* kPauseTimes = "times";
inline constexpr const char* kPauseGameSeconds = "gameSeconds";
inline constexpr const char* kPauseResumedAt = "resumedAt";

// Scenes and screens ---------------------------------------------------------------------------------
/// Every scene loaded: its name and the real second it came at.
inline constexpr const char* kScenes = "scenes";
inline constexpr const char* kSceneName = "name";
inline constexpr const char* kSceneAt = "at";
/// The start-up run's cash as each scene came up: the scene, the second, the cash.
inline constexpr const char* kSceneCash = "sceneCash";
inline constexpr const char* kSceneCashScene = "scene";
inline constexpr const char* kSceneCashAt = "at";
inline constexpr const char* kSceneCashCash = "cash";
/// What the screen shows at the end: the open dialog (or null) and the labels shown.
inline constexpr const char* kUi = "ui";
inline constexpr const char* kUiDialog = "dialog";
inline constexpr const char* kUiLabels = "labels";
/// Why the run's script failed (absent when it did not).
inline constexpr const char* kScriptFailure = "scriptFailure";

// The run's options and the rest of the game ----------------------------------------------------------
inline constexpr const char* kSeed = "seed";
inline constexpr const char* kLevel = "level";
inline constexpr const char* kMode = "mode";
/// The scene shown at the end.
inline constexpr const char* kScene = "scene";
inline constexpr const char* kLanguage = "language";
/// The services', the free rewards' and the garage's own summaries.
inline constexpr const char* kServices = "services";
inline constexpr const char* kRewards = "rewards";
inline constexpr const char* kGarage = "garage";

}  // namespace rl::app::summary
