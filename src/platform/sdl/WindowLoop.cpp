/*
 * Drives a game in an SDL window: opens the window with its scene and UI renderers, then runs
 * frames that wait, gather events, run the game's logic, draw and swap. open has to succeed before
 * the first frame, as drawing uses both renderers unchecked. Events and browser callbacks set
 * closed_, minimized_ and contextLost_, which later steps read to stop the loop or skip drawing.
 * The controllers, the screen saver setting and a one-time hook wait for the end of the first
 * frame.
 */
#include "platform/sdl/WindowLoop.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/StartupTrace.h"
#include "platform/gl/GlSceneRenderer.h"
#include "platform/gl/GlUiRenderer.h"
#include "platform/gl/TextFonts.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlDevice.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace rl {

namespace {
// In the browser the page's angle alone decides, since every case returns before SDL is asked.
// Elsewhere a null window or a failed display lookup counts as an unknown orientation and gives
// Landscape.
ScreenTurn screenTurn([[maybe_unused]] SDL_Window* w) {
#ifdef __EMSCRIPTEN__
    switch (web::screenAngle()) {
        case 0: return ScreenTurn::Portrait;
        case 180: return ScreenTurn::PortraitFlipped;
        case 270: return ScreenTurn::LandscapeFlipped;
        default: return ScreenTurn::Landscape;
    }
#endif
    const int display = w ? SDL_GetWindowDisplayIndex(w) : -1;
    switch (display >= 0 ? SDL_GetDisplayOrientation(display) : SDL_ORIENTATION_UNKNOWN) {
        case SDL_ORIENTATION_PORTRAIT: return ScreenTurn::Portrait;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenTurn::PortraitFlipped;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenTurn::LandscapeFlipped;
        default: return ScreenTurn::Landscape;
    }
}

/// Running mean that needs no history.
void addSample(double& mean, double sample, long n) { mean += (sample - mean) / static_cast<double>(n); }
}  // namespace

WindowLoop::WindowLoop(Engine& engine) : engine_(engine) {}

WindowLoop::~WindowLoop() {
    // The renderers hold GL objects: free them while the context still exists.
    ui_.reset();
    scene_.reset();
    window_.close();
}

bool WindowLoop::open(const Options& o, std::string& error) {
    // The font lookup runs while the window and its context are made.
    gl::TextFonts::startSystemFontLookup();
    if (!window_.open(o.window, error)) return false;
    device::installSdlDeviceQueries();
    // Kept before makeRenderers, which reads the data folder and font from here, and reads them
    // again when a lost browser context returns.
    options_ = o;
    gl::GlProgram::setBinaryCache(o.programCache);
    if (!makeRenderers(error)) return false;
    accel_.open();
#ifdef __EMSCRIPTEN__
    watchPage();
#endif
    // On the desktop only size events call this again, so without it width_ and height_ would stay
    // 0 until one arrived.
    updateScreen();
    // SDL starts with the screen saver left on (see SdlWindow::open); once the first frame is
    // shown the screen stays awake unless the game allows it to sleep.
    screenSleepApplied_ = true;
    pacer_ = FramePacer();
    clock_ = FrameClock();
    engine_.trackStepMotion(true);
    return true;
}

bool WindowLoop::makeRenderers(std::string& error) {
    // The UI renderer goes first: it was built with the textures of the scene renderer that is
    // replaced next. After a failure ui_ may be empty, so nothing may be drawn once this returned
    // false.
    ui_.reset();
    scene_ = std::make_unique<gl::GlSceneRenderer>(options_.dataDir);
    if (!scene_->init(error)) {
        error = "the GL ES 3.0 shaders do not build: " + error;
        return false;
    }
    startup::mark("scene renderer ready");
    ui_ = std::make_unique<gl::GlUiRenderer>(scene_->textures(), options_.fontPath);
    if (!ui_->init(error)) {
        error = "the UI shader does not build: " + error;
        return false;
    }
    startup::mark("UI renderer ready");
    return true;
}

