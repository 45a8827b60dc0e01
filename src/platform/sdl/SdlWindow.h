#pragma once
#include <string>

typedef struct SDL_Window SDL_Window;
typedef void* SDL_GLContext;

namespace rl {

/// How the window opens.
struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Rushlane";
    /// Allows SDL's offscreen or dummy video drivers (normally taken as "no display").
    bool allowOffscreen = false;
};

/// The game's window (resizable, landscape) with an OpenGL ES 3.0 context current on the calling
/// thread. Vsync is off: the frame loop paces itself.
class SdlWindow {
public:
    /// Settings of the process that make the window open sooner and safely; call at the top of
    /// main, before any other thread exists.
    static void prepareProcess();
    /// The session bus address the game uses when there is no session bus: one that cannot be
    /// reached, so that D-Bus fails at once instead of starting a bus of its own.
    static constexpr const char* kNoSessionBus = "unix:path=/nonexistent/rushlane-no-session-bus";

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Opens the window and its context; false with a reason when there is no display or no
    /// GL ES 3.0 context.
    bool open(const WindowConfig& config, std::string& error);
    void close();
    /// Starts game controller support (once; not at open: it is not needed for the first frame).
    /// A controller already plugged in then arrives as a newly connected one.
    void startControllers();
    bool isOpen() const { return window_ != nullptr; }

    /// Size of the drawable area in pixels.
    void drawableSize(int& width, int& height) const;
    /// Dots per inch of the window's display, 0 when unknown.
    float dpi() const;
    void setFullscreen(bool on);
    void swap();
    SDL_Window* handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool controllersStarted_ = false;
    bool controllersAsked_ = false;
};

}  // namespace rl
