#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

/// The loader scene's component: opens the scene GameStateManager::menuToLoad names kStepDelay
/// twice after its first frame ("game" and "restart": the race scene of the selected location,
/// over a dark grey or a black background). A target that is empty or not a scene opens the
/// main menu, with a warning. When a readiness check is installed it also waits until the check
/// says the target can show at once (its sounds made, its resources loaded), at most kMaxWait.
class MenuLoader : public Component {
public:
    static constexpr double kStepDelay = 0.1;
    /// Longest wait for the readiness check before the target is opened anyway (with a warning).
    static constexpr double kMaxWait = 10.0;
    static constexpr Color kGameBackground{0.11f, 0.11f, 0.11f, 1.0f};
    static constexpr Color kRestartBackground{0.0f, 0.0f, 0.0f, 1.0f};

    /// Answers whether the scene called `scene` can be opened now without a stall.
    using Readiness = std::function<bool(std::string_view scene)>;
    /// Installs the readiness check (nullptr: none; every scene is ready).
    static void setReadinessCheck(Readiness check);

    /// The scene the loader opens for a target: the selected race for "game" and "restart", the
    /// main menu for an empty or unknown one.
    static std::string sceneFor(const Engine& engine, std::string_view target);

protected:
    void awake() override;
    void start() override;

private:
    Routine load();
};

}  // namespace rl
