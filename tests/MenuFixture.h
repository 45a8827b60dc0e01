#pragma once
// The game from its first scene, built headless from the real content and driven by the
// scripted player at a fixed 60 frames per second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScriptPlayer.h"
#include "state/SceneNames.h"

namespace rl::testing {

class MenuFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        log_ = log::setSink([this](log::Level level, std::string_view text) {
            if (level == log::Level::Warning) warnings_ += std::string(text) + "\n";
        });
        engine_ = std::make_unique<Engine>(1);
        std::string error;
        ASSERT_TRUE(content::registerAll(*engine_, error)) << error;
        player_ = std::make_unique<ScriptPlayer>(*engine_, true);
    }
    void TearDown() override {
        player_.reset();
        engine_.reset();
        log::setSink(std::move(log_));
    }

    /// Starts from the first scene and plays `script` (may be empty) for `seconds`; stops early
    /// when the script fails or the game quits.
    void play(const std::string& script, double seconds, std::string_view firstScene = scenes::kFirstScene) {
        std::string error;
        ASSERT_TRUE(player_->parse(script, "test", error)) << error;
        if (engine_->sceneName().empty()) {
            ASSERT_TRUE(engine_->loadSceneNow(firstScene));
        }
        runFor(seconds);
    }
    /// Runs frames for `seconds` more, through the scripted player.
    void runFor(double seconds) {
        const auto frames = static_cast<long>(seconds / kFrame + 0.5);
        for (long i = 0; i < frames && !engine_->quitRequested(); ++i) {
            player_->beforeFrame();
            if (player_->failed()) return;
            engine_->frame(kFrame);
        }
    }
    /// Real time at which `scene` was loaded the `nth` time (from 0); -1 when it was not.
    double loadedAt(std::string_view scene, int nth = 0) const {
        for (const auto& s : engine_->sceneHistory())
            if (s.name == scene && nth-- == 0) return s.at;
        return -1.0;
    }
    Engine& engine() { return *engine_; }
    ScriptPlayer& player() { return *player_; }

    std::string warnings_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ScriptPlayer> player_;

  private:
    log::Sink log_;
};

}  // namespace rl::testing
