/*
 * Runs the chase part of the race HUD: it measures how far ahead the suspect's car is, scores
 * speed, close driving and hits, and moves the panels, labels and arrows to match. start() looks
 * the HUD objects up by name and puts the panels at their hidden rest positions. After that
 * chaseStep() updates aiDistance and the close chase, and arrowsStep() reads that distance. The
 * suspect and the state of the chase are shared through GameStateManager, the score through
 * HUDManager::curScore. Fades, blinking and slides run as routines beside the steps.
 */
#include "hud/PoliceChase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "audio/SoundManager.h"
#include "hud/HudNames.h"
#include "hud/HudObjects.h"
#include "hud/ModeHudNames.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiSprite.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "world/AmbulanceController.h"

namespace rl {

using namespace modenames;

namespace {

UiLabel* labelNamed(Engine& e, const char* name) {
    GameObject* o = e.find(name);
    return o ? o->getComponent<UiLabel>() : nullptr;
}

}  // namespace

const MessageTable* PoliceChase::messages() const {
    static const MessageTable table = MessageTable().on(kSirenPressed, &PoliceChase::sirenPressed);
    return &table;
}

void PoliceChase::start() {
    Engine& e = engine();
    hud_ = gameObject().getComponent<HUDManager>();
    if (GameObject* body = e.findWithTag(kPlayerBodyTag)) car_ = body->getComponent<CarMover>();
    camera_ = e.findWithTag(kMainCameraTag);
    if (GameObject* s = e.find(kSuspectHealthSlider)) slider_ = s->getComponent<UiSlider>();
    if (GameObject* f = e.find(kSuspectHealthFill)) fill_ = f->getComponent<UiSprite>();
    healthPercent_ = labelNamed(e, kSuspectHealthPercent);
    plus500_ = labelNamed(e, kPlus500Cash);
    neutralized_ = labelNamed(e, kSuspectNeutralized);
    timeLeftPlus_ = labelNamed(e, hudnames::kTimeLeftPlus);
    closeChaseValue_ = labelNamed(e, kCloseChaseValue);
    upArrow_ = e.find(kUpArrow);
    downArrow_ = e.find(kDownArrow);
    upArrowDistance_ = labelNamed(e, kUpArrowDistance);
    downArrowDistance_ = labelNamed(e, kDownArrowDistance);
    for (std::size_t i = 0; i < pictures_.size(); ++i) pictures_[i] = e.find(kSuspectPictures[i]);
    closeChasePanel.object = e.find(kCloseChasePanel);
    healthPanel.object = e.find(kSuspectHealthPanel);

    // A fresh copy for the run, because increaseNeutralizedSuspects() raises the rate per suspect
    // in it.
    rates = MoneyRates::forLevel(GameStateManager::selectedLevel);
    // Both panels start at the x their slides return to. chaseStep() brings the close chase panel
    // in only when it rests at this position.
    closeChasePanel.setX(-HUDManager::kPanelHideX);
    healthPanel.setX(kHealthPanelX);
    setShown(upArrow_, false);
    setShown(downArrow_, false);
    setShown(neutralized_, false);
    setShown(timeLeftPlus_, false);
    const bool police = GameStateManager::gameMode == GameMode::POLICE;
    setShown(closeChasePanel.object, police);
    setShown(healthPanel.object, police);
    if (plus500_) plus500_->setText(fmt::format("+{:.0f}", rates.MONEY_PER_NEUTRALIZED_SUSPECTS));
    if (GameStateManager::selectedLevel == Level::DESERT)
        for (UiLabel* l : {upArrowDistance_, downArrowDistance_})
            if (l) l->color = Color{0.6f, 0.6f, 0.6f, 1.0f};
    if (police) {
        switchAISprite();
        resetHealthSlider();
    }
}

// The chase ----------------------------------------------------------------------------------------------------

void PoliceChase::waitAndActivatePolice() { startRoutine(activateLater()); }

Routine PoliceChase::activateLater() {
    co_await WaitSeconds{kActivateDelay};
    activateSuspectHealthPanel();
    GameStateManager::policeState = PoliceState::ACTIVE;
}

// Compares the two cars' own positions, not aiDistance, which is measured from the camera. The
// suspect must be 0 to 120 units ahead and at most 12 to either side: 100 ahead and 10 aside
// counts, 5 behind does not.
bool PoliceChase::isCloseChasing() const {
    const CarMover* suspect = GameStateManager::activeAIMover;
    if (!suspect || !car_ || car_->getSpeed() < kCloseChaseSpeed) return false;
    const float dz = suspect->getPosZ() - car_->getPosZ();
    if (dz < 0 || dz > kCloseChaseAhead) return false;
    return std::fabs(suspect->getPosX() - car_->getPosX()) <= kCloseChaseSide;
}

// Without a suspect or a HUD nothing is added, not even miles. The order matters: aiDistance has
// to be fresh before the escape test, and arrowsStep() uses the same value afterwards.
bool PoliceChase::chaseStep(float dt, float speed, bool canUpdateLabels) {
    CarMover* suspect = GameStateManager::activeAIMover;
    if (!suspect || !hud_) return false;
    // Grows with the cube of the speed and is added per call, not per second: speed 100 gives 1
    // point, speed 200 gives 8.
    if (GameStateManager::carState != CarState::CRASHED && speed > kCloseChaseSpeed)
        HUDManager::curScore += speed * speed * speed * 0.000001f;
    hud_->curMiles += speed * dt / 3600.0f;
    const float cameraZ = camera_ ? camera_->position().z : (car_ ? car_->getPosZ() : 0.0f);
    // A suspect 803 units beyond the camera gives (803 - 78) / 14.5 = 50. The result is negative
    // when the suspect is less than 78 units ahead, and its sign later picks the arrow.
    aiDistance = (suspect->getPosZ() - cameraZ - kMetreOffset) / kMetreScale;
    if (aiDistance > kEscapeDistance) {
        // An escape ends the run and costs the no-crash bonus.
        GameStateManager::crashedOnce = true;
        return true;
    }
    if (isCloseChasing()) {
        totalCloseChaseTime += dt;
        curCloseChaseTime += dt;
        HUDManager::curScore += speed * speed / 900.0f;
        if (!isChaseEffectActive) {
            isChaseEffectActive = true;
            suspect->playChaseEffect();
        }
        if (canUpdateLabels && closeChaseValue_) closeChaseValue_->setText(fmt::format("{:.1f}", curCloseChaseTime));
        // Waiting for the panel to rest lets a slide finish before it is turned round. The flag
        // flips together with the score modifier, so a switch on is followed by one switch off
        // before the next.
        if (!closeChaseIndicatorActive && closeChasePanel.restsAt(-HUDManager::kPanelHideX)) {
            closeChaseIndicatorActive = true;
            slidePanel(closeChasePanel, 0, kCloseChaseSlideSpeed);
            hud_->changeScoreModifier(true);
        }
    } else {
        if (isChaseEffectActive) {
            isChaseEffectActive = false;
            suspect->stopChaseEffect();
        }
        curCloseChaseTime = 0;
        if (closeChaseIndicatorActive && closeChasePanel.restsAt(0)) {
            closeChaseIndicatorActive = false;
            slidePanel(closeChasePanel, -HUDManager::kPanelHideX, kCloseChaseSlideSpeed);
            hud_->changeScoreModifier(false);
        }
    }
    return false;
}

void PoliceChase::arrowsStep() {
    const CarMover* suspect = GameStateManager::activeAIMover;
    if (!suspect) return;
    if (GameStateManager::policeState != PoliceState::ACTIVE) {
        if (upArrowActive || downArrowActive) {
            setShown(upArrow_, false);
            setShown(downArrow_, false);
            upArrowActive = downArrowActive = false;
        }
        return;
    }
    const bool visible = suspect->isVisible();
    // The wanted flag matters only for switching an arrow on. Once shown, it stays until the
    // suspect comes into view, even if the distance changes sign meanwhile.
    auto arrow = [&](bool& active, GameObject* o, UiLabel* label, bool wanted, float scale) {
        if (!active) {
            if (!visible && wanted) {
                active = true;
                setShown(o, true);
            }
        } else if (visible) {
            active = false;
            setShown(o, false);
        }
        if (!active) return;
        if (o) setX(*o, suspect->getPosX() * scale);
        if (label) label->setText(fmt::format("{:.1f} m", aiDistance));
    };
    arrow(upArrowActive, upArrow_, upArrowDistance_, aiDistance > 0, kUpArrowScale);
    arrow(downArrowActive, downArrow_, downArrowDistance_, aiDistance < 0, kDownArrowScale);
}

// Hits and stops ------------------------------------------------------------------------------------------------

void PoliceChase::reduceHealth(float posX, float amount, float curHealth) {
    playWowHealth(posX, amount, curHealth);
    if (slider_) {
        // The hit is in percent and the slider runs from 0 to 1, so a hit of 25 takes 0.25. Red is
        // the part lost: after that hit on a full bar it is 0.25.
        slider_->setValue(slider_->value() - amount / 100.0f);
        slider_->fillColor.r = 1.0f - slider_->value();
        if (fill_) fill_->color.r = 1.0f - slider_->value();
    }
    // Shows the health passed in, while the slider subtracts hit by hit from its own value. Below
    // zero it reads 0.0%.
    if (healthPercent_) healthPercent_->setText(fmt::format("{:.1f}%", std::max(curHealth, 0.0f)));
}

void PoliceChase::playWowHealth(float posX, float amount, float curHealth) {
    // Points grow with the suspect's number. For the third suspect a hit of 12.7 is cut to 12 and
    // gives 3 * 12 * 50 = 1800, and the stop gives 3 * 5000 = 15000.
    const int k = GameStateManager::curAINo;
    // The hit that stops the suspect (its health below 1, as the suspect's car decides) scores
    // the stop's points, also when a sliver of health is left.
    const int points = curHealth >= 1.0f ? k * (static_cast<int>(amount) * 50) : k * kStopPoints;
    hitPoints.push_back(points);
    HUDManager::curScore += static_cast<float>(points);
    if (hud_) hud_->showScoreBonus(posX * kWowScale, "+" + std::to_string(points));
}

void PoliceChase::increaseNeutralizedSuspects() {
    // Shown before the rate goes up below, so the label agrees with the cash of this stop.
    if (plus500_) plus500_->setText(fmt::format("+{:.0f}", rates.MONEY_PER_NEUTRALIZED_SUSPECTS));
    // A stop during the animations of the last one starts them again rather than twice.
    if (neutralizedRoutine_) stopRoutine(neutralizedRoutine_);
    if (plusRoutine_) stopRoutine(plusRoutine_);
    neutralizedRoutine_ = startRoutine(playSuspectNeutralized());
    plusRoutine_ = startRoutine(playTimeLeftPlusText());
    ++curNumNeutralizedSuspects;
    totalMoneyFromSuspects += static_cast<int>(rates.MONEY_PER_NEUTRALIZED_SUSPECTS);
    rates.MONEY_PER_NEUTRALIZED_SUSPECTS += rates.MONEY_PER_NEUTRALIZED_SUSPECTS_INCREMENT;
    // playTimeLeftPlusText() writes its "+15" as fixed text, so a change of these seconds needs
    // one there too.
    if (hud_) hud_->curTime += kSecondsPerSuspect;
}

Routine PoliceChase::playSuspectNeutralized() {
    if (!neutralized_) {
        neutralizedRoutine_ = 0;
        co_return;
    }
    GameObject& o = neutralized_->gameObject();
    o.setActive(true);
    neutralized_->color.a = 1.0f;
    o.setLocalScale({0.56f, 0.68f, 1.0f});
    float fade = 0.1f;
    // The fade speeds up as it goes: 0.1 a second at first and 0.15 more with each second, so the
    // text is gone after about 3 s.
    while (neutralized_->color.a >= 0) {
        const float dt = time().deltaTime();
        const Vec3 s = o.localScale();
        o.setLocalScale({s.x + 0.05f * dt, s.y + 0.05f * dt, s.z});
        neutralized_->color.a -= fade * dt;
        fade += 0.15f * dt;
        co_await NextFrame{};
    }
    neutralizedRoutine_ = 0;
}

Routine PoliceChase::playTimeLeftPlusText() {
    if (!timeLeftPlus_) {
        plusRoutine_ = 0;
        co_return;
    }
    GameObject& o = timeLeftPlus_->gameObject();
    timeLeftPlus_->setText("+15");
    timeLeftPlus_->color.a = 1.0f;
    o.setActive(true);
    float blinkTimer = 0, fade = 0.05f;
    int blinks = 0;
    for (;;) {
        const float dt = time().deltaTime();
        blinkTimer += dt;
        // Ten toggles of about a third of a second come before the fade. An even number leaves the
        // text switched on when the fade begins, and the blinking goes on through it.
        if (blinkTimer > 0.33f) {
            o.setActive(!o.activeSelf());
            blinkTimer = 0;
            ++blinks;
        }
        // Tested after the toggle, so the text ends hidden whichever way the last blink went.
        if (timeLeftPlus_->color.a < 0) {
            o.setActive(false);
            break;
        }
        if (blinks >= 10) {
            timeLeftPlus_->color.a -= fade * dt;
            fade += 0.1f * dt;
        }
        co_await NextFrame{};
    }
    plusRoutine_ = 0;
}

void PoliceChase::activateSuspectHealthPanel() { slidePanel(healthPanel, 0, kHealthSlideSpeed); }
void PoliceChase::deactivateSuspectHealthPanel() { slidePanel(healthPanel, kHealthPanelX, kHealthSlideSpeed); }

void PoliceChase::resetHealthSlider() {
    if (slider_) {
        slider_->setValue(1.0f);
        slider_->fillColor.r = 0.0f;
    }
    if (fill_) fill_->color.r = 0.0f;
    if (healthPercent_) healthPercent_->setText("100%");
}

void PoliceChase::switchAISprite() {
    for (GameObject* p : pictures_) setShown(p, false);
    // curAINo counts from 1; the pictures are the five suspect models.
    const int n = static_cast<int>(pictures_.size());
    // Wraps round the pictures: suspect 1 gives 0, 5 gives 4, 6 gives 0 again. Adding n keeps the
    // remainder from going negative, so a number of 0 gives 4.
    const int i = ((GameStateManager::curAINo - 1) % n + n) % n;
    setShown(pictures_[static_cast<std::size_t>(i)], true);
}

void PoliceChase::slidePanel(IndicatorPanel& panel, float toX, float speed) {
    // Two slides on one panel would both move its x, so the running one is stopped first.
    if (panel.slide) stopRoutine(panel.slide);
    panel.slide = startRoutine(slide(&panel, toX, speed));
}

Routine PoliceChase::slide(IndicatorPanel* panel, float toX, float speed) {
    // To an absolute rest position, so that a slide cut short by the next one still ends at rest.
    const bool right = toX > panel->x;
    speed = right ? std::fabs(speed) : -std::fabs(speed);
    float remaining = toX - panel->x;
    for (;;) {
        // Brakes per frame inside the last 50 units. At 60 frames a second a slide of 600 at speed
        // 1800 moves 30 a frame, then 27.3 once 30 remain, and the 2.7 left is bridged by the jump
        // to toX. An overshoot ends in the same jump.
        if (right ? remaining < 50.0f : remaining > -50.0f) speed /= 1.1f;
        if (right ? remaining < 3.0f : remaining > -3.0f) {
            panel->setX(toX);
            break;
        }
        panel->setX(panel->x + speed * time().deltaTime());
        remaining = toX - panel->x;
        co_await NextFrame{};
    }
    panel->slide = 0;
}

// The siren ---------------------------------------------------------------------------------------------------

void PoliceChase::sirenPressed() {
    if (!GameStateManager::racesPoliceCar()) return;
    SoundManager* sound = engine().findComponent<SoundManager>(SoundManager::kObjectName, Lookup::Optional);
    if (!sound) return;
    // The sound manager holds the choice, and setSiren() then applies what it says.
    sound->setSirenOn(!sound->getSirenOn());
    setSiren(sound->getSirenOn());
}

void PoliceChase::setSiren(bool turnOn) {
    // A car without a siren has nothing to switch.
    GameObject* body = engine().findWithTag(kPlayerBodyTag);
    AmbulanceController* siren = body ? body->getComponent<AmbulanceController>() : nullptr;
    if (!siren) return;
    siren->setSirenOn(turnOn);
    SoundManager* sound = engine().findComponent<SoundManager>(SoundManager::kObjectName, Lookup::Optional);
    if (turnOn) {
        if (sound) sound->playOurAmbulanceSiren();
        siren->runSiren();
    } else if (sound) {
        sound->stopOurAmbulanceSiren();
    }
}

}  // namespace rl
