// The race HUD at every screen shape: its plates and controls stay on screen and apart, and its
// texts stay whole on the screen and inside their plates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RaceFixture.h"
#include "content/RaceScenes.h"
#include "hud/ControlsLayout.h"
#include "hud/HUDManager.h"
#include "hud/HudNames.h"
#include "hud/ModeHudNames.h"
#include "hud/ResultsScreen.h"
#include "persistence/SaveGameManager.h"
#include "platform/TextureNames.h"
#include "platform/gl/TextFonts.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSprite.h"
#include "state/Globals.h"
#include "vehicle/RaceControlNames.h"

namespace rl {
namespace {

class HudLayout : public testing::RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        content::setRaceHud(content::RaceHud::Full);
    }
    void TearDown() override {
        RaceFixture::TearDown();
        content::setRaceHud(content::RaceHud::Reduced);
    }
    /// The race of the current settings on a screen of `width` x `height` pixels, past its countdown.
    void buildOn(int width, int height) {
        engine_ = std::make_unique<Engine>(1);
        engine_->screen().width = width;
        engine_->screen().height = height;
        Globals::trafficWarmedUp = true;
        SaveGameManager::savePlayedSpeedTutorial(true);  // no tip over the controls
        std::string error;
        ASSERT_TRUE(content::registerAll(*engine_, error)) << error;
        ASSERT_TRUE(engine_->loadSceneNow(GameStateManager::getSelectedLevelName()));
        step(3.5);
        ASSERT_EQ(GameStateManager::gameState, GameState::RUNNING);
    }
    /// What is shown of the HUD that must not overlap: its plates, its buttons and the wheel.
    std::vector<const UiWidget*> items(const UiCanvas& canvas) {
        std::vector<const UiWidget*> out;
        for (const UiWidget* w : canvas.widgets()) {
            const GameObject& o = w->gameObject();
            if (!o.activeInHierarchy() || w->effectiveAlpha() <= 0.0f) continue;
            // Panels parked out of sight until they slide in (the results' offers).
            if (w->rect().intersect(screen_).empty()) continue;
            const std::string& name = o.name();
            // Plates, and the faint marks of the tilt's pedals.
            const bool plate = (name.size() > 6 && name.compare(name.size() - 6, 6, "_Plate") == 0) ||
                               (name.rfind("Hint_", 0) == 0 && dynamic_cast<const UiSprite*>(w));
            if (plate || dynamic_cast<const UiButton*>(w) || name == controls::kWheelSprite) out.push_back(w);
        }
        return out;
    }
    UiRect screen_;
    gl::TextFonts fonts_;
};

struct ScreenCase {
    int width, height;
};
constexpr ScreenCase kScreens[] = {{1280, 720}, {2400, 1080}, {1080, 2400}, {1024, 768}, {720, 1280}};

struct ModeCase {
    GameMode mode;
    std::string_view steering;  // as saved
    const char* name;
    const char* control;  // one of the controls the steering shows
};
constexpr ModeCase kModes[] = {
    {GameMode::SPRINT, SaveGameManager::STEERING_TOUCH, "sprint, touch", controls::kLeftButton},
    {GameMode::TIME_ATTACK, SaveGameManager::STEERING_WHEEL, "time, wheel", controls::kWheelSprite},
    {GameMode::RELAX, SaveGameManager::STEERING_TILT, "free ride, tilt", "Hint_Gas"}};

bool inside(const UiRect& r, const UiRect& screen) {
    const float e = 0.5f;  // rounding
    return r.min.x >= screen.min.x - e && r.min.y >= screen.min.y - e && r.max.x <= screen.max.x + e &&
           r.max.y <= screen.max.y + e;
}

/// Where a label's text is drawn, in UI units: measured with the UI font, aligned in the label's
/// rectangle as the drawing does (a shrinking label down to half its size, a wrapping one within
/// its width), the height of its font size.
UiRect textBox(gl::TextFonts& fonts, const UiLabel& l) {
    constexpr int kMeasurePx = 64;  // measured large and scaled: small sizes round coarsely
    const UiRect r = l.rect();
    int w = 0, h = 0;
    if (!fonts.measure(l.text(), kMeasurePx, w, h)) return r;
    float width = static_cast<float>(w) * l.fontSize / static_cast<float>(kMeasurePx), height = l.fontSize;
    const float room = r.max.x - r.min.x;
    if (l.overflow == UiOverflow::Wrap && width > room) width = room;
    if (l.overflow == UiOverflow::Shrink && width > room) {
        const float k = std::max(0.5f, room / width);
        width *= k;
        height *= k;
    }
    float x0 = r.min.x;
    if (l.align == UiAlign::Center) x0 = (r.min.x + r.max.x - width) * 0.5f;
    if (l.align == UiAlign::Right) x0 = r.max.x - width;
    const float y = (r.min.y + r.max.y) * 0.5f;
    return {{x0, y - height * 0.5f}, {x0 + width, y + height * 0.5f}};
}

