// Every picture the game's scenes name is one the drawing backend can make: a misspelt name is
// drawn as a plain white rectangle, which no other test sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/RaceScenes.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/gl/ProceduralTextures.h"
#include "platform/gl/UiTextures.h"
#include "platform/ui/UiSprite.h"
#include "state/GameStateManager.h"
#include "state/SceneNames.h"

namespace rl {
namespace {

/// Whether the backend draws `name`: a texture made in code, or a picture file of the data folder.
bool drawable(const std::string& name) {
    gl::TextureImage img;
    if (name.find('.') != std::string::npos)
        return std::filesystem::exists(std::string(RUSHLANE_DATA_DIR) + "/" + name);
    return gl::makeProceduralTexture(name, img) || gl::makeUiTexture(name, img);
}

/// The pictures named by the widgets and (unless `uiOnly`) the materials of the scene `engine` shows.
std::set<std::string> namedPictures(const Engine& engine, bool uiOnly = false) {
    std::set<std::string> names;
    for (const auto& o : engine.objects())
        for (const auto& c : o->components()) {
            if (const auto* s = dynamic_cast<const UiSprite*>(c.get()); s && !s->sprite.empty())
                names.insert(s->sprite);
            if (uiOnly) continue;
            if (const auto* r = dynamic_cast<const Renderer*>(c.get()))
                for (const MaterialPtr& m : r->materials())
                    if (m && !m->texture.empty()) names.insert(m->texture);
        }
    return names;
}

struct SceneCase {
    const char* scene;
    content::RaceHud hud;
    GameMode mode;
};

class SceneTextures : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override {
        GameStateManager::resetStatics();
        quietLog_ = log::setSink([](log::Level, std::string_view) {});
    }
    void TearDown() override { log::setSink(std::move(quietLog_)); }
    /// Registers the content and loads the case's scene, with its HUD and mode, into a new `engine_`.
    void loadCase() {
        const SceneCase& c = GetParam();
        content::setRaceHud(c.hud);
        GameStateManager::gameMode = c.mode;
        engine_ = std::make_unique<Engine>(1);
        std::string error;
        ASSERT_TRUE(content::registerAll(*engine_, error)) << error;
        ASSERT_TRUE(engine_->loadSceneNow(c.scene));
    }
    log::Sink quietLog_;
    std::unique_ptr<Engine> engine_;
};

TEST_P(SceneTextures, EveryPictureOfTheSceneIsOneTheRendererDraws) {
    ASSERT_NO_FATAL_FAILURE(loadCase());
    const SceneCase& c = GetParam();
    const std::set<std::string> names = namedPictures(*engine_);
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_TRUE(drawable(name)) << "\"" << name << "\" in " << c.scene;
}

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// A picture of another size is another kind of texture to a software renderer, which compiles the
// UI's drawing anew for it when it first shows (tens of milliseconds, in the first frame too).
TEST_P(SceneTextures, EveryPictureOfTheUiHasPowerOfTwoSides) {
    ASSERT_NO_FATAL_FAILURE(loadCase());
    const SceneCase& c = GetParam();
    for (const std::string& name : namedPictures(*engine_, true)) {
        gl::TextureImage img;
        if (!gl::makeProceduralTexture(name, img) && !gl::makeUiTexture(name, img)) continue;  // a file
        EXPECT_TRUE(powerOfTwo(img.width) && powerOfTwo(img.height))
            << "\"" << name << "\" in " << c.scene << " is " << img.width << "x" << img.height;
    }
}

std::vector<SceneCase> everyScene() {
    std::vector<SceneCase> cases = {{scenes::kFirstScene, content::RaceHud::Reduced, GameMode::SPRINT},
                                    {scenes::kPrimes, content::RaceHud::Reduced, GameMode::SPRINT},
                                    {scenes::kMenuLoader, content::RaceHud::Reduced, GameMode::SPRINT}};
    for (std::string_view menu : scenes::kMenuScenes)
        cases.push_back({menu.data(), content::RaceHud::Reduced, GameMode::SPRINT});
    for (const scenes::RaceScene& race : scenes::kRaceScenes)
        cases.push_back({race.name, content::RaceHud::Reduced, GameMode::SPRINT});
    // The full HUD of every mode (each adds panels of its own) and the reduced one of the chase.
    for (GameMode mode : {GameMode::SPRINT, GameMode::TIME_ATTACK, GameMode::RELAX, GameMode::DAILY, GameMode::POLICE})
        cases.push_back({scenes::kFallbackRace, content::RaceHud::Full, mode});
    cases.push_back({scenes::kFallbackRace, content::RaceHud::Reduced, GameMode::POLICE});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneTextures, ::testing::ValuesIn(everyScene()),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                             return std::to_string(info.index) + "_" + info.param.scene +
                                    (info.param.hud == content::RaceHud::Full ? "_full_hud" : "");
                         });

}  // namespace
}  // namespace rl
