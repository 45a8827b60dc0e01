/*
 * Builds two menu scenes in code, the garage and the mode select, and registers them as callbacks
 * that the engine runs to fill a scene. The car catalogue is loaded once at registration; the
 * garage callback shares it, while the mode select takes just the police car's position from it.
 * Both builders work in the same order: room and lights, manager objects, widgets made through
 * Builder, and last the wiring, which gives the manager components pointers to the finished
 * widgets. A button holds a target object and the name of an operation, taken from the relay table
 * or set directly. Dialogs and sliding panels are built inactive, and one dimming sprite per scene
 * is shared by the shop and the free-cash panel.
 */
#include "content/GarageScene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/CarCatalogue.h"
#include "content/CarModels.h"
#include "content/DesignerData.h"
#include "menus/ButtonRelay.h"
#include "menus/CarProperties.h"
#include "menus/CarSelectOSDManager.h"
#include "menus/CarSelectUnlockManager.h"
#include "menus/FreeStuffManager.h"
#include "menus/GameModeOSDManager.h"
#include "menus/GarageOrbitCamera.h"
#include "menus/LocalizeAtlas.h"
#include "menus/ShopManager.h"
#include "menus/Turntable.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/TextureNames.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInspect.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiSprite.h"
#include "state/GameStateManager.h"
#include "state/SceneNames.h"
#include "vehicle/CarParts.h"

namespace rl::content {

namespace {

// Interface positions count from the middle of the canvas, so this is the y of its top edge and
// -kHalfHeight that of its bottom.
constexpr float kHalfHeight = UiCanvas::kHeight * 0.5f;
/// Drawing depths: the screen, the dimming background's levels sit between, dialogs on top.
constexpr int kScreenDepth = 10;
// A dialog uses this depth and the three above it: background, edge, text and buttons, then the
// button captions at 303. The reward message starts 200 higher, at 500, so it covers an open
// dialog.
constexpr int kDialogDepth = 300;
/// How far the mode select's buttons reach out from the middle at full size, and the room kept
/// at the screen's edges.
constexpr float kModeGridHalfWidth = 550.0f, kModeGridMargin = 20.0f;
/// Where the tab panels' clip area and their anchor stand.
constexpr Vec3 kTabsCentre{-150.0f, -300.0f, 0};
// The contents must fit, as the band clips them. The first wheel button, 70 wide at x = -315,
// starts at -350, inside the band's left edge at -380; an upgrade title at y = 42, 30 high, ends
// at 57, below the top at 75.
constexpr Vec2 kTabsSize{760.0f, 150.0f};
// Side of a paint or wheel button and of the lock that covers it. The selector ring is sized from
// it too, so the three stay matched.
constexpr float kPaintButtonSize = 70.0f;

const Color kPanelColor{0.07f, 0.08f, 0.1f, 0.86f};
const Color kAccent{0.96f, 0.62f, 0.1f, 1};
const Color kButtonColor{0.2f, 0.24f, 0.3f, 1};
// Nearly opaque, so the item under a lock hardly shows through; a paint lock therefore carries a
// small swatch of its colour.
const Color kLockColor{0.12f, 0.12f, 0.14f, 0.94f};

/// Label keys of the garage's fixed texts, by their English text.
constexpr std::pair<std::string_view, std::string_view> kLabelKeys[] = {{"BACK", "label_back"},
                                                                        {"PLAY", "label_play"},
                                                                        {"BUY", "label_buy"},
                                                                        {"PAINT", "label_paint"},
                                                                        {"WHEELS", "label_wheels"},
                                                                        {"UPGRADE", "label_upgrade"},
                                                                        {"YES", "label_yes"},
                                                                        {"NO", "label_no"},
                                                                        {"OK", "label_ok"},
                                                                        {"SPEED", "label_upg_speed"},
                                                                        {"HANDLING", "label_upg_handling"},
                                                                        {"BRAKING", "label_upg_braking"},
                                                                        {"MAX", "label_max"},
                                                                        {"EXTRA LIFE", "label_extra_life"},
                                                                        {"SELECT MODE", "label_select_mode"},
                                                                        {"ONE WAY", "label_one_way"},
                                                                        {"TWO WAY", "label_two_way"},
                                                                        {"TIME TRIAL", "label_mode_time_trial"},
                                                                        {"FREE RIDE", "label_mode_free_ride"},
                                                                        {"POLICE CHASE", "label_mode_police"}};

// Makes the widgets of both scenes. It holds plain references and pointers and lives only while a
// scene is being built, so no callback may keep one.
struct Builder {
    Engine& e;
    // The object garageButton() targets: the garage's manager in one scene, the mode select's in
    // the other. It must be set before the first garageButton() call, because the pointer is
    // copied into the button there and then.
    GameObject* garage = nullptr;
    // Half the canvas width in interface units. Both builders replace the default with a value
    // from the screen's aspect ratio before they place anything at the sides.
    float halfWidth = 640.0f;

    // The position is relative to the parent, so moving or switching off a panel acts on what was
    // built under it.
    GameObject& node(const std::string& name, GameObject& parent, Vec3 pos) {
        GameObject& o = e.createObject(name, &parent);
        o.setLocalPosition(pos);
        return o;
    }

    UiLabel& label(const std::string& name, GameObject& parent, Vec3 pos, const std::string& text, float fontSize,
                   Vec2 size, int depth, UiAlign align = UiAlign::Center, Color color = Color{1, 1, 1, 1}) {
        UiLabel& l = node(name, parent, pos).addComponent<UiLabel>();
        l.setText(text);
        // An exact match with one of the fixed English texts also attaches its key: "BACK" gets
        // label_back, while a price or "x2" matches nothing and stays as written. Text that is
        // already translated may match nothing either, so several callers that pass such text set
        // the key themselves afterwards.
        for (const auto& [english, key] : kLabelKeys)
            if (english == text) l.setKey(std::string(key), text);
        l.fontSize = fontSize;
        l.size = size;
        l.depth = depth;
        l.align = align;
        l.color = color;
        // Shrinking is the default for labels made here; callers whose text needs several lines
        // change this to Wrap on the returned label.
        l.overflow = UiOverflow::Shrink;
        return l;
    }

    UiSprite& sprite(const std::string& name, GameObject& parent, Vec3 pos, Vec2 size, Color color, int depth,
                     const std::string& picture = {}) {
        UiSprite& s = node(name, parent, pos).addComponent<UiSprite>();
        s.size = size;
        s.color = color;
        s.depth = depth;
        s.sprite = picture;
        return s;
    }

    /// A button wired through its relay class (object name and operation from the relay table).
    UiButton& button(const std::string& name, GameObject& parent, Vec3 pos, Vec2 size, Color color,
                     const std::string& text, std::string_view relayClass, int depth, float fontSize = 28.0f) {
        UiButton& b = node(name, parent, pos).addComponent<UiButton>();
        b.size = size;
        b.color = color;
        b.depth = depth;
        // The target is looked up once, by name, so an object created after this call is not
        // picked up. A class missing from the table leaves the button unwired and logs a warning;
        // an empty class does neither, for callers that set target and onClick themselves.
        if (const RelayBinding* relay = ButtonRelay::binding(relayClass)) {
            b.target = e.find(relay->objectName);
            b.onClick = std::string(relay->operation);
        } else if (!relayClass.empty()) {
            log::warn("Garage button \"{}\": \"{}\" is not a relay the game has; the button does nothing", name,
                      relayClass);
        }
        // The caption is a child one level above its button and has the button's size, so it moves
        // with it and is drawn over it.
        if (!text.empty()) label(name + "_label", b.gameObject(), {0, 0, 0}, text, fontSize, size, depth + 1);
        return b;
    }

