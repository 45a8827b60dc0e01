#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>
#include <vector>

// clang-format off
EM_JS(void, rl_web_report_finished, (int code), {
    Module.rushlaneExitCode = code;
    if (Module.onGameFinished) Module.onGameFinished(code);
});

EM_JS(int, rl_web_screen_angle, (), {
    var o = screen.orientation;
    var a = o && typeof o.angle === 'number' ? o.angle : (typeof window.orientation === 'number' ? window.orientation : 0);
    return ((a % 360) + 360) % 360;
});

// Device motion: one listener, the latest reading kept for the frame that asks.
EM_JS(void, rl_web_watch_motion, (), {
    if (Module.rushlaneMotion !== undefined) return;
    Module.rushlaneMotion = null;
    window.addEventListener('devicemotion', function(e) {
        var g = e.accelerationIncludingGravity;
        if (g && g.x !== null && g.y !== null && g.z !== null) Module.rushlaneMotion = [g.x, g.y, g.z];
    });
});

EM_JS(int, rl_web_motion, (float* out), {
    var m = Module.rushlaneMotion;
    if (!m) return 0;
    HEAPF32[(out >> 2) + 0] = m[0];
    HEAPF32[(out >> 2) + 1] = m[1];
    HEAPF32[(out >> 2) + 2] = m[2];
    return 1;
});

// One copy to IndexedDB at a time (IDBFS writes each copy in one transaction); a request while
// one runs makes one more copy after it.
EM_JS(void, rl_web_store_saves, (), {
    var s = Module.rushlaneSaves || (Module.rushlaneSaves = {running: false, again: false, stored: 0});
    if (s.running) { s.again = true; return; }
    s.running = true;
    FS.syncfs(false, function(error) {
        s.running = false;
        if (error) err('rushlane: the saves could not be stored in the browser: ' + error);
        else s.stored++;
        if (s.again) { s.again = false; _rl_web_store_saves_again(); }
    });
});

EM_JS(int, rl_web_open_address, (const char* address), {
    // Without a page (the unit tests under node) there is no tab to open.
    if (typeof window === 'undefined') return 0;
    var w = window.open(UTF8ToString(address), '_blank');
    if (!w) return 0;
    // The new tab gets no hold on this page.
    try { w.opener = null; } catch (e) {}
    return 1;
});

EM_JS(void, rl_web_page_size, (int* size, double* ratio), {
    var c = Module.canvas;
    var r = c ? c.getBoundingClientRect() : {width: window.innerWidth, height: window.innerHeight};
    HEAP32[(size >> 2) + 0] = Math.max(1, Math.round(r.width));
    HEAP32[(size >> 2) + 1] = Math.max(1, Math.round(r.height));
    HEAPF64[ratio >> 3] = window.devicePixelRatio || 1;
});

EM_JS(void, rl_web_watch_context, (), {
    var c = Module.canvas;
    if (!c || c.rushlaneWatched) return;
    c.rushlaneWatched = true;
    // Without preventDefault the browser never gives the context back.
    c.addEventListener('webglcontextlost', function(e) { e.preventDefault(); _rl_web_context_changed(1); }, false);
    c.addEventListener('webglcontextrestored', function() { _rl_web_context_changed(0); }, false);
});
// clang-format on

extern "C" {
/// Does nothing; linking it keeps what SDL's sound device needs (library.js).
void rl_web_keep_sdl_sound();
}

namespace rl::web {

namespace {

struct Page {
    std::function<bool()> frame;
    std::function<void()> done;
    std::function<void(bool)> visibility;
    std::function<void()> lost, restored;
    std::vector<std::function<bool()>> between;
};

Page& page() {
    static Page* p = new Page();  // lives as long as the page: main's stack is gone
    return *p;
}

void runBetween(Page& p) {
    // A step may add another while it runs: run the ones there are now, keep the new ones.
    std::vector<std::function<bool()>> steps = std::exchange(p.between, {});
    std::vector<std::function<bool()>> keep;
    for (std::function<bool()>& step : steps)
        if (step()) keep.push_back(std::move(step));
    for (std::function<bool()>& added : p.between) keep.push_back(std::move(added));
    p.between = std::move(keep);
}

void animationFrame() {
    Page& p = page();
    const bool more = p.frame && p.frame();
    if (!p.between.empty()) runBetween(p);
    if (more) return;
    emscripten_cancel_main_loop();
    p.frame = nullptr;
    // `done` (and what it owns: the window with its last picture) stays until the page goes.
    if (p.done) p.done();
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (page().visibility) page().visibility(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

void runFrames(std::function<bool()> frame, std::function<void()> done) {
    rl_web_keep_sdl_sound();
    page().frame = std::move(frame);
    page().done = std::move(done);
    // 0: the browser's animation frames set the pace; true: main's stack is given up here.
    emscripten_set_main_loop(animationFrame, 0, true);
}

void runBetweenFrames(std::function<bool()> step) { page().between.push_back(std::move(step)); }

void reportFinished(int code) { rl_web_report_finished(code); }

int screenAngle() { return rl_web_screen_angle(); }

bool motion(float out[3]) {
    rl_web_watch_motion();
    return rl_web_motion(out) != 0;
}

void storeSaves() { rl_web_store_saves(); }

void onVisibility(std::function<void(bool)> changed) {
    page().visibility = std::move(changed);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
}

void onContextLoss(std::function<void()> lost, std::function<void()> restored) {
    page().lost = std::move(lost);
    page().restored = std::move(restored);
    rl_web_watch_context();
}

bool openAddress(const std::string& address) { return rl_web_open_address(address.c_str()) != 0; }

void pageSize(int& cssWidth, int& cssHeight, double& pixelRatio) {
    int size[2] = {0, 0};
    rl_web_page_size(size, &pixelRatio);
    cssWidth = size[0];
    cssHeight = size[1];
}

}  // namespace rl::web

// Called from the page's JavaScript.
extern "C" {
EMSCRIPTEN_KEEPALIVE void rl_web_store_saves_again() { rl::web::storeSaves(); }
EMSCRIPTEN_KEEPALIVE void rl_web_context_changed(int lost) {
    rl::web::Page& p = rl::web::page();
    if (lost && p.lost) p.lost();
    if (!lost && p.restored) p.restored();
}
}
