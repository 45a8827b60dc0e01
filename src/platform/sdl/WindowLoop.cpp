#include "platform/sdl/WindowLoop.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/gl/GlSceneRenderer.h"
#include "platform/gl/GlUiRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlDevice.h"

namespace rl {

namespace {
ScreenTurn screenTurn(SDL_Window* w) {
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
    if (!window_.open(o.window, error)) return false;
    device::installSdlDeviceQueries();
    scene_ = std::make_unique<gl::GlSceneRenderer>(o.dataDir);
    if (!scene_->init(error)) {
        error = "the GL ES 3.0 shaders do not build: " + error;
        return false;
    }
    ui_ = std::make_unique<gl::GlUiRenderer>(scene_->textures(), o.fontPath);
    if (!ui_->init(error)) {
        error = "the UI shader does not build: " + error;
        return false;
    }
    accel_.open();
    updateScreen();
    // The game keeps the screen awake unless it says otherwise.
    screenSleepApplied_ = !engine_.screenSleepAllowed;
    pacer_ = FramePacer();
    clock_ = FrameClock();
    engine_.trackStepMotion(true);
    return true;
}

void WindowLoop::updateScreen() {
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
        if (const std::optional<bool> change = pause_.onEvent(e)) {
            // Whatever was held when the game left is let go, so nothing stays pressed on return.
            if (*change) input_.releaseAll(in);
            engine_.sendApplicationPause(*change);
            // Going away may be the last the game hears before the system ends it: save now,
            // after the pause handlers have stored what they keep.
            if (*change) Prefs::flush();
        }
        input_.handle(e, in, width_, height_);
    }
}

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

    pollEvents();
    input_.endEvents(engine_.input(), accel_.read(screenTurn(window_.handle())), static_cast<float>(frameSeconds),
                     width_, height_, accel_.isOpen());
    if (engine_.screenSleepAllowed != screenSleepApplied_) {
        screenSleepApplied_ = engine_.screenSleepAllowed;
        if (screenSleepApplied_)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    if (beforeFrame_) beforeFrame_();
    engine_.frame(static_cast<float>(frameSeconds));
    if (engine_.quitRequested()) closed_ = true;
    const double afterLogic = FramePacer::now();

    if (!minimized_ && drawing_) draw(engine_.time().deltaTime());
    const double afterDraw = FramePacer::now();

    ++timings_.frames;
    addSample(timings_.logicMs, (afterLogic - start) * 1000.0, timings_.frames);
    addSample(timings_.drawMs, (afterDraw - afterLogic) * 1000.0, timings_.frames);
    addSample(timings_.frameMs, (fixedSeconds > 0.0f ? afterDraw - start : measured) * 1000.0, timings_.frames);
}

void WindowLoop::draw(float gameDt) {
    const double start = FramePacer::now();
    scene_->draw(engine_, width_, height_, gameDt);
    const double afterScene = FramePacer::now();
    ui_->draw(engine_, width_, height_);
    const double afterUi = FramePacer::now();
    FrameTimings& t = timings_;
    const long n = ++t.drawnFrames;
    const gl::GlSceneRenderer::Stats& st = scene_->stats();
    addSample(t.sceneMs, (afterScene - start) * 1000.0, n);
    addSample(t.uiMs, (afterUi - afterScene) * 1000.0, n);
    addSample(t.drawCalls, st.drawCalls + ui_->drawCalls(), n);
    addSample(t.sceneDrawCalls, st.drawCalls, n);
    addSample(t.triangles, st.triangles, n);
    addSample(t.renderersDrawn, st.renderersDrawn, n);
    addSample(t.renderersCulled, st.renderersCulled, n);
    const std::string capture = engine_.takeScreenCaptureRequest();
    if (!capture.empty() && saveFramebufferPng(capture, width_, height_)) log::info("Screenshot saved to {}", capture);
    window_.swap();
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

void WindowLoop::run(long frames, float fixedSeconds) {
    for (long i = 0; !closed_ && (frames <= 0 || i < frames); ++i) frame(fixedSeconds);
}

}  // namespace rl
