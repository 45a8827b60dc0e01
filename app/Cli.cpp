#include "app/Cli.h"

#include <cstdio>

namespace rl::app {

int run(int, char**) {
    std::puts("rushlane");
    return 0;
}

}  // namespace rl::app
