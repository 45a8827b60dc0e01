#pragma once
// The race HUD's driving prompts: the brake reminder that blinks at the start of a run for a
// player who crashes without braking, the helper panels beside the controls in a player's first
// race, and the speed tip of the first endless run or time trial.
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/UiRect.h"

namespace rl {

class CarMover;
class GameObject;
class HUDManager;
class UiLabel;

/// Lives on the HUD's object; the HUD calls setUp() at set-up and runStarted() at GO. The panels'
/// buttons call the operations of the same names.
class DrivingPrompts : public Component {
public:
    DrivingPrompts() : Component(kFrameTick) {}

    /// The brake reminder's blink in game time: it waits, then is shown and hidden by turns for
    /// these spans (the last shown span is 0.8 s and a further 1.3 s), then hidden for good.
    static constexpr float kReminderWait = 0.5f;
    static constexpr float kReminderSpans[] = {0.6f, 0.1f, 0.8f, 0.1f, 0.8f + 1.3f};
    /// Crashes beyond which the reminder no longer comes.
    static constexpr int kReminderMaxCrashes = 4;
    /// Game seconds a helper panel stays when the player neither taps it nor uses its control.
    static constexpr float kHelperSeconds = 8.0f;

    GameObject* panel_brake_helper = nullptr;
    GameObject* panel_gas_helper = nullptr;
    GameObject* panel_auto_acc_helper = nullptr;
    GameObject* panel_dont_forget_brakes_right = nullptr;
    GameObject* panel_dont_forget_brakes_left = nullptr;
    GameObject* panel_dont_forget_brakes_middle = nullptr;
    GameObject* panel_tutorial_speed = nullptr;
    /// The saved flag of the speed tip, read at set-up.
    bool playedSpeedTutorial = false;

    /// Where the gas and brake helpers stand (local to their parent) for one control layout.
    struct HelperSpots {
        Vec2 gas{};
        Vec2 brake{};
        bool set = false;
        /// The controls they stand by, when given: a spot is then the helper's sideways offset from
        /// its control's middle (shrunk with the control) and the room between the control's top
        /// and the helper's arrow, wherever the layout put the control.
        GameObject* gasControl = nullptr;
        GameObject* brakeControl = nullptr;
    };
    /// Beside the gas and brake buttons (touch and wheel steering), and beside the marks of the
    /// screen halves (tilt steering); set by the HUD's builder (unset: the helpers stay put).
    HelperSpots buttonSpots, tiltSpots;
    /// The controls a helper must not cover (those shown when it is placed): it moves sideways
    /// as far as its arrow stays over its own control, else up over them.
    std::vector<GameObject*> keepClear;

    /// Whether a run starts with the brake reminder, by the crashes so far, the brake presses
    /// during runs and the reminder's frequency (which grows by one each time it comes).
    static bool brakeReminderDue(int timesCrashed, int timesBrakePressed, int frequency);

    /// Set-up: finds and hides the panels, reads the speed tip's flag, and starts the brake
    /// reminder for the controls in use when it is due.
    void setUp();
    /// GO: the helper panels for the controls in use in a player's first race (no finished run
    /// saved), and the speed tip in the first endless run or time trial.
    void runStarted();

    void brakeHelperPressed();
    void gasHelperPressed();
    void autoAccHelperPressed();
    /// The speed tip's button (and the back key): the run goes on after the resume countdown,
    /// and the tip is remembered as seen.
    void tutorialSpeedContinuePressed();
    /// Hides the helper panels (the controls changed, or the run ended).
    void hideHelpers();

    /// The reminder chosen at set-up (nullptr: none), and its shown/hidden changes with their game
    /// times since set-up.
    GameObject* reminder() const { return reminder_; }
    const std::vector<std::pair<double, bool>>& reminderChanges() const { return reminderChanges_; }
    bool speedTutorialShown() const { return speedTutorialShown_; }

    const MessageTable* messages() const override;

protected:
    void update(float dt) override;

private:
    /// What a helper covers on the canvas: its plate, and its arrow too `withArrow`.
    static UiRect helperRect(const GameObject* helper, bool withArrow);
    /// Puts a helper at `spot` (or beside `control` and as large as it, see HelperSpots), inside
    /// the screen's width.
    void placeHelper(GameObject* helper, GameObject* control, Vec2 spot);
    Routine blinkDontForgetBrakes(GameObject* panel);

    HUDManager* hud_ = nullptr;
    const CarMover* car_ = nullptr;
    GameObject* reminder_ = nullptr;
    std::vector<std::pair<double, bool>> reminderChanges_;
    double setUpAt_ = 0;
    /// Game seconds left for the helper panels shown at GO (0: none shown).
    float helpersLeft_ = 0;
    /// The brake helper waits for the gas helper to go where the screen has no room for both.
    bool brakeHelperWaits_ = false;
    bool speedTutorialShown_ = false;
    /// The gas and brake helpers' labels with their font sizes as built.
    std::vector<std::pair<UiLabel*, float>> helperLabels_;
};

}  // namespace rl
