/*
 * Finds, opens and measures with the fonts for labels, including right-to-left text. The system
 * lookup starts early, in the background where threads exist, and its result is shared by all
 * TextFonts objects; resolvePaths waits for it when a path is first needed. For a label, fontFor
 * picks a face, open loads it once per pixel size, and prepared reorders the text to suit the
 * right-to-left faces.
 */
#include "platform/gl/TextFonts.h"

#include <SDL_ttf.h>
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#else
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <future>
#include <mutex>
#include <vector>

#include "platform/Log.h"

namespace rl::gl {

namespace {

/// Decodes UTF-8 into code points (a broken byte stands for itself).
std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length; a stray continuation byte matches none of the
        // patterns and counts as one.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text must not read past it.
        if (i + n > s.size()) n = 1;
        // The mask keeps the lead byte's payload: for C3 A9, n = 2, so C3 & 1F = 3, and 3 << 6 |
        // 29 (hex) gives E9.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// The inverse of decode for whole sequences. A broken byte does not come back as it was: FF,
// decoded as itself, is written as C3 BF.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool rightToLeft(char32_t cp) {
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

/// Letters and digits of left-to-right scripts (what a left-to-right run starts and ends with).
bool strongLeftToRight(char32_t cp) {
    // Spaces and ASCII punctuation are left out, so they can lie inside a run but not begin or end
    // one.
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    return !rightToLeft(cp) && cp >= 0x00C0 && cp < 0x2000;
}

#ifndef __EMSCRIPTEN__
/// The file of the font `config` matches to `pattern`; empty when none.
std::string fontMatching(FcConfig* config, const char* pattern) {
    std::string out;
    if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern))) {
        // Fontconfig expects both substitutions before a match is asked for.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pat, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to `match`, so it is copied before the pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                out = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    return out;
}
#endif

/// The font files of the system that the UI uses.
struct SystemFontFiles {
    std::string main, arabic, arabicFallback;
};

SystemFontFiles lookUpSystemFontFiles() {
    SystemFontFiles f;
#ifdef __EMSCRIPTEN__
    f.main = TextFonts::findSystemFont("sans-serif:bold");
    f.arabic = f.arabicFallback = TextFonts::findSystemFont("Noto Sans Arabic:bold");
#else
    // One reading of the configuration for the three questions.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return f;
    f.main = fontMatching(config, "sans-serif:bold");
    f.arabicFallback = fontMatching(config, "sans-serif:bold:lang=ar");
    f.arabic = fontMatching(config, "Noto Sans Arabic:bold");
    FcConfigDestroy(config);
    if (f.arabic.find("Arabic") == std::string::npos) f.arabic = f.arabicFallback;
#endif
    return f;
}

std::mutex systemFontLookupMutex;
// Not valid until the first call of systemFontFiles; read and set only under the mutex above.
std::shared_future<SystemFontFiles> systemFontLookup;

// Returns a copy of the future, so callers wait for the result after the lock is released.
std::shared_future<SystemFontFiles> systemFontFiles() {
    const std::lock_guard<std::mutex> lock(systemFontLookupMutex);
#ifdef __EMSCRIPTEN__
    constexpr std::launch kPolicy = std::launch::deferred;  // no threads in the browser build
#else
    constexpr std::launch kPolicy = std::launch::async;
#endif
    if (!systemFontLookup.valid()) systemFontLookup = std::async(kPolicy, lookUpSystemFontFiles).share();
    return systemFontLookup;
}

}  // namespace

// Returns without waiting for the lookup. With the deferred policy the work runs only when
// resolvePaths asks for the result.
void TextFonts::startSystemFontLookup() { (void)systemFontFiles(); }

TextFonts::TextFonts(std::string mainFont) : mainPath_(std::move(mainFont)) {
    ready_ = TTF_Init() == 0;
    if (!ready_) log::warn("SDL_ttf could not start ({}); labels are not drawn", TTF_GetError());
    startSystemFontLookup();
}

// The first call may block until the lookup is done. Later ones return at once, even if nothing
// was found, so the warning below appears once per object.
void TextFonts::resolvePaths() const {
    if (resolved_) return;
    resolved_ = true;
    // The reference outlives the temporary future because systemFontLookup holds the same shared
    // state.
    const SystemFontFiles& files = systemFontFiles().get();
    // A font given to the constructor wins over the system's.
    if (mainPath_.empty()) mainPath_ = files.main;
    if (mainPath_.empty()) log::warn("No system font found through fontconfig; labels are not drawn");
    arabicPath_ = files.arabic;
    arabicFallbackPath_ = files.arabicFallback;
}

const std::string& TextFonts::mainPath() const {
    resolvePaths();
    return mainPath_;
}

const std::string& TextFonts::arabicPath() const {
    resolvePaths();
    return arabicPath_;
}

const std::string& TextFonts::arabicFallbackPath() const {
    resolvePaths();
    return arabicFallbackPath_;
}