    /// A button calling `operation` on the garage directly.
    UiButton& garageButton(const std::string& name, GameObject& parent, Vec3 pos, Vec2 size, Color color,
                           const std::string& text, const char* operation, int depth) {
        // The empty relay class makes button() skip the table without a warning; the two lines
        // below then do the wiring.
        UiButton& b = button(name, parent, pos, size, color, text, {}, depth);
        b.target = garage;
        b.onClick = operation;
        return b;
    }
};

/// A confirmation dialog below the screen (its closed place), with a text and Yes / No.
GameObject& dialog(Builder& b, GameObject& ui, const std::string& name, std::string_view yesRelay,
                   std::string_view noRelay, UiLabel*& text, const char* yesText = "YES", const char* noText = "NO",
                   bool twoButtons = false) {
    GameObject& panel = b.node(name, ui, {0, -SlidingDialog::kTravel, 0});
    panel.setTag(kUiDialogTag);
    b.sprite(name + "_bg", panel, {0, 0, 0}, {640, 280}, kPanelColor, kDialogDepth);
    b.sprite(name + "_edge", panel, {0, 136, 0}, {640, 8}, kAccent, kDialogDepth + 1);
    // The text starts blank and its label goes back through the reference parameter, so that the
    // caller can hand it to the manager that words the question.
    text = &b.label(name + "_text", panel, {0, 50, 0}, "", 34, {600, 60}, kDialogDepth + 2);
    // Without a No relay the dialog gets one centred button, unless twoButtons asks for the pair.
    // The mode select needs that flag: it passes no relays at all and wires Yes and No itself
    // later.
    if (noRelay.empty() && !twoButtons) {
        b.button(name + "_ok", panel, {0, -70, 0}, {200, 70}, kAccent, yesText, yesRelay, kDialogDepth + 2);
    } else {
        // The suffixes _yes, _no and _ok matter: buildModeSelect finds its dialog buttons by these
        // names, and one it cannot find is skipped without a message.
        b.button(name + "_yes", panel, {-130, -70, 0}, {200, 70}, kAccent, yesText, yesRelay, kDialogDepth + 2);
        b.button(name + "_no", panel, {130, -70, 0}, {200, 70}, kButtonColor, noText, noRelay, kDialogDepth + 2);
    }
    panel.setActive(false);
    return panel;
}

// Declared ahead because buildGarage calls it, while its definition stands below together with
// slidingPanel, which it uses.
FreeStuffManager& buildFreeStuff(Builder& b, GameObject& ui, UiSprite& modal, ShopManager& shop, Vec3 buttonAt);

MeshPtr platformMesh() {
    MeshBuilder mb("garage_platform");
    // A low octagonal drum: a cylinder along x turned upright by its object.
    mb.slot(0).cylinderX({0, 0, 0}, 28.0f, 2.4f, 24);
    // The second slot is a ring 1.5 units larger than the drum and half as thick, so it stands out
    // as a rim. The slot order must match the {drumTop, drumRing} list given to the renderers.
    mb.slot(1).cylinderX({0, 0, 0}, 29.5f, 1.2f, 24);
    return mb.build();
}

// Each call makes a new material, even for a name used before. To share one, keep the returned
// pointer, as the platforms do with their two drum materials.
MaterialPtr material(const std::string& name, Color c, Shading shading = Shading::Lit, std::string texture = {}) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = c;
    m->shading = shading;
    m->texture = std::move(texture);
    return m;
}

// Sets up light, fog, floor and sky colours for both scenes. It has to run before the camera is
// set up, since the builders copy the camera's background from the skyHorizon chosen here.
void buildRoom(Engine& e) {
    RenderSettings& look = e.renderSettings();
    look.skyTop = Color{0.05f, 0.06f, 0.08f, 1};
    look.skyHorizon = Color{0.16f, 0.17f, 0.2f, 1};
    look.ambient = Color{0.34f, 0.35f, 0.4f, 1};
    look.sunColor = Color{1.0f, 0.97f, 0.92f, 1};
    look.sunDirection = Vec3{0.35f, -1.0f, 0.25f};
    // The fog takes the horizon colour, which is also the cameras' background, so the distant
    // floor fades into the backdrop instead of ending in a visible edge.
    look.fogColor = look.skyHorizon;
    look.fogStart = 250.0f;
    look.fogEnd = 900.0f;

    GameObject& sun = e.createObject("Directional Light");
    Light& light = sun.addComponent<Light>();
    light.type = LightType::Directional;
    light.color = look.sunColor;
    light.intensity = 0.8f;

    // Two spots over the platform and a floor that catches them.
    for (auto [name, pos] :
         {std::pair{"garage_spot_front", Vec3{30, 70, 40}}, std::pair{"garage_spot_back", Vec3{-35, 70, -30}}}) {
        GameObject& spot = e.createObject(name);
        spot.setLocalPosition(pos);
        spot.setLocalEulerAngles({90.0f, 0, 0});
        Light& l = spot.addComponent<Light>();
        l.type = LightType::Spot;
        l.intensity = 1.4f;
        // The range is more than twice the 71.3 units between a spot at y = 70 and the floor at
        // -1.3, so the light still reaches the floor away from the middle of the cone.
        l.range = 160.0f;
        l.spotAngle = 70.0f;
        l.color = Color{1.0f, 0.95f, 0.88f, 1};
    }
    MeshBuilder floorMesh("garage_floor");
    floorMesh.quadXZ({0, 0, 0}, 900.0f, 900.0f, {30.0f, 30.0f});
    GameObject& floor = e.createObject("garage_floor");
    floor.setLocalPosition({0, -1.3f, 0});
    Renderer& fr = floor.addComponent<Renderer>();
    fr.mesh = floorMesh.build();
    fr.setMaterials({material("garage_floor", Color{0.42f, 0.43f, 0.46f, 1}, Shading::Lit, textures::kConcrete)});
    MeshBuilder glowMesh("garage_glow");
    glowMesh.quadXZ({0, 0, 0}, 110.0f, 110.0f);
    GameObject& glow = e.createObject("garage_glow");
    // Raised 0.1 above the floor at -1.3; at the same height the two flat quads would flicker
    // through each other.
    glow.setLocalPosition({0, -1.2f, 0});
    Renderer& gr = glow.addComponent<Renderer>();
    gr.mesh = glowMesh.build();
    gr.setMaterials({material("garage_glow", Color{1.0f, 0.75f, 0.35f, 0.55f}, Shading::Additive, textures::kGlow)});
}

// Builds the garage. The manager objects come before the widgets because button() finds its target
// by name, but most of their components come later, as they take pointers to finished widgets. The
// paint and wheel managers are added midway, since their lock labels need prices from costOf().
void buildGarage(Engine& e, const std::shared_ptr<const CarCatalogue>& catalogue) {
    buildRoom(e);
    Builder b{e};
    // The casts keep the division from dropping the fraction: a 1600 by 900 screen gives 1.78
    // times kHalfHeight, where whole numbers would give 1. The max() guards against a height of
    // zero.
    b.halfWidth =
        static_cast<float>(e.screen().width) / static_cast<float>(std::max(1, e.screen().height)) * kHalfHeight;

    // The managers exist first so that the buttons can bind to them.
    GameObject& garageObject = e.createObject(kCarSelectOSDManagerName);
    b.garage = &garageObject;
    GameObject& shopObject = e.createObject(kShopManagerName);
    GameObject& colorObject = e.createObject(kCarSelectUnlockColorManagerName);
    GameObject& wheelObject = e.createObject(kCarSelectUnlockWheelManagerName);

    // Camera -------------------------------------------------------------------------------------
    GameObject& cam = e.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    Camera& camera = cam.addComponent<Camera>();
    camera.fieldOfView = 42.0f;
    camera.farClip = 1500.0f;
    camera.background = e.renderSettings().skyHorizon;
    GarageOrbitCamera& orbit = cam.addComponent<GarageOrbitCamera>();

    // Interface ----------------------------------------------------------------------------------
    GameObject& ui = e.createObject("GarageUI");
    UiCanvas& canvas = ui.addComponent<UiCanvas>();
    canvas.keyboardNavigation = true;
    orbit.canvas = &canvas;
    const float hw = b.halfWidth;

    // Widgets at the sides are placed from plus or minus hw, so they keep their distance from the
    // edge at any aspect ratio. This one is 160 wide and centred 95 in, which leaves 15 units
    // free.
    b.button("button_back", ui, {-hw + 95, kHalfHeight - 50, 0}, {160, 64}, kButtonColor, "BACK", "BackButton",
             kScreenDepth);
    UiLabel& carName = b.label("label_car_name", ui, {0, kHalfHeight - 50, 0}, "", 44, {600, 60}, kScreenDepth);
    GameObject& cashPanel = b.node("panel_top_right", ui, {hw - 150, kHalfHeight - 50, 0});
    b.sprite("cash_bg", cashPanel, {0, 0, 0}, {260, 60}, kPanelColor, kScreenDepth);
    b.sprite("cash_coin", cashPanel, {-100, 0, 0}, {36, 36}, kAccent, kScreenDepth + 1, textures::kGlow);
    UiLabel& cashLabel =
        b.label("totalMoneyLabel", cashPanel, {20, 0, 0}, "0", 36, {200, 60}, kScreenDepth + 1, UiAlign::Right);
    // The background and the text share this parent, so the single pointer given to the garage
    // reaches both.
    GameObject& extraLife = b.node("sprite_extra_life", ui, {0, kHalfHeight - 105, 0});
    b.sprite("extra_life_bg", extraLife, {0, 0, 0}, {220, 44}, Color{0.75f, 0.12f, 0.16f, 0.9f}, kScreenDepth);
    b.label("extra_life_text", extraLife, {0, 0, 0}, "EXTRA LIFE", 26, {220, 44}, kScreenDepth + 1);

    UiButton& prev = b.button("button_prev_car", ui, {-hw + 60, 40, 0}, {80, 130}, kPanelColor, "<", "PrevCarButton",
                              kScreenDepth, 60);
    UiButton& next = b.button("button_next_car", ui, {hw - 60, 40, 0}, {80, 130}, kPanelColor, ">", "NextCarButton",
                              kScreenDepth, 60);

    // Figures: always on show at the right, with the fully-upgraded marker on each bar.
    GameObject& stats = b.node("panel_stats", ui, {hw - 240, 255, 0});
    // The rows stand at y = 0, -50 and -100. Centred on the middle row and 170 high, the
    // background runs from 35 to -135 and leaves 35 units beyond the first and last row centres.
    b.sprite("stats_bg", stats, {0, -50, 0}, {470, 170}, kPanelColor, kScreenDepth);
    // Filled in two passes: bar, value and marker here, then offer, maxed-out sign and cost in the
    // upgrade panel's loop. Index 0 is speed, 1 handling and 2 braking in both, matching
    // figureKeys.
    std::array<FigureWidgets, 3> figures{};
    const char* figureNames[3] = {"SPEED", "HANDLING", "BRAKING"};
    const char* figureKeys[3] = {"speed", "handling", "braking"};
    for (int f = 0; f < 3; ++f) {
        const float y = -50.0f * static_cast<float>(f);
        const std::string k = figureKeys[f];
        b.label("label_" + k, stats, {-170, y, 0}, figureNames[f], 22, {110, 40}, kScreenDepth + 1, UiAlign::Left)
            .overflow = UiOverflow::Shrink;
        b.sprite(k + "Slider_bg", stats, {10, y, 0}, {250, 16}, Color{1, 1, 1, 0.15f}, kScreenDepth + 1);
        UiSprite& bar = b.sprite(k + "Slider", stats, {10, y, 0}, {250, 16}, kAccent, kScreenDepth + 2);
        // The bar is 250 wide and centred on x = 10, so its left end is at 10 - 125 = -115. With
        // the marker under a node placed there, its local x is simply the distance along the bar:
        // 0 at the empty end, 200 at four fifths, 250 at the full end.
        GameObject& barOrigin = b.node(k + "_bar_origin", stats, {10 - 125, y, 0});
        GameObject& marker = b.node("sprite_max_" + k + "_indicator", barOrigin, {0, 0, 0});
        b.sprite(k + "_marker", marker, {0, 0, 0}, {4, 26}, Color{1, 1, 1, 0.9f}, kScreenDepth + 3);
        UiLabel& value =
            b.label("value_cur" + k, stats, {195, y, 0}, "", 24, {60, 40}, kScreenDepth + 1, UiAlign::Right);
        figures[static_cast<std::size_t>(f)].bar = &bar;
        figures[static_cast<std::size_t>(f)].value = &value;
        figures[static_cast<std::size_t>(f)].maxIndicator = &marker;
    }

    // Price block of a car not yet owned, and Play.
    GameObject& moneyPanel = b.node("carMoneyPanel", ui, {hw - 190, -300, 0});
    b.sprite("car_money_bg", moneyPanel, {0, 0, 0}, {340, 130}, kPanelColor, kScreenDepth);
    // The price row has its own node inside the block, and the garage gets pointers to both, so
    // the price can be switched apart from the Buy button.
    GameObject& normalMoney = b.node("panel_normal_money", moneyPanel, {0, 30, 0});
    UiLabel& price = b.label("carMoneyLabel", normalMoney, {20, 0, 0}, "", 38, {260, 50}, kScreenDepth + 1);
    b.sprite("price_coin", normalMoney, {-110, 0, 0}, {30, 30}, kAccent, kScreenDepth + 1, textures::kGlow);
    b.button("button_buy", moneyPanel, {0, -30, 0}, {300, 56}, kAccent, "BUY", "BuyButton", kScreenDepth + 1);
    // Play takes the same corner as the price block: it reaches from hw - 270 to hw - 30, the
    // block from hw - 360 to hw - 20, at the same height. Nothing here switches either off, so the
    // choice between them is left to the garage's manager.
    UiButton& play = b.button("button_play", ui, {hw - 150, -300, 0}, {240, 100}, Color{0.15f, 0.65f, 0.28f, 1}, "PLAY",
                              "PlayButton", kScreenDepth, 44);
    play.focusFirst = true;

    // Tabs and their panels, which slide inside a clipped band.
    UiButton& paintTab = b.button("button_paint", ui, {kTabsCentre.x - 250, -195, 0}, {170, 50}, kButtonColor, "PAINT",
                                  "PaintButton", kScreenDepth, 24);
    // The tabs stand 180 apart, at x = -400, -220 and -40, so buttons 170 wide leave 10 units
    // between them.
    UiButton& wheelsTab = b.button("button_wheels", ui, {kTabsCentre.x - 70, -195, 0}, {170, 50}, kButtonColor,
                                   "WHEELS", "WheelsButton", kScreenDepth, 24);
    UiButton& upgradeTab = b.button("button_upgrade", ui, {kTabsCentre.x + 110, -195, 0}, {170, 50}, kButtonColor,
                                    "UPGRADE", "UpgradeButton", kScreenDepth, 24);
    GameObject& band = b.node("tabs_band", ui, kTabsCentre);
    UiPanel& clip = band.addComponent<UiPanel>();
    clip.size = kTabsSize;
    clip.color = kPanelColor;
    clip.depth = kScreenDepth;
    // Cancels the open position the manager uses for its panels: a panel at PANEL_FINAL_POS_Y
    // under this anchor ends up in the middle of the band. The manager can then move panels
    // between its own two constants without knowing where the band stands.
    GameObject& anchor = b.node("tabs_anchor", band, {0, -CarSelectOSDManager::PANEL_FINAL_POS_Y, 0});
    auto tabPanel = [&](const char* name, bool open) -> GameObject& {
        return b.node(name, anchor,
                      {0, open ? CarSelectOSDManager::PANEL_FINAL_POS_Y : CarSelectOSDManager::PANEL_HIDE_POS_Y, 0});
    };
    GameObject& paintPanel = tabPanel("paintPanel", true);
    GameObject& wheelsPanel = tabPanel("wheelsPanel", false);
    GameObject& upgradePanel = tabPanel("upgradePanel", false);
    // The two closed panels are switched off as well as parked at the hidden position. Together
    // with the open paint panel this is the starting state, so change the three lines above and
    // these two together.
    wheelsPanel.setActive(false);
    upgradePanel.setActive(false);

    // The selector hangs under the anchor and not under a panel, so one ring can serve both the
    // paint row and the wheel row.
    GameObject& selector = b.node("selector", anchor, {0, CarSelectOSDManager::PANEL_FINAL_POS_Y, 0});
    // The ring is 86 across behind buttons of 70 and one level lower, so what remains visible is a
    // rim 8 units wide round the chosen button.
    b.sprite("selector_ring", selector, {0, 0, 0}, {kPaintButtonSize + 16, kPaintButtonSize + 16},
             Color{1, 1, 1, 0.95f}, kScreenDepth + 1);

    const auto& paintOps = CarSelectOSDManager::kPaintPressed;
    std::array<GameObject*, 7> colorButtons{};
    // Added before the row is built because the lock labels ask it for their prices. Its dialog
    // pointers are filled in much later, once the dialogs exist.
    auto& colorManager = colorObject.addComponent<CarSelectUnlockColorManager>();
    for (int c = 0; c < 7; ++c) {
        // The step is the manager's constant while the start is fixed here. Seven buttons have six
        // steps, so the row is centred only if six steps make 540, twice the 270 it starts left of
        // the middle; change the two together.
        const float x = -270.0f + CarSelectOSDManager::COLOR_SELECTOR_POS_DIFFERENCE * static_cast<float>(c);
        const auto slot = static_cast<std::size_t>(c);
        // Paint buttons call the garage directly. The operation and the colour are both picked by
        // the paint number, so the two tables must keep the same order.
        UiButton& pb =
            b.garageButton(fmt::format("paint_{}", c), paintPanel, {x, 0, 0}, {kPaintButtonSize, kPaintButtonSize},
                           catalogue->paintColors[slot], "", paintOps[slot], kScreenDepth + 2);
        colorButtons[static_cast<std::size_t>(c)] = &pb.gameObject();
        // Paints 0 to 2 have no lock. From 3 on, a lock of the same size covers the paint button
        // two levels higher and takes its place until it is switched off. The manager's arrays
        // begin at the first lockable paint, so paint 3 is stored in slot 0 and paint 6 in slot 3.
        if (c >= 3) {
            UiButton& lock =
                b.button(fmt::format("lock_paint_{}", c), paintPanel, {x, 0, 0}, {kPaintButtonSize, kPaintButtonSize},
                         kLockColor, "", fmt::format("UnlockColor{}Pressed", c), kScreenDepth + 4);
            b.sprite(fmt::format("lock_paint_{}_swatch", c), lock.gameObject(), {0, 14, 0}, {30, 16},
                     catalogue->paintColors[static_cast<std::size_t>(c)], kScreenDepth + 5);
            // The price is turned into text once, while the scene is built, so a later change of
            // cost would not show on this label.
            b.label(fmt::format("lock_paint_{}_price", c), lock.gameObject(), {0, -16, 0},
                    std::to_string(colorManager.costOf(c)), 20, {kPaintButtonSize, 24}, kScreenDepth + 5);
            colorManager.itemButtons[static_cast<std::size_t>(c - 3)] = &pb.gameObject();
            colorManager.lockButtons[static_cast<std::size_t>(c - 3)] = &lock.gameObject();
        }
    }
    std::array<GameObject*, 8> wheelButtons{};
    auto& wheelManager = wheelObject.addComponent<CarSelectUnlockWheelManager>();
    for (int w = 0; w < 8; ++w) {
        // Eight buttons have seven steps, so this row is centred only if seven steps make 630,
        // twice the 315 it starts left of the middle.
        const float x = -315.0f + CarSelectOSDManager::WHEEL_SELECTOR_POS_DIFFERENCE * static_cast<float>(w);
        // The relays for choosing a wheel count from 1, while the object names and the unlock
        // relays count from 0. The fifth wheel is thus wheel_4, chosen through Wheel5Pressed and
        // unlocked through UnlockWheel4Pressed.
        UiButton& wb =
            b.button(fmt::format("wheel_{}", w), wheelsPanel, {x, 0, 0}, {kPaintButtonSize, kPaintButtonSize},
                     Color{0.1f, 0.1f, 0.11f, 1}, "", fmt::format("Wheel{}Pressed", w + 1), kScreenDepth + 2);
        // The buttons share one dark colour, so this coloured hub is what tells the wheels apart.
        b.sprite(fmt::format("wheel_{}_hub", w), wb.gameObject(), {0, 0, 0}, {38, 38},
                 catalogue->wheelColors[static_cast<std::size_t>(w)], kScreenDepth + 3, textures::kGlow);
        wheelButtons[static_cast<std::size_t>(w)] = &wb.gameObject();
        // Wheels 0 to 3 have no lock. As with the paints, the manager's arrays start at the first
        // lockable one: wheel 4 goes to slot 0 and wheel 7 to slot 3.
        if (w >= 4) {
            UiButton& lock =
                b.button(fmt::format("lock_wheel_{}", w), wheelsPanel, {x, 0, 0}, {kPaintButtonSize, kPaintButtonSize},
                         kLockColor, "", fmt::format("UnlockWheel{}Pressed", w), kScreenDepth + 4);
            b.label(fmt::format("lock_wheel_{}_price", w), lock.gameObject(), {0, 0, 0},
                    std::to_string(wheelManager.costOf(w)), 20, {kPaintButtonSize, 24}, kScreenDepth + 5);
            wheelManager.itemButtons[static_cast<std::size_t>(w - 4)] = &wb.gameObject();
            wheelManager.lockButtons[static_cast<std::size_t>(w - 4)] = &lock.gameObject();
        }
    }
    const char* upgradeRelays[3] = {"UpgradeSpeedButton", "UpgradeHandlingButton", "UpgradeBrakingButton"};
    for (int f = 0; f < 3; ++f) {
        const float x = -250.0f + 250.0f * static_cast<float>(f);
        const std::string k = figureKeys[f];
        b.label("upgrade_title_" + k, upgradePanel, {x, 42, 0}, figureNames[f], 22, {220, 30}, kScreenDepth + 2);
        // The offer and the maxed-out sign share one place and depth, so just one of them should
        // be active at a time. Both are left on here; the garage gets a pointer to each through
        // `figures`.
        GameObject& offer = b.node("panel_upgrade_" + k, upgradePanel, {x, -12, 0});
        UiButton& up = b.button("button_upgrade_" + k, offer, {0, 0, 0}, {220, 64}, kAccent, "", upgradeRelays[f],
                                kScreenDepth + 2);
        // The button itself was given no caption, because it needs two lines: this word above the
        // middle and the cost below it.
        b.label("upgrade_word_" + k, up.gameObject(), {0, 14, 0}, "UPGRADE", 20, {220, 26}, kScreenDepth + 3);
        UiLabel& cost =
            b.label("value_" + k + "_upgrade_cost", up.gameObject(), {0, -12, 0}, "", 28, {220, 30}, kScreenDepth + 3);
        GameObject& maxed = b.node("panel_" + k + "_maxed_out", upgradePanel, {x, -12, 0});
        b.sprite("maxed_bg_" + k, maxed, {0, 0, 0}, {220, 64}, Color{0.2f, 0.5f, 0.3f, 1}, kScreenDepth + 2);
        b.label("maxed_text_" + k, maxed, {0, 0, 0}, "MAX", 26, {220, 64}, kScreenDepth + 3);
        figures[static_cast<std::size_t>(f)].offer = &offer;
        figures[static_cast<std::size_t>(f)].maxedOut = &maxed;
        figures[static_cast<std::size_t>(f)].cost = &cost;
    }

    // The dimming background and the dialogs over it.
    UiSprite& modal = b.sprite("sprite_modal_background", ui, {0, 0, 0}, {4000, 2000}, Color{0, 0, 0, 0.62f},
                               static_cast<int>(ShopManager::MODAL_LEVEL_s1));
    // The sprite takes the touches that fall beside a dialog, so the screen under it cannot be
    // pressed, and at 4000 by 2000 it reaches well past the edges. Both the shop and the free-cash
    // manager get this same sprite.
    modal.blocksTouches = true;
    modal.gameObject().setActive(false);
    UiLabel* buyText = nullptr;
    UiLabel* upgradeText = nullptr;
    UiLabel* paintText = nullptr;
    UiLabel* wheelText = nullptr;
    UiLabel* needCashText = nullptr;
    GameObject& buyDialog = dialog(b, ui, "panel_are_you_sure_to_buy", "PopupAreYouSureToBuyOkButton",
                                   "PopupAreYouSureToBuyNoButton", buyText);
    GameObject& upgradeDialog = dialog(b, ui, "panel_are_you_sure_to_upgrade", "PopupAreYouSureToUpgOkButton",
                                       "PopupAreYouSureToUpgNoButton", upgradeText);
    GameObject& paintDialog = dialog(b, ui, "panel_are_you_sure_to_buy_color", "PopupAreYouSureToBuyColorOkButton",
                                     "PopupAreYouSureToBuyColorNoButton", paintText);
    GameObject& wheelDialog = dialog(b, ui, "panel_are_you_sure_to_buy_wheel", "PopupAreYouSureToBuyWheelOkButton",
                                     "PopupAreYouSureToBuyWheelNoButton", wheelText);
    // The empty No relay selects the one-button form, and the caption OK replaces YES on the
    // button that remains.
    GameObject& needCash = dialog(b, ui, "panel_popup", "PopupNoButton", {}, needCashText, "OK");

    // Cars on their platforms ------------------------------------------------------------------------
    auto& garage = garageObject.addComponent<CarSelectOSDManager>();
    // One mesh and two materials serve all the platforms, so changing one of these materials later
    // would recolour every drum.
    const MeshPtr drum = platformMesh();
    const MaterialPtr drumTop = material("garage_platform_top", Color{0.22f, 0.23f, 0.26f, 1});
    const MaterialPtr drumRing = [] {
        // Unlit, so the ring keeps its colour whatever the lamps above it do.
        auto m = material("garage_platform_ring", Color{1.0f, 0.62f, 0.15f, 1}, Shading::Unlit);
        m->setFloat(kEmissionFactor, 1.0f);
        return m;
    }();
    // The place in the catalogue is also the number used in names: car 3 gets platform_3, the
    // template garageCars/car3 and the material path for "3". The catalogue's order must therefore
    // agree with the ids the templates were registered under.
    for (std::size_t i = 0; i < catalogue->cars.size(); ++i) {
        const CarRecord& record = catalogue->cars[i];
        GameObject& platform = e.createObject(fmt::format("platform_{}", i));
        GameObject& disc = b.node("platform_drum", platform, {0, -1.2f, 0});
        // The cylinder lies along x, and a quarter turn about z stands it upright.
        disc.setLocalEulerAngles({0, 0, 90.0f});
        Renderer& r = disc.addComponent<Renderer>();
        r.mesh = drum;
        r.setMaterials({drumTop, drumRing});
        // The car hangs under this node and the drum beside it, so the turntable moves the car
        // alone.
        GameObject& turn = b.node("platform_turn", platform, {0, 0, 0});
        turn.addComponent<Turntable>();
        GameObject* model =
            e.instantiate(std::string(kGarageCarPrefix) + std::to_string(i), Vec3(0.0f), identityQuat(), &turn);
        // The body stays null if the template gives no model or the model has no such part. The
        // platform is still finished and listed, so that the later cars keep their numbers.
        GameObject* body = model ? model->findDescendant(carparts::kPlayerBody) : nullptr;
        CarProperties& props = turn.addComponent<CarProperties>(record);
        props.carTransform = body;
        if (body) {
            props.leftFarLens = body->findDescendant(CarSelectOSDManager::kLeftFarLensName);
            props.rightFarLens = body->findDescendant(CarSelectOSDManager::kRightFarLensName);
        }
        if (record.paintMaterials) {
            // Material sets by paint number; the car has none for paint 0.
            Resources& res = e.resources();
            const std::string path = carparts::carMaterialPath(std::to_string(i));
            // The lists are sized to hold every paint number, so a paint indexes them directly.
            // Slot 0 stays null, and the loop below starts at 1 for that reason.
            props.colorMaterials.assign(CarProperties::kPaintCount, nullptr);
            props.matMaterials.assign(CarProperties::kPaintCount, nullptr);
            props.camMaterials.assign(CarProperties::kPaintCount, nullptr);
            props.kromMaterials.assign(CarProperties::kPaintCount, nullptr);
            for (int p = 1; p < CarProperties::kPaintCount; ++p) {
                const auto k = static_cast<std::size_t>(p);
                // A material's name is the car's path, the slot's name and then this suffix with
                // the paint number. The slot order is fixed: 0 fills colorMaterials, 1
                // matMaterials, 2 camMaterials and 3 kromMaterials.
                const std::string paint = carparts::kPaintSuffix + std::to_string(p);
                const auto& slots = carparts::kMaterialSlots;
                props.colorMaterials[k] = res.material(path + slots[0] + paint);
                props.matMaterials[k] = res.material(path + slots[1] + paint);
                props.camMaterials[k] = res.material(path + slots[2] + paint);
                props.kromMaterials[k] = res.material(path + slots[3] + paint);
            }
        }
        // Each platform starts switched off, and since they all stand at the same spot, showing
        // two at once would put the cars inside each other.
        platform.setActive(false);
        // Four lists that run in step: each car adds one entry to each, null if need be, so that
        // one index means the same car in all of them. Skipping an entry would shift the cars
        // after it.
        garage.platforms.push_back(&platform);
        garage.cars.push_back(body);
        garage.copyCars.push_back(nullptr);
        garage.carProperties.push_back(&props);
    }

    // Wiring -------------------------------------------------------------------------------------------
    garage.carMoneyPanel = &moneyPanel;
    garage.panel_normal_money = &normalMoney;
    garage.carMoneyLabel = &price;
    garage.prevCarButton = &prev;
    garage.nextCarButton = &next;
    garage.playButton = &play;
    garage.paintButton = &paintTab;
    garage.wheelsButton = &wheelsTab;
    garage.upgradeButton = &upgradeTab;
    garage.paintPanel = &paintPanel;
    garage.wheelsPanel = &wheelsPanel;
    garage.upgradePanel = &upgradePanel;
    garage.selector = &selector;
    // Both arrays are indexed from 0 by paint and wheel number, unlike the lock arrays of the
    // unlock managers, which begin at the first lockable item.
    garage.colorButtons = colorButtons;
    garage.wheelButtons = wheelButtons;
    garage.colors = catalogue->paintColors;
    garage.wheelColors = catalogue->wheelColors;
    // This copies the array, so it has to come after both loops that fill it; an earlier copy
    // would lack the offers, the maxed-out signs and the costs.
    garage.figures = figures;
    garage.sprite_extra_life = &extraLife;
    garage.panel_are_you_sure_to_buy = &buyDialog;
    garage.label_are_you_sure_to_buy = buyText;
    garage.panel_are_you_sure_to_upgrade = &upgradeDialog;
    garage.label_are_you_sure_to_upgrade = upgradeText;
    garage.carNameLabel = &carName;

    // The two unlock managers use the same field names but have a dialog each; crossing them would
    // ask about a wheel when a paint is being bought.
    colorManager.panel_are_you_sure_to_buy = &paintDialog;
    colorManager.label_are_you_sure_to_buy = paintText;
    wheelManager.panel_are_you_sure_to_buy = &wheelDialog;
    wheelManager.label_are_you_sure_to_buy = wheelText;

    auto& shop = shopObject.addComponent<ShopManager>();
    shop.sprite_modal_background = &modal;
    shop.totalMoneyLabel = &cashLabel;
    shop.panel_popup = &needCash;
    shop.label_need_cash = needCashText;
    shop.rtsCam = &orbit;
    // The opener is 200 wide, so centred at -hw + 275 it starts at -hw + 175, exactly where the
    // BACK button ends.
    buildFreeStuff(b, ui, modal, shop, {-hw + 275, kHalfHeight - 50, 0});
}

/// A panel that slides up from below the screen (its closed place) over the dimmed screen.
GameObject& slidingPanel(Builder& b, GameObject& ui, const std::string& name, float travel, Vec2 size, int depth) {
    // The travel comes from the manager that moves the panel, so the closed place built here and
    // the distance it slides are the same number.
    GameObject& panel = b.node(name, ui, {0, -travel, 0});
    panel.setTag(kUiDialogTag);
    b.sprite(name + "_bg", panel, {0, 0, 0}, size, kPanelColor, depth);
    // The strip is 8 high and centred 4 below the top, which puts it flush with the panel's upper
    // edge: for a height of 460 it runs from 222 to 230.
    b.sprite(name + "_edge", panel, {0, size.y * 0.5f - 4, 0}, {size.x, 8}, kAccent, depth + 1);
    panel.setActive(false);
    return panel;
}

/// The free-cash panel and its reward message, with the button that opens it beside the cash.
FreeStuffManager& buildFreeStuff(Builder& b, GameObject& ui, UiSprite& modal, ShopManager& shop, Vec3 buttonAt) {
    Engine& e = b.e;
    GameObject& managerObject = e.createObject(kFreeStuffManagerName);
    auto& free = managerObject.addComponent<FreeStuffManager>();
    // Points a button at the free-cash manager and returns its address, so that a button can be
    // made, wired and stored in one expression.
    auto call = [&](UiButton& button, const char* operation) {
        button.target = &managerObject;
        button.onClick = operation;
        return &button;
    };
    // This parent holds the button, its text and the badge, and it is what the manager receives,
    // so the whole group can be switched at once.
    GameObject& opener = b.node("button_free_stuff", ui, buttonAt);
    call(b.button("button_free_stuff_open", opener, {0, 0, 0}, {200, 60}, Color{0.15f, 0.65f, 0.28f, 1}, "", {},
                  kScreenDepth),
         "freeStuffPressed");
    b.label("button_free_stuff_text", opener, {0, 0, 0}, LocalizeAtlas::text("label_get_cash"), 26, {160, 56},
            kScreenDepth + 1)
        .setKey("label_get_cash", "GET CASH");
    // The button reaches 100 to the right and 30 up from its middle, so this offset sets the badge
    // on its upper right corner.
    GameObject& badge = b.node("panel_notification", opener, {80, 26, 0});
    b.sprite("notification_bg", badge, {0, 0, 0}, {40, 40}, Color{0.85f, 0.12f, 0.12f, 1}, kScreenDepth + 2,
             textures::kGlow);
    UiLabel& badgeText = b.label("label_notification", badge, {0, 0, 0}, "0", 24, {40, 40}, kScreenDepth + 3);

    constexpr int depth = 200;  // between the dimming levels of the panel (185) and of its message
    GameObject& panel = slidingPanel(b, ui, "panel_free_stuff", FreeStuffManager::kPanelTravel, {900, 460}, depth);
    b.label("free_stuff_title", panel, {0, 185, 0}, LocalizeAtlas::text("label_free_cash"), 44, {800, 60}, depth + 2)
        .setKey("label_free_cash", "FREE CASH");
    struct Offer {
        const char* name;
        std::string text;
        const char* key;
        const char* reward;
        const char* operation;
    };
    // The order is fixed: the loop treats row 0 as the video, and the wiring at the end takes the
    // rows by number. The video's key is null because its text has "%1" replaced by 500, and
    // attaching the plain key would lose that number.
    const Offer offers[3] = {
        {"watch", LocalizeAtlas::fill(LocalizeAtlas::text("label_watch_video_reward"), "%1", "500"), nullptr, "+500",
         "watchVideoButtonPressed"},
        {"facebook", LocalizeAtlas::text("label_like"), "label_like", "+2000", "fbLikeButtonPressed"},
        {"twitter", LocalizeAtlas::text("label_follow"), "label_follow", "+2000", "twitterFollowButtonPressed"}};
    UiSprite* backgrounds[3] = {};
    UiButton* buttons[3] = {};
    GameObject* checks[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The cards stand at x = -280, 0 and 280. At 250 wide they leave gaps of 30 and end at
        // 405, inside the panel's half width of 450.
        const float x = -280.0f + 280.0f * static_cast<float>(i);
        const Offer& o = offers[i];
        backgrounds[i] = &b.sprite(fmt::format("sprite_{}_background", o.name), panel, {x, 10, 0}, {250, 250},
                                   Color{0.2f, 0.24f, 0.3f, 1}, depth + 1);
        UiLabel& text =
            b.label(fmt::format("label_{}_offer", o.name), panel, {x, 80, 0}, o.text, 22, {236, 110}, depth + 2);
        // An offer is a phrase that may need several lines, so it wraps in its 110-high box
        // instead of shrinking to one.
        text.overflow = UiOverflow::Wrap;
        if (o.key) text.setKey(o.key, o.text);
        b.label(fmt::format("label_{}_reward", o.name), panel, {x, 10, 0}, o.reward, 40, {230, 50}, depth + 2,
                UiAlign::Center, kAccent);
        buttons[i] =
            call(b.button(fmt::format("button_{}", o.name), panel, {x, -70, 0}, {200, 64}, kAccent, "", {}, depth + 2),
                 o.operation);
        // The video's button has a shorter caption of its own; the other two repeat the text of
        // their offer.
        b.label(fmt::format("button_{}_text", o.name), buttons[i]->gameObject(), {0, 0, 0},
                i == 0 ? LocalizeAtlas::text("label_watch") : o.text, 26, {190, 60}, depth + 3);
        if (i == 0) continue;  // the video is offered again and again: no tick
        // The card's corner is 125 right of and 125 above its middle at y = 10, so the tick, 44
        // across, sits just inside the upper right corner.
        checks[i] = &b.node(fmt::format("sprite_{}_check", o.name), panel, {x + 95, 105, 0});
        b.sprite(fmt::format("sprite_{}_check_bg", o.name), *checks[i], {0, 0, 0}, {44, 44}, Color{0.2f, 0.7f, 0.3f, 1},
                 depth + 3, textures::kGlow);
        b.label(fmt::format("sprite_{}_check_mark", o.name), *checks[i], {0, 0, 0}, "OK", 20, {44, 44}, depth + 4);
    }
    // Placed under the video's card, which ends at y = -115, since the message concerns that
    // offer.
    UiLabel& tryAgain = b.label("label_try_again", panel, {-280, -150, 0}, LocalizeAtlas::text("label_try_again_later"),
                                22, {250, 40}, depth + 2);
    tryAgain.setKey("label_try_again_later", "Try again later");
    GameObject& back = b.node("button_free_stuff_back", panel, {0, -190, 0});
    call(b.button("button_free_stuff_back_button", back, {0, 0, 0}, {220, 60}, kButtonColor, "BACK", {}, depth + 2),
         "freeStuffBackPressed");

    // The message of a reward, over the panel.
    GameObject& message = b.node("panel_purchase_success", ui, {0, 0, 0});
    message.setTag(kUiDialogTag);
    b.sprite("purchase_success_bg", message, {0, 0, 0}, {600, 240}, kPanelColor, kDialogDepth + 200);
    b.sprite("purchase_success_edge", message, {0, 116, 0}, {600, 8}, kAccent, kDialogDepth + 201);
    UiLabel& messageText =
        b.label("label_purchase_success", message, {0, 40, 0}, "", 36, {560, 60}, kDialogDepth + 202);
    UiButton& ok =
        b.button("panel_purchase_success_ok", message, {0, -60, 0}, {200, 64}, kAccent, "OK", {}, kDialogDepth + 202);
    // OK goes to the shop and not to the free-cash manager, which is why the shop is given this
    // same panel below. Without that pointer it would not know which message the button belongs
    // to.
    ok.target = &shop.gameObject();
    ok.onClick = ShopManager::kPopupSuccessOkPressed;
    message.setActive(false);

    free.sprite_modal_background = &modal;
    free.panel_purchase_success = &message;
    free.label_purchase_success = &messageText;
    free.panel_free_stuff = &panel;
    free.button_free_stuff = &opener;
    free.button_free_stuff_back = &back;
    free.label_notification = &badgeText;
    free.panel_notification = &badge;
    free.watchButton = buttons[0];
    free.facebookLikeButton = buttons[1];
    free.twitterFollowButton = buttons[2];
    free.sprite_watch_background = backgrounds[0];
    free.sprite_facebook_background = backgrounds[1];
    free.sprite_twitter_background = backgrounds[2];
    // Only rows 1 and 2 have ticks; checks[0] stays null and is not handed on.
    free.sprite_facebook_check = checks[1];
    free.sprite_twitter_check = checks[2];
    free.label_try_again = &tryAgain.gameObject();
    shop.panel_purchase_success = &message;
    return free;
}

/// The mode select: a strip with the mode menu and, one menuDiff to its right, the location menu.
void buildModeSelect(Engine& e, int policeGaragePosition) {
    buildRoom(e);
    Builder b{e};
    b.halfWidth =
        static_cast<float>(e.screen().width) / static_cast<float>(std::max(1, e.screen().height)) * kHalfHeight;
    const float hw = b.halfWidth;
    GameObject& managerObject = e.createObject(kGameModeOSDManagerName);
    // From here on garageButton() wires to the mode select's manager; the name `garage` is kept
    // from the other scene.
    b.garage = &managerObject;
    // The shop still exists here, for the cash, the need-cash dialog and the reward message. It is
    // made early because the dialogs' buttons are pointed at it.
    GameObject& shopObject = e.createObject(kShopManagerName);
    GameObject& cam = e.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    // A fixed view, raised and tilted 12 degrees; this scene has neither an orbit camera nor cars.
    cam.setLocalPosition({0, 30, -90});
    cam.setLocalEulerAngles({12, 0, 0});
    Camera& camera = cam.addComponent<Camera>();
    camera.background = e.renderSettings().skyHorizon;
    GameObject& ui = e.createObject("GameModeUI");
    ui.addComponent<UiCanvas>().keyboardNavigation = true;
    auto& modes = managerObject.addComponent<GameModeOSDManager>();

    // Top bar: Back, the cash and the free cash.
    GameObject& backPanel = b.node("backPanel", ui, {-hw + 95, kHalfHeight - 50, 0});
    b.garageButton("button_back", backPanel, {0, 0, 0}, {160, 64}, kButtonColor, "BACK",
                   GameModeOSDManager::kBackPressed, kScreenDepth);
    GameObject& cashPanel = b.node("panel_top_right", ui, {hw - 150, kHalfHeight - 50, 0});
    b.sprite("cash_bg", cashPanel, {0, 0, 0}, {260, 60}, kPanelColor, kScreenDepth);
    b.sprite("cash_coin", cashPanel, {-100, 0, 0}, {36, 36}, kAccent, kScreenDepth + 1, textures::kGlow);
    UiLabel& cashLabel =
        b.label("totalMoneyLabel", cashPanel, {20, 0, 0}, "0", 36, {200, 60}, kScreenDepth + 1, UiAlign::Right);

    // The strip.
    GameObject& strip = b.node("panel", ui, {0, 0, 0});
    GameObject& modeMenu = b.node("panel_game_mode", strip, {0, 0, 0});
    b.label("label_select_mode", modeMenu, {0, kHalfHeight - 120, 0}, LocalizeAtlas::text("label_select_mode"), 48,
            {700, 64}, kScreenDepth)
        .setKey("label_select_mode", "SELECT MODE");
    struct Mode {
        const char* name;
        const char* titleKey;
        const char* subKey;  // the traffic direction, if the button names one
        const char* operation;
        // Where the loop stores the best-score label it makes, or null for a mode that shows no
        // score, as with free ride and daily.
        UiLabel** best;
    };
    UiLabel* bestSprint = nullptr;
    UiLabel* bestExtreme = nullptr;
    UiLabel* bestTime = nullptr;
    UiLabel* bestPolice = nullptr;
    using M = GameModeOSDManager;
    // The order decides the layout and more: i % 3 is the column, i / 3 the row, and the loop
    // gives rows 4 and 5 their own colours and keeps row 5 as the police button.
    const Mode modeButtons[6] = {
        {"button_one_way", "label_mode_endless", "label_one_way", M::kOneWayPressed, &bestSprint},
        {"button_two_way", "label_mode_endless", "label_two_way", M::kTwoWayPressed, &bestExtreme},
        {"button_time_attack", "label_mode_time_trial", nullptr, M::kTimeAttackPressed, &bestTime},
        {"button_free_ride", "label_mode_free_ride", nullptr, M::kRelaxPressed, nullptr},
        {"button_daily", "label_mode_daily", nullptr, M::kDailyBonusPressed, nullptr},
        {"button_police_chase", "label_mode_police", nullptr, M::kPoliceChasePressed, &bestPolice}};
    UiButton* policeButton = nullptr;
    UiLabel* policeCaption = nullptr;
    for (int i = 0; i < 6; ++i) {
        const Mode& m = modeButtons[i];
        const float x = -380.0f + 380.0f * static_cast<float>(i % 3);
        const float y = 95.0f - 230.0f * static_cast<float>(i / 3);
        const Color color = i == 4 ? Color{0.2f, 0.45f, 0.8f, 1} : i == 5 ? Color{0.55f, 0.12f, 0.16f, 1} : kAccent;
        UiButton& button =
            b.garageButton(m.name, modeMenu, {x, y, 0}, {340, 170}, color, "", m.operation, kScreenDepth);
        button.focusFirst = i == 0;
        // A title with a traffic direction under it moves up from y = 20 to y = 40 to make room
        // for the second line.
        UiLabel& title = b.label(std::string(m.name) + "_title", button.gameObject(), {0, m.subKey ? 40.0f : 20.0f, 0},
                                 LocalizeAtlas::text(m.titleKey), 36, {320, 50}, kScreenDepth + 1);
        title.setKey(m.titleKey, LocalizeAtlas::text(m.titleKey));
        if (m.subKey)
            b.label(std::string(m.name) + "_way", button.gameObject(), {0, 0, 0}, LocalizeAtlas::text(m.subKey), 26,
                    {320, 36}, kScreenDepth + 1)
                .setKey(m.subKey, LocalizeAtlas::text(m.subKey));
        // Writes through the pointer into one of the four local variables above, which the wiring
        // at the end passes on.
        if (m.best)
            *m.best = &b.label(std::string(m.name) + "_best", button.gameObject(), {0, -50, 0}, "0", 28, {320, 40},
                               kScreenDepth + 1, UiAlign::Center, Color{1, 1, 1, 0.85f});
        if (i == 5) {
            policeButton = &button;
            policeCaption = &title;
        }
    }
    // Without the police car a stand-in takes the police button's place and explains.
    UiButton& policeHidden = b.garageButton("button_police_chase_hidden", modeMenu, {380, -135, 0}, {340, 170},
                                            Color{0.3f, 0.3f, 0.32f, 1}, "", "policeChaseHiddenPressed", kScreenDepth);
    b.label("button_police_chase_hidden_title", policeHidden.gameObject(), {0, 20, 0},
            LocalizeAtlas::text("label_mode_police"), 36, {320, 50}, kScreenDepth + 1, UiAlign::Center,
            Color{0.5f, 0.5f, 0.5f, 1})
        .setKey("label_mode_police", "POLICE CHASE");
    b.label("button_police_chase_hidden_lock", policeHidden.gameObject(), {0, -40, 0},
            LocalizeAtlas::text("label_locked"), 26, {320, 36}, kScreenDepth + 1, UiAlign::Center,
            Color{0.6f, 0.6f, 0.6f, 1})
        .setKey("label_locked", "LOCKED");
    // Three columns of 340 at 380 apart need 1100 units across: a narrower screen (4:3) shrinks
    // the buttons, texts too, and draws their columns closer.
    const float gridK = std::min(1.0f, (hw - kModeGridMargin) / kModeGridHalfWidth);
    // With hw = 480 the factor is 460 / 550, about 0.836: the outer columns move from 380 to 318,
    // a button's half width shrinks from 170 to 142, and the grid ends at 460, which keeps the
    // margin of 20.
    if (gridK < 1.0f) {
        std::vector<GameObject*> cards;
        for (const Mode& m : modeButtons) cards.push_back(modeMenu.findChild(m.name));
        cards.push_back(&policeHidden.gameObject());
        for (GameObject* card : cards) {
            if (!card) continue;
            const Vec3 at = card->localPosition();
            // Only x is drawn in, so the rows keep their height on the screen while the buttons in
            // them get smaller.
            card->setLocalPosition({at.x * gridK, at.y, at.z});
            card->setLocalScale({gridK, gridK, 1.0f});
            std::vector<UiLabel*> labels;
            // This collects the labels that exist by now, so a label added to a button after this
            // block would keep its full font size.
            card->getComponentsInChildren(labels);
            for (UiLabel* l : labels) l->fontSize *= gridK;
        }
    }
    UiLabel& scoreType = b.label("label_score_type", modeMenu, {0, -kHalfHeight + 50, 0}, "", 26, {800, 40},
                                 kScreenDepth, UiAlign::Center, Color{1, 1, 1, 0.7f});

    // Both menus are children of the strip, so moving the strip by -menuDiff brings the locations
    // to the middle and carries the modes off to the left.
    GameObject& locationMenu = b.node("panel_locations", strip, {GameModeOSDManager::menuDiff, 0, 0});
    b.label("label_select_location", locationMenu, {0, kHalfHeight - 120, 0},
            LocalizeAtlas::text("label_select_location"), 48, {700, 64}, kScreenDepth)
        .setKey("label_select_location", "SELECT LOCATION");
    GameObject& badge2x = b.node("sprite_2x", locationMenu, {420, kHalfHeight - 120, 0});
    b.sprite("sprite_2x_bg", badge2x, {0, 0, 0}, {110, 60}, Color{0.85f, 0.12f, 0.12f, 1}, kScreenDepth + 1);
    b.label("sprite_2x_text", badge2x, {0, 0, 0}, "x2", 40, {110, 60}, kScreenDepth + 2);
    struct Location {
        const char* name;
        const char* key;
        const char* operation;
        // Null marks a location without a lock; its buyOperation is then null and its cost 0, and
        // neither is used.
        const char* lockName;
        const char* buyOperation;
        int cost;
        Color color;
    };
    // The row number is also the index in `locks`, which the wiring reads as 2, 3 and 4, so a new
    // location belongs at the end or the wiring must change with it.
    const Location locations[5] = {
        {"button_location_1", "label_suburb", "location1Pressed", nullptr, nullptr, 0, Color{0.3f, 0.55f, 0.3f, 1}},
        {"button_location_2", "label_desert", "location2Pressed", nullptr, nullptr, 0, Color{0.8f, 0.6f, 0.3f, 1}},
        {"button_location_3", "label_snow", "location3Pressed", "lvl3Lock", "buyLocation3Pressed",
         GameModeOSDManager::LOCATION_3_COST, Color{0.75f, 0.82f, 0.9f, 1}},
        {"button_location_4", "label_night", "location4Pressed", "lvl4Lock", "buyLocation4Pressed",
         GameModeOSDManager::LOCATION_4_COST, Color{0.15f, 0.18f, 0.4f, 1}},
        {"button_location_rainy", "label_rain", "locationRainyPressed", "lvlRainyLock", "buyLocationRainyPressed",
         GameModeOSDManager::LOCATION_RAINY_COST, Color{0.3f, 0.38f, 0.45f, 1}}};
    GameObject* locks[5] = {};
    for (int i = 0; i < 5; ++i) {
        const Location& l = locations[i];
        // The cards stand at x = -480, -240, 0, 240 and 480, and being 220 wide they leave 20
        // units between them.
        const float x = -480.0f + 240.0f * static_cast<float>(i);
        UiButton& button =
            b.garageButton(l.name, locationMenu, {x, 0, 0}, {220, 300}, l.color, "", l.operation, kScreenDepth);
        button.focusFirst = i == 0;  // the focus comes here once the strip has slid
        b.label(std::string(l.name) + "_title", button.gameObject(), {0, -110, 0}, LocalizeAtlas::text(l.key), 30,
                {210, 50}, kScreenDepth + 1)
            .setKey(l.key, LocalizeAtlas::text(l.key));
        // The first two locations stop here, so locks[0] and locks[1] stay null.
        if (!l.lockName) continue;
        // The lock is opaque and lies three levels above the location's button, hiding the
        // button's own title; that is why the title is repeated on the lock, together with the
        // price.
        UiButton& lock = b.garageButton(l.lockName, locationMenu, {x, 0, 0}, {220, 300}, Color{0.12f, 0.12f, 0.14f, 1},
                                        "", l.buyOperation, kScreenDepth + 3);
        b.label(std::string(l.lockName) + "_title", lock.gameObject(), {0, 90, 0}, LocalizeAtlas::text(l.key), 30,
                {210, 50}, kScreenDepth + 4)
            .setKey(l.key, LocalizeAtlas::text(l.key));
        b.label(std::string(l.lockName) + "_locked", lock.gameObject(), {0, 20, 0}, LocalizeAtlas::text("label_locked"),
                28, {210, 40}, kScreenDepth + 4, UiAlign::Center, Color{0.7f, 0.7f, 0.7f, 1})
            .setKey("label_locked", "LOCKED");
        b.sprite(std::string(l.lockName) + "_coin", lock.gameObject(), {-70, -60, 0}, {30, 30}, kAccent,
                 kScreenDepth + 4, textures::kGlow);
        b.label(std::string(l.lockName) + "_price", lock.gameObject(), {15, -60, 0}, std::to_string(l.cost), 32,
                {150, 40}, kScreenDepth + 4, UiAlign::Center, kAccent);
        // "BUY" is one of the fixed English texts, so label() attaches its key without a setKey()
        // call here.
        b.label(std::string(l.lockName) + "_buy", lock.gameObject(), {0, -115, 0}, "BUY", 30, {210, 40},
                kScreenDepth + 4);
        locks[i] = &lock.gameObject();
    }

    // The dimming background and the dialogs.
    UiSprite& modal = b.sprite("sprite_modal_background", ui, {0, 0, 0}, {4000, 2000}, Color{0, 0, 0, 0.62f},
                               static_cast<int>(ShopManager::MODAL_LEVEL_s1));
    // As in the garage, this keeps touches off the screen behind a dialog.
    modal.blocksTouches = true;
    modal.gameObject().setActive(false);
    UiLabel* buyText = nullptr;
    UiLabel* needCashText = nullptr;
    // Yes and No call the mode select itself (no relays on this screen).
    GameObject& buyDialog = dialog(b, ui, "panel_are_you_sure_to_buy", {}, {}, buyText, "YES", "NO", true);
    // The dialog was made without relays, so its buttons have no target yet. They are found by the
    // names dialog() gave them, and the ending "yes" decides which of the two operations each one
    // gets.
    for (const char* name : {"panel_are_you_sure_to_buy_yes", "panel_are_you_sure_to_buy_no"})
        if (GameObject* o = buyDialog.findDescendant(name))
            if (auto* button = o->getComponent<UiButton>()) {
                button->target = &managerObject;
                button->onClick = std::string_view(name).ends_with("yes") ? "popupAreYouSureToBuyOkPressed"
                                                                          : "popupAreYouSureToBuyNoPressed";
            }
    GameObject& needCash = dialog(b, ui, "panel_popup", {}, {}, needCashText, "OK");
    // The one-button form names its button with _ok. It calls the shop and not the mode select,
    // since the shop is what receives this dialog below.
    if (GameObject* o = needCash.findDescendant("panel_popup_ok"))
        if (auto* button = o->getComponent<UiButton>()) {
            button->target = &shopObject;
            button->onClick = ShopManager::kPopupNoPressed;
        }

    GameObject& density =
        slidingPanel(b, ui, "trafficDensityPanel", GameModeOSDManager::kDialogTravel, {640, 300}, kDialogDepth);
    b.label("label_traffic_density", density, {0, 95, 0}, LocalizeAtlas::text("label_traffic_density"), 36, {600, 50},
            kDialogDepth + 2)
        .setKey("label_traffic_density", "TRAFFIC DENSITY");
    // The slider is 440 wide and centred at -40, so it ends at x = 180, exactly where the 120-wide
    // value label centred at 240 begins.
    UiSlider& slider = b.node("trafficDensitySlider", density, {-40, 20, 0}).addComponent<UiSlider>();
    slider.size = {440, 40};
    slider.color = Color{1, 1, 1, 0.2f};
    slider.fillColor = kAccent;
    slider.depth = kDialogDepth + 2;
    // Movement is reported to the manager, which also holds the value label; nothing here links
    // the slider to that label directly.
    slider.target = &managerObject;
    slider.onChange = "trafficDensitySliderChanged";
    UiLabel& densityValue = b.label("trafficDensityValue", density, {240, 20, 0}, "", 32, {120, 40}, kDialogDepth + 2);
    b.garageButton("trafficDensity_ok", density, {-130, -90, 0}, {200, 70}, kAccent, "OK", "trafficDensityOkPressed",
                   kDialogDepth + 2);
    b.garageButton("trafficDensity_cancel", density, {130, -90, 0}, {200, 70}, kButtonColor,
                   LocalizeAtlas::text("label_cancel"), "trafficDensityCancelPressed", kDialogDepth + 2);

    GameObject& needPolice =
        slidingPanel(b, ui, "needPoliceCarPopupPanel", GameModeOSDManager::kDialogTravel, {700, 300}, kDialogDepth);
    UiLabel& needPoliceText = b.label("label_need_police_car", needPolice, {0, 50, 0},
                                      LocalizeAtlas::text("label_need_police_car"), 28, {650, 140}, kDialogDepth + 2);
    // A whole sentence has to fit a box 650 by 140, so it wraps instead of shrinking to one line.
    needPoliceText.overflow = UiOverflow::Wrap;
    needPoliceText.setKey("label_need_police_car", needPoliceText.text());
    b.garageButton("needPoliceCar_garage", needPolice, {-130, -90, 0}, {220, 70}, kAccent,
                   LocalizeAtlas::text("label_garage"), "needPoliceCarGaragePressed", kDialogDepth + 2);
    b.garageButton("needPoliceCar_cancel", needPolice, {130, -90, 0}, {220, 70}, kButtonColor,
                   LocalizeAtlas::text("label_cancel"), "needPoliceCarCancelPressed", kDialogDepth + 2);

    // Wired as in the garage except for rtsCam, which is left alone because no orbit camera exists
    // in this scene.
    auto& shop = shopObject.addComponent<ShopManager>();
    shop.sprite_modal_background = &modal;
    shop.totalMoneyLabel = &cashLabel;
    shop.panel_popup = &needCash;
    shop.label_need_cash = needCashText;
    // The cash panel begins at hw - 280. The opener, 200 wide and centred at hw - 385, ends at hw
    // - 285, which leaves 5 units between them.
    buildFreeStuff(b, ui, modal, shop, {hw - 385, kHalfHeight - 50, 0});

    modes.label_policeChase = policeCaption;
    modes.panel_game_mode = &modeMenu;
    modes.panel_locations = &locationMenu;
    modes.policeChaseHiddenButton = &policeHidden.gameObject();
    modes.policeChaseButton = policeButton;
    modes.trafficDensityValue = &densityValue;
    modes.trafficDensitySlider = &slider;
    modes.trafficDensityPanel = &density;
    modes.needPoliceCarPopupPanel = &needPolice;
    modes.panel = &strip;
    modes.backPanel = &backPanel;
    modes.bestSprintScoreNormal = bestSprint;
    modes.bestExtremeScoreNormal = bestExtreme;
    modes.bestTimeAttackScoreNormal = bestTime;
    modes.bestPoliceChaseScore = bestPolice;
    modes.label_score_type = &scoreType;
    modes.label_are_you_sure_to_buy = buyText;
    modes.panel_are_you_sure_to_buy = &buyDialog;
    // Rows 2, 3 and 4 of the location table are the snow, night and rain locations, which is how
    // they match these three names.
    modes.lvl3Lock = locks[2];
    modes.lvl4Lock = locks[3];
    modes.lvlRainyLock = locks[4];
    modes.sprite_2x = &badge2x;
    modes.policeCarGaragePosition = policeGaragePosition;
}
}  // namespace

