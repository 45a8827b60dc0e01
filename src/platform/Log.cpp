#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace rl::log {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}

bool detailWanted() {
    static const bool wanted = [] {
        const char* v = std::getenv("RUSHLANE_LOG");
        return v && std::string_view(v) == "detail";
    }();
    return wanted;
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
    if (level == Level::Detail && !detailWanted()) return;
    std::fprintf(stderr, "%s%.*s\n", level == Level::Warning ? "warning: " : "", static_cast<int>(text.size()),
                 text.data());
}

}  // namespace rl::log
