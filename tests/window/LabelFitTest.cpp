// Every label that shows a text of the labels table fits its widget in every language, measured
// with the fonts the drawing uses: the layouts of data/ui/ and the games-service screens.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/RaceScenes.h"
#include "hud/ControlsLayout.h"
#include "hud/HUDManager.h"
#include "hud/HudNames.h"
#include "menus/LocalizeAtlas.h"
#include "platform/Engine.h"
#include "platform/gl/TextFonts.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLayout.h"
#include "services/GamesServiceManager.h"
#include "services/GamesServiceOverlay.h"
#include "state/GameStateManager.h"
#include "state/SceneNames.h"
#include "vehicle/RaceControlNames.h"
#include "vehicle/SteeringController.h"

namespace {

using rl::LocalizeAtlas;

// Measures label texts with the fonts used for drawing and compares them with the labels'
// rectangles, in each language of the table. fits() decides for one label, by the way it handles
// overflow. The LabelFit fixture supplies the fonts, the loaded table and an engine, and its tests
// build screens from layout files, from the games-service overlay and from scenes set up in code.
// After a change of language or of what is shown, a frame has to run before measuring, since the
// labels take their text and place in it. The last test also checks where the race controls lie
// and how well their captions stand out.
const std::string kData = RUSHLANE_DATA_DIR;

/// The widths a label may use for its text, in UI units, and what it does with more.
struct Fit {
    bool ok = true;
    // The width measured for the failure message: at half size for a shrinking label, on one line
    // for a wrapping one, and -1 when the text could not be measured.
    int width = 0;
};

/// Whether `text` fits the label's rectangle: on one line (or, for a shrinking label, at half
/// its size; for a wrapping one, in the lines its height holds).
Fit fits(rl::gl::TextFonts& fonts, const rl::UiLabel& l, const std::string& text) {
    const rl::UiRect r = l.rect();
    const float boxW = r.max.x - r.min.x, boxH = r.max.y - r.min.y;
    // Rounded to the nearest whole pixel size, so 23.5 is measured at 24.
    const int px = static_cast<int>(l.fontSize + 0.5f);
    Fit f;
    int w = 0, h = 0;
    if (!fonts.measure(text, px, w, h)) return {false, -1};
    f.width = w;
    // Text that fits on one line passes whatever the label's overflow mode is, and its height is
    // not looked at.
    if (w <= boxW) return f;
    if (l.overflow == rl::UiOverflow::Shrink) {
        // Half size is the smallest accepted for a shrinking label. The halving drops fractions,
        // so 25 gives 12, and max keeps the size from reaching 0.
        fonts.measure(text, std::max(1, px / 2), w, h);
        f.width = w;
        f.ok = w <= boxW;
        return f;
    }
    if (l.overflow == rl::UiOverflow::Wrap) {
        // Greedy breaking at spaces, as SDL_ttf wraps.
        std::istringstream words(text);
        std::string word, line;
        int lines = 0;
        bool wordTooWide = false;
        while (words >> word) {
            // The whole line is measured again with the new word, because the width of a text need
            // not be the sum of its words' widths. If \"A B\" fits and \"A B C\" does not, \"A B\"
            // is counted as a line and C starts the next.
            const std::string candidate = line.empty() ? word : line + " " + word;
            fonts.measure(candidate, px, w, h);
            if (w <= boxW || line.empty()) {
                line = candidate;
                wordTooWide = wordTooWide || w > boxW;
            } else {
                ++lines;
                line = word;
            }
        }
        // The loop counts a line when the next one begins, so the last line is still uncounted
        // here.
        if (!line.empty()) ++lines;
        // h is left from the last measurement and serves as the height of one line. Three lines of
        // 30 need 90 and still pass in a box 89 high, thanks to the one unit of slack.
        f.ok = !wordTooWide && lines * h <= boxH + 1.0f;
        return f;
    }
    f.ok = false;
    return f;
}

/// Names of every "target" of a layout, so that stand-in objects let it build.
void targets(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        // Only a string counts as a name. The set drops duplicates, so a target used twice gets
        // one object.
        if (auto t = j.find("target"); t != j.end() && t->is_string()) out.insert(t->get<std::string>());
        for (const auto& [k, v] : j.items()) targets(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j) targets(v, out);
    }
}

