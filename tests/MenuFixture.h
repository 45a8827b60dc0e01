#pragma once
// The game from its first scene, built headless from the real content and driven by the
// scripted player at a fixed 60 frames per second.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "content/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScriptPlayer.h"
#include "services/GamesServiceManager.h"
#include "services/GeneralUtils.h"
#include "services/PlatformServices.h"
#include "state/SceneNames.h"

namespace rl::testing {

class MenuFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        log_ = log::setSink([this](log::Level level, std::string_view text) {
            if (level == log::Level::Warning) warnings_ += std::string(text) + "\n";
        });
        // The games service never answers (no thread decides the test's course), in memory; the
        // links go to a log instead of a browser.
        GamesServiceSettings service;
        service.answer = SignInAnswer::Never;
        GamesServiceManager::reset(service);
        urlLog_ = ::testing::TempDir() + "rushlane_menu_urls.txt";
        std::remove(urlLog_.c_str());
        GeneralUtils::setUrlLog(urlLog_);
        newEngine();
    }
    void TearDown() override {
        player_.reset();
        engine_.reset();
        GeneralUtils::reset();
        GamesServiceManager::reset();
        std::remove(urlLog_.c_str());
        log::setSink(std::move(log_));
    }
    /// A new start of the game (the statics and the store carry over, as on a phone's restart
    /// they would from the save).
    void newEngine() {
        player_.reset();
        engine_ = std::make_unique<Engine>(1);
        std::string error;
        ASSERT_TRUE(content::registerAll(*engine_, error)) << error;
        services::createPersistentObject(*engine_);
        player_ = std::make_unique<ScriptPlayer>(*engine_, true);
    }
    /// The addresses the game would have opened, one a line.
    std::string openedLinks() const {
        std::ifstream in(urlLog_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    std::string urlLog_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ScriptPlayer> player_;

private:
    log::Sink log_;
};

}  // namespace rl::testing
