#include "content/LocationLook.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/FarScenery.h"
#include "content/RaceScenes.h"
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

/// Far hills or rooftops on the horizon, and the sun or the moon above them.
struct Horizon {
    Color color;
    float distance;     // from the camera, world units (inside the fog, which tints them)
    bool rooftops;      // square city blocks with lit windows instead of hills
    Color disc;         // the sun or the moon (alpha 0: an overcast sky shows none)
    Color halo;         // light round the disc
    float discRadius;   // degrees
    float discAzimuth;  // degrees right of straight ahead
    float haloScale;    // the halo's width in disc widths
    bool moon;          // with darker seas on its face
};

struct Look {
    RenderSettings settings;
    const char* groundTexture;
    Color ground;
    Horizon horizon;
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
            l.horizon.color = {0.72f, 0.46f, 0.34f, 1};
            l.horizon.distance = 580.0f;
            l.horizon.disc = {1.0f, 0.96f, 0.82f, 1};
            l.horizon.halo = {1.0f, 0.85f, 0.55f, 0.7f};
            l.horizon.discRadius = 0.55f;
            l.horizon.discAzimuth = 5.0f;
            l.horizon.haloScale = 9.0f;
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
            l.horizon.color = {0.7f, 0.76f, 0.86f, 1};
            l.horizon.distance = 480.0f;
            l.horizon.disc = {1.0f, 1.0f, 0.94f, 1};
            l.horizon.halo = {1.0f, 0.98f, 0.9f, 0.45f};
            l.horizon.discRadius = 0.5f;
            l.horizon.discAzimuth = -6.0f;
            l.horizon.haloScale = 10.0f;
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
            l.horizon.color = {0.1f, 0.1f, 0.13f, 1};
            l.horizon.distance = 520.0f;
            l.horizon.rooftops = true;
            l.horizon.disc = {0.93f, 0.93f, 0.86f, 1};
            l.horizon.halo = {0.55f, 0.6f, 0.8f, 0.5f};
            l.horizon.discRadius = 0.65f;
            l.horizon.discAzimuth = -2.0f;
            l.horizon.haloScale = 6.0f;
            l.horizon.moon = true;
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
            l.horizon.color = {0.34f, 0.4f, 0.38f, 1};
            l.horizon.distance = 460.0f;  // overcast: no sun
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
            l.horizon.color = {0.42f, 0.56f, 0.5f, 1};
            l.horizon.distance = 540.0f;
            l.horizon.disc = {1.0f, 0.97f, 0.86f, 1};
            l.horizon.halo = {1.0f, 0.92f, 0.7f, 0.6f};
            l.horizon.discRadius = 0.55f;
            l.horizon.discAzimuth = 5.0f;
            l.horizon.haloScale = 8.0f;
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

/// Where the far band stays below the sun or moon: its tops between these angles under the eye line.
constexpr float kHorizonLowDeg = 3.7f, kHorizonHighDeg = 2.15f;
/// The sun or moon's middle, degrees under the eye line: the chase camera looks down at the road
/// and sees the sky only in a thin strip at the top of the picture.
constexpr float kDiscDropDeg = 1.95f;

float tanDeg(float deg) { return std::tan(glm::radians(deg)); }

/// The far band: an arc of hills (or rooftops) round the camera, facing it.
MeshPtr horizonBand(const Horizon& h) {
    MeshBuilder b("horizon");
    Random r(0x40121 + static_cast<std::uint64_t>(h.distance));
    const float low = kCameraStartHeight - h.distance * tanDeg(kHorizonLowDeg);
    const float high = kCameraStartHeight - h.distance * tanDeg(kHorizonHighDeg);
    constexpr int kSteps = 96;
    constexpr float kHalfArc = 80.0f;  // degrees each side of straight ahead
    auto at = [&](float deg, float y) {
        const float a = glm::radians(deg);
        return Vec3(std::sin(a) * h.distance, y, std::cos(a) * h.distance);
    };
    // The band dips where the road runs into it: the road vanishes into a valley.
    auto crest = [&](float deg, float jitter) {
        const float open = std::clamp(std::abs(deg) / 14.0f, 0.12f, 1.0f);
        const float wave = 0.5f + 0.25f * std::sin(deg * 0.21f + 1.3f) + 0.15f * std::sin(deg * 0.57f);
        return glm::mix(low, high, std::clamp(open * (wave + jitter), 0.05f, 1.0f));
    };
    float prev = crest(-kHalfArc, 0.0f);
    for (int i = 0; i < kSteps; ++i) {
        const float a0 = -kHalfArc + 2.0f * kHalfArc * static_cast<float>(i) / kSteps;
        const float a1 = -kHalfArc + 2.0f * kHalfArc * static_cast<float>(i + 1) / kSteps;
        const float top = crest(a1, h.rooftops ? r.range(-0.3f, 0.3f) : r.range(-0.06f, 0.06f));
        const float y0 = h.rooftops ? top : prev, y1 = top;  // rooftops are flat, hills run on
        prev = top;
        const Vec3 p0 = at(a0, -4.0f), p1 = at(a1, -4.0f), q1 = at(a1, y1), q0 = at(a0, y0);
        // Faces turned to the camera at the middle: triangles wound towards it.
        b.triangle(p0, q1, p1).triangle(p0, q0, q1);
    }
    return b.build();
}

/// The sun or the moon as the camera sees it from the origin: a disc (slot 0) with, for the moon,
/// darker seas (slot 1), and a soft halo (slot 2).
MeshPtr skyDisc(const Horizon& h, float distance) {
    MeshBuilder b("sky_disc");
    const float az = glm::radians(h.discAzimuth), el = glm::radians(-kDiscDropDeg);
    const Vec3 dir{std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
    const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), dir)), up = glm::cross(dir, right);
    const float radius = distance * tanDeg(h.discRadius);
    auto disc = [&](Vec2 offset, float rad, float nearer, int sides) {
        const Vec3 c = dir * (distance - nearer) + (right * offset.x + up * offset.y) * radius;
        for (int i = 0; i < sides; ++i) {
            const float a0 = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = 2.0f * glm::pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
            const Vec3 p0 = c + (right * std::cos(a0) + up * std::sin(a0)) * rad * radius;
            const Vec3 p1 = c + (right * std::cos(a1) + up * std::sin(a1)) * rad * radius;
            b.triangle(c, p1, p0);  // facing the camera
        }
    };
    b.slot(0);
    disc({0, 0}, 1.0f, 0.0f, 24);
    b.slot(1);
    if (h.moon) {
        disc({-0.3f, 0.25f}, 0.32f, 1.0f, 10);
        disc({0.28f, -0.1f}, 0.22f, 1.0f, 10);
        disc({0.05f, -0.45f}, 0.16f, 1.0f, 8);
    }
    b.slot(2);
    const Vec3 c = dir * (distance + 2.0f);
    const float s = radius * h.haloScale;
    const Vec3 a = c - right * s - up * s, bb = c + right * s - up * s, cc = c + right * s + up * s,
               d = c - right * s + up * s;
    b.triangle(a, cc, bb).triangle(a, d, cc);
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

    // The far band, where the road and the fog end, and the sun or the moon over it.
    const Horizon& h = look.horizon;
    const RenderSettings& rs = look.settings;
    // Half in the haze already, so that the band reads as far away.
    const Color hazy{glm::mix(h.color.r, rs.fogColor.r, 0.45f), glm::mix(h.color.g, rs.fogColor.g, 0.45f),
                     glm::mix(h.color.b, rs.fogColor.b, 0.45f), 1};
    MaterialPtr band =
        h.rooftops ? material("horizon", hazy, textures::kWindows, 0.6f, {160, 1}) : material("horizon", hazy);
    band->shading = Shading::Unlit;
    scenery.horizon = &addMesh(engine, root, "horizon", horizonBand(h), {band}, Vec3(0.0f));
    if (h.disc.a > 0.0f) {
        // Just beyond the band, deep in the fog: self-lit strongly enough to shine through it.
        const float distance = h.distance + 40.0f;
        const float fog = std::clamp((distance - rs.fogStart) / std::max(rs.fogEnd - rs.fogStart, 1.0f), 0.0f, 0.9f);
        const float through = 1.0f / (1.0f - fog);
        auto lamp = [&](const char* name, Color c, Shading shading, const char* texture) {
            MaterialPtr m = material(name, c, texture, through);
            m->shading = shading;
            return m;
        };
        const Color seas{h.disc.r * 0.8f, h.disc.g * 0.8f, h.disc.b * 0.82f, 1};
        scenery.skyDisc =
            &addMesh(engine, root, "sky_disc", skyDisc(h, distance),
                     {lamp("sky_disc", h.disc, Shading::Unlit, ""), lamp("sky_disc_seas", seas, Shading::Unlit, ""),
                      lamp("sky_disc_halo", h.halo, Shading::Additive, textures::kGlow)},
                     Vec3(0.0f));
    }
}

}  // namespace rl::content
