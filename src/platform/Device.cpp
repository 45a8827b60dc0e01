/*
 * Answers questions about the device from environment variables, the account database, uname and
 * small system files. Each answer falls through a chain of sources, and an empty or missing one
 * passes on to the next. Only the installed locale source is kept between calls; the rest is read
 * anew.
 */
#include "platform/Device.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace rl::device {

namespace {

/// "pt_BR.UTF-8@euro" -> "pt_BR"; "C", "POSIX" and empty -> "".
std::string plainLocale(std::string_view text) {
    const std::size_t cut = text.find_first_of(".@");
    if (cut != std::string_view::npos) text = text.substr(0, cut);
    // Tested after the cut, so that "C.UTF-8" is dropped as well.
    if (text.empty() || text == "C" || text == "POSIX") return {};
    return std::string(text);
}

// The first mention keeps its place, which preserves the order of preference.
void addUnique(std::vector<std::string>& out, std::string locale) {
    if (locale.empty()) return;
    for (const std::string& l : out)
        if (l == locale) return;
    out.push_back(std::move(locale));
}

// A file that cannot be opened gives an empty line, which callers take as "no answer".
std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // HOME comes first so that a user can redirect it; the account's own folder serves when it is
    // unset or empty.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

/// Expands a leading "$HOME" of a user-dirs.dirs value.
std::string expandHome(std::string value, const std::string& home) {
    constexpr std::string_view kHome = "$HOME";
    // rfind from position 0 matches only at the start: with home "/home/u", "$HOME/Bilder" becomes
    // "/home/u/Bilder", while a "$HOME" further in stays as it is.
    if (value.rfind(kHome, 0) == 0) value = home + value.substr(kHome.size());
    return value;
}

LocaleSource& systemLocaleSource() {
    // Being local to the function, the pointer is ready even if a source is installed during
    // static initialisation.
    static LocaleSource source = nullptr;
    return source;
}

/// LANG, then each entry of the colon-separated LANGUAGE.
std::vector<std::string> environmentLocales() {
    std::vector<std::string> out;
    if (const char* lang = std::getenv("LANG"); lang && *lang) out.emplace_back(lang);
    if (const char* language = std::getenv("LANGUAGE")) {
        std::string_view rest = language;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            // An empty entry, as in "de::en", is skipped. For the last entry colon is npos, and
            // substr then takes all that remains.
            if (colon != 0) out.emplace_back(rest.substr(0, colon));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return out;
}

}  // namespace

void setSystemLocaleSource(LocaleSource source) { systemLocaleSource() = source; }

std::vector<std::string> preferredLocales() {
    std::vector<std::string> out;
    const LocaleSource source = systemLocaleSource();
    // With no source installed, LANG "de_DE.UTF-8" and LANGUAGE "de:en" give de_DE, de, en. The
    // loop over the POSIX variables then adds only names not listed yet.
    for (const std::string& name : source ? source() : environmentLocales()) addUnique(out, plainLocale(name));
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var)) addUnique(out, plainLocale(v));
    return out;
}

std::string model() {
    std::string product = firstLine("/sys/class/dmi/id/product_name");
    if (!product.empty()) return product;
    utsname u{};
    if (::uname(&u) == 0) return u.machine;
    return "unknown";
}

std::string operatingSystem() {
    utsname u{};
    if (::uname(&u) != 0) return "unknown";
    return std::string(u.sysname) + " " + u.release;
}

std::string userName() {
    if (const passwd* pw = ::getpwuid(::getuid())) {
        std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
        // The account's comment field holds comma-separated parts with the full name first;
        // without a comma the whole field is kept.
        gecos = gecos.substr(0, gecos.find(','));
        if (!gecos.empty()) return gecos;
        if (pw->pw_name && *pw->pw_name) return pw->pw_name;
    }
    if (const char* u = std::getenv("USER"); u && *u) return u;
    return "Player";
}

std::string picturesFolder() {
    const std::string home = homeFolder();
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return expandHome(env, home);
    std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c)
        config = c;
    else if (!home.empty())
        config = home + "/.config";
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        for (std::string line; std::getline(in, line);) {
            // The key must open the line, so commented-out entries are skipped.
            if (line.rfind(kKey, 0) != 0) continue;
            std::string value = line.substr(kKey.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            value = expandHome(value, home);
            // Only an absolute path is accepted; otherwise the search goes on with the following
            // lines and ends at the default folder.
            if (!value.empty() && value.front() == '/') return value;
        }
    }
    if (home.empty()) return {};
    return home + "/Pictures";
}

}  // namespace rl::device
