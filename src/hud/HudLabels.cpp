#include "hud/HudLabels.h"

#include <string_view>

#include "menus/LocalizeAtlas.h"

namespace rl {

namespace {
struct Text {
    std::string_view key;
    const char* english;
};
constexpr Text kEnglish[] = {
    {"label_go", "GO!"},          {"label_tilt", "TILT"},       {"label_touch", "TOUCH"},
    {"label_analog", "WHEEL"},    {"label_auto", "AUTO"},       {"label_manual", "MANUAL"},
    {"label_paused", "PAUSED"},   {"label_resume", "RESUME"},   {"label_restart", "RESTART"},
    {"label_options", "OPTIONS"}, {"label_main_menu", "MAIN MENU"}, {"label_garage", "GARAGE"},
    {"label_ok", "OK"},           {"label_steering", "STEERING"}, {"label_acceleration", "ACCELERATION"},
    {"label_sound", "SOUND"},     {"label_music", "MUSIC"},     {"label_game_over", "GAME OVER"},
    {"label_score", "SCORE"},     {"label_distance", "DISTANCE"}, {"label_opposite_lane", "ONCOMING"},
    {"label_top_speed", "TOP SPEED"}, {"label_combo", "COMBO"}, {"label_final_score", "FINAL SCORE"},
    {"label_speed_unit", "MPH"},        {"label_miles", "MI"},        {"label_gas", "GAS"},
    {"label_brake", "BRAKE"},
};
}  // namespace

std::string hudLabel(const char* key) {
    if (LocalizeAtlas::hasText(key, LocalizeAtlas::kEnglish)) return LocalizeAtlas::text(key);
    for (const Text& t : kEnglish)
        if (t.key == key) return t.english;
    return key;
}

}  // namespace rl