// Loads what both scenes need, then registers them. If the catalogue cannot be loaded it returns
// before either scene is registered, with `error` filled in by the loader's call.
bool registerGarageScene(Engine& engine, std::string& error) {
    // The text table has to be ready before a scene is built, because the builders look up many
    // texts while they create labels.
    LocalizeAtlas::ensureTable(dataDir());
    auto catalogue = std::make_shared<CarCatalogue>();
    if (!loadCarCatalogue(*catalogue, error)) return false;
    // The callback holds a share of the catalogue, which keeps it alive after this function
    // returns and lets the scene be built again without reading the data anew.
    engine.registerScene(scenes::kCarSelect, [catalogue](Engine& e) { buildGarage(e, catalogue); });
    // The constant is the fallback for a catalogue without the police car. Otherwise the loop
    // takes the car's actual place, so reordering the list does not break the link; if the id
    // appeared twice, the last one would count.
    int policePosition = GameStateManager::POLICE_GARAGE_LOCATION;
    for (std::size_t i = 0; i < catalogue->cars.size(); ++i)
        if (catalogue->cars[i].carID == GameStateManager::POLICE_ID) policePosition = static_cast<int>(i);
    engine.registerScene(scenes::kGameMode, [policePosition](Engine& e) { buildModeSelect(e, policePosition); });
    return true;
}

}  // namespace rl::content
