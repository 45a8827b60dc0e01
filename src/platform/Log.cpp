#include "platform/Log.h"

#include <cstdio>

namespace rl::log {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

Sink setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void write(Level level, std::string_view text) {
    if (sink()) {
        sink()(level, text);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", level == Level::Warning ? "warning: " : "", static_cast<int>(text.size()),
                 text.data());
}

}  // namespace rl::log
