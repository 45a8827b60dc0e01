/*
 * Builds a small panel with two labels and keeps them in step with the player's car. Creation lays
 * out the objects and hands their pointers to the component, the start step looks up the car, and
 * each frame then places the panel and compares rounded readings with those last shown. A label's
 * text is rebuilt only when its rounded reading differs.
 */
#include "app/SpeedOverlay.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"

namespace rl::app {

namespace {
/// Panel size and margin from the canvas's top-left corner, UI units.
constexpr float kPanelWidth = 270.0f;
constexpr float kPanelHeight = 96.0f;
constexpr float kMargin = 16.0f;
/// The rpm readout moves in steps of this many, so the label is not re-rendered every frame.
constexpr int kRpmStep = 50;
}  // namespace

SpeedOverlay& SpeedOverlay::create(Engine& e) {
    GameObject& root = e.createObject(kObjectName);
    root.addComponent<UiCanvas>();
    auto& overlay = root.addComponent<SpeedOverlay>();
    GameObject& panelObj = e.createObject("SpeedOverlayPanel", &root);
    auto& panel = panelObj.addComponent<UiPanel>();
    panel.size = {kPanelWidth, kPanelHeight};
    panel.color = Color{0.0f, 0.0f, 0.0f, 0.45f};
    panel.depth = 100;
    GameObject& speedObj = e.createObject("SpeedLabel", &panelObj);
    speedObj.setLocalPosition({0.0f, 18.0f, 0.0f});
    auto& speed = speedObj.addComponent<UiLabel>();
    // 20 units narrower than the panel and centred on it, which leaves 10 on either side.
    speed.size = {kPanelWidth - 20.0f, 50.0f};
    speed.fontSize = 40.0f;
    speed.align = UiAlign::Left;
    speed.depth = 101;
    GameObject& detailObj = e.createObject("GearRpmLabel", &panelObj);
    detailObj.setLocalPosition({0.0f, -26.0f, 0.0f});
    auto& detail = detailObj.addComponent<UiLabel>();
    detail.size = {kPanelWidth - 20.0f, 30.0f};
    detail.fontSize = 22.0f;
    detail.align = UiAlign::Left;
    detail.color = Color{1.0f, 0.85f, 0.4f, 1.0f};
    detail.depth = 101;
    overlay.canvas_ = root.getComponent<UiCanvas>();
    overlay.panel_ = &panelObj;
    overlay.speed_ = &speed;
    overlay.detail_ = &detail;
    return overlay;
}

void SpeedOverlay::start() {
    car_ = engine().findComponentWithTag<CarMover>(kPlayerBodyTag);
}

// Positions count from the canvas's centre, y upwards, and name the panel's middle. On a canvas
// 1280 wide, x is -640 + 16 + 135 = -489. The width is read again each frame because it can
// change; the height is a constant.
void SpeedOverlay::update(float) {
    // Keep to the top-left corner whatever the window's shape.
    if (canvas_ && panel_)
        panel_->setLocalPosition({-canvas_->width() * 0.5f + kMargin + kPanelWidth * 0.5f,
                                 UiCanvas::kHeight * 0.5f - kMargin - kPanelHeight * 0.5f, 0.0f});
    // Without a car the panel still keeps its place, but the labels get no text.
    if (!car_ || !speed_ || !detail_) return;
    const int speed = static_cast<int>(std::lround(car_->getSpeed()));
    const int gear = car_->getGear();
    // Rounds to a multiple of the step: 3120 / 50 is 62.4, which gives 62 and shows 3100.
    const int rpm = static_cast<int>(std::lround(car_->getRpm() / kRpmStep)) * kRpmStep;
    if (speed != shownSpeed_) {
        shownSpeed_ = speed;
        speed_->setText(fmt::format("{} km/h", speed));
    }
    // The shown rpm starts at -1, which no multiple of 50 can equal, so the first pass with a car
    // always writes this label.
    if (gear != shownGear_ || rpm != shownRpm_) {
        shownGear_ = gear;
        shownRpm_ = rpm;
        detail_->setText(fmt::format("gear {}   {} rpm", gear, rpm));
    }
}

}  // namespace rl::app
