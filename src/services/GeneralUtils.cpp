/*
 * Builds the addresses of store pages, social pages, shares and mails and sends them all through
 * openURL(). There an address is first turned into its web form, then checked, and then written to
 * the URL log, opened in a browser tab or passed to the opener program, depending on settings and
 * platform. Each attempt, refused ones included, is added to the list of links. An opener may fail
 * after openURL() has returned true, so collectOpeners() must run regularly to correct the entry.
 * Settings, log path, links and running processes share one static State.
 */
#include "services/GeneralUtils.h"

#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "menus/LocalizeAtlas.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ProcessLauncher.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace rl {

namespace {

struct State {
    GeneralUtils::Settings settings;
    std::string urlLog;
    std::vector<GeneralUtils::Link> links;
    // Process ids of started openers, for process::collectEnded(). They outlive reset(), which
    // drops the links they belonged to.
    std::vector<int> running;
};

State& state() {
    static State s;
    return s;
}

// Plain ASCII ranges, independent of the locale. Bytes of multi-byte UTF-8 characters fall outside
// them and so get escaped.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Spaces, quotes, angle brackets, backslashes, control characters and non-ASCII bytes are left
// out. A '%' passes here, but openable() also checks the digits after it.
bool isUrlChar(unsigned char c) {
    static constexpr std::string_view kReserved = ":/?#[]@!$&'()*+,;=%";
    return isUnreserved(c) || kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string storePage(std::string_view package) {
    return state().settings.storeScheme + "details?id=" + GeneralUtils::myEscapeURL(package);
}

// Ties a name in the JSON to a member of Settings. A new setting needs a row in the table below,
// or loadSettings() will not see it.
struct Setting {
    const char* name;
    std::string GeneralUtils::Settings::*field;
};

constexpr Setting kSettings[] = {
    {"appPackage", &GeneralUtils::Settings::appPackage},
    {"quellinPackage", &GeneralUtils::Settings::quellinPackage},
    {"zimoPackage", &GeneralUtils::Settings::zimoPackage},
    {"harvoPackage", &GeneralUtils::Settings::harvoPackage},
    {"gamesServicePackage", &GeneralUtils::Settings::gamesServicePackage},
    {"developerName", &GeneralUtils::Settings::developerName},
    {"facebookPage", &GeneralUtils::Settings::facebookPage},
    {"twitterPage", &GeneralUtils::Settings::twitterPage},
    {"sharePage", &GeneralUtils::Settings::sharePage},
    {"supportMail", &GeneralUtils::Settings::supportMail},
    {"storeScheme", &GeneralUtils::Settings::storeScheme},
    {"storeDetailsPage", &GeneralUtils::Settings::storeDetailsPage},
    {"storeSearchPage", &GeneralUtils::Settings::storeSearchPage},
    {"opener", &GeneralUtils::Settings::opener},
};

}  // namespace

// A live reference: a change applies from the next link on, and reset() assigns to the same
// object.
GeneralUtils::Settings& GeneralUtils::settings() { return state().settings; }

// Anything but an object changes nothing. Names not in the table are ignored, and a value of the
// wrong type is warned about while the current one stays.
void GeneralUtils::loadSettings(const nlohmann::json& links) {
    if (!links.is_object()) return;
    for (const Setting& s : kSettings) {
        const auto it = links.find(s.name);
        if (it == links.end()) continue;
        if (it->is_string())
            state().settings.*s.field = it->get<std::string>();
        else
            log::warn("Links: the setting {} is not a text; keeping \"{}\"", s.name, state().settings.*s.field);
    }
}

void GeneralUtils::setUrlLog(std::string path) { state().urlLog = std::move(path); }

void GeneralUtils::goToAppPage() { openURL(storePage(settings().appPackage)); }
void GeneralUtils::OpenQuellinPage() { openURL(storePage(settings().quellinPackage)); }
void GeneralUtils::goToZimoPage() { openURL(storePage(settings().zimoPackage)); }
void GeneralUtils::goToHarvoPage() { openURL(storePage(settings().harvoPackage)); }
void GeneralUtils::openGamesServicePage() { openURL(storePage(settings().gamesServicePackage)); }
void GeneralUtils::openMoreAppsPage() {
    // The colon and the space are escaped too: "pub:Rushlane Studio" becomes
    // "pub%3ARushlane%20Studio".
    openURL(settings().storeScheme + "search?q=" + myEscapeURL("pub:" + settings().developerName));
}
void GeneralUtils::OpenFacebookPage() { openURL(settings().facebookPage); }
void GeneralUtils::OpenTwitterPage() { openURL(settings().twitterPage); }

// The store page is turned into its web form here because openURL() converts only an address that
// starts with the store scheme, not one nested in a parameter. Escaping it whole keeps its own "?"
// and "=" from being read as part of the share address.
bool GeneralUtils::shareText(std::string_view text) {
    return openURL(settings().sharePage + "?text=" + myEscapeURL(text) +
                   "&url=" + myEscapeURL(webAddress(storePage(settings().appPackage))));
}

void GeneralUtils::SendEmail(const std::string& body) {
    const std::string subject = fmt::format("{} {} {} (Build: {})", LocalizeAtlas::getMailSubjectLabel(),
                                            device::model(), device::operatingSystem(), kBuild);
    // Subject and body are escaped, so an "&" or a line break in the body cannot end the parameter
    // early.
    openURL("mailto:" + settings().supportMail + "?subject=" + myEscapeURL(subject) + "&body=" + myEscapeURL(body));
}

std::string GeneralUtils::myEscapeURL(std::string_view text) {
    std::string out;
    // Three characters per byte is the worst case, so the text never has to grow again.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // As unsigned, bytes from 0x80 up keep two hex digits: an e with an acute accent, C3 A9 in
        // UTF-8, gives "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c))
            out += ch;
        else
            out += fmt::format("%{:02X}", c);  // a space too: "%20", never "+"
    }
    return out;
}

