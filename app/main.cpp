#include "app/Cli.h"
#include "platform/sdl/SdlWindow.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

int main(int argc, char** argv) {
    rl::SdlWindow::prepareProcess();
    const int code = rl::app::run(argc, argv);
#ifdef __EMSCRIPTEN__
    // A window run never comes back here: the page hears its end when its frames end.
    rl::web::reportFinished(code);
#endif
    return code;
}
