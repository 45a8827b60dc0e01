#include "app/WindowRun.h"

#include <cstdio>

namespace rl::app {

int runWindow(const RunOptions&) {
    std::fprintf(stderr, "rushlane: this build has no window yet; run with --headless\n");
    return 1;
}

}  // namespace rl::app
