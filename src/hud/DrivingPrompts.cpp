#include "hud/DrivingPrompts.h"

#include "audio/SoundManager.h"
#include "hud/HUDManager.h"
#include "hud/HudNames.h"
#include "hud/HudObjects.h"
#include "hud/ModeHudNames.h"
#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiWidget.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"

namespace rl {

using namespace modenames;

namespace {

bool shown(const GameObject* o) { return o && o->activeSelf(); }

/// Room kept between a helper and a control it moves away from, UI units.
constexpr float kHelperGap = 6.0f;

}  // namespace

const MessageTable* DrivingPrompts::messages() const {
    static const MessageTable table =
        MessageTable()
            .on(kBrakeHelperPressed, &DrivingPrompts::brakeHelperPressed)
            .on(kGasHelperPressed, &DrivingPrompts::gasHelperPressed)
            .on(kAutoAccHelperPressed, &DrivingPrompts::autoAccHelperPressed)
            .on(kTutorialSpeedContinuePressed, &DrivingPrompts::tutorialSpeedContinuePressed);
    return &table;
}

bool DrivingPrompts::brakeReminderDue(int timesCrashed, int timesBrakePressed, int frequency) {
    return timesCrashed <= kReminderMaxCrashes && timesBrakePressed == 0 && frequency > 0 &&
           timesCrashed % frequency == 1;
}

void DrivingPrompts::setUp() {
    Engine& e = engine();
    hud_ = gameObject().getComponent<HUDManager>();
    car_ = e.findComponentWithTag<CarMover>(kPlayerBodyTag, Lookup::Optional);
    panel_brake_helper = e.find(kBrakeHelperPanel);
    panel_gas_helper = e.find(kGasHelperPanel);
    panel_auto_acc_helper = e.find(kAutoAccHelperPanel);
    panel_dont_forget_brakes_right = e.find(kDontForgetBrakesRight);
    panel_dont_forget_brakes_left = e.find(kDontForgetBrakesLeft);
    panel_dont_forget_brakes_middle = e.find(kDontForgetBrakesMiddle);
    panel_tutorial_speed = e.find(kTutorialSpeedPanel);
    for (GameObject* p : {panel_brake_helper, panel_gas_helper, panel_auto_acc_helper, panel_dont_forget_brakes_right,
                          panel_dont_forget_brakes_left, panel_dont_forget_brakes_middle, panel_tutorial_speed})
        setShown(p, false);
    helperLabels_.clear();
    for (GameObject* p : {panel_gas_helper, panel_brake_helper}) {
        if (!p) continue;
        std::vector<UiLabel*> labels;
        p->getComponentsInChildren(labels);
        for (UiLabel* l : labels) helperLabels_.emplace_back(l, l->fontSize);
    }
    playedSpeedTutorial = SaveGameManager::getPlayedSpeedTutorial();
    setUpAt_ = time().gameTime();

    // The brake reminder, for the controls in use: the automatic acceleration's brake, the left
    // screen half of tilt steering, or the brake button of touch and wheel steering.
    if (!brakeReminderDue(GameStateManager::timesCrashed, GameStateManager::timesBrakePressed,
                          GameStateManager::BRAKE_REMINDER_FREQUENCY))
        return;
    if (GameStateManager::accelerationMode == AccelerationMode::AUTO)
        reminder_ = panel_dont_forget_brakes_middle;
    else if (GameStateManager::controllerMode == ControllerMode::ANALOG)
        reminder_ = panel_dont_forget_brakes_left;
    else
        reminder_ = panel_dont_forget_brakes_right;
    ++GameStateManager::BRAKE_REMINDER_FREQUENCY;
    startRoutine(blinkDontForgetBrakes(reminder_));
}

Routine DrivingPrompts::blinkDontForgetBrakes(GameObject* panel) {
    co_await WaitSeconds{kReminderWait};
    bool on = true;
    for (float span : kReminderSpans) {
        setShown(panel, on);
        reminderChanges_.emplace_back(time().gameTime() - setUpAt_, on);
        co_await WaitSeconds{span};
        on = !on;
    }
    setShown(panel, false);
    reminderChanges_.emplace_back(time().gameTime() - setUpAt_, false);
}

void DrivingPrompts::runStarted() {
    // The helpers: a player's first race, beside the controls of the layout in use.
    if (SaveGameManager::getTimesPlayed() == 0) {
        const bool manual = GameStateManager::accelerationMode == AccelerationMode::MANUAL;
        const HelperSpots& spots = GameStateManager::controllerMode == ControllerMode::ANALOG ? tiltSpots : buttonSpots;
        if (manual && spots.set) {
            placeHelper(panel_gas_helper, spots.gasControl, spots.gas);
            placeHelper(panel_brake_helper, spots.brakeControl, spots.brake);
        }
        // A brake reminder blinking now speaks for the brake.
        const bool brakeFree = reminder_ == nullptr;
        setShown(panel_gas_helper, manual);
        setShown(panel_brake_helper, manual && brakeFree);
        // Where both do not fit side by side (a tall screen), the brake's comes after the gas's.
        brakeHelperWaits_ = false;
        if (shown(panel_gas_helper) && shown(panel_brake_helper) &&
            !helperRect(panel_gas_helper, false).intersect(helperRect(panel_brake_helper, false)).empty()) {
            setShown(panel_brake_helper, false);
            brakeHelperWaits_ = true;
        }
        setShown(panel_auto_acc_helper, !manual && brakeFree);
        helpersLeft_ = kHelperSeconds;
    }
    // The speed tip: once, in the modes where near misses score, before the first metre.
    const GameMode mode = GameStateManager::gameMode;
    if (playedSpeedTutorial || !panel_tutorial_speed || !hud_ ||
        (mode != GameMode::SPRINT && mode != GameMode::TIME_ATTACK))
        return;
    hideHelpers();
    speedTutorialShown_ = true;
    hud_->setPaused(true);
    hud_->enableFader();
    hud_->fadeBlackUpdate(HUDManager::kFaderAlpha);
    setShown(hud_->hudPanel(), false);
    setShown(panel_tutorial_speed, true);
    if (SoundManager* s = engine().findComponent<SoundManager>(SoundManager::kObjectName, Lookup::Optional))
        s->fadeOutAllSounds(HUDManager::kMenuSlide);
    HUDManager::closeDialogCallback = kTutorialSpeedContinuePressed;
}

void DrivingPrompts::tutorialSpeedContinuePressed() {
    if (!shown(panel_tutorial_speed) || !hud_) return;
    SaveGameManager::savePlayedSpeedTutorial(true);
    playedSpeedTutorial = true;
    hud_->resumeWithCountdown(false);
    hud_->fadeBlackOut(HUDManager::kMenuSlide);
    setShown(panel_tutorial_speed, false);
    setShown(hud_->hudPanel(), false);
    HUDManager::closeDialogCallback.clear();
}

void DrivingPrompts::brakeHelperPressed() { setShown(panel_brake_helper, false); }
void DrivingPrompts::gasHelperPressed() { setShown(panel_gas_helper, false); }
void DrivingPrompts::autoAccHelperPressed() { setShown(panel_auto_acc_helper, false); }

void DrivingPrompts::hideHelpers() {
    for (GameObject* p : {panel_brake_helper, panel_gas_helper, panel_auto_acc_helper}) setShown(p, false);
    helpersLeft_ = 0;
    brakeHelperWaits_ = false;
}

UiRect DrivingPrompts::helperRect(const GameObject* helper, bool withArrow) {
    UiRect r{};
    if (!helper) return r;
    std::vector<UiWidget*> widgets;
    helper->getComponentsInChildren(widgets);
    bool first = true;
    for (const UiWidget* w : widgets) {
        if (w->kind() == UiKind::Label) continue;  // its text lies inside its plate
        if (!withArrow && w->kind() == UiKind::Sprite && &w->gameObject() != helper &&
            w->gameObject().name() == helper->name() + kHelperArrowSuffix)
            continue;
        const UiRect wr = w->rect();
        r = first ? wr : UiRect{glm::min(r.min, wr.min), glm::max(r.max, wr.max)};
        first = false;
    }
    return r;
}

void DrivingPrompts::placeHelper(GameObject* helper, GameObject* control, Vec2 spot) {
    if (!helper) return;
    const Vec3 parentAt = helper->parent() ? helper->parent()->position() : Vec3(0.0f);
    Vec2 at = spot;
    helper->setLocalPosition({at.x, at.y, 0.0f});
    if (const auto* w = control ? control->getComponent<UiWidget>() : nullptr) {
        // As large as the control (the layout shrinks the controls on a narrow screen), its text
        // too, over the control where the layout put it, its arrow `spot.y` over the control's top.
        const float k = control->localScale().x;
        helper->setLocalScale({k, k, 1.0f});
        for (const auto& [label, size] : helperLabels_)
            for (const GameObject* o = &label->gameObject(); o; o = o->parent())
                if (o == helper) label->fontSize = size * k;
        const UiRect c = w->rect(), h = helperRect(helper, true);
        at = {c.center().x + spot.x * k - parentAt.x, at.y + (c.max.y + spot.y * k) - h.min.y};
        helper->setLocalPosition({at.x, at.y, 0.0f});
    }
    // Kept inside the screen's width.
    const UiCanvas* canvas = nullptr;
    for (const GameObject* o = helper; o && !canvas; o = o->parent()) canvas = o->getComponent<UiCanvas>();
    const float half = canvas ? canvas->width() * 0.5f : 1e9f;
    {
        const UiRect r = helperRect(helper, true);
        float dx = 0.0f;
        if (r.max.x > half) dx = half - r.max.x;
        if (r.min.x + dx < -half) dx = -half - r.min.x;
        at.x += dx;
        helper->setLocalPosition({at.x, at.y, 0.0f});
    }
    // Clear of the other controls: sideways, as far as its arrow stays over its control and it
    // stays on the screen, then up over the highest one it still covers.
    const auto* own = control ? control->getComponent<UiWidget>() : nullptr;
    auto covered = [&](const UiRect& r) {
        const UiWidget* hit = nullptr;
        for (GameObject* o : keepClear) {
            const auto* w = o && o != control && o->activeInHierarchy() ? o->getComponent<UiWidget>() : nullptr;
            if (w && !w->rect().intersect(r).empty() && (!hit || w->rect().max.y > hit->rect().max.y)) hit = w;
        }
        return hit;
    };
    const UiRect r = helperRect(helper, false);
    const UiWidget* hit = covered(r);
    if (!hit) return;
    if (own) {
        const UiRect c = own->rect(), o = hit->rect();
        const GameObject* arrow = helper->findChild(helper->name() + kHelperArrowSuffix);
        const auto* arrowWidget = arrow ? arrow->getComponent<UiWidget>() : nullptr;
        const float arrowHalf = arrowWidget ? arrowWidget->rect().size().x * 0.5f : 0.0f;
        const float dx = o.center().x < r.center().x ? o.max.x + kHelperGap - r.min.x : o.min.x - kHelperGap - r.max.x;
        const float x = r.center().x + dx;
        const bool arrowOver = x >= c.min.x + arrowHalf && x <= c.max.x - arrowHalf;
        if (arrowOver && r.min.x + dx >= -half && r.max.x + dx <= half) {
            at.x += dx;
            helper->setLocalPosition({at.x, at.y, 0.0f});
            hit = covered(helperRect(helper, false));
        }
    }
    // Up: its whole callout, arrow too, over what it still covers.
    for (int i = 0; i < 4 && hit; ++i) {
        at.y += hit->rect().max.y + kHelperGap - helperRect(helper, true).min.y;
        helper->setLocalPosition({at.x, at.y, 0.0f});
        hit = covered(helperRect(helper, false));
    }
}

void DrivingPrompts::update(float dt) {
    if (helpersLeft_ <= 0) return;
    // A helper goes once its control has been used, after a while on its own, and with the run.
    if (car_) {
        if (car_->gasPressed) gasHelperPressed();
        if (car_->brakePressed) {
            brakeHelperPressed();
            autoAccHelperPressed();
        }
    }
    if (brakeHelperWaits_ && !shown(panel_gas_helper)) {
        brakeHelperWaits_ = false;
        setShown(panel_brake_helper, true);
    }
    helpersLeft_ -= dt;
    if (helpersLeft_ <= 0 || GameStateManager::gameState != GameState::RUNNING) hideHelpers();
}

}  // namespace rl