// Shared ground for the tests: the fonts, an engine with a 1280 by 720 screen, and a count of
// measured labels that keeps a test from passing because it found nothing to measure.
class LabelFit : public ::testing::Test {
protected:
    void SetUp() override {
        // The table and the language are static and outlive a test, so they are cleared before
        // loading as well as afterwards.
        LocalizeAtlas::reset();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is measured
        // without a table or a font.
        ASSERT_GT(LocalizeAtlas::loadTable(kData + "/labels"), 0);
        ASSERT_TRUE(fonts_.ready()) << "no UI font";
        e_.screen() = {1280, 720, 0};
    }
    void TearDown() override { LocalizeAtlas::reset(); }

    /// Every keyed (or listed) label under the engine, measured in every language.
    void checkAll(const std::string& where, bool keyedOnly) {
        // Collected once and used for all languages, so these labels must survive the frames run
        // below.
        std::vector<rl::UiLabel*> labels;
        for (const auto& o : e_.objects())
            if (auto* l = o->getComponent<rl::UiLabel>(); l && (!keyedOnly || !l->key().empty())) labels.push_back(l);
        for (std::string_view language : LocalizeAtlas::kLanguages) {
            LocalizeAtlas::setLanguage(language);
            // The new language reaches the labels' texts and rectangles in a frame. Measuring
            // before it would judge the texts of the language before.
            e_.frame(1.0f / 60.0f);
            for (rl::UiLabel* l : labels) {
                ++checked_;
                const Fit f = fits(fonts_, *l, l->text());
                const rl::UiRect r = l->rect();
                EXPECT_TRUE(f.ok) << where << ": \"" << l->gameObject().name() << "\" in " << language << ": \""
                                  << l->text() << "\" is " << f.width << " wide, the widget " << (r.max.x - r.min.x);
            }
        }
    }

    rl::gl::TextFonts fonts_;
    rl::Engine e_;
    int checked_ = 0;
};

TEST_F(LabelFit, EveryKeyedLabelOfEveryLayoutFitsInEveryLanguage) {
    int layouts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kData + "/ui")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string error;
        auto doc = rl::loadUiLayout(entry.path().string(), kData, error);
        ASSERT_TRUE(doc) << error;
        std::set<std::string> names;
        targets(doc->json, names);
        // The objects must exist before buildUiLayout runs, which looks its targets up by name.
        for (const std::string& n : names) e_.createObject(n);
        rl::GameObject& host = e_.createObject("Host");
        host.addComponent<rl::UiCanvas>();
        rl::UiLayout built;
        ASSERT_TRUE(rl::buildUiLayout(e_, *doc, &host, built, error)) << error;
        // Dialogs start hidden: show everything, so that every label takes its text.
        for (const auto& [name, o] : built.objects) o->setActive(true);
        checkAll(entry.path().filename().string(), true);
        ++layouts;
        // This walks the engine's own list while destroying, so it relies on destroy leaving the
        // list unchanged until the frame below. That frame clears the objects away, so the next
        // layout does not find these labels and targets again.
        for (const auto& o : e_.objects()) e_.destroy(*o);
        e_.frame(1.0f / 60.0f);
    }
    // An empty folder, or layouts without keyed labels, would otherwise pass unnoticed.
    EXPECT_GT(layouts, 0);
    EXPECT_GT(checked_, 0);
}