/// Whether `box` lies inside what a plate shows: its rectangle, less the rounded corners of the
/// HUD's panel picture.
bool insidePlate(const UiRect& box, const UiWidget& plate) {
    const UiRect p = plate.rect();
    if (!inside(box, p)) return false;
    const auto* sprite = dynamic_cast<const UiSprite*>(&plate);
    if (!sprite || sprite->sprite != textures::kHudPanel) return true;
    const Vec2 size = p.size();
    const float rx = size.x * textures::kHudPanelCorner / textures::kHudPanelWidth,
                ry = size.y * textures::kHudPanelCorner / textures::kHudPanelHeight;
    for (const Vec2 c : {box.min, box.max, Vec2(box.min.x, box.max.y), Vec2(box.max.x, box.min.y)}) {
        // Its distance into the nearest corner's square, as a share of the corner's radii.
        const float dx = std::max(0.0f, std::max(p.min.x + rx - c.x, c.x - (p.max.x - rx))) / rx;
        const float dy = std::max(0.0f, std::max(p.min.y + ry - c.y, c.y - (p.max.y - ry))) / ry;
        if (dx * dx + dy * dy > 1.0f) return false;
    }
    return true;
}

/// Whether the widget named `tip` is part of the first race's tip over the control `control`.
bool pointsAt(const std::string& tip, const std::string& control) {
    const struct {
        const char* tip;
        const char* controls[2];
    } tips[] = {{modenames::kGasHelperPanel, {controls::kGasButton, hudnames::kHintGas}},
                {modenames::kBrakeHelperPanel, {controls::kBrakeButton, hudnames::kHintBrake}},
                {modenames::kAutoAccHelperPanel, {hudnames::kBrakeAutoAnalog, hudnames::kBrakeAutoDigital}}};
    for (const auto& t : tips)
        if (tip.rfind(t.tip, 0) == 0) return control == t.controls[0] || control == t.controls[1];
    return false;
}