std::string GeneralUtils::webAddress(std::string_view address) {
    const Settings& s = settings();
    // An empty scheme would match the start of every address, so it switches the conversion off.
    if (s.storeScheme.empty() || address.substr(0, s.storeScheme.size()) != s.storeScheme) return std::string(address);
    const std::string_view rest = address.substr(s.storeScheme.size());
    // Cutting at 7, not 8, keeps the "?": "details?id=x" leaves "?id=x" to follow the web page's
    // address. The search case below does the same with 6.
    if (rest.substr(0, 8) == "details?") return s.storeDetailsPage + std::string(rest.substr(7));
    if (rest.substr(0, 7) == "search?") return s.storeSearchPage + std::string(rest.substr(6));
    return std::string(address);  // not a page the store scheme stands for: refused below
}

// The prefix must match in lower case and have something after it. As the address has to start
// with it, it cannot begin with a dash and be taken for an option by the opener.
bool GeneralUtils::openable(std::string_view address) {
    const bool https = address.substr(0, 8) == "https://" && address.size() > 8;
    const bool mailto = address.substr(0, 7) == "mailto:" && address.size() > 7;
    if (!https && !mailto) return false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (!isUrlChar(c)) return false;
        // An escape needs two hex digits inside the address, so one ending in "%4" is refused; the
        // length test comes first and keeps the reads in range.
        if (c == '%' && (i + 2 >= address.size() || !isHex(address[i + 1]) || !isHex(address[i + 2]))) return false;
    }
    return true;
}

bool GeneralUtils::openURL(std::string_view requested) {
    State& s = state();
    Link link;
    // Converted before the check, because openable() would refuse the store scheme itself.
    link.address = webAddress(requested);
    if (!openable(link.address)) {
        log::warn("Links: refused to open \"{}\": only https and mailto addresses of plain URL characters open",
                  link.address);
        s.links.push_back(std::move(link));
        return false;
    }
    if (!s.urlLog.empty()) {
        std::ofstream out(s.urlLog, std::ios::app);
        out << link.address << '\n';
        // The stream's state after the flush covers a file that did not open as well as a failed
        // write.
        link.logged = static_cast<bool>(out.flush());
        if (!link.logged) log::warn("Links: cannot write to the URL log {}", s.urlLog);
        s.links.push_back(std::move(link));
        // False even when the line was written, since nothing was opened.
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser the address that passed the checks above opens in a new tab.
    link.opened = web::openAddress(link.address);
    if (link.opened)
        log::info("Links: opening {}", link.address);
    else
        log::warn("Links: the browser did not open {} (a pop-up blocker?)", link.address);
    s.links.push_back(std::move(link));
    return s.links.back().opened;
#endif
    const process::Started started = process::start(s.settings.opener, {link.address});
    // A pid of 0 means that no process was started; the link is still recorded, as not opened.
    if (started.pid == 0) {
        log::warn("Links: could not open {}: {} cannot be started ({})", link.address, s.settings.opener,
                  started.error);
    } else {
        log::info("Links: opening {}", link.address);
        link.opened = true;
        link.pid = started.pid;
        // Copied because the setting may change before the process ends and collectOpeners() names
        // the program.
        link.opener = s.settings.opener;
        s.running.push_back(started.pid);
    }
    const bool opened = link.opened;
    s.links.push_back(std::move(link));
    return opened;
}

// Matches ended processes to links by pid. A non-zero exit code turns opened back to false, so
// links() and summary() can change after openURL() reported success.
void GeneralUtils::collectOpeners() {
    State& s = state();
    if (s.running.empty()) return;
    for (const process::Ended& e : process::collectEnded(s.running))
        for (Link& l : s.links) {
            if (l.pid != e.pid) continue;
            l.pid = 0;  // process ids are reused: this one is done with
            if (e.exitCode == 0) continue;
            l.opened = false;
            log::warn("Links: {} could not open {} (exit code {})", l.opener, l.address, e.exitCode);
        }
}

// The list grows with each attempt, so do not keep references to its elements across an openURL()
// call.
const std::vector<GeneralUtils::Link>& GeneralUtils::links() { return state().links; }

nlohmann::json GeneralUtils::summary() {
    // Made an array explicitly, so that a run without links gives [] and not null.
    nlohmann::json j = nlohmann::json::array();
    for (const Link& l : state().links)
        j.push_back({{"address", l.address}, {"opened", l.opened}, {"logged", l.logged}});
    return j;
}

void GeneralUtils::reset() {
    State& s = state();
    s.settings = Settings{};
    s.urlLog.clear();
    s.links.clear();
    // Openers still running are left to end on their own; they are collected if the game asks again.
    process::collectEnded(s.running);
}

}  // namespace rl
