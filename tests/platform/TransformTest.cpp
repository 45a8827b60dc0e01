#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/TriggerVolume.h"

namespace rl {
namespace {

/// The world matrix worked out from scratch up the parent chain (translate * rotate * scale).
Mat4 referenceWorld(const GameObject& o) {
    const Mat4 local = glm::translate(Mat4(1.0f), o.localPosition()) * glm::mat4_cast(o.localRotation()) *
                       glm::scale(Mat4(1.0f), o.localScale());
    return o.parent() ? referenceWorld(*o.parent()) * local : local;
}

/// Bounds of the 8 transformed corners of a box.
Aabb cornerBounds(const Mat4& m, Vec3 centre, Vec3 half) {
    Aabb out{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (int i = 0; i < 8; ++i) {
        const Vec3 c =
            centre + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        const Vec3 w = Vec3(m * glm::vec4(c, 1.0f));
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " axis " << i;
}

void expectMatrixNear(const Mat4& a, const Mat4& b, const std::string& what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-3f) << what << " [" << c << "][" << r << "]";
}

struct ChainLink {
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

struct BoundsCase {
    const char* name;
    std::vector<ChainLink> chain;  // root first; the volume sits on the last
    Vec3 center;
    Vec3 size;
};

class VolumeBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(VolumeBounds, AreExactlyTheBoundsOfTheEightTransformedCorners) {
    const BoundsCase& c = GetParam();
    Engine e;
    GameObject* parent = nullptr;
    for (const ChainLink& l : c.chain) {
        GameObject& o = e.createObject("level", parent);
        o.setLocalPosition(l.position);
        o.setLocalEulerAngles(l.euler);
        o.setLocalScale(l.scale);
        parent = &o;
    }
    TriggerVolume& v = parent->addComponent<TriggerVolume>();
    v.center = c.center;
    v.size = c.size;
    expectMatrixNear(parent->worldMatrix(), referenceWorld(*parent), "world matrix");
    // Same matrix, same corners: the bounds must agree to the bit, or contacts (and every
    // seeded run) would come out differently.
    const Aabb want = cornerBounds(parent->worldMatrix(), c.center, c.size * 0.5f);
    const Aabb got = v.worldBounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got.min[i], want.min[i]) << "min axis " << i;
        EXPECT_EQ(got.max[i], want.max[i]) << "max axis " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, VolumeBounds,
    ::testing::Values(
        BoundsCase{"AxisAligned", {{{1, 2, 3}, {0, 0, 0}, {1, 1, 1}}}, {0, 0, 0}, {2, 4, 6}},
        BoundsCase{"OffCentreYawed", {{{0, 0, 50}, {0, 30, 0}, {1, 1, 1}}}, {0.5f, 0.2f, 1.5f}, {1.9f, 1.1f, 4.2f}},
        BoundsCase{"ScaledUnevenly", {{{0, 0, 0}, {10, 20, 30}, {2, 0.5f, 3}}}, {1, -1, 2}, {1, 1, 1}},
        BoundsCase{"MirroredScale", {{{3, 0, 0}, {0, 45, 0}, {-1, 1, 1}}}, {0.3f, 0, 0}, {2, 1, 3}},
        BoundsCase{"NestedRotatedAndScaled",
                   {{{0, 0, 1000}, {0, 180, 0}, {1, 1, 1}},
                    {{2, 0.5f, -3}, {5, 0, 12}, {1.5f, 1.5f, 1.5f}},
                    {{-0.4f, 0.1f, 0.8f}, {0, -70, 3}, {0.8f, 1, 1.2f}}},
                   {0, 0.3f, 0.2f},
                   {1.8f, 0.9f, 4.5f}},
        BoundsCase{"DeepChain",
                   {{{0, 0, 0}, {0, 10, 0}, {1, 1, 1}},
                    {{1, 0, 0}, {0, 10, 0}, {1.1f, 1, 1}},
                    {{1, 0, 0}, {10, 10, 0}, {1, 0.9f, 1}},
                    {{1, 0, 0}, {0, 10, 10}, {1, 1, 1.3f}}},
                   {0.1f, 0.2f, 0.3f},
                   {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VolumeBounds, AreExactlyTheCornerBoundsForManyRandomChains) {
    Engine e;
    Random r(17);
    for (int n = 0; n < 300; ++n) {
        GameObject* parent = nullptr;
        for (int depth = r.range(1, 4); depth > 0; --depth) {
            GameObject& o = e.createObject("level", parent);
            o.setLocalPosition({r.range(-50.0f, 50.0f), r.range(-5.0f, 5.0f), r.range(-1e4f, 1e4f)});
            o.setLocalEulerAngles({r.range(0.0f, 360.0f), r.range(0.0f, 360.0f), r.range(0.0f, 360.0f)});
            o.setLocalScale({r.range(-2.0f, 2.0f), r.range(0.1f, 2.0f), r.range(0.1f, 3.0f)});
            parent = &o;
        }
        TriggerVolume& v = parent->addComponent<TriggerVolume>();
        v.center = {r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f), r.range(-3.0f, 3.0f)};
        v.size = {r.range(0.1f, 3.0f), r.range(0.1f, 3.0f), r.range(0.1f, 6.0f)};
        const Aabb want = cornerBounds(parent->worldMatrix(), v.center, v.size * 0.5f);
        const Aabb got = v.worldBounds();
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(got.min[i], want.min[i]) << "case " << n << " axis " << i;
            ASSERT_EQ(got.max[i], want.max[i]) << "case " << n << " axis " << i;
        }
    }
}

struct Change {
    const char* name;
    std::function<void(GameObject& root, GameObject& mid, GameObject& leaf)> apply;
};

class CachedWorld : public ::testing::TestWithParam<Change> {};

// Every way of changing a transform must reach the cached world values of the whole subtree,
// also when they were read (and cached) just before.
TEST_P(CachedWorld, FollowsEveryChangeOfTheObjectOrAnAncestor) {
    Engine e;
    GameObject& root = e.createObject("root");
    GameObject& mid = e.createObject("mid", &root);
    GameObject& leaf = e.createObject("leaf", &mid);
    GameObject& other = e.createObject("other");
    root.setLocalPosition({0, 0, 100});
    root.setLocalEulerAngles({0, 90, 0});
    mid.setLocalPosition({1, 2, 3});
    mid.setLocalScale({2, 2, 2});
    leaf.setLocalPosition({0, 0, 5});
    other.setLocalPosition({-7, 0, 0});
    other.setLocalEulerAngles({0, -30, 0});
    (void)leaf.worldMatrix();  // cache everything
    (void)mid.rotation();
    (void)leaf.lossyScale();

    GetParam().apply(root, mid, leaf);
    for (GameObject* o : {&root, &mid, &leaf}) {
        const Mat4 want = referenceWorld(*o);
        expectMatrixNear(o->worldMatrix(), want, o->name());
        expectNear(o->position(), Vec3(want[3]), 1e-3f, o->name() + " position");
        const Vec3 fwd = o->rotation() * Vec3(0, 0, 1);
        const Vec3 wantFwd = glm::normalize(Vec3(want * glm::vec4(0, 0, 1, 0)));
        expectNear(fwd, wantFwd, 1e-4f, o->name() + " rotation");
        Vec3 scale = o->localScale();
        for (const GameObject* p = o->parent(); p; p = p->parent()) scale *= p->localScale();
        expectNear(o->lossyScale(), scale, 1e-5f, o->name() + " scale");
    }
    (void)other;
}

INSTANTIATE_TEST_SUITE_P(
    Setters, CachedWorld,
    ::testing::Values(Change{"RootLocalPosition",
                             [](GameObject& r, GameObject&, GameObject&) {
                                 r.setLocalPosition({4, 0, 9});
                             }},
                      Change{"RootLocalRotation",
                             [](GameObject& r, GameObject&, GameObject&) {
                                 r.setLocalRotation(quatFromEuler({0, 20, 0}));
                             }},
                      Change{"MidLocalScale",
                             [](GameObject&, GameObject& m, GameObject&) {
                                 m.setLocalScale({1, 3, 0.5f});
                             }},
                      Change{"MidWorldPosition",
                             [](GameObject&, GameObject& m, GameObject&) {
                                 m.setPosition({10, 0, 10});
                             }},
                      Change{"MidWorldRotation",
                             [](GameObject&, GameObject& m, GameObject&) {
                                 m.setRotation(quatFromEuler({0, 45, 5}));
                             }},
                      Change{"LeafTranslateTwice",
                             [](GameObject&, GameObject&, GameObject& l) {
                                 l.translate({1, 0, 0});
                                 l.translate({0, 0, 2});
                             }},
                      Change{"RootMovedAfterLeafSet",
                             [](GameObject& r, GameObject&, GameObject& l) {
                                 l.setPosition({3, 3, 3});
                                 r.setLocalPosition({0, 0, -50});
                             }},
                      Change{"MidReparentedKeepingWorld",
                             [](GameObject& r, GameObject& m, GameObject&) {
                                 m.setParent(r.engine().find("other"));
                                 r.setLocalPosition({1, 1, 1});
                             }},
                      Change{"MidReparentedAsIs", [](GameObject& r, GameObject& m,
                                                     GameObject&) { m.setParent(r.engine().find("other"), false); }},
                      Change{"MidDetached", [](GameObject&, GameObject& m, GameObject&) { m.setParent(nullptr); }},
                      Change{"LeafRotateLocal",
                             [](GameObject&, GameObject&, GameObject& l) {
                                 l.rotateLocal({0, 15, 0});
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

/// The bits of a matrix, for comparisons that tell -0 from +0.
std::vector<std::uint32_t> bitsOf(const Mat4& m) {
    std::vector<std::uint32_t> out(16);
    std::memcpy(out.data(), &m, sizeof m);
    return out;
}

/// The world matrix, rotation, position and scale of the same local values on a chain of objects
/// made afresh in an engine of their own.
struct FreshWorld {
    Mat4 matrix;
    Quat rotation;
    Vec3 position;
    Vec3 scale;
};
FreshWorld freshChainWorld(const GameObject& x) {
    Engine fresh;
    std::vector<const GameObject*> chain;
    for (const GameObject* a = &x; a; a = a->parent()) chain.insert(chain.begin(), a);
    GameObject* copy = nullptr;
    for (const GameObject* a : chain) {
        GameObject& c = fresh.createObject(a->name(), copy);
        c.setLocalRotation(a->localRotation());
        c.setLocalScale(a->localScale());
        c.setLocalPosition(a->localPosition());
        copy = &c;
    }
    return {copy->worldMatrix(), copy->rotation(), copy->position(), copy->lossyScale()};
}

// Moves keep the cached rotation and scale columns and work out the translation again, turns
// redo the whole matrix; either way every read must be bit for bit what a fresh chain with the
// same local values works out, or seeded runs would drift apart. A random mix of moves, turns,
// scalings and re-parentings over a small forest, with reads in between.
TEST(CachedWorld, MovesAndTurnsGiveTheBitsOfAFreshChain) {
    Engine e;
    Random r(29);
    std::vector<GameObject*> objs;
    for (int i = 0; i < 8; ++i) {
        GameObject* parent = i == 0 || r.range(0, 3) == 0 ? nullptr : objs[static_cast<std::size_t>(r.range(0, i))];
        GameObject& o = e.createObject("o" + std::to_string(i), parent);
        o.setLocalEulerAngles({r.range(0.0f, 360.0f), r.range(0.0f, 360.0f), r.range(0.0f, 360.0f)});
        objs.push_back(&o);
    }
    for (int step = 0; step < 2000; ++step) {
        GameObject& o = *objs[static_cast<std::size_t>(r.range(0, 8))];
        switch (r.range(0, 8)) {
            case 0: o.setLocalEulerAngles({r.range(0.0f, 360.0f), r.range(0.0f, 360.0f), 0.0f}); break;
            case 1: o.setLocalScale({r.range(0.5f, 2.0f), 1.0f, r.range(-2.0f, -0.5f)}); break;
            case 2: o.setPosition({r.range(-50.0f, 50.0f), 0.0f, r.range(-1e3f, 1e3f)}); break;
            case 3: {
                // Only onto an object that is not in o's own subtree.
                GameObject* p = objs[static_cast<std::size_t>(r.range(0, 8))];
                bool inSubtree = false;
                for (const GameObject* a = p; a; a = a->parent()) inSubtree = inSubtree || a == &o;
                if (!inSubtree) o.setParent(p, r.range(0, 2) == 0);
                break;
            }
            default: o.setLocalPosition(o.localPosition() + Vec3(r.range(-1.0f, 1.0f), 0.0f, r.range(0.0f, 3.0f)));
        }
        // Read some of them (caching their values) between the changes: matrices, and rotations
        // and scales, which are cached on their own.
        for (int k = r.range(0, 3); k > 0; --k) {
            const GameObject& read = *objs[static_cast<std::size_t>(r.range(0, 8))];
            if (r.range(0, 3) == 0)
                (void)read.rotation();
            else
                (void)read.worldMatrix();
        }
        if (step % 50 != 0) continue;
        for (const GameObject* x : objs) {
            // The same local values on a chain of fresh objects.
            const FreshWorld want = freshChainWorld(*x);
            ASSERT_EQ(bitsOf(x->worldMatrix()), bitsOf(want.matrix)) << x->name() << " after step " << step;
            const Quat got = x->rotation();
            ASSERT_EQ(std::memcmp(&got, &want.rotation, sizeof got), 0) << x->name() << " rotation after step " << step;
            const Vec3 gotScale = x->lossyScale();
            ASSERT_EQ(std::memcmp(&gotScale, &want.scale, sizeof gotScale), 0)
                << x->name() << " scale after step " << step;
        }
    }
}

// A volume keeps the rotation and scale part of its bounds while its object only moves: the
// bounds must still follow every move, turn and change of the box.
TEST(VolumeBounds, FollowMovesTurnsAndBoxChangesExactly) {
    Engine e;
    GameObject& car = e.createObject("car");
    GameObject& side = e.createObject("side", &car);
    side.setLocalPosition({1.2f, 3.0f, 0.5f});
    TriggerVolume& v = side.addComponent<TriggerVolume>();
    v.size = {1.5f, 6.0f, 4.0f};
    Random r(5);
    for (int i = 0; i < 400; ++i) {
        switch (r.range(0, 6)) {
            case 0: car.setLocalEulerAngles({0.0f, r.range(0.0f, 360.0f), 0.0f}); break;
            case 1: v.center = {r.range(-1.0f, 1.0f), 0.0f, r.range(-1.0f, 1.0f)}; break;
            case 2: v.size = {r.range(0.1f, 3.0f), 6.0f, r.range(0.1f, 6.0f)}; break;
            case 3: side.setLocalScale({r.range(0.5f, 2.0f), 1.0f, 1.0f}); break;
            default: car.setLocalPosition(car.localPosition() + Vec3(r.range(-0.5f, 0.5f), 0.0f, r.range(0.0f, 2.0f)));
        }
        const Aabb want = cornerBounds(side.worldMatrix(), v.center, v.size * 0.5f);
        const Aabb got = v.worldBounds();
        for (int a = 0; a < 3; ++a) {
            ASSERT_EQ(got.min[a], want.min[a]) << "step " << i << " axis " << a;
            ASSERT_EQ(got.max[a], want.max[a]) << "step " << i << " axis " << a;
        }
    }
}

// A car's parts that are read every step (its contact boxes) and the many that are not (lamps,
// glows): a mark visits only the parts read since the last one, and every part must still follow
// each move and turn of the car, also after read parts were removed or moved to another car.
TEST(CachedWorld, PartsReadOrNotFollowTheirCarThroughMovesTurnsAndRemovals) {
    Engine e;
    GameObject& car = e.createObject("car");
    GameObject& other = e.createObject("other");
    other.setLocalPosition({-3.5f, 0.0f, 20.0f});
    std::vector<GameObject*> parts;
    for (int i = 0; i < 12; ++i) {
        GameObject& p = e.createObject("part" + std::to_string(i), &car);
        p.setLocalPosition({0.25f * static_cast<float>(i) - 1.5f, 1.0f, static_cast<float>(i % 4)});
        parts.push_back(&p);
        // A part of a part: the marks must reach it through a parent that was not read.
        if (i % 3 == 0) e.createObject("bulb" + std::to_string(i), &p).setLocalPosition({0.0f, 0.5f, -0.2f});
    }
    Random r(11);
    for (int step = 0; step < 300; ++step) {
        if (r.range(0, 5) == 0)
            car.setLocalEulerAngles({0.0f, r.range(-10.0f, 10.0f), r.range(-3.0f, 3.0f)});
        else
            car.setLocalPosition(car.localPosition() + Vec3(r.range(-0.2f, 0.2f), 0.0f, r.range(0.5f, 2.0f)));
        if (step == 100) {
            e.destroy(*parts[1]);  // a read part goes at the end of the frame
            e.frame(0.0f);
            parts.erase(parts.begin() + 1);
        }
        if (step == 200) parts[2]->setParent(&other, r.range(0, 2) == 0);  // a read part changes cars
        // The first four are read every step, the others now and then: matrices, rotations and
        // positions, each kept on its own.
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (i < 4 || r.range(0, 10) == 0) {
                if (i % 3 == 0)
                    (void)parts[i]->worldMatrix();
                else if (i % 3 == 1)
                    (void)parts[i]->rotation();
                else
                    (void)parts[i]->position();
            }
        if (step % 7 == 0) parts[5]->setLocalPosition(parts[5]->localPosition() + Vec3(0.0f, 0.0f, 0.25f));
        if (step % 25 != 0) continue;
        for (const auto& o : e.objects()) {
            const FreshWorld want = freshChainWorld(*o);
            ASSERT_EQ(bitsOf(o->worldMatrix()), bitsOf(want.matrix)) << o->name() << " after step " << step;
            const Quat got = o->rotation();
            ASSERT_EQ(std::memcmp(&got, &want.rotation, sizeof got), 0) << o->name() << " rotation after step " << step;
            const Vec3 at = o->position();
            ASSERT_EQ(std::memcmp(&at, &want.position, sizeof at), 0) << o->name() << " position after step " << step;
        }
    }
}

TEST(CachedWorld, SetPositionLandsWhereAsked) {
    Engine e;
    GameObject& root = e.createObject("root");
    GameObject& kid = e.createObject("kid", &root);
    root.setLocalEulerAngles({0, 35, 0});
    root.setLocalScale({2, 2, 2});
    for (const Vec3 p : {Vec3(1, 2, 3), Vec3(-40, 0, 7), Vec3(0, 0, 1e4f)}) {
        root.translate({0.5f, 0, 1});  // the parent's cached inverse must follow
        kid.setPosition(p);
        expectNear(kid.position(), p, 1e-2f, "position");
    }
}

}  // namespace
}  // namespace rl
