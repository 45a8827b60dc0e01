#include "content/LocationLook.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/FarScenery.h"
#include "platform/Engine.h"
#include "platform/Mesh.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/TextureNames.h"

namespace rl::content {

namespace {

enum Location { kSuburb = 0, kDesert = 1, kSnow = 2, kNight = 3, kRain = 4 };

/// Nearest x of roadside scenery: the drivable road spans x = -50 ... +50, its shoulders a little more.
constexpr float kSceneryMinX = 75.0f;
/// Scenery items along the repeating strip, each side of the road.
constexpr int kItemsPerSide = 26;
/// Half width of the ground plane, world units (well past the fog's end).
constexpr float kGroundHalfWidth = 1600.0f;
/// Ground plane height, a little under the road so the two never fight for the same depth.
constexpr float kGroundY = -0.3f;

struct Look {
    RenderSettings settings;
    const char* groundTexture;
    Color ground;
};

Look lookFor(int level) {
    Look l{};
    RenderSettings& s = l.settings;
    switch (level) {
        case kDesert:
            s.skyTop = {0.32f, 0.55f, 0.86f, 1};
            s.skyHorizon = {0.93f, 0.8f, 0.62f, 1};
            s.ambient = {0.5f, 0.44f, 0.38f, 1};
            s.sunColor = {0.88f, 0.78f, 0.62f, 1};
            s.sunDirection = {-0.45f, -0.75f, 0.5f};
            s.fogColor = {0.9f, 0.78f, 0.62f, 1};
            s.fogStart = 250.0f;
            s.fogEnd = 1500.0f;
            l.groundTexture = textures::kSand;
            l.ground = {0.86f, 0.7f, 0.48f, 1};
            break;
        case kSnow:
            s.skyTop = {0.62f, 0.75f, 0.9f, 1};
            s.skyHorizon = {0.92f, 0.95f, 0.98f, 1};
            s.ambient = {0.78f, 0.82f, 0.9f, 1};
            s.sunColor = {0.75f, 0.75f, 0.72f, 1};
            s.sunDirection = {0.3f, -0.8f, 0.5f};
            s.fogColor = {0.9f, 0.93f, 0.97f, 1};
            s.fogStart = 120.0f;
            s.fogEnd = 950.0f;
            s.exposure = 1.05f;
            l.groundTexture = textures::kSnow;
            l.ground = {0.95f, 0.97f, 1.0f, 1};
            break;
        case kNight:
            s.skyTop = {0.01f, 0.015f, 0.05f, 1};
            s.skyHorizon = {0.06f, 0.06f, 0.12f, 1};
            // Moonlight: a little blue, but the asphalt under it still reads grey.
            s.ambient = {0.1f, 0.1f, 0.13f, 1};
            s.sunColor = {0.12f, 0.125f, 0.16f, 1};
            s.sunDirection = {0.2f, -0.7f, 0.6f};  // moon behind the camera: its halo stays out of view
            s.fogColor = {0.04f, 0.04f, 0.08f, 1};
            s.fogStart = 150.0f;
            s.fogEnd = 1100.0f;
            s.exposure = 0.85f;
            l.groundTexture = textures::kConcrete;
            l.ground = {0.2f, 0.2f, 0.23f, 1};
            break;
        case kRain:
            s.skyTop = {0.3f, 0.33f, 0.38f, 1};
            s.skyHorizon = {0.45f, 0.48f, 0.52f, 1};
            s.ambient = {0.36f, 0.38f, 0.42f, 1};
            s.sunColor = {0.3f, 0.31f, 0.33f, 1};
            s.sunDirection = {-0.2f, -1.0f, 0.3f};
            s.fogColor = {0.42f, 0.45f, 0.49f, 1};
            s.fogStart = 80.0f;
            s.fogEnd = 800.0f;
            s.exposure = 0.9f;
            l.groundTexture = textures::kGrass;
            l.ground = {0.3f, 0.42f, 0.28f, 1};
            break;
        case kSuburb:
        default:
            s.skyTop = {0.28f, 0.52f, 0.88f, 1};
            s.skyHorizon = {0.74f, 0.85f, 0.95f, 1};
            s.ambient = {0.42f, 0.44f, 0.5f, 1};
            s.sunColor = {0.82f, 0.78f, 0.7f, 1};
            s.sunDirection = {-0.35f, -0.8f, 0.45f};
            s.fogColor = {0.74f, 0.84f, 0.93f, 1};
            s.fogStart = 250.0f;
            s.fogEnd = 1350.0f;
            l.groundTexture = textures::kGrass;
            l.ground = {0.36f, 0.55f, 0.28f, 1};
            break;
    }
    return l;
}

MaterialPtr material(const char* name, Color c, const char* texture = "", float emission = 0.0f,
                     Vec2 uvScale = {1, 1}) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = c;
    m->texture = texture;
    m->textureScale = uvScale;
    if (emission > 0.0f) m->setFloat(kEmissionFactor, emission);
    return m;
}

GameObject& addMesh(Engine& e, GameObject& parent, const char* name, MeshPtr mesh, std::vector<MaterialPtr> mats,
                    Vec3 pos) {
    GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition(pos);
    auto& r = o.addComponent<Renderer>();
    r.mesh = std::move(mesh);
    r.setMaterials(std::move(mats));
    return o;
}

/// Shapes of one location's scenery, made once per scene build.
struct Kit {
    std::vector<std::pair<MeshPtr, std::vector<MaterialPtr>>> shapes;  // picked at random per item
    std::vector<float> weights;
};

MeshPtr tree(float h, float r, bool snowy) {
    MeshBuilder b("tree");
    b.slot(0).box({0, h * 0.15f, 0}, {r * 0.25f, h * 0.3f, r * 0.25f});
    b.slot(1).taperedBox({0, h * 0.55f, 0}, {r * 2.0f, h * 0.6f, r * 2.0f}, r * 0.95f, r * 0.95f, r * 0.95f);
    if (snowy) b.slot(2).taperedBox({0, h * 0.8f, 0}, {r * 0.9f, h * 0.18f, r * 0.9f}, r * 0.42f, r * 0.42f, r * 0.42f);
    return b.build();
}

MeshPtr house(float w, float h, float d) {
    MeshBuilder b("house");
    b.slot(0).box({0, h * 0.5f, 0}, {w, h, d});
    b.slot(1).taperedBox({0, h + h * 0.25f, 0}, {w * 1.1f, h * 0.5f, d * 1.1f}, w * 0.5f, 0.0f, 0.0f);
    return b.build();
}

MeshPtr block(float w, float h, float d, float taper) {
    MeshBuilder b("block");
    b.slot(0).taperedBox({0, h * 0.5f, 0}, {w, h, d}, taper, taper * 0.6f, taper * 0.6f);
    return b.build();
}

MeshPtr cactus(float h) {
    MeshBuilder b("cactus");
    b.slot(0).box({0, h * 0.5f, 0}, {1.2f, h, 1.2f});
    b.slot(0).box({1.3f, h * 0.55f, 0}, {1.4f, 0.9f, 0.9f});
    b.slot(0).box({1.8f, h * 0.7f, 0}, {0.9f, h * 0.3f, 0.9f});
    return b.build();
}

MeshPtr tower(float w, float h, float d) {
    MeshBuilder b("tower");
    b.slot(0).box({0, h * 0.5f, 0}, {w, h, d});
    b.slot(1).box({0, h + 0.6f, 0}, {w * 0.8f, 1.2f, d * 0.8f});
    return b.build();
}

Kit kitFor(int level) {
    Kit k;
    const Color trunk{0.42f, 0.3f, 0.2f, 1};
    switch (level) {
        case kDesert: {
            auto rock = material("rock", {0.78f, 0.5f, 0.32f, 1});
            auto rockDark = material("rock_dark", {0.66f, 0.4f, 0.26f, 1});
            auto green = material("cactus", {0.35f, 0.55f, 0.3f, 1});
            k.shapes.push_back({block(60, 45, 50, 12), {rock}});
            k.shapes.push_back({block(30, 22, 26, 6), {rockDark}});
            k.shapes.push_back({cactus(7), {green}});
            k.weights = {1, 2, 4};
            break;
        }
        case kSnow: {
            auto wood = material("trunk", trunk);
            auto pine = material("pine", {0.18f, 0.36f, 0.28f, 1});
            auto snowCap = material("snow_cap", {0.96f, 0.97f, 1.0f, 1});
            auto rock = material("mountain", {0.82f, 0.86f, 0.92f, 1}, textures::kSnow);
            k.shapes.push_back({tree(16, 4, true), {wood, pine, snowCap}});
            k.shapes.push_back({tree(24, 5, true), {wood, pine, snowCap}});
            k.shapes.push_back({block(120, 70, 90, 40), {rock}});
            k.weights = {5, 3, 1};
            break;
        }
        case kNight: {
            auto windows = material("facade_night", {1, 1, 1, 1}, textures::kWindows, 0.9f, {3, 6});
            auto windowsLow = material("facade_low", {0.9f, 0.9f, 1, 1}, textures::kWindows, 0.7f, {2, 3});
            auto roof = material("roof_night", {0.12f, 0.12f, 0.14f, 1});
            k.shapes.push_back({tower(30, 90, 30), {windows, roof}});
            k.shapes.push_back({tower(40, 55, 34), {windowsLow, roof}});
            k.shapes.push_back({tower(26, 130, 26), {windows, roof}});
            k.weights = {3, 4, 2};
            break;
        }
        case kRain:
        case kSuburb:
        default: {
            const bool wet = level == kRain;
            auto wood = material("trunk", trunk);
            auto leaves = material("leaves", wet ? Color{0.22f, 0.4f, 0.22f, 1} : Color{0.3f, 0.58f, 0.25f, 1});
            auto wall = material("wall", {0.92f, 0.88f, 0.8f, 1});
            auto wall2 = material("wall2", {0.75f, 0.82f, 0.9f, 1});
            auto roof = material("roof", {0.62f, 0.25f, 0.2f, 1});
            k.shapes.push_back({tree(14, 4, false), {wood, leaves}});
            k.shapes.push_back({tree(20, 5, false), {wood, leaves}});
            k.shapes.push_back({house(16, 8, 14), {wall, roof}});
            k.shapes.push_back({house(20, 9, 16), {wall2, roof}});
            k.weights = {4, 3, 2, 2};
            break;
        }
    }
    return k;
}

std::size_t pick(Random& r, const std::vector<float>& weights) {
    float total = 0.0f;
    for (float w : weights) total += w;
    float x = r.range(0.0f, total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (x <= weights[i]) return i;
        x -= weights[i];
    }
    return weights.size() - 1;
}

}  // namespace

