// The floor under the game's first frame: the same window and GL ES context the game opens, one
// cleared frame swapped, and nothing else. With RUSHLANE_STARTUP_TRACE set it writes the same
// start-up trace as the game, so that bench/startup.sh can set the two side by side.
#include <GLES3/gl3.h>

#include <cstdio>
#include <string>

#include "platform/StartupTrace.h"
#include "platform/sdl/SdlWindow.h"

int main() {
    rl::SdlWindow::prepareProcess();
    rl::startup::mark("main");
    rl::SdlWindow window;
    std::string error;
    if (!window.open(rl::WindowConfig{}, error)) {
        std::fprintf(stderr, "empty_window: %s\n", error.c_str());
        return 1;
    }
    int w = 0, h = 0;
    window.drawableSize(w, h);
    glViewport(0, 0, w, h);
    glClearColor(0.11f, 0.11f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.swap();
    rl::startup::markFirstFrame();
    return 0;
}
