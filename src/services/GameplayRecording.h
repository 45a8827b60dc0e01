#pragma once
#include <string_view>

#include "platform/Component.h"

namespace rl {

/// Gameplay recording and replays. Recording is not supported on this platform: isSupported()
/// answers false and every other operation does nothing, so the race flow and the results
/// screen may call them at their moments without asking first. Lives on an object that survives
/// scene loads.
class GameplayRecording : public Component {
public:
    static bool isSupported() { return false; }
    static void startRecording() {}
    static void stopRecording() {}
    static void viewReplay() {}
    static void pauseReplay() {}
    static void resumeReplay() {}
    static void showWatchAllReplays() {}
    /// Would attach a run's figures to its recording.
    static void setRecordingMetadata(int /*score*/, int /*closeOvertakes*/, int /*longestCombo*/, float /*distance*/,
                                     int /*dailyCash*/) {}
    /// Would answer the end of a recording by offering its replay on the results screen
    /// (HUDManager's "playWatchAndShare"); since nothing is ever recorded, it is never called.
    void recordingEnded();

protected:
    void start() override;
};

}  // namespace rl