TEST_F(LabelFit, TheGamesServiceScreensFitInEveryLanguage) {
    rl::GamesServiceRecord record;
    record.playerId = "local-1";
    record.playerName = "Alexandra Konstantinopoulou";
    for (const std::string& id : rl::GamesServiceManager::scoreAchievementIds()) record.achievements[id] = "2026-12-23";
    // All but the last score achievement are in the record, so the screen is measured with a
    // missing one beside those reached.
    record.achievements.erase(rl::GamesServiceManager::scoreAchievementIds().back());
    // The entry carries the record's own player id, so the board is shown with the player's row in
    // it.
    record.leaderboards[rl::GamesServiceManager::Instance().defaultLeaderBoardID] = {
        {"local-1", record.playerName, 1234567}};
    e_.createObject("Screen").addComponent<rl::UiCanvas>();
    for (auto screen : {rl::GamesServiceScreen::Leaderboard, rl::GamesServiceScreen::Achievements}) {
        for (std::string_view language : LocalizeAtlas::kLanguages) {
            LocalizeAtlas::setLanguage(language);
            // Opened again after each change of language, so that texts set while the overlay is
            // built are in that language too.
            rl::GamesServiceOverlay::open(e_, screen, record);
            e_.frame(1.0f / 60.0f);
            rl::GamesServiceOverlay* overlay = rl::GamesServiceOverlay::current(e_);
            ASSERT_NE(overlay, nullptr);
            std::vector<rl::UiLabel*> labels;
            overlay->gameObject().getComponentsInChildren(labels);
            for (rl::UiLabel* l : labels) {
                ++checked_;
                const Fit f = fits(fonts_, *l, l->text());
                EXPECT_TRUE(f.ok) << language << ": \"" << l->text() << "\" is " << f.width << " wide";
            }
        }
    }
    EXPECT_GT(checked_, 100);
}

TEST_F(LabelFit, TheScreensBuiltInCodeFitInEveryLanguage) {
    // The garage, the mode select and a race with its whole HUD, built in each language as a
    // start in that language builds them: every label (code sets many texts when it builds),
    // with every panel and popup shown.
    rl::content::setRaceHud(rl::content::RaceHud::Full);
    for (const std::string scene : {rl::scenes::kCarSelect, rl::scenes::kGameMode, "lvl1_yeni"}) {
        for (std::string_view language : LocalizeAtlas::kLanguages) {
            SCOPED_TRACE(scene + " in " + std::string(language));
            LocalizeAtlas::setLanguage(language);
            // This engine is separate from the fixture's e_. Only the fonts and the loaded table
            // are shared with it.
            rl::Engine e;
            e.screen() = {1280, 720, 0};
            std::string error;
            ASSERT_TRUE(rl::content::registerAll(e, error)) << error;
            ASSERT_TRUE(e.loadSceneNow(scene));
            e.frame(1.0f / 60.0f);
            // A label under a hidden parent stays hidden, so its whole chain of parents is
            // switched on up to the root. The frame after this lets the newly shown labels settle
            // before they are measured.
            for (const auto& o : e.objects())
                if (o->getComponent<rl::UiLabel>())
                    for (rl::GameObject* p = o.get(); p; p = p->parent()) p->setActive(true);
            e.frame(1.0f / 60.0f);
            int measured = 0;
            for (const auto& o : e.objects()) {
                auto* l = o->getComponent<rl::UiLabel>();
                // Labels without a text are left out of the count too, so the minimum below stands
                // for texts really measured.
                if (!l || l->text().empty()) continue;
                ++measured;
                const Fit f = fits(fonts_, *l, l->text());
                const rl::UiRect r = l->rect();
                EXPECT_TRUE(f.ok) << "\"" << o->name() << "\": \"" << l->text() << "\" is " << f.width
                                  << " wide, the widget " << (r.max.x - r.min.x);
            }
            EXPECT_GT(measured, 5);
        }
    }
    rl::content::setRaceHud(rl::content::RaceHud::Reduced);
}

TEST_F(LabelFit, ArabicIsShapedRightToLeftWithItsDigitsInOrder) {
    EXPECT_TRUE(rl::gl::TextFonts::isRightToLeft("انطلق!"));
    // Cyrillic is not Latin either, but it runs left to right and must not be taken for Arabic.
    EXPECT_FALSE(rl::gl::TextFonts::isRightToLeft("GO! Привет"));
    // The shaper lays Arabic out right to left and does no bidi: runs of digits and Latin
    // letters go in reversed, so that they come out the right way round.
    EXPECT_EQ(rl::gl::TextFonts::prepared("ربحت 500 من المال!"), "ربحت 005 من المال!");
    // The slash between Latin letters belongs to their run, so km/h turns round as a whole into
    // h/mk, while the slash between Arabic letters stays where it is.
    EXPECT_EQ(rl::gl::TextFonts::prepared("كم/س km/h 12"), "كم/س 21 h/mk");
    // Without Arabic there is nothing to make up for, and the digits must stay as they are.
    EXPECT_EQ(rl::gl::TextFonts::prepared("Score 500"), "Score 500");
    EXPECT_NE(fonts_.arabicPath(), "");
    int w = 0, h = 0;
    EXPECT_TRUE(fonts_.measure("انطلق!", 32, w, h));
    EXPECT_GT(w, 0);
}