void applyLocationLook(Engine& engine, int level) {
    const int loc = std::clamp(level, 0, 4);
    const Look look = lookFor(loc);
    engine.renderSettings() = look.settings;

    GameObject& root = engine.createObject("FarScenery");
    auto& scenery = root.addComponent<FarScenery>();

    // Ground: one big quad that follows the camera in whole texture tiles.
    const float tile = scenery.groundTile;
    const float len = 2.0f * kGroundHalfWidth;
    MeshBuilder gb("ground");
    gb.quadXZ({0, 0, 0}, len, len, {len / tile, len / tile});
    scenery.ground = &addMesh(engine, root, "ground", gb.build(), {material("ground", look.ground, look.groundTexture)},
                              {0, kGroundY, 0});

    // Scenery on both sides, placed the same way on every run of the location.
    Random r(0x5CE7E + static_cast<std::uint64_t>(loc));
    const Kit kit = kitFor(loc);
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < kItemsPerSide; ++i) {
            const std::size_t s = pick(r, kit.weights);
            const float z = (static_cast<float>(i) + r.range(0.0f, 0.8f)) * scenery.span / kItemsPerSide;
            const float big = kit.shapes[s].first->bounds.max.y > 40.0f ? 1.0f : 0.0f;  // big shapes stand further out
            const float x = static_cast<float>(side) * (kSceneryMinX + big * 120.0f + r.range(0.0f, 160.0f));
            GameObject& o = addMesh(engine, root, "scenery", kit.shapes[s].first, kit.shapes[s].second, {x, 0.0f, z});
            o.setLocalEulerAngles({0.0f, r.range(0.0f, 360.0f), 0.0f});
            scenery.items.push_back(&o);
        }
    }
}

}  // namespace rl::content
