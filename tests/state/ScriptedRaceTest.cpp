// A race played by script through every control and key: every message reaches a receiver and
// every object a component looks for is there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceFixture.h"
#include "content/RaceScenes.h"
#include "persistence/SaveGameManager.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiNotify.h"
#include "vehicle/ControlRelay.h"

namespace rl {
namespace {

struct RaceCase {
    content::RaceHud hud;
    GameMode mode;
    std::string_view steering;      // saved steering text
    std::string_view acceleration;  // saved acceleration text
};

class ScriptedRace : public testing::RaceFixture, public ::testing::WithParamInterface<RaceCase> {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        log::setSink([this](log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        content::setRaceHud(content::RaceHud::Reduced);
        RaceFixture::TearDown();
    }
    /// A press and release of a control, with a slide over it in between, as the canvas tells them.
    void pressControl(GameObject* o) {
        uiNotify(*o, kUiPressMessage, true);
        frames(5);
        uiNotify(*o, kUiDragMessage);
        frames(5);
        uiNotify(*o, kUiPressMessage, false);
        frames(5);
    }
    std::vector<std::string> lines;
};

TEST_P(ScriptedRace, EveryControlAndKeyReachesItsReceiver) {
    const RaceCase& c = GetParam();
    content::setRaceHud(c.hud);
    GameStateManager::gameMode = c.mode;
    SaveGameManager::saveSteeringMode(c.steering);
    SaveGameManager::saveAccelerationMode(c.acceleration);
    buildRace(true);
    holdGas();
    step(2.0);

    // Every control button shown with these settings (gas, brake, steering, headlight flash).
    std::vector<GameObject*> controlButtons;
    for (const auto& o : engine().objects())
        if (o->activeInHierarchy() && o->getComponent<ControlRelay>()) controlButtons.push_back(o.get());
    for (GameObject* o : controlButtons) pressControl(o);
    // Every key but the back key (it leaves the race), held for a moment each, then the back key.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        if (key == Key::Back) continue;
        engine().input().setKey(key, true);
        frames(20);
        engine().input().setKey(key, false);
        frames(5);
    }
    // Every button the race shows, clicked as the canvas does.
    std::vector<UiButton*> buttons;
    for (const auto& o : engine().objects())
        if (o->activeInHierarchy())
            if (auto* b = o->getComponent<UiButton>()) buttons.push_back(b);
    const std::string scene = engine().sceneName();
    for (UiButton* b : buttons) {
        if (engine().sceneName() != scene || engine().quitRequested()) break;  // a button left the race
        if (!b->isActiveAndEnabled()) continue;
        b->click();
        frames(3);
    }
    engine().input().setKey(Key::Back, true);
    frames(3);
    EXPECT_FALSE(buttons.empty()) << "the race shows buttons";

    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("has no receiver"), std::string::npos) << line;
        EXPECT_EQ(line.find("Lookup failed"), std::string::npos) << line;
    }
}

using content::RaceHud;
INSTANTIATE_TEST_SUITE_P(HudsModesAndControls, ScriptedRace,
                         ::testing::Values(RaceCase{RaceHud::Reduced, GameMode::SPRINT, "TILT", "MANUAL"},
                                           RaceCase{RaceHud::Reduced, GameMode::POLICE, "TOUCH", "AUTO"},
                                           RaceCase{RaceHud::Full, GameMode::SPRINT, "TILT", "MANUAL"},
                                           RaceCase{RaceHud::Full, GameMode::TIME_ATTACK, "TOUCH", "MANUAL"},
                                           RaceCase{RaceHud::Full, GameMode::POLICE, "WHEEL", "AUTO"},
                                           RaceCase{RaceHud::Full, GameMode::RELAX, "TOUCH", "AUTO"}));

}  // namespace
}  // namespace rl
