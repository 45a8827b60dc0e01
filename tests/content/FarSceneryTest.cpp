#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/FarScenery.h"
#include "platform/Camera.h"
#include "platform/Engine.h"

namespace rl::content {
namespace {

/// The strip rule applied to one item, as every item is placed each frame.
float placed(float z, float camZ, float span) {
    if (z < camZ - FarScenery::kBehind) z += span * std::ceil((camZ - FarScenery::kBehind - z) / span);
    if (z > camZ - FarScenery::kBehind + span) z -= span * std::ceil((z - (camZ - FarScenery::kBehind + span)) / span);
    return z;
}

// The scenery skips frames in which no item leaves the strip; whatever the camera does (creeps,
// races, jumps back, the world moves under it), each item is where checking every item every
// frame would put it.
TEST(FarScenery, ItemsStayWhereCheckingEveryItemEveryFrameWouldPutThem) {
    Engine engine;
    GameObject& cam = engine.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    cam.addComponent<Camera>();
    GameObject& root = engine.createObject("FarScenery");
    FarScenery& scenery = root.addComponent<FarScenery>();
    scenery.span = 600.0f;
    std::vector<float> expected;
    for (int i = 0; i < 12; ++i) {
        GameObject& o = engine.createObject("scenery", &root);
        const float z = static_cast<float>(i) * 55.0f - 30.0f;
        o.setLocalPosition({i % 2 ? 90.0f : -90.0f, 0.0f, z});
        scenery.items.push_back(&o);
        expected.push_back(z);
    }
    struct Step {
        float camDelta;  // camera move before each frame
        int frames;
        // After the last frame, what lies within shiftRadius of the camera's z + shiftCentre
        // moves by shiftBy along z (0: no shift).
        float shiftBy, shiftCentre, shiftRadius;
        const char* what;
    };
    const Step steps[] = {{0.5f, 200, 0, 0, 0, "creeping: items fall behind one by one"},
                          {170.0f, 20, 0, 0, 0, "racing: several wrap in one frame"},
                          {1900.0f, 2, 0, 0, 0, "a jump far ahead: items wrap many spans"},
                          {-1500.0f, 1, 0, 0, 0, "a jump back"},
                          {3.0f, 30, -2000.0f, 0.0f, 5000.0f, "cruising, then the world moves back"},
                          {3.0f, 30, -1000.0f, 400.0f, 150.0f, "items ahead moved back, the camera not"},
                          {3.0f, 60, 0, 0, 0, "cruising on after the shifts"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (int f = 0; f < s.frames; ++f) {
            cam.setPosition(cam.position() + Vec3(0.0f, 0.0f, s.camDelta));
            const bool shift = s.shiftBy != 0.0f && f == s.frames - 1;
            const float camZ = cam.position().z, centre = camZ + s.shiftCentre;
            if (shift) engine.requestWorldShift(Vec3(0.0f, 0.0f, s.shiftBy), centre, s.shiftRadius);
            engine.frame(1.0f / 60.0f);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                expected[i] = placed(expected[i], camZ, scenery.span);
                if (shift && std::fabs(expected[i] - centre) <= s.shiftRadius) expected[i] += s.shiftBy;
                ASSERT_FLOAT_EQ(scenery.items[i]->localPosition().z, expected[i]) << "item " << i << ", frame " << f;
            }
        }
    }
}

}  // namespace
}  // namespace rl::content
