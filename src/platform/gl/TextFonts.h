#pragma once
// The UI's fonts: opened through SDL_ttf (shaped with HarfBuzz), one for most scripts and one
// for Arabic, chosen per text; Arabic text is shaped right to left.
#include <map>
#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace rl::gl {

/// Opens the UI fonts at the pixel sizes asked for and keeps them; measures text the way the
/// drawing renders it. Needs no window (headless tests measure with it). Not thread safe.
class TextFonts {
public:
    /// `mainFont`: a TrueType file; empty: the system's bold sans-serif (fontconfig). The Arabic
    /// font is the system's bold Arabic sans-serif (Noto Sans Arabic, else any with Arabic).
    explicit TextFonts(std::string mainFont = {});
    ~TextFonts();
    TextFonts(const TextFonts&) = delete;
    TextFonts& operator=(const TextFonts&) = delete;

    /// Whether a main font was found and SDL_ttf started.
    bool ready() const { return ready_ && !mainPath().empty(); }
    const std::string& mainPath() const;
    const std::string& arabicPath() const;
    const std::string& arabicFallbackPath() const;

    /// Starts looking up the system's fonts on a worker thread (once a process; fontconfig reads
    /// its whole configuration first, which takes a while), so that a window can open meanwhile.
    /// Every TextFonts takes its fonts from that answer, waiting for it when it first needs one.
    static void startSystemFontLookup();

    /// The font that draws `text` at `px` pixels: for text with Arabic letters the Arabic one
    /// (right to left, Arabic script), or, when that lacks a character of the text (Latin
    /// letters, a slash), the fallback Arabic font that covers Latin too; else the main one.
    /// nullptr when it cannot be opened.
    TTF_Font* fontFor(std::string_view text, int px);
    /// What to hand SDL_ttf for `text`: unchanged for left-to-right text; for right-to-left text
    /// each run of left-to-right characters (digits, Latin words) is reversed, so that the
    /// shaper's right-to-left order shows it the right way round (SDL_ttf does no bidi).
    static std::string prepared(std::string_view text);
    /// Width and height in pixels of `text` drawn on one line at `px`; false without a font.
    bool measure(std::string_view text, int px, int& width, int& height);

    /// Whether `text` (UTF-8) holds right-to-left letters (Arabic, Hebrew).
    static bool isRightToLeft(std::string_view text);
    /// The font file fontconfig picks for a pattern such as "sans-serif:bold"; empty when none.
    static std::string findSystemFont(const char* pattern);

private:
    enum class Face { Main, Arabic, ArabicFallback };
    TTF_Font* open(Face face, int px);
    /// Takes the font files from the system lookup the first time they are needed.
    void resolvePaths() const;

    mutable bool resolved_ = false;
    mutable std::string mainPath_;
    mutable std::string arabicPath_;
    mutable std::string arabicFallbackPath_;
    bool ready_ = false;
    bool failureLogged_ = false;
    std::map<int, TTF_Font*> main_;
    std::map<int, TTF_Font*> arabic_;
    std::map<int, TTF_Font*> arabicFallback_;
};

}  // namespace rl::gl