// Sizes that failed to open are kept as null and skipped. Fonts have to be closed before TTF_Quit
// shuts the library down.
TextFonts::~TextFonts() {
    for (auto* fonts : {&main_, &arabic_, &arabicFallback_})
        for (auto& [px, f] : *fonts)
            if (f) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

std::string TextFonts::findSystemFont(const char* pattern) {
#ifdef __EMSCRIPTEN__
    // A web page sees no system fonts: labels use the fonts the page carries, Arabic its own.
    const std::string_view wanted(pattern);
    const bool arabic =
        wanted.find("Arabic") != std::string_view::npos || wanted.find("lang=ar") != std::string_view::npos;
    if (const char* file = std::getenv(arabic ? web::kArabicFontEnvVar : web::kFontEnvVar); file && *file) return file;
    return arabic ? web::kBundledArabicFont : web::kBundledFont;
#else
    // Reads the configuration anew on each call, unlike lookUpSystemFontFiles, which reads it once
    // for its three matches.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string out = fontMatching(config, pattern);
    FcConfigDestroy(config);
    return out;
#endif
}

bool TextFonts::isRightToLeft(std::string_view text) {
    for (char32_t cp : decode(text))
        if (rightToLeft(cp)) return true;
    return false;
}

// The right-to-left faces lay characters out from the right, which would mirror numbers and Latin
// words. Reversing those runs beforehand cancels that: after an Arabic word, "120 km" is stored as
// "mk 021" and reads correctly when drawn. Text without right-to-left letters is returned
// unchanged.
std::string TextFonts::prepared(std::string_view text) {
    if (!isRightToLeft(text)) return std::string(text);
    std::vector<char32_t> cps = decode(text);
    for (std::size_t i = 0; i < cps.size();) {
        if (!strongLeftToRight(cps[i])) {
            ++i;
            continue;
        }
        // A run: from this strong character to the last strong one before a right-to-left letter.
        std::size_t last = i;
        std::size_t j = i + 1;
        for (; j < cps.size() && !rightToLeft(cps[j]); ++j)
            if (strongLeftToRight(cps[j])) last = j;
        // The end is exclusive, hence the + 1. Marks after the last strong character stay in
        // place: in "120 km!" the "!" is not moved.
        std::reverse(cps.begin() + static_cast<long>(i), cps.begin() + static_cast<long>(last) + 1);
        i = last + 1;
    }
    std::string out;
    for (char32_t cp : cps) append(out, cp);
    return out;
}

// A failed open is cached as null as well, so the file is not tried again for that face and size.
TTF_Font* TextFonts::open(Face face, int px) {
    const bool arabic = face != Face::Main;
    auto& fonts = face == Face::Main ? main_ : face == Face::Arabic ? arabic_ : arabicFallback_;
    if (auto it = fonts.find(px); it != fonts.end()) return it->second;
    resolvePaths();
    const std::string& wanted = face == Face::Arabic ? arabicPath_ : arabicFallbackPath_;
    // `wanted` matters only for the two Arabic faces; when theirs is empty they use the main
    // font's file.
    const std::string& path = arabic && !wanted.empty() ? wanted : mainPath_;
    TTF_Font* f = ready_ && !path.empty() ? TTF_OpenFont(path.c_str(), px) : nullptr;
    if (f && arabic) {
        // Set per opened font, so the main file opened for an Arabic face is laid out from the
        // right too, as prepared expects.
        TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
        TTF_SetFontScriptName(f, "Arab");
    }
    // One warning per object, whatever the number of faces and sizes that fail.
    if (!f && ready_ && !path.empty() && !failureLogged_) {
        log::warn("Font \"{}\" could not be opened ({}); labels are not drawn", path, TTF_GetError());
        failureLogged_ = true;
    }
    fonts.emplace(px, f);
    return f;
}

TTF_Font* TextFonts::fontFor(std::string_view text, int px) {
    if (!isRightToLeft(text)) return open(Face::Main, px);
    TTF_Font* f = open(Face::Arabic, px);
    if (!f) return open(Face::ArabicFallback, px);
    // One missing glyph moves the whole text to the fallback face, so a label is drawn in a single
    // font. Spaces and control characters are not tested.
    for (char32_t cp : decode(text))
        if (cp > ' ' && !TTF_GlyphIsProvided32(f, cp)) return open(Face::ArabicFallback, px);
    return f;
}

// Returns false and leaves the sizes untouched when there is no font. The text is measured in its
// prepared order, and that copy also supplies the terminating zero SDL_ttf needs.
bool TextFonts::measure(std::string_view text, int px, int& width, int& height) {
    TTF_Font* f = fontFor(text, px);
    if (!f) return false;
    const std::string s = prepared(text);
    return TTF_SizeUTF8(f, s.c_str(), &width, &height) == 0;
}

}  // namespace rl::gl
