#include "platform/sdl/SdlWindow.h"

#include "platform/Log.h"
#include "platform/ProcessLauncher.h"
#include "platform/StartupTrace.h"

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace rl {

void SdlWindow::prepareProcess() {
    // The game takes no typed text, so the input method that SDL's video start opens on X11 (and
    // the keyboard of Wayland) needs no compose sequences: reading the locale's table of them is
    // a tenth of that start. Programs the game starts (the address opener) get the player's own.
    process::setForThisProcess("XCOMPOSEFILE", "/dev/null");
    // With no session bus to talk to, D-Bus would start one of its own at SDL's video start by
    // forking the game while its sound and content workers run; a forked copy of a busy process
    // can hang before it gets to start the bus (under AddressSanitizer it does, in its allocator).
    // A bus started for the game alone has no screen saver to tell anything anyway.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool userBus = runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
    if (!userBus) process::setForThisProcess("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus);
}

SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::open(const WindowConfig& cfg, std::string& error) {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Touches and the mouse are told apart by the input backend; no made-up events either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL would keep the screen awake from the start (on a desktop a call to the screen saver
    // over D-Bus); the frame loop decides after the first frame, as the game asks.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    videoStarted_ = true;
    startup::mark("video started");
    // Without a display SDL falls back to drivers that show nothing; a player would see no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool blind = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (blind && !cfg.allowOffscreen) {
        error = std::string("no display (only SDL's \"") + driver + "\" video driver is available)";
        close();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width, cfg.height,
                               flags);
    if (!window_) {
        error = std::string("no window (") + SDL_GetError() + ")";
        close();
        return false;
    }
    startup::mark("window made");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + ")";
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);
    startup::mark("GL context made");
    return true;
}

void SdlWindow::startControllers() {
    if (controllersAsked_ || !videoStarted_) return;
    controllersAsked_ = true;
    // Game controllers are optional: without the subsystem the game plays by touch and keyboard.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::info("No game controller support ({})", SDL_GetError());
    else
        controllersStarted_ = true;
}

void SdlWindow::close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersStarted_ = controllersAsked_ = false;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
}

void SdlWindow::drawableSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

float SdlWindow::dpi() const {
    if (!window_) return 0.0f;
    float d = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &d, nullptr, nullptr) != 0) return 0.0f;
    return d;
}

void SdlWindow::setFullscreen(bool on) {
    if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace rl
