/*
 * Builds the race HUD as a tree of named engine objects: score, clock and speed plates, touch
 * controls, bonus popups, and the pause, options and game-over pages. addRaceHud makes the root
 * object and canvas, then hands both to the build functions through a Builder. The order matters,
 * because the controls look up panels by name that the driving HUD has just made. Menu buttons and
 * sliders carry an operation name aimed at the HUD object, while the pedals and steering buttons
 * get components instead. Positions are in UI units from the parent's centre, with y up.
 */
#include "content/HudContent.h"

#include <string>

#include "content/HudParts.h"
#include "content/ModeHudContent.h"
#include "hud/ControlsLayout.h"
#include "hud/HUDManager.h"
#include "hud/HudLabels.h"
#include "hud/HudNames.h"
#include "platform/Engine.h"
#include "platform/TextureNames.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "state/GameStateManager.h"
#include "vehicle/BrakeButton.h"
#include "vehicle/GasButton.h"
#include "vehicle/LeftButton.h"
#include "vehicle/RaceControlNames.h"
#include "vehicle/RightButton.h"
#include "vehicle/SelektorButton.h"
#include "vehicle/SteeringController.h"

namespace rl::content {

using namespace hudnames;
using namespace hudparts;

namespace {

// The canvas origin is the middle of the screen, so the bottom edge lies at -kHalfHeight; the half
// width depends on the aspect ratio and is worked out in addRaceHud.
constexpr float kHalfHeight = UiCanvas::kHeight * 0.5f;

// Depth layers, bottom to top (with hudparts::kHudDepth and kMenuDepth).
constexpr int kControlsDepth = 40;
// Above the controls at 40, so a bonus that passes over a pedal stays readable, and below the
// fader at 200, which covers it.
constexpr int kWowDepth = 80;
constexpr int kCountdownDepth = 210;  // over the fader, under the pause pages
// The white flash sheet is placed at this depth minus one, 199, so a black fade covers the flash
// too.
constexpr int kFaderDepth = 200;

// Serves both as a button tint and as the text colour of the game-over title, so a change here
// shows in both.
const Color kRedTint{0.82f, 0.2f, 0.18f, 0.95f};

/// How far a plate's left-aligned texts stand in from its edge, UI units.
constexpr float kPlateTextMargin = 24.0f;

/// The HUD's parts (HudParts.h) on the engine and the HUD object being built.
class Builder {
public:
    // Stores references only: the engine and the HUD object must outlive the builder. addRaceHud
    // keeps it as a local for the length of the build.
    Builder(Engine& e, GameObject& hud) : e_(e), hud_(hud) {}

    GameObject& node(const char* name, GameObject& parent, Vec2 at) { return hudparts::node(e_, name, parent, at); }
    // Panels here mostly group parts and leave the visible plate to a separate sprite, so many
    // callers keep the small default size.
    GameObject& panel(const char* name, GameObject& parent, Vec2 at, Vec2 size = {10, 10}) {
        return hudparts::panel(e_, name, parent, at, size);
    }
    UiSprite& sprite(const char* name, GameObject& parent, Vec2 at, Vec2 size, const char* picture, Color tint,
                     int depth) {
        return hudparts::sprite(e_, name, parent, at, size, picture, tint, depth);
    }
    UiLabel& label(const char* name, GameObject& parent, Vec2 at, Vec2 size, float fontSize, Color color, int depth,
                   const std::string& text = {}, UiAlign align = UiAlign::Center) {
        return hudparts::label(e_, name, parent, at, size, fontSize, color, depth, text, align);
    }
    // The HUD object is handed on with `op`, so callers name only the operation. The driving
    // controls pass a null `op` and get their behaviour from a component added afterwards.
    UiButton& button(const char* name, GameObject& parent, Vec2 at, Vec2 size, Color tint, const char* op,
                     const std::string& text, int depth, const char* picture = textures::kHudPanel) {
        return hudparts::button(e_, hud_, name, parent, at, size, tint, op, text, depth, picture);
    }

