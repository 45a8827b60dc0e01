/*
 * Prints the entries of a preferences file as JSON, salvaging what it can from a damaged one. The
 * bytes go through PrefsFile::decode(), and whatever entries come back are printed even when it
 * reports problems. The JSON goes to `out`, the messages to stderr.
 */
#include "platform/PrefsDump.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/PrefsFile.h"

namespace rl {

int PrefsDump::dump(const std::string& path, std::FILE* out) {
    log::flush();  // what it says on stderr comes after the log's lines
    struct stat st {};
    // stat() follows a symbolic link, so a link to a save is dumped too. Testing for a regular
    // file before opening keeps a FIFO from blocking the tool.
    const bool found = ::stat(path.c_str(), &st) == 0;
    if (!found || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "no preferences file at %s: %s\n", path.c_str(),
                     found ? "not a regular file" : std::strerror(errno));
        std::fputs("{}\n", out);
        return 2;
    }
    std::string bytes;
    bool oversized = false;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), std::strerror(errno));
            std::fputs("{}\n", out);
            return 2;
        }
        // Read at most a little past the limit: enough to show what a too-large file starts with.
        const std::size_t cap = PrefsFile::kMaxFileBytes;
        // The cap is exactly what decode() accepts: with one byte more it would refuse the input
        // whole and return no entries.
        bytes.resize(cap);
        in.read(bytes.data(), static_cast<std::streamsize>(cap));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        oversized = static_cast<std::size_t>(st.st_size) > cap;
    }
    PrefsFile::Decoded d = PrefsFile::decode(bytes);
    if (oversized) {
        // Show what the first part holds; the decoder reports the cut.
        std::fprintf(stderr, "%s: the file is %lld bytes, more than the %zu a save may have; showing its start\n",
                     path.c_str(), static_cast<long long>(st.st_size), PrefsFile::kMaxFileBytes);
    }
    nlohmann::ordered_json obj = nlohmann::ordered_json::object();
    // A key that appears twice keeps its last value here, so the JSON can show fewer entries than
    // the count printed below.
    for (const auto& [k, v] : d.entries) obj[k] = v;
    const std::string text = obj.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fprintf(out, "%s\n", text.c_str());
    // The size has to count by itself: an end line finishing exactly at the cap would decode
    // without a problem although more bytes follow.
    const bool damaged = oversized || !d.sound();
    for (const std::string& p : d.problems) std::fprintf(stderr, "%s: %s\n", path.c_str(), p.c_str());
    if (damaged) {
        std::fprintf(stderr, "%s: damaged; %zu entries could be read (invalid UTF-8 shown as U+FFFD)\n", path.c_str(),
                     d.entries.size());
        const std::string bak = Prefs::backupPath(path);
        if (::stat(bak.c_str(), &st) == 0) std::fprintf(stderr, "a last good copy may be at %s\n", bak.c_str());
    }
    return damaged ? 1 : 0;
}

}  // namespace rl
