#pragma once
// The mode select: which race the chosen car drives.
#include "platform/Component.h"

namespace rl {

/// Object name of the mode select's controller.
inline constexpr const char* kGameModeOSDManagerName = "GameModeOSDManager";

/// One per mode-select scene ("gamemode"). Each mode button writes the mode and the traffic
/// direction into the shared state and starts the race at the suburb through the loader; the
/// police chase needs the police car. Back (and Escape) returns to the garage.
class GameModeOSDManager : public Component {
public:
    /// The operations its buttons call by name.
    static constexpr const char* kOneWayPressed = "oneWayPressed";
    static constexpr const char* kTwoWayPressed = "twoWayPressed";
    static constexpr const char* kTimeAttackPressed = "timeAttackPressed";
    static constexpr const char* kRelaxPressed = "relaxPressed";
    static constexpr const char* kPoliceChasePressed = "policeChasePressed";
    static constexpr const char* kBackPressed = "backPressed";

    GameModeOSDManager() : Component(kFrameTick) {}

    void oneWayPressed();
    void twoWayPressed();
    void timeAttackPressed();
    void relaxPressed();
    void policeChasePressed();
    void backPressed();

    const MessageTable* messages() const override;

protected:
    void update(float dt) override;

private:
    void race();
};

}  // namespace rl
