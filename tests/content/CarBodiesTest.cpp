// The player's cars as the garage shows them: bodies built from the designers' proportions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/CarModels.h"
#include "content/Content.h"
#include "content/DesignerData.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "vehicle/CarParts.h"

namespace {

/// Highest point of `mesh` in the plane z = `z` (side view), or -1 where nothing is.
float topAt(const rl::Mesh& mesh, float z) {
    // A triangle's cut with the plane is highest on one of its edges, so it is enough to look at
    // edges. The starting -1 is also the answer for a station with no mesh.
    float top = -1.0f;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const rl::Vec3 p = mesh.vertices[mesh.indices[t + static_cast<std::size_t>(e)]].position;
            const rl::Vec3 q = mesh.vertices[mesh.indices[t + static_cast<std::size_t>((e + 1) % 3)]].position;
            // Both ends strictly on one side means the edge misses the plane. An end exactly on
            // the plane gives 0 and is kept.
            if ((p.z - z) * (q.z - z) > 0.0f) continue;
            // Equal z here means the whole edge lies in the plane, so the higher end counts and
            // the division by zero is avoided. Otherwise the height is interpolated: from y 1 at z
            // 0 to y 2 at z 4, the plane z = 1 gives 1.25.
            const float y = p.z == q.z ? std::max(p.y, q.y) : p.y + (q.y - p.y) * (z - p.z) / (q.z - p.z);
            top = std::max(top, y);
        }
    return top;
}

class CarBodies : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(rl::content::registerAll(engine_, error)) << error;
        cars_ = rl::content::loadDataFile("cars.json", error)["cars"];
        // The tests loop over this list, so an empty one would pass without checking a body.
        ASSERT_EQ(cars_.size(), 26u) << error;
    }
    // The index into `cars_` is also the number in the garage prefab's name, so both must keep the
    // same order. Any missing link gives null, which callers must assert on. Each call adds
    // another car to the engine.
    rl::MeshPtr bodyOf(std::size_t car) {
        rl::GameObject* root = engine_.instantiate(rl::content::kGarageCarPrefix + std::to_string(car), rl::Vec3(0.0f));
        rl::GameObject* body = root ? root->findChild(rl::carparts::kPlayerBody) : nullptr;
        rl::Renderer* r = body ? body->getComponent<rl::Renderer>() : nullptr;
        return r ? r->mesh : nullptr;
    }

    rl::Engine engine_{1};
    nlohmann::json cars_;
};

TEST_F(CarBodies, EveryBodyStaysInsideTheBoxItsContactsUse) {
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        const rl::MeshPtr mesh = bodyOf(i);
        ASSERT_NE(mesh, nullptr);
        const float hw = cars_[i]["halfWidth"], front = cars_[i]["frontLength"], back = cars_[i]["backLength"];
        const float height = cars_[i]["height"];
        // Mirrors stand a little out of the sides, the police light bar on the roof.
        EXPECT_LE(mesh->bounds.max.x, hw + 0.85f);
        EXPECT_GE(mesh->bounds.min.x, -hw - 0.85f);
        EXPECT_LE(mesh->bounds.max.z, front + 0.3f);
        EXPECT_GE(mesh->bounds.min.z, -back - 0.3f);
        EXPECT_LE(mesh->bounds.max.y, height + 0.7f);
        EXPECT_GE(mesh->bounds.min.y, 0.5f) << "the body rides on its wheels";
        // With a height of 1.5 the top must lie above 1.2 and at most at 2.2.
        EXPECT_GT(mesh->bounds.max.y, height * 0.8f) << "and fills its box";
    }
}

TEST_F(CarBodies, NoTwoCarsShareASideView) {
    // The side view sampled along the car, each car's own length.
    constexpr int kStations = 24;
    std::vector<std::vector<float>> views;
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        const rl::MeshPtr mesh = bodyOf(i);
        ASSERT_NE(mesh, nullptr);
        const float front = cars_[i]["frontLength"], back = cars_[i]["backLength"];
        std::vector<float> view;
        // Stations run from 0.4 inside the back to 0.4 inside the front, in 23 equal steps.
        // Sampling by share of length means that length alone does not tell cars apart: two plain
        // boxes of equal height would differ by 0.
        for (int s = 0; s < kStations; ++s)
            view.push_back(
                topAt(*mesh, -back + 0.4f + (front + back - 0.8f) * static_cast<float>(s) / (kStations - 1)));
        views.push_back(view);
    }
    for (std::size_t a = 0; a < views.size(); ++a)
        for (std::size_t b = a + 1; b < views.size(); ++b) {
            // One station differing by more than 0.3 is enough to tell a pair apart.
            float most = 0.0f;
            for (int s = 0; s < kStations; ++s)
                most = std::max(
                    most, std::abs(views[a][static_cast<std::size_t>(s)] - views[b][static_cast<std::size_t>(s)]));
            EXPECT_GT(most, 0.3f) << "cars " << a << " and " << b << " look alike from the side";
        }
}

}  // namespace
