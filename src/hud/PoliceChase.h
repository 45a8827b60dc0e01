#pragma once
// The police chase as the race HUD plays it: the close chase, the suspect's health bar and the
// points of each hit, the suspects stopped with their cash and +15 s, the escape, the arrows to a
// suspect out of sight; and the player's siren.
#include <array>

#include "hud/HUDManager.h"
#include "hud/ResultsScreen.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

class GameObject;
class UiLabel;
class UiSlider;
class UiSprite;

/// Lives on the HUD's object; the HUD calls its steps from its own physics step.
class PoliceChase : public Component {
public:
    PoliceChase() : Component(kNoTicks) {}

    static constexpr float kActivateDelay = 2.0f;
    static constexpr float kCloseChaseSpeed = 60.0f;
    static constexpr float kCloseChaseAhead = 120.0f;
    static constexpr float kCloseChaseSide = 12.0f;
    /// Beyond this many HUD metres ahead the suspect has escaped.
    static constexpr float kEscapeDistance = 200.0f;
    static constexpr float kMetreOffset = 78.0f;
    static constexpr float kMetreScale = 14.5f;
    static constexpr float kSecondsPerSuspect = 15.0f;
    static constexpr float kHealthPanelX = 600.0f;
    static constexpr float kHealthSlideSpeed = 1800.0f;
    static constexpr float kCloseChaseSlideSpeed = 1800.0f;
    static constexpr float kUpArrowScale = 2.55f;
    static constexpr float kDownArrowScale = 12.0f;
    static constexpr float kWowScale = 5.7f;
    static constexpr int kStopPoints = 5000;

    // Statistics of the chase ---------------------------------------------------------------------
    float curCloseChaseTime = 0;
    float totalCloseChaseTime = 0;
    int curNumNeutralizedSuspects = 0;
    bool closeChaseIndicatorActive = false;
    bool upArrowActive = false, downArrowActive = false;
    float aiDistance = 0;
    bool isChaseEffectActive = false;
    int totalMoneyFromSuspects = 0;
    /// The run's rates: MONEY_PER_NEUTRALIZED_SUSPECTS grows with each suspect stopped.
    MoneyRates rates;
    IndicatorPanel closeChasePanel, healthPanel;
    /// Points of each hit on a suspect, in order (statistics and tests).
    std::vector<int> hitPoints;

    /// 2 s of game time after GO: the health panel slides in and the chase begins.
    void waitAndActivatePolice();
    /// The chase step of a physics step while RUNNING, after the clock. Returns true when the
    /// suspect has escaped (the run ends).
    bool chaseStep(float dt, float speed, bool canUpdateLabels);
    /// The arrows, at the end of every physics step.
    void arrowsStep();
    bool isCloseChasing() const;

    // Called by the suspect's car ------------------------------------------------------------------
    void reduceHealth(float posX, float amount, float curHealth);
    void playWowHealth(float posX, float amount, float curHealth);
    void increaseNeutralizedSuspects();
    void activateSuspectHealthPanel();
    void deactivateSuspectHealthPanel();
    void resetHealthSlider();
    void switchAISprite();

    // The siren ------------------------------------------------------------------------------------
    void sirenPressed();
    void setSiren(bool turnOn);

    const MessageTable* messages() const override;

protected:
    void start() override;

private:
    Routine activateLater();
    Routine playSuspectNeutralized();
    Routine playTimeLeftPlusText();
    Routine slide(IndicatorPanel* panel, float toX, float speed);
    void slidePanel(IndicatorPanel& panel, float toX, float speed);

    HUDManager* hud_ = nullptr;
    CarMover* car_ = nullptr;
    GameObject* camera_ = nullptr;
    UiSlider* slider_ = nullptr;
    UiSprite* fill_ = nullptr;
    UiLabel* healthPercent_ = nullptr;
    UiLabel* plus500_ = nullptr;
    UiLabel* neutralized_ = nullptr;
    UiLabel* timeLeftPlus_ = nullptr;
    UiLabel* closeChaseValue_ = nullptr;
    GameObject* upArrow_ = nullptr;
    GameObject* downArrow_ = nullptr;
    UiLabel* upArrowDistance_ = nullptr;
    UiLabel* downArrowDistance_ = nullptr;
    std::array<GameObject*, 5> pictures_{};
    RoutineId neutralizedRoutine_ = 0;
    RoutineId plusRoutine_ = 0;
};

}  // namespace rl
