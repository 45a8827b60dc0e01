#pragma once
#include "platform/ScriptPlayer.h"
#include "vehicle/ScriptedDriver.h"

namespace rl::app {

/// The scripted player (--script) as a driver of a run: each frame it plays the lines whose time
/// has come; a failed line ends the run.
class ScriptDriver final : public ScriptedDriver {
public:
    explicit ScriptDriver(ScriptPlayer& player) : player_(player) {}
    void beforeFrame(Engine&) override { player_.beforeFrame(); }
    bool finished() const override { return player_.failed(); }

private:
    ScriptPlayer& player_;
};

}  // namespace rl::app