/// Relative luminance of a colour (sRGB channels 0..1).
double luminance(rl::Color c) {
    // Undoes the sRGB curve, with a straight piece for very dark values and a power for the rest:
    // a channel of 0.5 gives about 0.21.
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
// Blends a see-through colour onto an opaque one: alpha 0 leaves `below`, alpha 1 gives `top`, and
// white at 0.5 over a grey of 0.3 gives 0.65. The result is opaque, so it can be the ground for
// another layer.
rl::Color over(rl::Color top, float alpha, rl::Color below) {
    return {below.r + (top.r - below.r) * alpha, below.g + (top.g - below.g) * alpha,
            below.b + (top.b - below.b) * alpha, 1.0f};
}
// The brighter colour always goes on top of the fraction, so the order of the arguments does not
// matter. Equal colours give 1, and black with white gives 1.05 / 0.05 = 21.
double contrast(rl::Color a, rl::Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct ScreenShape {
    const char* name;
    int width, height;
};

TEST_F(LabelFit, TheRaceControlsStayOnScreenApartAndReadableAtEveryScreenShape) {
    // Every control of both race HUDs in each steering and gas setting, at 16:9, 4:3, 21:9 and
    // upright: inside the screen, not over one another, its caption inside its button with a
    // margin (in every language) and standing out from its plate over the road.
    using rl::ControllerMode, rl::AccelerationMode;
    const ScreenShape shapes[] = {{"16:9", 1280, 720}, {"4:3", 800, 600}, {"21:9", 1680, 720}, {"upright", 720, 1280}};
    const std::pair<ControllerMode, AccelerationMode> settings[] = {{ControllerMode::DIGITAL, AccelerationMode::MANUAL},
                                                                    {ControllerMode::DIGITAL, AccelerationMode::AUTO},
                                                                    {ControllerMode::ANALOG, AccelerationMode::MANUAL},
                                                                    {ControllerMode::ANALOG, AccelerationMode::AUTO},
                                                                    {ControllerMode::WHEEL, AccelerationMode::MANUAL}};
    const std::string left = rl::controls::kLeftPanel, right = rl::controls::kRightPanel;
    // One list serves both HUDs and all the settings. Names that are absent or hidden in a given
    // setting are passed over below.
    const std::vector<std::string> names = {rl::controls::kGasButton,
                                            rl::controls::kBrakeButton,
                                            left,
                                            right,
                                            left + "_Auto",
                                            right + "_Auto",
                                            rl::hudnames::kBrakeAutoAnalog,
                                            rl::hudnames::kBrakeAutoDigital,
                                            rl::controls::kSelektorButton,
                                            rl::hudnames::kSirenButton,
                                            "Hint_Gas",
                                            "Hint_Brake",
                                            rl::hudnames::kPauseButton};
    const rl::Color road{0.3f, 0.3f, 0.32f, 1.0f};
    for (const auto hudKind : {rl::content::RaceHud::Full, rl::content::RaceHud::Reduced}) {
        rl::content::setRaceHud(hudKind);
        for (const ScreenShape& shape : shapes) {
            SCOPED_TRACE(std::string(hudKind == rl::content::RaceHud::Full ? "full HUD " : "reduced HUD ") +
                         shape.name);
            // A race leaves static state behind, which has to go before the next scene is loaded.
            // English is set again so that each shape starts from the same texts.
            rl::GameStateManager::resetStatics();
            LocalizeAtlas::setLanguage("English");
            rl::Engine e;
            e.screen() = {shape.width, shape.height, 0};
            std::string error;
            ASSERT_TRUE(rl::content::registerAll(e, error)) << error;
            ASSERT_TRUE(e.loadSceneNow("lvl1_yeni"));
            e.frame(1.0f / 60.0f);
            // The canvas has a fixed height and its width follows the screen's shape, with the
            // origin in the middle. Half the width is thus 0.667 of the height at 4:3 and only
            // about 0.28 when upright.
            const float halfW =
                static_cast<float>(shape.width) / static_cast<float>(shape.height) * rl::UiCanvas::kHeight * 0.5f;
            const float halfH = rl::UiCanvas::kHeight * 0.5f;
            // The lookup is optional because a race may have no HUDManager. The settings are then
            // switched through RaceControlObjects instead.
            auto* hud = e.findComponent<rl::HUDManager>(rl::hud::kObjectName, rl::Lookup::Optional);
            int placed = 0;
            for (const auto& [steering, acceleration] : settings) {
                // The trace packs both settings into one number, steering in the tens and gas in
                // the units.
                SCOPED_TRACE(static_cast<int>(steering) * 10 + static_cast<int>(acceleration));
                if (hud)
                    hud->SwitchSteeringPanelTo(steering, acceleration);
                else
                    rl::RaceControlObjects::find(e).show(steering, acceleration);
                e.frame(1.0f / 60.0f);
                std::vector<std::pair<std::string, rl::UiRect>> shown;
                for (const std::string& n : names) {
                    rl::GameObject* o = e.find(n);
                    const auto* w = o ? o->getComponent<rl::UiWidget>() : nullptr;
                    if (!w || !o->activeInHierarchy()) continue;
                    const rl::UiRect r = w->rect();
                    EXPECT_GE(r.min.x, -halfW - 0.5f) << n;
                    EXPECT_LE(r.max.x, halfW + 0.5f) << n;
                    EXPECT_GE(r.min.y, -halfH - 0.5f) << n;
                    EXPECT_LE(r.max.y, halfH + 0.5f) << n;
                    // Compares with the controls already accepted in this setting, so each pair is
                    // looked at once.
                    for (const auto& [other, rect] : shown)
                        EXPECT_TRUE(r.intersect(rect).empty()) << n << " lies over " << other;
                    shown.emplace_back(n, r);
                    ++placed;
                    // A caption is found by its button's name with _Label added. A control without
                    // one, or with a hidden one, is checked for its place only.
                    rl::GameObject* caption = e.find(n + "_Label");
                    const auto* label = caption ? caption->getComponent<rl::UiLabel>() : nullptr;
                    if (!label || !caption->activeInHierarchy()) continue;
                    const rl::UiRect lr = label->rect();
                    // Asks for nine tenths of the margin the layout works with, so that small
                    // rounding differences do not fail.
                    const float margin = (r.max.x - r.min.x) * rl::ControlsLayout::kCaptionMargin * 0.9f;
                    EXPECT_GE(lr.min.x, r.min.x + margin) << n << ": the caption runs to the button's edge";
                    EXPECT_LE(lr.max.x, r.max.x - margin) << n << ": the caption runs to the button's edge";
                    // Blended in two steps, as on the screen: the plate over the road first, then
                    // the text over that result. Using the plain colours would overrate a faint
                    // caption.
                    const rl::Color plate = over(w->color, w->effectiveAlpha(), road);
                    const rl::Color text = over(label->color, label->effectiveAlpha(), plate);
                    EXPECT_GE(contrast(text, plate), 3.0) << n << ": its caption hardly stands out";
                    for (std::string_view language : LocalizeAtlas::kLanguages) {
                        LocalizeAtlas::setLanguage(language);
                        e.frame(1.0f / 60.0f);
                        const Fit f = fits(fonts_, *label, label->text());
                        EXPECT_TRUE(f.ok) << n << " in " << language << ": \"" << label->text() << "\" is " << f.width
                                          << " wide, the caption " << (lr.max.x - lr.min.x);
                    }
                    // Back to English, with a frame to apply it, before the next control's
                    // rectangles are read.
                    LocalizeAtlas::setLanguage("English");
                    e.frame(1.0f / 60.0f);
                }
            }
            // Counted over all five settings together, so it asks for two controls per setting on
            // average. It catches renamed objects, which would otherwise just be passed over.
            EXPECT_GE(placed, 10);
        }
    }
    rl::content::setRaceHud(rl::content::RaceHud::Reduced);
}

}  // namespace