void WindowLoop::leave(bool away) {
    Input& in = engine_.input();
    // Whatever was held when the game left is let go, so nothing stays pressed on return.
    if (away) input_.releaseAll(in);
    engine_.sendApplicationPause(away);
    // Going away may be the last the game hears before the system ends it: save now,
    // after the pause handlers have stored what they keep.
    if (away) Prefs::flush();
}

void WindowLoop::updateScreen() {
#ifdef __EMSCRIPTEN__
    // The canvas follows the page (a turned phone, a resized window, fullscreen) at the device's
    // pixel ratio.
    int cssW = 0, cssH = 0;
    double ratio = 1.0;
    web::pageSize(cssW, cssH, ratio);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.handle(), &w, &h);
    if (w != cssW || h != cssH) SDL_SetWindowSize(window_.handle(), cssW, cssH);
#endif
    window_.drawableSize(width_, height_);
    Screen& s = engine_.screen();
    s.width = width_;
    s.height = height_;
    s.dpi = window_.dpi();
}

void WindowLoop::pollEvents() {
    Input& in = engine_.input();
    input_.beginFrame(in);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closed_ = true;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                updateScreen();
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimized_ = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN)
                minimized_ = false;
        }
        // Comes before the input sees the event, so releaseAll clears what was held earlier and
        // not what this event brings.
        if (const std::optional<bool> change = pause_.onEvent(e)) leave(*change);
        input_.handle(e, in, width_, height_);
    }
}

// Runs in one of two modes. With fixedSeconds at 0.02 the game gets 0.02 s and nothing waits; at 0
// the pacer waits and its measured time counts, evened out by clock_ when smoothing is on.
// frameSeconds goes to the game, while a paced frame's timings record measured.
void WindowLoop::frame(float fixedSeconds) {
    const int target = engine_.targetFrameRate;
    double measured = fixedSeconds;
    double frameSeconds = fixedSeconds;
    if (fixedSeconds <= 0.0f) {
        measured = pacer_.waitAndStartFrame(target);
        frameSeconds = smoothing_ ? clock_.next(measured) : measured;
    }
    const double start = FramePacer::now();
    if (fixedSeconds > 0.0f) pacer_ = FramePacer();

#ifdef __EMSCRIPTEN__
    updateScreen();
#endif
    pollEvents();
    input_.endEvents(engine_.input(), accel_.read(screenTurn(window_.handle())), static_cast<float>(frameSeconds),
                     width_, height_, accel_.isOpen());
    if (timings_.frames > 0) applyScreenSleep();
    if (beforeFrame_) beforeFrame_();
    engine_.frame(static_cast<float>(frameSeconds));
    if (timings_.frames == 0) startup::mark("first frame's logic done");
    if (engine_.quitRequested()) closed_ = true;
    const double afterLogic = FramePacer::now();

    // A skipped draw also leaves a screen capture request waiting, as only draw takes it.
    if (!minimized_ && drawing_ && !contextLost_) draw(engine_.time().deltaTime());
    const double afterDraw = FramePacer::now();

    // Counted before the samples are added, so the divisor starts at 1: samples 10 and 20 give 0 +
    // 10 / 1 = 10, then 10 + 10 / 2 = 15.
    ++timings_.frames;
    addSample(timings_.logicMs, (afterLogic - start) * 1000.0, timings_.frames);
    addSample(timings_.drawMs, (afterDraw - afterLogic) * 1000.0, timings_.frames);
    // A fixed frame counts its work alone, a paced one the whole interval: 4 ms of logic and 3 ms
    // of drawing give 7 when fixed, but about 16.7 when paced to 60 per second.
    addSample(timings_.frameMs, (fixedSeconds > 0.0f ? afterDraw - start : measured) * 1000.0, timings_.frames);
    if (timings_.frames == 1) afterFirstFrame();
    log::handOver();  // the frame's log lines go to the writer now, outside its logic and drawing
}

