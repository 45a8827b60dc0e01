#pragma once
#include "platform/Component.h"

namespace rl {

/// The logo scene's component, kept across scene loads: sets the frame rate target, records the
/// first start's date, loads the saved control settings, starts the games-service sign-in, and
/// opens the main menu kDelay seconds after its first frame.
class InitAndGoToMenu : public Component {
public:
    static constexpr double kDelay = 2.0;
    static constexpr int kTargetFrameRate = 60;
    /// A stored first-start date before this year means none was stored (the store answers
    /// 1 January 1990 then).
    static constexpr int kFirstValidYear = 2000;

protected:
    void awake() override;
    void start() override;

private:
    Routine initAndGo();
};

}  // namespace rl
