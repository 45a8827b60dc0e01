// Gives the window tests a display: the one in DISPLAY, or a private Xvfb started for this test
// process (and stopped after it). Without either the tests skip with a message, and the program
// says so once; under CI (CI=true) that is a failure instead: a CI run that skipped every window
// test would pass without having tried them.
#include "window/XvfbEnvironment.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

/// What the leak checker ignores: memory the system's GL driver and the D-Bus library keep for
/// the life of the process (they are never unloaded cleanly).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:libglapi.so\n"
           "leak:libLLVM\nleak:libfontconfig.so\n";
}

namespace rltest {

namespace {
pid_t g_xvfb = -1;
bool g_haveDisplay = false;
std::string g_reason;

bool onPath(const char* exe) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= p.size()) {
        const std::size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + exe).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        findDisplay();
#ifndef __EMSCRIPTEN__  // under node each window test says why it skips
        if (g_haveDisplay) return;
        if (displayRequired())
            ADD_FAILURE() << "CI=true, and " << g_reason << ": under CI the window tests must run, not be skipped";
        else
            std::fprintf(stderr, "%s%s\n", kNoDisplayNotice, g_reason.c_str());
#endif
    }
    void TearDown() override {
        if (g_xvfb > 0) {
            kill(g_xvfb, SIGTERM);
            waitpid(g_xvfb, nullptr, 0);
            g_xvfb = -1;
        }
    }

private:
    static void findDisplay() {
#ifdef __EMSCRIPTEN__
        g_reason =
            "not under node: no window there (the browser test, tests/web/browser_test.mjs, draws the game in a page)";
        return;
#endif
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            g_haveDisplay = true;
            return;
        }
        if (!onPath("Xvfb")) {
            g_reason = "no DISPLAY and no Xvfb installed (install xvfb, see scripts/setup.sh)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        g_xvfb = fork();
        if (g_xvfb == 0) {
            close(fds[0]);
            // The server goes with this process, however it ends, and keeps none of its output
            // streams: a server left holding them keeps CTest waiting for the test's output.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (const int null = open("/dev/null", O_WRONLY); null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
                if (null > STDERR_FILENO) close(null);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[32] = {};
        std::size_t got = 0;
        while (got < sizeof(buf) - 1) {
            const ssize_t n = read(fds[0], buf + got, sizeof(buf) - 1 - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
            if (buf[got - 1] == '\n') break;
        }
        close(fds[0]);
        if (got == 0) {
            g_reason = "Xvfb did not start";
            return;
        }
        const std::string display = ":" + std::string(buf, buf + got - (buf[got - 1] == '\n' ? 1 : 0));
        setenv("DISPLAY", display.c_str(), 1);
        g_haveDisplay = true;
    }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

/// Keeps the system's GL driver loaded to the end, so that what it never frees at exit is still
/// named by its library when the leak checker reports (and can be told apart from our leaks).
const bool g_driversPinned = [] {
#ifndef __EMSCRIPTEN__
    for (const char* lib : {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
#endif
    return true;
}();
}  // namespace

bool haveDisplay() { return g_haveDisplay; }
bool displayRequired() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
#endif
}
const std::string& noDisplayReason() { return g_reason; }

}  // namespace rltest