void WindowLoop::applyScreenSleep() {
    if (engine_.screenSleepAllowed == screenSleepApplied_) return;
    screenSleepApplied_ = engine_.screenSleepAllowed;
    if (screenSleepApplied_)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void WindowLoop::afterFirstFrame() {
    applyScreenSleep();
    window_.startControllers();
    if (afterFirstFrame_) {
        // Moved out and cleared before the call, so the hook may set afterFirstFrame_ without
        // destroying the function that is running, and what it captured is freed on return.
        const std::function<void()> hook = std::move(afterFirstFrame_);
        afterFirstFrame_ = {};
        hook();
    }
    startup::mark("what waits for the first frame started");
}

void WindowLoop::draw(float gameDt) {
    const double start = FramePacer::now();
    scene_->draw(engine_, width_, height_, gameDt);
    const double afterScene = FramePacer::now();
    const bool first = timings_.drawnFrames == 0;
    if (first) startup::mark("first frame's scene drawn");
    ui_->draw(engine_, width_, height_);
    const double afterUi = FramePacer::now();
    if (first) startup::mark("first frame's UI drawn");
    FrameTimings& t = timings_;
    // Drawn frames have their own count, because a frame that skips drawing adds no sample here
    // and must not weigh in these means.
    const long n = ++t.drawnFrames;
    const gl::GlSceneRenderer::Stats& st = scene_->stats();
    addSample(t.sceneMs, (afterScene - start) * 1000.0, n);
    addSample(t.uiMs, (afterUi - afterScene) * 1000.0, n);
    addSample(t.drawCalls, st.drawCalls + ui_->drawCalls(), n);
    addSample(t.sceneDrawCalls, st.drawCalls, n);
    addSample(t.triangles, st.triangles, n);
    addSample(t.renderersDrawn, st.renderersDrawn, n);
    addSample(t.renderersCulled, st.renderersCulled, n);
    // Read after the UI is drawn and before the swap, as the back buffer's content is undefined
    // once swapped.
    const std::string capture = engine_.takeScreenCaptureRequest();
    if (!capture.empty() && saveFramebufferPng(capture, width_, height_)) log::info("Screenshot saved to {}", capture);
    window_.swap();
    if (first) startup::markFirstFrame();
}

void WindowLoop::emptyFrame() {
    glViewport(0, 0, width_, height_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window_.swap();
}

bool WindowLoop::saveScreenshot(const std::string& path) {
    // The last picture was swapped away: draw the same state again without advancing the game.
    scene_->draw(engine_, width_, height_, 0.0f);
    ui_->draw(engine_, width_, height_);
    return saveFramebufferPng(path, width_, height_);
}

// A count of 0 or less means no limit. closed_ is tested before each frame, so a loop already
// closed runs none.
void WindowLoop::run(long frames, float fixedSeconds) {
    for (long i = 0; !closed_ && (frames <= 0 || i < frames); ++i) frame(fixedSeconds);
}

int WindowLoop::runThen(long frames, float fixedSeconds, std::function<int()> after) {
#ifdef __EMSCRIPTEN__
    web::runFrames(
        [this, frames, fixedSeconds, n = 0L]() mutable {
            // The frame runs before the test, so at least one is run. The counter lives in the
            // closure between calls: with frames at 3, n becomes 1, 2, 3 and the answers are true,
            // true, false.
            frame(fixedSeconds);
            return !closed_ && (frames <= 0 || ++n < frames);
        },
        [after = std::move(after)] { web::reportFinished(after()); });
    return 0;
#else
    run(frames, fixedSeconds);
    return after();
#endif
}

#ifdef __EMSCRIPTEN__
void WindowLoop::watchPage() {
    // A hidden page gets no frames, so SDL's window events would only arrive on return: the
    // game goes to the background (and saves) from inside the browser's event.
    web::onVisibility([this](bool hidden) {
        // leave flushes the preferences, so it has to run before storeSaves.
        if (const std::optional<bool> change = pause_.onPageHidden(hidden)) leave(*change);
        if (hidden) web::storeSaves();
    });
    web::onContextLoss(
        [this] {
            contextLost_ = true;
            log::warn("The WebGL context was lost; drawing waits for it to come back");
        },
        [this] {
            std::string error;
            // Stays true when the rebuild fails, which keeps frame from drawing with missing
            // renderers while the game's logic goes on.
            contextLost_ = !makeRenderers(error);
            if (contextLost_)
                log::warn("The WebGL context came back but the renderers could not start: {}", error);
            else
                log::info("The WebGL context came back; the renderers were made anew");
        });
}
#endif

}  // namespace rl
