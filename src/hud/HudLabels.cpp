#include "hud/HudLabels.h"

#include <string_view>

#include "hud/HudNames.h"
#include "menus/LocalizeAtlas.h"

namespace rl {

namespace {
using namespace hudnames;

struct Text {
    std::string_view key;
    const char* english;
};
constexpr Text kEnglish[] = {
    {kLabelGo, "GO!"},
    {kLabelTilt, "TILT"},
    {kLabelTouch, "TOUCH"},
    {kLabelWheel, "WHEEL"},
    {kLabelAuto, "AUTO"},
    {kLabelManual, "MANUAL"},
    {kLabelPaused, "PAUSED"},
    {kLabelResume, "RESUME"},
    {kLabelRestart, "RESTART"},
    {kLabelOptions, "OPTIONS"},
    {kLabelMainMenu, "MAIN MENU"},
    {kLabelGarage, "GARAGE"},
    {kLabelOk, "OK"},
    {kLabelSteering, "STEERING"},
    {kLabelAcceleration, "ACCELERATION"},
    {kLabelSound, "SOUND"},
    {kLabelMusic, "MUSIC"},
    {kLabelGameOver, "GAME OVER"},
    {kLabelScore, "SCORE"},
    {kLabelDistance, "DISTANCE"},
    {kLabelOppositeLane, "ONCOMING"},
    {kLabelTopSpeed, "TOP SPEED"},
    {kLabelCombo, "COMBO"},
    {kLabelFinalScore, "FINAL SCORE"},
    {kLabelSpeedUnit, "MPH"},
    {kLabelMiles, "MI"},
    {kLabelGas, "GAS"},
    {kLabelBrake, "BRAKE"},
};
}  // namespace

std::string hudLabel(const char* key) {
    if (LocalizeAtlas::hasText(key, LocalizeAtlas::kEnglish)) return LocalizeAtlas::text(key);
    for (const Text& t : kEnglish)
        if (t.key == key) return t.english;
    return key;
}

}  // namespace rl
