// The race HUD at every screen shape: its plates and controls stay on screen and apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceFixture.h"
#include "content/RaceScenes.h"
#include "hud/ControlsLayout.h"
#include "hud/HudNames.h"
#include "persistence/SaveGameManager.h"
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

bool isAncestor(const GameObject& a, const GameObject& b) {
    for (const GameObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

TEST_F(HudLayout, EveryPlateAndControlStaysOnScreenAndApartAtEveryScreenShape) {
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
                    // A first race's tips point down at the controls and may brush them; they
                    // never cover each other or the top row.
                    const bool tipA = a.name().find("_Helper") != std::string::npos,
                               tipB = b.name().find("_Helper") != std::string::npos;
                    if (tipA != tipB && shown[tipA ? j : i]->rect().max.y < 0.0f) continue;
                    EXPECT_TRUE(shown[i]->rect().intersect(shown[j]->rect()).empty()) << a.name() << " / " << b.name();
                }
            // The labels of the top row are drawn as small as their plates.
            if (const auto* unit = engine_->findComponent<UiLabel>("Speed_Unit", Lookup::Optional)) {
                const auto* layout = engine_->find(hudnames::kHudPanel)->getComponent<ControlsLayout>();
                EXPECT_LE(unit->fontSize, 22.0f * layout->topScale() + 1e-3f);
            }
            engine_.reset();
        }
}

}  // namespace
}  // namespace rl