bool isAncestor(const GameObject& a, const GameObject& b) {
    for (const GameObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

TEST_F(HudLayout, EveryPlateControlAndTextStaysOnScreenAndApartAtEveryScreenShape) {
    withTraffic = false;
    for (const ModeCase& m : kModes)
        for (const ScreenCase& s : kScreens) {
            SCOPED_TRACE(std::string(m.name) + " " + std::to_string(s.width) + "x" + std::to_string(s.height));
            GameStateManager::resetStatics();
            GameStateManager::gameMode = m.mode;
            SaveGameManager::saveSteeringMode(m.steering);
            buildOn(s.width, s.height);
            auto* canvas = engine_->findComponent<UiCanvas>(hudnames::kCanvas);
            ASSERT_NE(canvas, nullptr);
            ASSERT_TRUE(fonts_.ready()) << "no UI font";
            const float half = canvas->width() * 0.5f;
            const UiRect screen{{-half, -UiCanvas::kHeight * 0.5f}, {half, UiCanvas::kHeight * 0.5f}};
            screen_ = screen;
            const std::vector<const UiWidget*> shown = items(*canvas);
            for (const char* name : {"Speed_Plate", hudnames::kPauseButton, m.control}) {
                bool found = false;
                for (const UiWidget* w : shown) found = found || w->gameObject().name() == name;
                EXPECT_TRUE(found) << name << " is shown";
            }
            for (const UiWidget* w : shown) EXPECT_TRUE(inside(w->rect(), screen)) << w->gameObject().name();
            for (std::size_t i = 0; i < shown.size(); ++i)
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    const GameObject &a = shown[i]->gameObject(), &b = shown[j]->gameObject();
                    if (isAncestor(a, b) || isAncestor(b, a)) continue;  // a button's own plate
                    // A first race's tips point down at their controls and may brush them; they
                    // never cover another control, each other or the top row.
                    if (pointsAt(a.name(), b.name()) || pointsAt(b.name(), a.name())) continue;
                    EXPECT_TRUE(shown[i]->rect().intersect(shown[j]->rect()).empty()) << a.name() << " / " << b.name();
                }
            // Every text shown lies whole on the screen and, where it stands on a plate or a
            // button, inside what the plate shows (clear of its rounded corners).
            for (const UiWidget* w : canvas->widgets()) {
                const auto* l = dynamic_cast<const UiLabel*>(w);
                if (!l || l->text().empty() || !l->gameObject().activeInHierarchy() || l->effectiveAlpha() <= 0.0f ||
                    l->rect().intersect(screen).empty())
                    continue;
                const UiRect box = textBox(fonts_, *l);
                EXPECT_TRUE(inside(box, screen))
                    << l->gameObject().name() << " \"" << l->text() << "\" leaves the screen";
                // Its plate: the smallest shown one under its middle.
                const UiWidget* plate = nullptr;
                for (const UiWidget* p : shown)
                    if (p->rect().contains(l->rect().center()) &&
                        (!plate ||
                         p->rect().size().x * p->rect().size().y < plate->rect().size().x * plate->rect().size().y))
                        plate = p;
                if (plate) {
                    EXPECT_TRUE(insidePlate(box, *plate)) << l->gameObject().name() << " \"" << l->text()
                                                          << "\" is cut by " << plate->gameObject().name();
                }
            }
            // The labels of the top row are drawn as small as their plates.
            if (const auto* unit = engine_->findComponent<UiLabel>("Speed_Unit", Lookup::Optional)) {
                const auto* layout = engine_->find(hudnames::kHudPanel)->getComponent<ControlsLayout>();
                EXPECT_LE(unit->fontSize, 22.0f * layout->topScale() + 1e-3f);
            }
            engine_.reset();
        }
}

TEST_F(HudLayout, TheResultsSideColumnsStandBesideTheGameOverPanelOnEveryLandscapeScreen) {
    withTraffic = false;
    // The offers on the left, the services' buttons on the right, each at rest (the video offer
    // waits off the left edge by its slide), against the game-over panel at rest.
    const struct {
        const char* name;
        float restDx;
    } columns[] = {{modenames::kVideoPanel, ResultsScreen::kVideoPanelSlide},
                   {modenames::kWatch500Panel, 0.0f},
                   {modenames::kGamesServicePanel, 0.0f},
                   {modenames::kShareAndroidSingleButton, 0.0f},
                   {modenames::kSocialPanel, 0.0f},
                   {modenames::kReplayButton, 0.0f}};
    for (const ScreenCase& s : {ScreenCase{1280, 720}, ScreenCase{2400, 1080}, ScreenCase{1024, 768},
                                ScreenCase{1280, 800}, ScreenCase{800, 600}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        GameStateManager::resetStatics();
        buildOn(s.width, s.height);
        auto* canvas = engine_->findComponent<UiCanvas>(hudnames::kCanvas);
        ASSERT_NE(canvas, nullptr);
        const float half = canvas->width() * 0.5f;
        GameObject* over = engine_->find(hudnames::kGameOverPanel);
        ASSERT_NE(over, nullptr);
        over->setLocalPosition({0.0f, HUDManager::kGameOverRestY, 0.0f});
        const UiRect plate = engine_->findComponent<UiSprite>("GameOver_Plate")->rect();
        for (const auto& c : columns) {
            GameObject* o = engine_->find(c.name);
            ASSERT_NE(o, nullptr) << c.name;
            o->setActive(true);
            std::vector<UiWidget*> widgets;
            o->getComponentsInChildren(widgets);
            for (const UiWidget* w : widgets) {
                if (!w->gameObject().activeInHierarchy()) continue;
                UiRect r = w->rect();
                r.min.x += c.restDx;
                r.max.x += c.restDx;
                EXPECT_TRUE(inside(r, {{-half, -UiCanvas::kHeight * 0.5f}, {half, UiCanvas::kHeight * 0.5f}}))
                    << w->gameObject().name() << " leaves the screen";
                EXPECT_TRUE(r.max.x <= plate.min.x || r.min.x >= plate.max.x)
                    << w->gameObject().name() << " covers the game-over panel";
            }
        }
        engine_.reset();
    }
}

}  // namespace
}  // namespace rl
