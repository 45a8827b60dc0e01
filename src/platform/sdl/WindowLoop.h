#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/FrameClock.h"
#include "platform/sdl/Accelerometer.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/PauseTracker.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlWindow.h"

namespace rl {

class Engine;
namespace gl {
class GlSceneRenderer;
class GlUiRenderer;
}  // namespace gl

/// Where a frame's time went, averaged over the frames run so far (milliseconds).
struct FrameTimings {
    long frames = 0;
    double logicMs = 0.0;  // events, input and Engine::frame
    double drawMs = 0.0;   // scene and UI drawing up to the finished picture
    double frameMs = 0.0;  // whole frame including the wait for the target rate
    double sceneMs = 0.0;  // of drawMs: the scene's draw calls issued
    double uiMs = 0.0;     // of drawMs: the UI's draw calls issued (the rest is the swap)
    // Per drawn frame, counted by the renderers (scene and UI together for the calls):
    double drawCalls = 0.0, sceneDrawCalls = 0.0, triangles = 0.0, renderersDrawn = 0.0, renderersCulled = 0.0;
    long drawnFrames = 0;
    double fps() const { return frameMs > 0.0 ? 1000.0 / frameMs : 0.0; }
};

/// The window backend of the engine: each frame it fills the engine's input from SDL's events,
/// runs Engine::frame with the real frame time evened out by a FrameClock (the same game code as
/// a headless run), draws the scene and the UI, serves screen captures, and paces itself to
/// Engine::targetFrameRate. What moves in fixed steps is drawn where it is at the frame's game
/// time (Engine::trackStepMotion), so it glides at any frame rate.
/// It sends the application pause notices (and writes the preferences store on a pause) and
/// follows Engine::screenSleepAllowed.
class WindowLoop {
public:
    /// Optional extra settings.
    struct Options {
        WindowConfig window;
        /// TrueType font for labels; empty: the system's sans-serif font.
        std::string fontPath;
        /// Folder of image files named by sprites and materials.
        std::string dataDir;
        /// Folder the linked shader programs are kept in for the next start (see
        /// gl/ProgramBinaryCache.h); empty: not kept.
        std::filesystem::path programCache;
    };

    explicit WindowLoop(Engine& engine);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    /// Opens the window, the GL context and the renderers; false with a reason on failure.
    bool open(const Options& options, std::string& error);

    /// Runs one frame. With `fixedSeconds` > 0 the game sees that frame time and nothing waits
    /// (tests, recordings); otherwise the loop waits for the target rate and plays the real time,
    /// evened out (see setSmoothing).
    void frame(float fixedSeconds = 0.0f);
    /// Runs until the game quits or the window is closed, or for `frames` frames when > 0; each
    /// frame as frame(fixedSeconds).
    void run(long frames, float fixedSeconds = 0.0f);
    /// Runs like run() and then returns what `after` returns. In the browser the frames are the
    /// page's animation frames: this hands the caller's stack to the browser and never returns, so
    /// `after` (whose result goes to the page) and the loop must own what they use.
    int runThen(long frames, float fixedSeconds, std::function<int()> after);
    /// Set when the window was closed or the game asked to quit.
    bool finished() const { return closed_; }

    /// Called every frame after the devices were read and before Engine::frame: where a scripted
    /// driver sets its input. Empty: none.
    void setBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }

    /// Called once at the end of the first frame (after its picture is shown): where what the
    /// first picture does not need is started, such as the sound device. Game controllers and
    /// keeping the screen awake start there too. Empty: none.
    void setAfterFirstFrame(std::function<void()> hook) { afterFirstFrame_ = std::move(hook); }

    /// Whether real frame times are evened out (default) or played as measured.
    void setSmoothing(bool on) { smoothing_ = on; }

    /// Whether frames draw (default). Without drawing a frame runs events, input and the game only:
    /// for runs that measure the game and not the picture (captures wait until drawing is back).
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    /// Clears the screen and shows it, drawing nothing else: the floor a frame's cost is measured
    /// against.
    void emptyFrame();

    /// Saves the last drawn picture as a PNG file; false (logged) on failure.
    bool saveScreenshot(const std::string& path);

    const FrameTimings& timings() const { return timings_; }
    /// Size of the drawing area in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    SdlWindow& window() { return window_; }
    SdlInput& input() { return input_; }
    gl::GlSceneRenderer& sceneRenderer() { return *scene_; }

private:
    void pollEvents();
    bool makeRenderers(std::string& error);
    /// The game leaves (true: to the background) or comes back.
    void leave(bool away);
#ifdef __EMSCRIPTEN__
    void watchPage();
#endif
    void draw(float gameDt);
    void afterFirstFrame();
    /// Keeps the screen awake or lets it sleep, as the game asks.
    void applyScreenSleep();
    void updateScreen();

    Engine& engine_;
    SdlWindow window_;
    SdlInput input_;
    PauseTracker pause_;
    Accelerometer accel_;
    FramePacer pacer_;
    FrameClock clock_;
    std::unique_ptr<gl::GlSceneRenderer> scene_;
    std::unique_ptr<gl::GlUiRenderer> ui_;
    FrameTimings timings_;
    int width_ = 0, height_ = 0;
    bool screenSleepApplied_ = true;
    bool closed_ = false;
    bool minimized_ = false;
    bool drawing_ = true;
    bool smoothing_ = true;
    bool contextLost_ = false;
    Options options_;
    std::function<void()> beforeFrame_;
    std::function<void()> afterFirstFrame_;
};

}  // namespace rl
