#pragma once
#include "platform/Component.h"

namespace rl {

class GameObject;

/// Flashes the siren lamps of a car with a siren: the traffic ambulances and the player's police
/// car. The lamps alternate every kFlashSeconds while the siren is on; at night and in the rain the
/// coloured light pools on the road follow their lamps. Every object reference is set by the car's
/// template and may be absent (nullptr); absent ones are skipped.
class AmbulanceController final : public Component {
public:
    /// Seconds each side stays lit.
    static constexpr float kFlashSeconds = 0.5f;
    /// The police car's paint whose left lamp is the alternative one.
    static constexpr int kAltLampPaint = 3;
    /// Resource path of the police car's lamp material; the paint number follows.
    static constexpr const char* kSirenMaterialPath = "carMat/car25/car25_siren_";

    /// Left and right lamps (shown alternately).
    GameObject* leftSiren = nullptr;
    GameObject* rightSiren = nullptr;
    /// The police car's alternative lamps for paint kAltLampPaint.
    GameObject* leftSiren2 = nullptr;
    GameObject* rightSiren2 = nullptr;
    /// This controller belongs to the player's police car.
    bool isPolice = false;
    /// Coloured light pools on the road under the lamps (the _alt one for paint kAltLampPaint).
    GameObject* left_siren_ground = nullptr;
    GameObject* left_siren_ground_alt = nullptr;
    GameObject* right_siren_ground = nullptr;
    /// Light sources of the lamps.
    GameObject* left_siren_light = nullptr;
    GameObject* left_siren_light_alt = nullptr;
    GameObject* right_siren_light = nullptr;
    /// Lamp bodies, whose first material shows the paint.
    GameObject* left_siren_obj = nullptr;
    GameObject* left_siren_obj_alt = nullptr;
    GameObject* right_siren_obj = nullptr;

    /// Switches the siren on or off; off hides both lamps at once.
    virtual void setSirenOn(bool turnOn);
    /// Starts the flashing routine unless it already runs (one routine per controller); it ends
    /// by itself at the first flash after the siren was switched off.
    virtual void runSiren();
    /// The player's car starts or ends blinking after a crash: lamp bodies hidden / shown.
    virtual void blinkStarted();
    virtual void blinkFinished();
    /// Puts the police car's lamp material for `carMaterialNo` on the lamp bodies.
    virtual void loadSirenMaterials(int carMaterialNo);

    bool isSirenOn() const { return sirenOn_; }
    bool isRunning() const { return isRunning_; }
    bool isLeftOn() const { return isLeftOn_; }

protected:
    void start() override;
    /// Routines end with the object; the flag must not outlive them.
    void onDisable() override;

private:
    Routine sirenRoutine();
    void showLampBodies(bool on);

    bool sirenOn_ = false;
    bool isLeftOn_ = false;
    bool isRunning_ = false;
};

}  // namespace rl