    // Public because the build functions also use them directly: the engine to find objects by
    // name, the HUD object as the target of the sliders.
    Engine& e_;
    GameObject& hud_;
};

/// An indicator panel: a shaded plate with a caption and a value, resting at its hidden x.
GameObject& indicator(Builder& b, GameObject& anchor, const char* name, float hiddenX, const char* caption,
                      const char* valueName, const char* backgroundName, Color accent) {
    // The x is relative to the anchor, which itself stays put, so one hide distance serves both
    // sides: the left indicators pass it negated and the right one as it is.
    GameObject& p = b.panel(name, anchor, {hiddenX, 0});
    // Names joined here are temporaries whose characters live only until the end of the statement,
    // so the callee may read the pointer during the call but must not keep it. A null
    // `backgroundName` falls back to the panel's name plus "_Bg".
    b.sprite(backgroundName ? backgroundName : (std::string(name) + "_Bg").c_str(), p, {0, 0}, {180, 72},
             textures::kHudPanel, kPanelTint, kHudDepth);
    // The plate is 180 wide, so its left edge is at -90; the stripe spans -88 to -80, just inside
    // it, and sits one depth higher so that the plate does not cover it.
    b.sprite((std::string(name) + "_Stripe").c_str(), p, {-84, 0}, {8, 56}, "", accent, kHudDepth + 1);
    b.label((std::string(name) + "_Caption").c_str(), p, {4, 18}, {160, 24}, 22, kCaption, kHudDepth + 3,
            hudLabel(caption));
    // The value's name comes whole from the caller rather than being derived from `name`, so it
    // matches a shared constant by which the label can be found and updated.
    b.label(valueName, p, {4, -10}, {160, 40}, 36, accent, kHudDepth + 3, "0");
    return p;
}

// Must run before buildControls, which finds the panels made here by name. The left and right
// groups sit on the screen edges, so their children's x counts from the edge: positive is inward
// on the left, negative is inward on the right. Moving a group therefore carries its whole corner
// along.
void buildDrivingHud(Builder& b, GameObject& canvas, float halfWidth) {
    GameObject& hud = b.panel(kHudPanel, canvas, {0, 0}, {halfWidth * 2, UiCanvas::kHeight});
    GameObject& left = b.panel(kHudLeft, hud, {-halfWidth, 0});
    GameObject& right = b.panel(kHudRight, hud, {halfWidth, 0});

    // Score and distance, top left.
    GameObject& money = b.panel(kMoneyBackgroundPanel, left, {0, 0});
    // Centre 190 and width 340 put the plate between 20 and 360 from the left edge. The 360 is
    // what kTopLeftReach tells ControlsLayout, so the two must change together.
    b.sprite("Score_Plate", money, {190, 318}, {340, 118}, textures::kHudPanel, kPanelTint, kHudDepth);
    // The texts start a margin in from the plate's left edge, clear of its rounded corners.
    const float textLeft = 20.0f + kPlateTextMargin;
    // The texts have a panel apart from the plate's, so the score can be hidden while the plate
    // stays for the free-ride name.
    GameObject& score = b.panel(kScorePanel, left, {0, 0});
    // A label is placed by the centre of its box, so half the width is added to get the left edge:
    // 44 + 90 is the centre of a 180 wide box that starts at 44. The score below does the same
    // with 130 and 260. Change a width and its offset together, or the texts no longer line up.
    b.label("Score_Caption", score, {textLeft + 90, 356}, {180, 26}, 24, kCaption, kHudDepth + 3, hudLabel(kLabelScore),
            UiAlign::Left);
    b.label(kScoreValue, score, {textLeft + 130, 318}, {260, 56}, 52, kAccent, kHudDepth + 3, "0", UiAlign::Left);
    // The score's box ends at 304 and the arrows start at 309, so a long score does not run under
    // them. The two are stacked 28 apart at 26 high, leaving a gap of 2.
    b.sprite(kScoreUp1, score, {322, 330}, {26, 26}, textures::kHudArrowUp, Color{0.33f, 0.72f, 0.17f, 1},
             kHudDepth + 3);
    b.sprite(kScoreUp2, score, {322, 302}, {26, 26}, textures::kHudArrowUp, Color{0.33f, 0.72f, 0.17f, 1},
             kHudDepth + 3);
    GameObject& distance = b.panel(kDistancePanel, left, {0, 0});
    b.label(kDistanceValue, distance, {textLeft + 90, 276}, {180, 28}, 26, Color{1, 1, 1, 1}, kHudDepth + 3, "0.00",
            UiAlign::Left);
    // The distance box ends at 224 and the unit's box starts at 234, so the unit stays put however
    // many digits the distance has.
    b.label("Distance_Unit", distance, {textLeft + 230, 276}, {80, 24}, 20, kCaption, kHudDepth + 3,
            hudLabel(kLabelMiles), UiAlign::Left);
    // Free ride scores nothing: its name on the plate instead.
    GameObject& freeRide = b.panel(kFreeRidePanel, left, {0, 0});
    b.label("FreeRide_Caption", freeRide, {190, 318}, {300, 60}, 42, Color{1, 1, 1, 1}, kHudDepth + 3,
            hudLabel(kLabelFreeRide));
    // It shares the plate with the score, so it starts hidden; showing both would draw one text
    // over the other.
    freeRide.setActive(false);
    // The daily run's cash in place of the score.
    GameObject& cash = b.panel(kCashPanel, left, {0, 0});
    // Spans 20 to 280, keeping the score plate's left edge but lying on the same spot, so the two
    // are alternatives and not neighbours.
    b.sprite("Cash_Plate", cash, {150, 318}, {260, 90}, textures::kHudPanel, kPanelTint, kHudDepth);
    b.sprite("Cash_Coin", cash, {60, 318}, {54, 54}, textures::kHudCoin, Color{1.0f, 0.82f, 0.2f, 1}, kHudDepth + 2);
    b.label(kDailyCashValue, cash, {180, 318}, {180, 56}, 48, kAccent, kHudDepth + 3, "0", UiAlign::Left);

    // The clock of the timed modes, top centre.
    GameObject& clock = b.panel(kTimeLeftPanel, hud, {0, 0});
    // The width of 220 about the centre is twice kClockHalfWidth; keep them in step, as the layout
    // takes the clock's extent from that constant.
    b.sprite("TimeLeft_Plate", clock, {0, 330}, {220, 96}, textures::kHudPanel, kPanelTint, kHudDepth);
    b.label("TimeLeft_Caption", clock, {0, 360}, {200, 24}, 22, kCaption, kHudDepth + 3, hudLabel(kLabelTimeLeft));
    b.label(kTimeLeftValue, clock, {0, 322}, {200, 56}, 52, Color{1, 1, 1, 1}, kHudDepth + 3, "100.0");
    // Starts hidden with a sample text. Its box tops out at 275, below the plate's lower edge at
    // 282, so it never covers the running time.
    b.label(kTimeLeftPlus, clock, {0, 250}, {200, 50}, 44, Color{0.33f, 0.72f, 0.17f, 1}, kHudDepth + 3, "+15")
        .gameObject()
        .setActive(false);

    // The oncoming-lane and combo indicators slide in from the left edge.
    GameObject& oppAnchor = b.node("Anchor_Opposite", left, {120, 190});
    indicator(b, oppAnchor, kOppositePanel, -HUDManager::kPanelHideX, kLabelOppositeLane, kOppositeValue, nullptr,
              Color{0.33f, 0.72f, 0.17f, 1});
    GameObject& comboAnchor = b.node("Anchor_Combo", left, {120, 100});
    indicator(b, comboAnchor, kComboPanel, -HUDManager::kPanelHideX, kLabelCombo, kComboValue, kComboBackground,
              Color{1.0f, 0.45f, 0.1f, 1});

    // Speedometer and pause button, top right; the top-speed indicator slides in from the right.
    b.sprite("Speed_Plate", right, {-200, 318}, {220, 118}, textures::kHudPanel, kPanelTint, kHudDepth);
    b.label(kSpeedValue, right, {-210, 326}, {180, 64}, 62, Color{1, 1, 1, 1}, kHudDepth + 3, "", UiAlign::Center);
    b.label("Speed_Unit", right, {-210, 278}, {120, 24}, 22, kCaption, kHudDepth + 3, hudLabel(kLabelSpeedUnit));
    // Spans -86 to -14 from the right edge, clear of the speed plate, which runs from -310 to -90.
    // That far edge of 310 is the value of kTopRightReach. The operation is the same one that the
    // pause menu's Resume button sends.
    b.button(kPauseButton, right, {-50, 330}, {72, 72}, kPanelTint, kPausePressed, {}, kHudDepth + 4,
             textures::kHudRound);
    // The icon is a child of the button, found by the name it was given just above, so the button
    // must be created first. Depth +6 lifts the icon over the button's own +4.
    b.sprite("Pause_Icon", *b.e_.find(kPauseButton), {0, 0}, {40, 40}, textures::kHudPause, Color{1, 1, 1, 1},
             kHudDepth + 6);
    GameObject& topAnchor = b.node("Anchor_TopSpeed", right, {-120, 190});
    indicator(b, topAnchor, kTopSpeedPanel, HUDManager::kPanelHideX, kLabelTopSpeed, kTopSpeedValue, nullptr,
              Color{0.25f, 0.6f, 1.0f, 1});
}

// Where each control sits at full size: its corner of the screen and its centre's offset from
// it. ControlsLayout keeps them there, shrunk together on a narrow screen.
constexpr Vec2 kGasAt{-110.0f, 130.0f}, kBrakeAt{-290.0f, 105.0f}, kBrakeAutoAt{-120.0f, 110.0f};
// With buttons 150 wide the left one covers 45 to 195 and the right one 235 to 385, which leaves
// 40 between them for a thumb to cross.
constexpr Vec2 kLeftAt{120.0f, 120.0f}, kRightAt{310.0f, 120.0f};
// The hints sit in opposite bottom corners, gas right and brake left, each on the half of the
// screen it stands for.
constexpr Vec2 kGasHintAt{-130.0f, 70.0f}, kBrakeHintAt{130.0f, 70.0f};
// Both hang from the middle of the right edge. At 90 high they cover -5 to 85 and -105 to -15, so
// 10 units separate them.
constexpr Vec2 kSelektorAt{-80.0f, 40.0f}, kSirenAt{-80.0f, -60.0f};

// How far the top row's plates reach in from their edges (the middle one: half its width).
constexpr float kTopLeftReach = 360.0f, kTopRightReach = 310.0f, kClockHalfWidth = 110.0f;

// Needs buildDrivingHud to have run, since the HUD panel and the top groups are looked up by name.
// Builds the controls of every steering and acceleration choice at once, each in its own panel or
// under its own name; several share the same spot. Nothing here picks which of them show.
void buildControls(Builder& b, GameObject& canvas, float halfWidth) {
    GameObject& hud = *b.e_.find(kHudPanel);
    (void)canvas;
    // Deep plates under white captions: readable over a bright road and a dark one alike.
    const Color gas{0.1f, 0.48f, 0.18f, 0.85f}, brake{0.62f, 0.1f, 0.1f, 0.85f}, neutral{0.1f, 0.12f, 0.18f, 0.7f};
    // Each control registered below passes the same corner and offset twice, to at() for its first
    // position and to the layout for later ones. If the two differed, the control would jump when
    // the layout first moves it.
    ControlsLayout& layout = hud.addComponent<ControlsLayout>();
    // The top row's plates: score (and cash) from the left edge, speed and pause from the right,
    // the clock of the timed modes in the middle.
    layout.addTopGroup(b.e_.find(kHudLeft), UiAnchor::Left, kTopLeftReach);
    layout.addTopGroup(b.e_.find(kHudRight), UiAnchor::Right, kTopRightReach);
    layout.addTopGroup(b.e_.find(kTimeLeftPanel), UiAnchor::Center, kClockHalfWidth);
    // The first frame already shows them in place for the screen they were built for.
    auto at = [halfWidth](UiAnchor corner, Vec2 offset) {
        // Turns a corner and an offset into canvas coordinates. With a half width of 640, kGasAt
        // on BottomRight gives x = 640 - 110 = 530 and y = 130 above the bottom edge. Left and
        // Right measure from the middle of the side, so y starts at 0. Only these two and the two
        // bottom corners are meant to be passed.
        const float x = corner == UiAnchor::BottomLeft || corner == UiAnchor::Left ? -halfWidth : halfWidth;
        const float y = corner == UiAnchor::Right || corner == UiAnchor::Left ? 0.0f : -kHalfHeight;
        return Vec2(x, y) + offset;
    };

    // Gas and brake share a panel, so switching it shows or hides the pair together.
    GameObject& gasBrake = b.panel(kDigitalGasBrakePanel, hud, {0, 0});
    UiButton& gasButton = b.button(controls::kGasButton, gasBrake, at(UiAnchor::BottomRight, kGasAt), {150, 195}, gas,
                                   nullptr, hudLabel(kLabelGas), kControlsDepth);
    gasButton.gameObject().addComponent<GasButton>();
    layout.add(&gasButton.gameObject(), UiAnchor::BottomRight, kGasAt);
    UiButton& brakeButton = b.button(controls::kBrakeButton, gasBrake, at(UiAnchor::BottomRight, kBrakeAt), {150, 150},
                                     brake, nullptr, hudLabel(kLabelBrake), kControlsDepth);
    brakeButton.gameObject().addComponent<BrakeButton>();
    layout.add(&brakeButton.gameObject(), UiAnchor::BottomRight, kBrakeAt);

    // Builds one left and right pair under its own panel. The suffix goes into the names of the
    // panels and buttons, so the two copies stay apart when looked up by name; the plain names
    // belong to the first pair and the "_Auto" ones to the second.
    auto steerPair = [&](const char* panelName, const char* suffix) {
        GameObject& p = b.panel(panelName, hud, {0, 0});
        GameObject& lp = b.panel((std::string(controls::kLeftPanel) + suffix).c_str(), p,
                                 at(UiAnchor::BottomLeft, kLeftAt), {170, 170});
        GameObject& rp = b.panel((std::string(controls::kRightPanel) + suffix).c_str(), p,
                                 at(UiAnchor::BottomLeft, kRightAt), {170, 170});
        // The panel is registered and not the button in it, unlike the pedals. The button sits at
        // the panel's centre and follows it, so registering both would place it twice.
        layout.add(&lp, UiAnchor::BottomLeft, kLeftAt, true);
        layout.add(&rp, UiAnchor::BottomLeft, kRightAt, true);
        UiButton& l = b.button((std::string(controls::kLeftButton) + suffix).c_str(), lp, {0, 0}, {150, 150}, neutral,
                               nullptr, {}, kControlsDepth, textures::kHudRound);
        UiButton& r = b.button((std::string(controls::kRightButton) + suffix).c_str(), rp, {0, 0}, {150, 150}, neutral,
                               nullptr, {}, kControlsDepth, textures::kHudRound);
        b.sprite("Arrow_Left", l.gameObject(), {0, 0}, {70, 70}, textures::kHudArrowLeft, Color{1, 1, 1, 0.95f},
                 kControlsDepth + 2);
        b.sprite("Arrow_Right", r.gameObject(), {0, 0}, {70, 70}, textures::kHudArrowRight, Color{1, 1, 1, 0.95f},
                 kControlsDepth + 2);
        LeftButton& lb = l.gameObject().addComponent<LeftButton>();
        RightButton& rb = r.gameObject().addComponent<RightButton>();
        // Each button points at its partner from the same copy, never at one from the other pair.
        // The links are set last because both objects must exist first.
        lb.rightButton = &r.gameObject();
        rb.leftButton = &l.gameObject();
    };
    steerPair(kDigitalSteerPanel, "");
    steerPair(kDigitalSteerAutoAccPanel, "_Auto");

    // Tilt with manual gas: the screen's halves are the pedals; faint marks show where.
    GameObject& analog = b.panel(kAnalogSteerPanel, hud, {0, 0});
    // Each row feeds a plate and its caption, so both take the same corner and offset from one
    // place.
    const struct {
        const char* plate;
        const char* caption;
        UiAnchor corner;
        Vec2 offset;
        Color tint;
        const char* label;
    } hints[] = {
        {kHintGas, "Hint_Gas_Label", UiAnchor::BottomRight, kGasHintAt, Color{0.1f, 0.48f, 0.18f, 0.4f}, kLabelGas},
        {kHintBrake, "Hint_Brake_Label", UiAnchor::BottomLeft, kBrakeHintAt, Color{0.62f, 0.1f, 0.1f, 0.4f},
         kLabelBrake}};
    for (const auto& h : hints) {
        UiSprite& plate =
            b.sprite(h.plate, analog, at(h.corner, h.offset), {200, 70}, textures::kHudPanel, h.tint, kControlsDepth);
        layout.add(&plate.gameObject(), h.corner, h.offset);
        // Beside the faint plate, not under it, so that it keeps its own opacity.
        UiLabel& caption = b.label(h.caption, analog, at(h.corner, h.offset),
                                   {200.0f * (1.0f - 2.0f * ControlsLayout::kCaptionMargin), 60}, 28,
                                   Color{1, 1, 1, 0.9f}, kControlsDepth + 2, hudLabel(h.label));
        // The caption is a sibling of the plate and does not move with it, so it needs its own
        // entry in the layout.
        layout.add(&caption.gameObject(), h.corner, h.offset);
    }

    GameObject& wheelPanel = b.panel(kWheelSteerPanel, hud, {0, 0});
    // The only steering control centred on the screen, so it needs no corner offset. Centred 150
    // above the bottom edge and 220 high, it leaves 40 units beneath it.
    b.sprite(controls::kWheelSprite, wheelPanel, {0, -kHalfHeight + 150.0f}, {220, 220}, textures::kHudWheel,
             Color{1, 1, 1, 0.6f}, kControlsDepth);

    // Two brake buttons in the same place under different names, one for each automatic-gas
    // steering choice. They hang straight from the HUD panel, so hiding the manual pedals or a
    // steering panel leaves them alone.
    for (const char* name : {kBrakeAutoAnalog, kBrakeAutoDigital}) {
        UiButton& button = b.button(name, hud, at(UiAnchor::BottomRight, kBrakeAutoAt), {160, 160}, brake, nullptr,
                                    hudLabel(kLabelBrake), kControlsDepth);
        button.gameObject().addComponent<BrakeButton>();
        layout.add(&button.gameObject(), UiAnchor::BottomRight, kBrakeAutoAt);
    }
    UiButton& selektor = b.button(kSelektorButton, hud, at(UiAnchor::Right, kSelektorAt), {120, 90}, neutral, nullptr,
                                  {}, kControlsDepth);
    selektor.gameObject().addComponent<SelektorButton>();
    layout.add(&selektor.gameObject(), UiAnchor::Right, kSelektorAt);
    b.sprite("Selektor_Icon", selektor.gameObject(), {0, 0}, {64, 64}, textures::kHudHeadlight, Color{1, 1, 0.85f, 1},
             kControlsDepth + 2);
    UiButton& siren =
        b.button(kSirenButton, hud, at(UiAnchor::Right, kSirenAt), {120, 90}, neutral, nullptr, {}, kControlsDepth);
    layout.add(&siren.gameObject(), UiAnchor::Right, kSirenAt);
    b.sprite("Siren_Icon", siren.gameObject(), {0, 0}, {60, 60}, textures::kHudRound, Color{0.3f, 0.5f, 1.0f, 1},
             kControlsDepth + 2);
}

// Makes a fixed set of popups once and parks them at kParkedX, so showing a bonus needs no new
// objects. Index i ties together a text, a coin and the coin's amount, and the name arrays must
// hold at least four entries each. The texts given here are samples.
void buildBonusItems(Builder& b, GameObject& canvas) {
    GameObject& layer = b.panel("Panel_Wow", canvas, {0, 0});
    for (int i = 0; i < 4; ++i) {
        b.label(kWowTexts[i], layer, {HUDManager::kParkedX, HUDManager::kWowY}, {300, 50}, 46, kAccent, kWowDepth,
                "+100");
        UiSprite& coin = b.sprite(kWowCash[i], layer, {HUDManager::kParkedX, HUDManager::kWowY}, {56, 56},
                                  textures::kHudCoin, Color{1.0f, 0.82f, 0.2f, 1}, kWowDepth);
        // A child of its coin, so moving the coin carries the amount along; the text to its left
        // is separate and moves by itself.
        b.label(kWowCashTexts[i], coin.gameObject(), {80, 0}, {120, 46}, 40, kAccent, kWowDepth + 2, "+100");
    }
    // The double bonus has a single set on its own row, kWowDoubleY, so it can be on screen with
    // the ordinary ones.
    b.label(kWowDouble, layer, {HUDManager::kParkedX, HUDManager::kWowDoubleY}, {340, 60}, 56,
            Color{0.33f, 0.72f, 0.17f, 1}, kWowDepth, "+2500");
    UiSprite& doubleCoin = b.sprite(kWowCashDouble, layer, {HUDManager::kParkedX, HUDManager::kWowDoubleY}, {72, 72},
                                    textures::kHudCoin, Color{0.5f, 0.9f, 0.3f, 1}, kWowDepth);
    b.label(kWowCashDoubleText, doubleCoin.gameObject(), {96, 0}, {140, 56}, 50, Color{0.33f, 0.72f, 0.17f, 1},
            kWowDepth + 2, "+200");
}

void buildPauseMenu(Builder& b, GameObject& canvas) {
    GameObject& menu = b.panel(kButtonsPanel, canvas, {0, 0}, {520, 560});
    b.sprite("Pause_Plate", menu, {0, 0}, {520, 560}, textures::kHudPanel, kPanelTint, kMenuDepth);
    b.label("Pause_Title", menu, {0, 220}, {480, 70}, 60, kAccent, kMenuDepth + 3, hudLabel(kLabelPaused));
    // Resume sends the same operation as the HUD's pause button, so one handler both opens and
    // closes the pause.
    const struct {
        const char* name;
        const char* op;
        const char* label;
        Color tint;
    } rows[] = {{kResumeButton, kPausePressed, kLabelResume, kGreenTint},
                {kRestartButton, kRestartPressed, kLabelRestart, kButtonTint},
                {kOptionsButton, kOptionsPressed, kLabelOptions, kButtonTint},
                {kMainMenuButton, kMainMenuPressed, kLabelMainMenu, kRedTint}};
    // The four rows land at 120, 20, -80 and -180: 80 high with gaps of 20. The last ends at -220
    // and the plate at -280, so a fifth row needs a taller plate.
    float y = 120;
    for (const auto& r : rows) {
        b.button(r.name, menu, {0, y}, {400, 80}, r.tint, r.op, hudLabel(r.label), kMenuDepth + 4);
        y -= 100;
    }
}

// Laid out in two columns, captions centred at x -150 and the controls they describe at 150, with
// each pair sharing a y.
void buildOptionsPage(Builder& b, GameObject& canvas) {
    GameObject& page = b.panel(kOptionsPanel, canvas, {0, 0}, {640, 600});
    b.sprite("Options_Plate", page, {0, 0}, {640, 600}, textures::kHudPanel, kPanelTint, kMenuDepth);
    b.label("Options_Title", page, {0, 240}, {600, 70}, 56, kAccent, kMenuDepth + 3, hudLabel(kLabelOptions));
    b.label("Steering_Caption", page, {-150, 150}, {260, 40}, 30, kCaption, kMenuDepth + 3, hudLabel(kLabelSteering));
    // The button's own text stays empty; the choice is shown by a separately named label on top of
    // it, which can be found and rewritten when the setting changes. The acceleration button works
    // the same way.
    UiButton& steer =
        b.button(kSteeringButton, page, {150, 150}, {260, 72}, kButtonTint, kSteeringTypePressed, {}, kMenuDepth + 4);
    b.label(kSteeringCaption, steer.gameObject(), {0, 0}, {260, 60}, 32, Color{1, 1, 1, 1}, kMenuDepth + 6,
            hudLabel(kLabelTilt));
    b.label("Acceleration_Caption", page, {-150, 60}, {260, 40}, 30, kCaption, kMenuDepth + 3,
            hudLabel(kLabelAcceleration));
    UiButton& acc = b.button(kAccelerationButton, page, {150, 60}, {260, 72}, kButtonTint, kAccelerationTypePressed, {},
                             kMenuDepth + 4);
    b.label(kAccelerationCaption, acc.gameObject(), {0, 0}, {260, 60}, 32, Color{1, 1, 1, 1}, kMenuDepth + 6,
            hudLabel(kLabelManual));
    const struct {
        const char* name;
        const char* label;
        const char* onChange;
        float y;
    } sliders[] = {{kSoundSlider, kLabelSound, kSoundSliderChanged, -40},
                   {kMusicSlider, kLabelMusic, kMusicSliderChanged, -120}};
    for (const auto& s : sliders) {
        b.label((std::string(s.name) + "_Caption").c_str(), page, {-150, s.y}, {260, 40}, 30, kCaption, kMenuDepth + 3,
                hudLabel(s.label));
        // Builder has no helper for sliders, so the component is filled in by hand. The object
        // takes the plain name from the table, and only its caption gets a suffix.
        GameObject& o = b.node(s.name, page, {150, s.y});
        UiSlider& sl = o.addComponent<UiSlider>();
        sl.size = {260, 36};
        sl.color = Color{0.3f, 0.34f, 0.45f, 1};
        sl.fillColor = kAccent;
        sl.depth = kMenuDepth + 4;
        // Changes go to the HUD object under the operation named in the row, the same route the
        // buttons take.
        sl.target = &b.hud_;
        sl.onChange = s.onChange;
    }
    b.button(kOptionsOkButton, page, {0, -230}, {300, 80}, kGreenTint, kOptionsOkPressed, hudLabel(kLabelOk),
             kMenuDepth + 4);
}

// The plate, texts and buttons are all children of the one panel and placed from its centre, so
// sliding the panel moves everything together.
void buildGameOver(Builder& b, GameObject& canvas) {
    // Starts above the screen; the game-over slide brings it down to y 15.
    GameObject& over = b.panel(kGameOverPanel, canvas, {0, 800}, {kGameOverWidth, kGameOverHeight});
    b.sprite("GameOver_Plate", over, {0, 0}, {kGameOverWidth, kGameOverHeight}, textures::kHudPanel, kPanelTint,
             kMenuDepth);
    b.label("GameOver_Title", over, {0, 190}, {600, 80}, 66, kRedTint, kMenuDepth + 3, hudLabel(kLabelGameOver));
    b.label(kYouScored, over, {0, 110}, {600, 40}, 30, kCaption, kMenuDepth + 3, hudLabel(kLabelFinalScore));
    b.label(kFinalScore, over, {0, 40}, {600, 90}, 84, kAccent, kMenuDepth + 3, "0");
    b.button(kGameOverRestart, over, {0, -70}, {420, 80}, kGreenTint, kRestartPressed, hudLabel(kLabelRestart),
             kMenuDepth + 4);
    // This button spans -210 to -10 and the garage one 10 to 210, so the pair lines up with the
    // 420 wide restart button above.
    b.button(kGameOverMainMenu, over, {-110, -170}, {200, 72}, kButtonTint, kMainMenuPressed, hudLabel(kLabelMainMenu),
             kMenuDepth + 4);
    b.button(kGameOverGarage, over, {110, -170}, {200, 72}, kButtonTint, kGaragePressed, hudLabel(kLabelGarage),
             kMenuDepth + 4);
    b.button(kWatchAndShare, over, {0, -250}, {200, 50}, kButtonTint, nullptr, {}, kMenuDepth + 4);
}

}  // namespace

// Call once the engine's screen size is known, with a height above zero, as the width of the
// layout is derived from it.
void addRaceHud(Engine& e) {
    const Screen& screen = e.screen();
    // Both sizes are cast before dividing, since whole numbers would turn 1280 / 720 into 1
    // instead of 1.78. The result is the half width in UI units.
    const float halfWidth = static_cast<float>(screen.width) / static_cast<float>(screen.height) * kHalfHeight;

    GameObject& hudObject = e.createObject(hud::kObjectName);
    // Added before the canvas is set up, because the navigation check below fetches this component
    // at the moment it is created.
    hudObject.addComponent<HUDManager>();
    GameObject& canvas = e.createObject(kCanvas, &hudObject);
    // The arrow keys and the d-pad drive the car; they move a focus only over the pause pages
    // and the game-over panel.
    UiCanvas& ui = canvas.addComponent<UiCanvas>();
    ui.keyboardNavigation = true;
    // The lambda keeps a plain pointer to the HUDManager, so that component must live as long as
    // the canvas, which is a child of the same object. A negative `curMenu` means that no page is
    // open, and then the keys are left to the car.
    ui.navigationWhen = [hud = hudObject.getComponent<HUDManager>()] {
        return hud->curMenu >= 0 || hud->gameOverShown();
    };
    Builder b(e, hudObject);

    // Has to come first: the controls after it find its panels by name and use them at once.
    buildDrivingHud(b, canvas, halfWidth);
    buildControls(b, canvas, halfWidth);
    buildBonusItems(b, canvas);
    // Starts with no text, so nothing shows until a count is written into it.
    b.label(kCountdown, canvas, {0, 200}, {600, 180}, 170, kAccent, kCountdownDepth, "");

    GameObject& thunder = b.node(kWhiteThunder, canvas, {0, 0});
    UiSprite& t = thunder.addComponent<UiSprite>();
    // The extra 40 makes the sheet reach 20 units past each edge, so no strip of the road shows at
    // the border. The fader is sized the same way.
    t.size = {halfWidth * 2 + 40, UiCanvas::kHeight + 40};
    t.color = Color{1, 1, 1, 1};
    // Keeps its full white colour and is hidden by `alpha` alone, whereas the fader below starts
    // invisible through the alpha of its colour. Code that shows either one has to change the
    // matching value.
    t.alpha = 0;
    t.depth = kFaderDepth - 1;

    GameObject& fader = b.node(kBlackFader, canvas, {0, 0});
    UiSprite& f = fader.addComponent<UiSprite>();
    f.size = {halfWidth * 2 + 40, UiCanvas::kHeight + 40};
    f.color = Color{0, 0, 0, 0};
    f.depth = kFaderDepth;

    buildPauseMenu(b, canvas);
    buildOptionsPage(b, canvas);
    buildGameOver(b, canvas);
    // Parts of the individual modes go onto the same canvas with the same half width, after the
    // shared HUD is in place.
    addModeHud(e, hudObject, canvas, halfWidth);

    // Created without a parent, so hiding or moving the HUD object does not touch the steering.
    e.createObject(SteeringController::kObjectName).addComponent<SteeringController>();
}

}  // namespace rl::content
