#include "content/ModeHudContent.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/HudParts.h"
#include "hud/DrivingPrompts.h"
#include "hud/HUDManager.h"
#include "hud/HudLabels.h"
#include "hud/HudNames.h"
#include "hud/ModeHudNames.h"
#include "hud/PoliceChase.h"
#include "hud/ResultsScreen.h"
#include "platform/Engine.h"
#include "platform/TextureNames.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiSprite.h"
#include "vehicle/RaceControlNames.h"

namespace rl::content {

using namespace modenames;
using namespace hudparts;

namespace {

constexpr int kNoticeDepth = 90;
constexpr int kDialogDepth = 260;
/// The results' side columns: room kept on each side of them, their widest part (an offer's
/// plate) and the least they shrink to.
constexpr float kResultsSideMargin = 16.0f, kResultsSideWidth = 280.0f, kResultsSideMinScale = 0.5f;

const Color kWhite{1, 1, 1, 1};
const Color kGreen{0.33f, 0.72f, 0.17f, 1.0f};
const Color kPoliceBlue{0.3f, 0.55f, 1.0f, 1.0f};

/// The colours of the five suspect models' pictures.
const Color kSuspectColors[5] = {{0.85f, 0.2f, 0.2f, 1},
                                 {0.95f, 0.95f, 0.95f, 1},
                                 {0.2f, 0.2f, 0.22f, 1},
                                 {0.95f, 0.75f, 0.1f, 1},
                                 {0.2f, 0.65f, 0.3f, 1}};

/// Lets a label (and its shadow) break its text into lines, or shrink it, to fit its box.
void setOverflow(UiLabel& l, UiOverflow overflow) {
    l.overflow = overflow;
    if (GameObject* shadow = l.gameObject().findChild(l.gameObject().name() + "_Shadow"))
        if (UiLabel* sl = shadow->getComponent<UiLabel>()) sl->overflow = overflow;
}

/// One results line: its caption, its figure and its cash, waiting off to the left until it
/// slides in by ResultsScreen::kLineSlideDistance.
void resultLine(Engine& e, GameObject& parent, const char* name, const char* caption, float y, bool withFigure) {
    GameObject& line = panel(e, name, parent, {-ResultsScreen::kLineSlideDistance, y});
    label(e, std::string(name) + "_Caption", line, {-150, 0}, {300, 34}, 26, kCaption, kMenuDepth + 3,
          hudLabel(caption), UiAlign::Left);
    if (withFigure)
        label(e, std::string(name) + kLineFigureSuffix, line, {70, 0}, {120, 34}, 28, kWhite, kMenuDepth + 3, "0",
              UiAlign::Right);
    sprite(e, std::string(name) + "_Coin", line, {160, 0}, {28, 28}, textures::kHudCoin, Color{1.0f, 0.82f, 0.2f, 1},
           kMenuDepth + 3);
    label(e, std::string(name) + kLineCashSuffix, line, {240, 0}, {130, 34}, 28, kAccent, kMenuDepth + 3, "0",
          UiAlign::Right);
    line.setActive(false);
}

void buildResults(Engine& e, GameObject& hud, GameObject& canvas, float halfWidth) {
    GameObject* over = e.find(hudnames::kGameOverPanel);
    GameObject& host = over ? *over : canvas;
    GameObject& results = panel(e, kResultsPanel, host, {0, 0});
    // The lines share four rows: the police chase and the other modes show different ones.
    const float rows[] = {-20, -58, -96, -134, -178};
    resultLine(e, results, kLineMilesDriven, "label_miles_driven", rows[0], true);
    resultLine(e, results, kLineCloseOvertakes, "label_close_overtakes", rows[1], true);
    resultLine(e, results, kLineTopSpeed, "label_time_at_top_speed", rows[2], true);
    resultLine(e, results, kLineSuspects, "label_neutralized_suspects", rows[1], true);
    resultLine(e, results, kLineCloseChase, "label_close_chase_time", rows[2], true);
    resultLine(e, results, kLineNoCrashBonus, "label_no_crash_bonus", rows[3], false);
    resultLine(e, results, kLineDailyBonus, "label_close_overtakes", rows[0], true);
    resultLine(e, results, kLineTotal, "label_total", rows[4], false);
    // The caption over the final score gives its place to a new best (a green badge) and, in the
    // daily run, to the daily bonus's caption.
    UiLabel& best =
        label(e, kNewBest, host, {0, 114}, {240, 36}, 28, kWhite, kMenuDepth + 5, hudLabel("label_new_best"));
    sprite(e, "New_Best_Badge", best.gameObject(), {0, 0}, {260, 44}, textures::kHudPanel, kGreenTint, kMenuDepth + 3);
    best.gameObject().setActive(false);
    label(e, kYourDailyBonus, host, {0, 110}, {600, 40}, 30, kCaption, kMenuDepth + 3, hudLabel("label_daily_bonus"))
        .gameObject()
        .setActive(false);

    // The columns beside the game-over panel (the offers on the left, the services' buttons on
    // the right) stand where they are drawn on a wide screen; where the screen leaves less room
    // beside the panel (a 4:3 tablet) they shrink, texts too, into the middle of what is left.
    const float room = halfWidth - kGameOverWidth * 0.5f - 2.0f * kResultsSideMargin;
    const float k = std::clamp(room / kResultsSideWidth, kResultsSideMinScale, 1.0f);
    auto side = [&](GameObject& o, float wideX) {
        if (k >= 1.0f) return;
        const float sign = wideX < 0.0f ? -1.0f : 1.0f;
        o.setLocalPosition({sign * (kGameOverWidth * 0.5f + kResultsSideMargin + room * 0.5f), o.localPosition().y,
                            o.localPosition().z});
        o.setLocalScale({k, k, 1.0f});
        std::vector<UiLabel*> labels;
        o.getComponentsInChildren(labels);
        for (UiLabel* l : labels) l->fontSize *= k;
    };

    // The balance in the top-right corner once paid.
    GameObject& money = panel(e, kTopRightMoneyPanel, canvas, {halfWidth - 150.0f, 320});
    sprite(e, "TopRightMoney_Plate", money, {0, 0}, {260, 70}, textures::kHudPanel, kPanelTint, kMenuDepth);
    sprite(e, "TopRightMoney_Coin", money, {-90, 0}, {44, 44}, textures::kHudCoin, Color{1.0f, 0.82f, 0.2f, 1},
           kMenuDepth + 2);
    label(e, kTopRightMoney, money, {30, 0}, {180, 50}, 40, kAccent, kMenuDepth + 3, "0", UiAlign::Right);

    // The video offer waits off the left edge and slides in beside the panel.
    GameObject& video = panel(e, kVideoPanel, canvas, {-halfWidth + 170.0f - ResultsScreen::kVideoPanelSlide, -40});
    sprite(e, "Vungle_Plate", video, {0, 0}, {280, 200}, textures::kHudPanel, kPanelTint, kMenuDepth);
    label(e, "Vungle_Offer", video, {0, 60}, {260, 40}, 30, kAccent, kMenuDepth + 3,
          "+" + std::to_string(ResultsScreen::kVideoReward));
    UiButton& watch =
        button(e, hud, kVideoButton, video, {0, -30}, {220, 70}, kGreenTint, kWatchVideoPressed, {}, kMenuDepth + 4);
    label(e, kVideoCaption, watch.gameObject(), {0, 0}, {220, 60}, 28, kWhite, kMenuDepth + 6, hudLabel(kLabelWatch));
    sprite(e, kCheckFor500, video, {110, 70}, {40, 40}, textures::kHudRound, kGreen, kMenuDepth + 5);
    side(video, -halfWidth + 170.0f);
    // It waits off the edge by its slide from wherever it rests.
    if (k < 1.0f) video.setLocalPosition(video.localPosition() - Vec3(ResultsScreen::kVideoPanelSlide, 0.0f, 0.0f));

    // The second offer rests at the right, below the corner balance; it comes in from off the
    // right edge once the first video has paid (the results move it there from its rest).
    GameObject& second = panel(e, kWatch500Panel, canvas, {halfWidth - 170.0f, 175});
    sprite(e, "Watch_500_Plate", second, {0, 0}, {280, 180}, textures::kHudPanel, kPanelTint, kMenuDepth);
    label(e, "Watch_500_Offer", second, {0, 50}, {260, 40}, 30, kAccent, kMenuDepth + 3,
          "+" + std::to_string(ResultsScreen::kVideoReward));
    UiButton& watch500 = button(e, hud, kWatch500Button, second, {0, -28}, {220, 70}, kGreenTint, kWatchVideo500Pressed,
                                {}, kMenuDepth + 4);
    label(e, kWatch500Caption, watch500.gameObject(), {0, 0}, {220, 60}, 28, kWhite, kMenuDepth + 6,
          hudLabel(kLabelWatch));
    side(second, halfWidth - 170.0f);
    second.setActive(false);

    GameObject& dialog = panel(e, kRewardDialog, canvas, {0, 0});
    // Nearly opaque and bluer than the panel under it: it reads as a dialog over the results.
    sprite(e, "Vungle_Reward_Plate", dialog, {0, 0}, {560, 260}, textures::kHudPanel, Color{0.13f, 0.18f, 0.32f, 0.98f},
           kDialogDepth);
    label(e, kRewardText, dialog, {0, 40}, {520, 90}, 34, kWhite, kDialogDepth + 3, "");
    button(e, hud, kRewardOk, dialog, {0, -70}, {200, 70}, kGreenTint, kVungleRewardBackPressed,
           hudLabel(hudnames::kLabelOk), kDialogDepth + 4);

    // Leaderboard and achievements for a signed-in player, and the replay button.
    GameObject& service = panel(e, kGamesServicePanel, canvas, {halfWidth - 150.0f, -40});
    button(e, hud, kLeaderboardButton, service, {0, 50}, {240, 64}, kButtonTint, kLeaderboardsPressed,
           hudLabel("label_leaderboard"), kMenuDepth + 4);
    button(e, hud, kAchievementsButton, service, {0, -30}, {240, 64}, kButtonTint, kAchievementsPressed,
           hudLabel("label_achievements"), kMenuDepth + 4);
    // Sharing: beside the games service's buttons, or alone in their place without them.
    button(e, hud, kShareAndroidButton, service, {0, -110}, {240, 64}, kGreenTint, kShareScreenPressed,
           hudLabel(kLabelShare), kMenuDepth + 4);
    GameObject& shareSingle = button(e, hud, kShareAndroidSingleButton, canvas, {halfWidth - 150.0f, -40}, {240, 64},
                                     kGreenTint, kShareScreenPressed, hudLabel(kLabelShare), kMenuDepth + 4)
                                  .gameObject();
    GameObject& social = panel(e, kSocialPanel, canvas, {halfWidth - 150.0f, -200});
    button(e, hud, kShareButton, social, {0, 0}, {240, 64}, kGreenTint, kShareScreenPressed, hudLabel(kLabelShare),
           kMenuDepth + 4);
    social.setActive(false);
    GameObject& replay = button(e, hud, kReplayButton, canvas, {halfWidth - 150.0f, -140}, {240, 64}, kButtonTint,
                                kWatchReplayPressed, {}, kMenuDepth + 4)
                             .gameObject();
    for (GameObject* o : {&service, &shareSingle, &social, &replay}) side(*o, halfWidth - 150.0f);
}

void buildPolicePanels(Engine& e, GameObject& hud, float halfWidth) {
    GameObject* left = e.find(hudnames::kHudLeft);
    GameObject* right = e.find(hudnames::kHudRight);
    GameObject* hudPanel = e.find(hudnames::kHudPanel);
    if (!left || !right || !hudPanel) return;

    // The close-chase timer slides in from the left edge, where the oncoming-lane timer is.
    GameObject& chaseAnchor = node(e, "Anchor_Close_Chase", *left, {120, 190});
    GameObject& chase = panel(e, kCloseChasePanel, chaseAnchor, {-HUDManager::kPanelHideX, 0});
    sprite(e, "Close_Chase_Bg", chase, {0, 0}, {180, 72}, textures::kHudPanel, kPanelTint, kHudDepth);
    sprite(e, "Close_Chase_Stripe", chase, {-84, 0}, {8, 56}, "", kPoliceBlue, kHudDepth + 1);
    label(e, "Close_Chase_Caption", chase, {4, 18}, {160, 24}, 22, kCaption, kHudDepth + 3,
          hudLabel("label_close_chase"));
    label(e, kCloseChaseValue, chase, {4, -10}, {160, 40}, 36, kPoliceBlue, kHudDepth + 3, "0.0");

    // The suspect's health, below the speedometer; it slides in from the right edge.
    GameObject& healthAnchor = node(e, "Anchor_Suspect_Health", *right, {-190, 180});
    GameObject& health = panel(e, kSuspectHealthPanel, healthAnchor, {PoliceChase::kHealthPanelX, 0});
    sprite(e, "Suspect_Health_Plate", health, {0, 0}, {340, 110}, textures::kHudPanel, kPanelTint, kHudDepth);
    for (int i = 0; i < 5; ++i)
        sprite(e, kSuspectPictures[i], health, {-125, 8}, {64, 40}, textures::kHudPanel, kSuspectColors[i],
               kHudDepth + 2);
    label(e, "Suspect_Caption", health, {30, 34}, {240, 26}, 22, kCaption, kHudDepth + 3, hudLabel("label_suspect"));
    GameObject& sliderObject = node(e, kSuspectHealthSlider, health, {30, 4});
    UiSlider& slider = sliderObject.addComponent<UiSlider>();
    slider.size = {230, 22};
    slider.color = Color{0.25f, 0.27f, 0.33f, 1};
    slider.fillColor = Color{0, 0.8f, 0.2f, 1};
    slider.depth = kHudDepth + 2;
    slider.interactable = false;
    slider.setValue(1.0f);
    sprite(e, kSuspectHealthFill, health, {-125, -30}, {64, 10}, "", Color{0, 0.8f, 0.2f, 1}, kHudDepth + 2);
    label(e, kSuspectHealthPercent, health, {-20, -30}, {120, 28}, 24, kWhite, kHudDepth + 3, "100%", UiAlign::Left);
    label(e, kPlus500Cash, health, {110, -30}, {110, 28}, 24, kAccent, kHudDepth + 3, "+400", UiAlign::Right);

    // The notice of a stop, and the arrows to a suspect out of sight (hidden until needed).
    label(e, kSuspectNeutralized, *hudPanel, {0, 110}, {700, 80}, 64, kPoliceBlue, kNoticeDepth,
          hudLabel("label_suspect_neutralized"))
        .gameObject()
        .setActive(false);
    UiSprite& up = sprite(e, kUpArrow, *hudPanel, {0, 215}, {56, 56}, textures::kHudArrowUp, kPoliceBlue, kNoticeDepth);
    label(e, kUpArrowDistance, up.gameObject(), {0, -44}, {200, 30}, 26, kWhite, kNoticeDepth + 2, "");
    up.gameObject().setActive(false);
    UiSprite& down =
        sprite(e, kDownArrow, *hudPanel, {0, -250}, {56, 56}, textures::kHudArrowDown, kPoliceBlue, kNoticeDepth);
    label(e, kDownArrowDistance, down.gameObject(), {0, 44}, {200, 30}, 26, kWhite, kNoticeDepth + 2, "");
    down.gameObject().setActive(false);
    (void)hud;
    (void)halfWidth;
}

/// A callout above a control: a plate with `text` and an arrow pointing down at the control.
/// With `op` the plate is a button that calls it (a tap hides the callout).
GameObject& callout(Engine& e, GameObject& hud, const char* name, GameObject& parent, Vec2 at, Vec2 size, Color tint,
                    const char* op, const std::string& text, UiOverflow overflow = UiOverflow::Shrink) {
    GameObject& o = panel(e, name, parent, at);
    if (op) {
        button(e, hud, std::string(name) + "_Button", o, {0, 0}, size, tint, op, {}, kNoticeDepth);
    } else {
        sprite(e, std::string(name) + "_Plate", o, {0, 0}, size, textures::kHudPanel, tint, kNoticeDepth);
    }
    setOverflow(
        label(e, std::string(name) + "_Text", o, {0, 2}, {size.x - 24, size.y - 8}, 22, kWhite, kNoticeDepth + 3, text),
        overflow);
    sprite(e, std::string(name) + kHelperArrowSuffix, o, {0, -size.y * 0.5f - 14}, {34, 30}, textures::kHudArrowDown,
           tint, kNoticeDepth + 1);
    o.setActive(false);
    return o;
}

/// The brake reminders and the helpers beside the controls of each layout (under the controls
/// they point at, so that they go with their layout), and the speed tip in the middle.
void buildPrompts(Engine& e, GameObject& hud, GameObject& canvas, float halfWidth) {
    GameObject* hudPanel = e.find(hudnames::kHudPanel);
    if (!hudPanel) return;
    const float bottom = -UiCanvas::kHeight * 0.5f;
    const Color reminderTint{0.85f, 0.2f, 0.2f, 0.92f};
    const Color helperTint{0.12f, 0.16f, 0.26f, 0.9f};
    const std::string brakes = hudLabel(kLabelDontForgetBrakes);

    // The gas and brake helpers stand by the buttons, or for tilt steering by the screen halves'
    // marks; the prompts move them to the layout in use.
    DrivingPrompts* prompts = hud.getComponent<DrivingPrompts>();
    callout(e, hud, kGasHelperPanel, *hudPanel, {0, 0}, {230, 70}, helperTint, kGasHelperPressed,
            hudLabel(kLabelGasHelper));
    callout(e, hud, kBrakeHelperPanel, *hudPanel, {0, 0}, {216, 70}, helperTint, kBrakeHelperPressed,
            hudLabel(kLabelBrakeHelper));
    // Over the marks of the screen halves (tilt), or over the buttons, beside them as they are laid out.
    if (prompts)
        prompts->tiltSpots = {
            {-20.0f, 0.0f}, {20.0f, 0.0f}, true, e.find(hudnames::kHintGas), e.find(hudnames::kHintBrake)};
    if (prompts) {
        const std::string left = controls::kLeftButton, right = controls::kRightButton;
        for (const std::string& name :
             {std::string(controls::kWheelSprite), left, right, left + "_Auto", right + "_Auto",
              std::string(controls::kGasButton), std::string(controls::kBrakeButton), std::string(hudnames::kHintGas),
              std::string(hudnames::kHintBrake), std::string(hudnames::kSelektorButton)})
            if (GameObject* o = e.find(name)) prompts->keepClear.push_back(o);
    }
    GameObject* gas = e.find(controls::kGasButton);
    if (GameObject* brake = e.find(controls::kBrakeButton)) {
        callout(e, hud, kDontForgetBrakesRight, *brake, {-40, 130}, {380, 60}, reminderTint, nullptr, brakes);
        // The buttons' panel sits at the HUD panel's origin: their places are the helpers' too.
        if (prompts && gas) {
            // The brake's a little to the left and the gas's higher: the brake's stays clear of
            // the taller gas button and of the gas's own.
            prompts->buttonSpots = {{-40.0f, 40.0f}, {-20.0f, -14.0f}, true, gas, brake};
        }
    }
    // Tilt steering brakes with the left half of the screen: the reminder sits over its mark.
    if (GameObject* analog = e.find(hudnames::kAnalogSteerPanel))
        callout(e, hud, kDontForgetBrakesLeft, *analog, {-halfWidth + 210.0f, bottom + 150.0f}, {380, 60}, reminderTint,
                nullptr, brakes);
    // Both brakes of the automatic acceleration sit in one place.
    if (GameObject* autoBrake = e.find(hudnames::kBrakeAutoDigital)) {
        const Vec3 at = autoBrake->localPosition();
        callout(e, hud, kDontForgetBrakesMiddle, *hudPanel, {at.x - 100.0f, at.y + 140.0f}, {380, 60}, reminderTint,
                nullptr, brakes);
        callout(e, hud, kAutoAccHelperPanel, *hudPanel, {at.x - 100.0f, at.y + 160.0f}, {340, 120}, helperTint,
                kAutoAccHelperPressed, hudLabel(kLabelAutoAccHelper), UiOverflow::Wrap);
    }

    // The speed tip, over the faded screen while the run waits for it.
    GameObject& tip = panel(e, kTutorialSpeedPanel, canvas, {0, 20});
    sprite(e, "Tutorial_Speed_Plate", tip, {0, 0}, {640, 380}, textures::kHudPanel, kPanelTint, kMenuDepth);
    label(e, "Tutorial_Speed_Title", tip, {0, 140}, {560, 56}, 44, kAccent, kMenuDepth + 3, hudLabel(kLabelTip));
    label(e, "Tutorial_Speed_Figure", tip, {0, 72}, {560, 70}, 64, kWhite, kMenuDepth + 3, "100+");
    setOverflow(label(e, "Tutorial_Speed_Text", tip, {0, -30}, {600, 130}, 26, kCaption, kMenuDepth + 3,
                      hudLabel(kLabelSpeedTutorial)),
                UiOverflow::Wrap);
    button(e, hud, kTutorialSpeedContinue, tip, {0, -140}, {300, 70}, kGreenTint, kTutorialSpeedContinuePressed,
           hudLabel(kLabelContinue), kMenuDepth + 4);
    tip.setActive(false);
}

}  // namespace

void addModeHud(Engine& e, GameObject& hud, GameObject& canvas, float halfWidth) {
    hud.addComponent<ResultsScreen>();
    hud.addComponent<PoliceChase>();
    hud.addComponent<DrivingPrompts>();
    buildResults(e, hud, canvas, halfWidth);
    buildPolicePanels(e, hud, halfWidth);
    buildPrompts(e, hud, canvas, halfWidth);
    if (GameObject* siren = e.find(hudnames::kSirenButton))
        if (UiButton* b = siren->getComponent<UiButton>()) {
            b->target = &hud;
            b->onClick = kSirenPressed;
        }
}

}  // namespace rl::content
