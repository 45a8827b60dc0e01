// The window game registers its content on a worker while the main thread opens the window, which
// meanwhile sets the engine's screen and its step tracking (WindowLoop::open): the registration
// must leave those alone, and give the same scenes as one done on the main thread. Under
// ThreadSanitizer a shared write fails the test.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "UnderNode.h"
#include "content/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/SceneNames.h"

namespace rl {
namespace {

/// The names of the objects of `scene`, in the order they were made.
std::vector<std::string> objectNames(Engine& engine, const char* scene) {
    std::vector<std::string> names;
    if (!engine.loadSceneNow(scene)) return names;
    for (const auto& o : engine.objects()) names.push_back(o->name());
    return names;
}

TEST(RegistrationThreads, ContentRegisteredWhileTheWindowOpensGivesTheSameScenes) {
    RL_SKIP_UNDER_NODE(rltest::kNeedsThreads);
    log::Sink old = log::setSink([](log::Level, std::string_view) {});
    Engine alone(1);
    alone.screen().width = 1280;
    alone.screen().height = 720;
    std::string error;
    ASSERT_TRUE(content::registerAll(alone, error)) << error;

    Engine beside(1);
    std::string workerError;
    std::future<bool> registered =
        std::async(std::launch::async, [&beside, &workerError] { return content::registerAll(beside, workerError); });
    // What opening the window does to the engine, over and over while the worker runs.
    while (registered.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        beside.screen().width = 1280;
        beside.screen().height = 720;
        beside.trackStepMotion(true);
    }
    ASSERT_TRUE(registered.get()) << workerError;
    for (const char* scene : {scenes::kFirstScene, scenes::kFallbackRace})
        EXPECT_EQ(objectNames(beside, scene), objectNames(alone, scene)) << scene;
    log::setSink(std::move(old));
}

}  // namespace
}  // namespace rl
