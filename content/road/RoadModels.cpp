/*
 * Builds the look of each road set in code: materials, piece meshes for near and far view, and the
 * snow and rain particle prefabs. styleOf() turns a set name into colours and a scenery kind;
 * roadMaterials() makes one material per slot from them, and pieceMesh() lays the road strips and
 * has scenery() place objects beside them, each part under a slot number. Materials and meshes are
 * kept in Resources by name and looked up there first, so whatever is already registered under a
 * name is used. Placement is seeded by set name and piece index, which keeps the near and far
 * meshes of a piece alike.
 */
#include "content/road/RoadModels.h"

#include <cstdint>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/Resources.h"
#include "platform/TextureNames.h"
#include "world/WorldScale.h"
#include "world/YolManager2.h"

namespace rl::content {

namespace {

constexpr float kHalfRoad = world::kRoadHalfWidth;
constexpr float kShoulder = 22.0f;
// On either side the strips follow each other outwards: asphalt to kHalfRoad, 22 of shoulder, then
// 700 of ground.
constexpr float kGroundWidth = 700.0f;

enum class Scenery { Trees, Houses, Cacti, Rocks, Pines, SnowBanks, Towers, Blocks, Forest, Fields };

// Filled by position in styleOf(), so the fields cannot be reordered without its tables. `lamps`
// also marks a dark set for roadMaterials(): darker asphalt, and windows and accents that ignore
// the light.
struct Style {
    Scenery scenery;
    Color shoulder, ground, wood, foliage, wall, roof, accent;
    bool lamps = false;
    bool wet = false;  // the lamps' light streaks the road
};

// The flags at the end are lamps, then wet: the night sets pass one `true` (lamps, dry road), the
// rain sets two. An unknown name is logged and still gets a complete style, so callers have no
// failure to handle.
Style styleOf(const std::string& set) {
    const Color asGreen{0.28f, 0.50f, 0.22f, 1}, brown{0.38f, 0.25f, 0.14f, 1};
    if (set == "suburb_trees")
        return {Scenery::Trees, {0.55f, 0.52f, 0.45f, 1}, {0.36f, 0.58f, 0.26f, 1}, brown,
                asGreen,        {0.9f, 0.86f, 0.74f, 1},  {0.66f, 0.22f, 0.16f, 1}, {0.8f, 0.8f, 0.8f, 1}};
    if (set == "suburb_houses")
        return {Scenery::Houses, {0.55f, 0.52f, 0.45f, 1}, {0.40f, 0.60f, 0.28f, 1}, brown,
                asGreen,         {0.92f, 0.88f, 0.78f, 1}, {0.62f, 0.20f, 0.15f, 1}, {0.8f, 0.8f, 0.8f, 1}};
    if (set == "desert_cacti")
        return {Scenery::Cacti,           {0.78f, 0.64f, 0.44f, 1}, {0.86f, 0.72f, 0.50f, 1}, brown,
                {0.30f, 0.52f, 0.26f, 1}, {0.8f, 0.6f, 0.4f, 1},    {0.7f, 0.4f, 0.2f, 1},    {0.66f, 0.40f, 0.24f, 1}};
    if (set == "desert_rocks")
        return {Scenery::Rocks,           {0.78f, 0.64f, 0.44f, 1}, {0.88f, 0.70f, 0.46f, 1}, brown,
                {0.30f, 0.52f, 0.26f, 1}, {0.8f, 0.6f, 0.4f, 1},    {0.7f, 0.4f, 0.2f, 1},    {0.62f, 0.36f, 0.22f, 1}};
    if (set == "snow_pines")
        return {Scenery::Pines,           {0.86f, 0.88f, 0.92f, 1}, {0.94f, 0.95f, 0.98f, 1}, brown,
                {0.12f, 0.30f, 0.20f, 1}, {0.8f, 0.8f, 0.8f, 1},    {0.5f, 0.2f, 0.2f, 1},    {0.97f, 0.98f, 1.0f, 1}};
    if (set == "snow_banks")
        return {Scenery::SnowBanks,       {0.86f, 0.88f, 0.92f, 1}, {0.94f, 0.95f, 0.98f, 1}, brown,
                {0.12f, 0.30f, 0.20f, 1}, {0.8f, 0.8f, 0.8f, 1},    {0.5f, 0.2f, 0.2f, 1},    {0.97f, 0.98f, 1.0f, 1}};
    if (set == "night_towers")
        return {Scenery::Towers,          {0.22f, 0.22f, 0.24f, 1}, {0.12f, 0.12f, 0.14f, 1},
                {0.3f, 0.3f, 0.32f, 1},   {0.1f, 0.2f, 0.12f, 1},   {0.20f, 0.21f, 0.26f, 1},
                {0.14f, 0.14f, 0.18f, 1}, {1.0f, 0.85f, 0.5f, 1},   true};
    if (set == "night_blocks")
        return {Scenery::Blocks,          {0.22f, 0.22f, 0.24f, 1}, {0.12f, 0.12f, 0.14f, 1},
                {0.3f, 0.3f, 0.32f, 1},   {0.1f, 0.2f, 0.12f, 1},   {0.26f, 0.22f, 0.22f, 1},
                {0.16f, 0.14f, 0.14f, 1}, {1.0f, 0.85f, 0.5f, 1},   true};
    if (set == "rain_forest")
        return {Scenery::Forest,
                {0.26f, 0.27f, 0.26f, 1},
                {0.14f, 0.22f, 0.14f, 1},
                {0.20f, 0.14f, 0.10f, 1},
                {0.08f, 0.18f, 0.10f, 1},
                {0.3f, 0.3f, 0.3f, 1},
                {0.2f, 0.2f, 0.2f, 1},
                {0.9f, 0.85f, 0.6f, 1},
                true,
                true};
    if (set == "rain_fields")
        return {Scenery::Fields,
                {0.26f, 0.27f, 0.26f, 1},
                {0.16f, 0.24f, 0.14f, 1},
                {0.24f, 0.18f, 0.12f, 1},
                {0.08f, 0.18f, 0.10f, 1},
                {0.3f, 0.3f, 0.3f, 1},
                {0.2f, 0.2f, 0.2f, 1},
                {0.9f, 0.85f, 0.6f, 1},
                true,
                true};
    log::warn("Road set \"{}\" has no look of its own; plain roadside", set);
    return {Scenery::Fields,         {0.5f, 0.5f, 0.5f, 1}, {0.4f, 0.5f, 0.35f, 1}, {0.38f, 0.25f, 0.14f, 1},
            {0.28f, 0.5f, 0.22f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.6f, 0.2f, 0.2f, 1},  {0.8f, 0.8f, 0.8f, 1}};
}

/// Small deterministic sequence for placing scenery (the same road every time, no game draws).
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
    float next(float lo, float hi) {
        s_ = s_ * 1664525u + 1013904223u;
        // Uses the upper 24 bits, which a float holds exactly and which vary better than the low
        // bits of such a generator. A state of 0x80000000 gives 0x800000 / 2^24 = 0.5, so next(18,
        // 34) returns 26. Each call moves the state on, so adding or dropping a call shifts
        // everything placed after it.
        return lo + (hi - lo) * static_cast<float>(s_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t s_;
};

// 32-bit FNV-1a rather than std::hash, whose values may differ between standard libraries and
// would move the scenery. The cast keeps bytes above 127 independent of whether char is signed.
std::uint32_t hashOf(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// `p` is the foot of the trunk and `h` about the full height. For h = 20 the trunk reaches from 0
// to 10 and the crown from 8.5 to 19.5, so the two overlap and no gap shows.
void tree(MeshBuilder& b, Vec3 p, float h) {
    b.slot(kRoadWood).box(p + Vec3(0, h * 0.25f, 0), Vec3(1.6f, h * 0.5f, 1.6f));
    b.slot(kRoadFoliage)
        .taperedBox(p + Vec3(0, h * 0.7f, 0), Vec3(h * 0.55f, h * 0.55f, h * 0.55f), h * 0.1f, h * 0.1f, h * 0.1f);
}

// Three tiers that narrow upwards and overlap. For h = 20 they are 10, 7.6 and 5.2 wide with
// middles at 6, 10.4 and 14.8; each is 5.2 tall but only 4.4 above the last, which hides the
// joints. The trunk ends at 4.8, inside the lowest tier.
void pine(MeshBuilder& b, Vec3 p, float h, bool snowy) {
    b.slot(kRoadWood).box(p + Vec3(0, h * 0.12f, 0), Vec3(1.4f, h * 0.24f, 1.4f));
    for (int i = 0; i < 3; ++i) {
        const float w = h * (0.5f - 0.12f * static_cast<float>(i));
        const float y = h * (0.3f + 0.22f * static_cast<float>(i));
        b.slot(kRoadFoliage).taperedBox(p + Vec3(0, y, 0), Vec3(w, h * 0.26f, w), w * 0.42f, w * 0.42f, w * 0.42f);
        // The cap's middle is 0.14 h above the tier's middle and the tier's top 0.13 h, so the
        // thin cap sits across the top instead of hiding inside.
        if (snowy)
            b.slot(kRoadAccent)
                .taperedBox(p + Vec3(0, y + h * 0.14f, 0), Vec3(w * 0.2f, h * 0.04f, w * 0.2f), 0.1f, 0.1f, 0.1f);
    }
}

/// A window or door of size `size` on the wall facing the road (`side` -1 or 1 the side of the road
/// the wall stands on), its middle at `c`, standing 0.15 out of the wall whose face is at x = `wallX`.
/// Near it is a box; from afar, where its edges are under a pixel, only its face.
void pane(MeshBuilder& b, float wallX, Vec3 c, Vec2 size, float side, bool far) {
    // `size` is height, then width along z, and c.x is not used. The box is 0.2 thick and shifted
    // by 0.05, so it starts 0.05 inside the wall and ends 0.15 outside, exactly where the far face
    // lies.
    if (!far) {
        b.box(Vec3(wallX - side * 0.05f, c.y, c.z), Vec3(0.2f, size.x, size.y));
        return;
    }
    const float x = wallX - side * 0.15f, hy = size.x * 0.5f, hz = size.y * 0.5f;
    const Vec3 p0(x, c.y - hy, c.z - hz), p1(x, c.y - hy, c.z + hz), p2(x, c.y + hy, c.z + hz),
        p3(x, c.y + hy, c.z - hz);
    // The corner order is reversed between the sides, because it decides which way a triangle
    // faces; both variants face the road.
    if (side > 0.0f) {  // facing -x
        b.triangle(p0, p1, p2).triangle(p0, p2, p3);
    } else {
        b.triangle(p0, p2, p1).triangle(p0, p3, p2);
    }
}

// `p` is the middle of the floor, `w` the size across the road and `d` along it. The ridge runs
// along z at 1.45 h: walls of 12 give a ridge at 17.4. The eaves stand out 0.5 beyond the walls.
void house(MeshBuilder& b, Vec3 p, float w, float d, float h, float side, bool far) {
    b.slot(kRoadWall).box(p + Vec3(0, h * 0.5f, 0), Vec3(w, h, d));
    const float top = h + h * 0.45f;
    const Vec3 a = p + Vec3(-w * 0.5f - 0.5f, h, -d * 0.5f), c = p + Vec3(w * 0.5f + 0.5f, h, -d * 0.5f);
    const Vec3 a2 = p + Vec3(-w * 0.5f - 0.5f, h, d * 0.5f), c2 = p + Vec3(w * 0.5f + 0.5f, h, d * 0.5f);
    const Vec3 r1 = p + Vec3(0, top, -d * 0.5f), r2 = p + Vec3(0, top, d * 0.5f);
    b.slot(kRoadRoof);
    // Two gable triangles, then two triangles for each slope. The corner order makes them face
    // outwards, so keep it when changing the shape.
    b.triangle(a, r1, c);
    b.triangle(c2, r2, a2);
    b.triangle(a, a2, r2);
    b.triangle(a, r2, r1);
    b.triangle(c, r1, r2);
    b.triangle(c, r2, c2);
    // Windows and door on the side facing the road.
    const float wallX = p.x - side * w * 0.5f;
    b.slot(kRoadWindow);
    pane(b, wallX, Vec3(0.0f, p.y + h * 0.6f, p.z - d * 0.25f), Vec2(h * 0.22f, d * 0.18f), side, far);
    pane(b, wallX, Vec3(0.0f, p.y + h * 0.6f, p.z + d * 0.25f), Vec2(h * 0.22f, d * 0.18f), side, far);
    // The door changes the slot to wood, so it has to come after the windows. It is 0.5 h tall
    // with its middle at 0.25 h and thus stands on the ground.
    pane(b.slot(kRoadWood), wallX, Vec3(0.0f, p.y + h * 0.25f, p.z), Vec2(h * 0.5f, d * 0.14f), side, far);
}

// Windows sit on a grid of 7 per floor and 8 per column, on the wall facing the road only. Row 0
// is left out: h = 60 gives 8 floors and window rows at heights 7 to 49. d = 36 gives 4 columns,
// at -14, -6, 2 and 10 from the middle.
void building(MeshBuilder& b, Vec3 p, float w, float d, float h, float side, Scatter& rnd, bool far) {
    b.slot(kRoadWall).box(p + Vec3(0, h * 0.5f, 0), Vec3(w, h, d));
    b.slot(kRoadRoof).box(p + Vec3(0, h + 0.6f, 0), Vec3(w + 1.0f, 1.2f, d + 1.0f));
    const float wallX = p.x - side * w * 0.5f;
    const int floors = static_cast<int>(h / 7.0f);
    const int cols = static_cast<int>(d / 8.0f);
    b.slot(kRoadWindow);
    for (int f = 1; f < floors; ++f)
        for (int c = 0; c < cols; ++c) {
            // Drawn before pane() and regardless of `far`, so both meshes use up the same numbers
            // and have the same dark windows.
            if (rnd.next(0.0f, 1.0f) < 0.35f) continue;  // dark window
            const float z = p.z - d * 0.5f + 4.0f + 8.0f * static_cast<float>(c);
            pane(b, wallX, Vec3(0.0f, p.y + 7.0f * static_cast<float>(f), z), Vec2(3.0f, 3.6f), side, far);
        }
}

// The arm points to the road's middle from either side and carries the lamp head at its end. The
// streak lies at 0.05, above the lane markings at 0.03, and covers z - 27 to z + 3, so most of it
// is on the low-z side of the lamp.
void streetLamp(MeshBuilder& b, float x, float z, bool wet) {
    b.slot(kRoadWood).box(Vec3(x, 9.0f, z), Vec3(0.6f, 18.0f, 0.6f));
    const float arm = x > 0 ? -3.0f : 3.0f;
    b.box(Vec3(x + arm * 0.5f, 18.0f, z), Vec3(3.0f, 0.5f, 0.5f));
    b.slot(kRoadAccent).box(Vec3(x + arm, 17.6f, z), Vec3(1.8f, 0.6f, 1.2f));
    // On a wet road the lamp's light runs towards the driver as a long streak.
    if (wet) b.slot(kRoadGlint).quadXZ(Vec3(x + arm * 1.6f, 0.05f, z - 12.0f), 5.0f, 30.0f);
}

// Fills both roadsides along z from 0 to `length`. `edge` is the outer border of the shoulder, and
// `side` times a distance leads away from the road. Both sides draw from the same `rnd` in turn,
// so they differ from each other, and changing the draws on the first side also changes the
// second.
void scenery(MeshBuilder& b, const Style& st, float length, Scatter& rnd, bool far) {
    for (float side : {-1.0f, 1.0f}) {
        const float edge = side * (kHalfRoad + kShoulder);
        switch (st.scenery) {
            case Scenery::Trees:
                for (float z = 8.0f; z < length; z += rnd.next(18.0f, 34.0f))
                    tree(b, Vec3(edge + side * rnd.next(6.0f, 60.0f), 0, z), rnd.next(14.0f, 24.0f));
                break;
            case Scenery::Houses:
                // A house is at most 30 wide and its middle at least 24 from the edge, so its wall
                // keeps 9 or more clear of the shoulder. Steps of at least 55 against a depth of
                // at most 32 keep the houses apart.
                for (float z = 20.0f; z < length - 10.0f; z += rnd.next(55.0f, 75.0f))
                    house(b, Vec3(edge + side * rnd.next(24.0f, 34.0f), 0, z), rnd.next(22.0f, 30.0f),
                          rnd.next(24.0f, 32.0f), rnd.next(10.0f, 14.0f), side, far);
                for (float z = 5.0f; z < length; z += rnd.next(40.0f, 60.0f))
                    tree(b, Vec3(edge + side * 6.0f, 0, z), rnd.next(12.0f, 18.0f));
                break;
            case Scenery::Cacti:
                for (float z = 10.0f; z < length; z += rnd.next(25.0f, 45.0f)) {
                    const Vec3 p(edge + side * rnd.next(4.0f, 80.0f), 0, z);
                    const float h = rnd.next(8.0f, 15.0f);
                    // The arm boxes below set no slot and stay in foliage. Each arm is a level
                    // stub that reaches out of the trunk plus an upright at its end, placed by
                    // fractions of `h` so that they stay joined at heights from 8 to 15.
                    b.slot(kRoadFoliage).box(p + Vec3(0, h * 0.5f, 0), Vec3(1.8f, h, 1.8f));
                    b.box(p + Vec3(2.0f, h * 0.55f, 0), Vec3(2.4f, 1.4f, 1.4f));
                    b.box(p + Vec3(2.8f, h * 0.7f, 0), Vec3(1.4f, h * 0.35f, 1.4f));
                    b.box(p + Vec3(-1.8f, h * 0.45f, 0), Vec3(2.0f, 1.2f, 1.2f));
                    b.box(p + Vec3(-2.4f, h * 0.58f, 0), Vec3(1.2f, h * 0.28f, 1.2f));
                }
                break;
            case Scenery::Rocks:
                for (float z = 6.0f; z < length; z += rnd.next(20.0f, 40.0f)) {
                    // The middle lies at 0.4 s and the height is 0.8 s, so a rock of any size
                    // rests on the ground: s = 10 is 8 tall with its middle at 4.
                    const float s = rnd.next(5.0f, 16.0f);
                    b.slot(kRoadAccent)
                        .taperedBox(Vec3(edge + side * rnd.next(4.0f, 90.0f), s * 0.4f, z), Vec3(s * 1.4f, s * 0.8f, s),
                                    s * 0.3f, s * 0.2f, s * 0.25f);
                }
                break;
            case Scenery::Pines:
                for (float z = 6.0f; z < length; z += rnd.next(14.0f, 26.0f))
                    pine(b, Vec3(edge + side * rnd.next(5.0f, 70.0f), 0, z), rnd.next(18.0f, 30.0f), true);
                break;
            case Scenery::SnowBanks:
                // Banks are 21 long but set every 20, so they overlap by 1 and form an unbroken
                // wall. They stand on the shoulder, from 2 to 10 inside its outer edge.
                for (float z = 0.0f; z < length; z += 20.0f)
                    b.slot(kRoadAccent)
                        .taperedBox(Vec3(edge - side * 6.0f, 1.2f, z + 10.0f), Vec3(8.0f, 2.4f, 21.0f), 2.5f, 0.0f,
                                    0.0f);
                for (float z = 15.0f; z < length; z += rnd.next(30.0f, 50.0f))
                    pine(b, Vec3(edge + side * rnd.next(10.0f, 60.0f), 0, z), rnd.next(16.0f, 26.0f), true);
                break;
            case Scenery::Towers:
                // The 18 added to z is half the depth of 36, so a tower begins at z. With steps of
                // 44 to 60 the gap to the next is 8 to 24; a deeper tower needs a larger step.
                for (float z = 10.0f; z < length - 10.0f; z += rnd.next(44.0f, 60.0f))
                    building(b, Vec3(edge + side * rnd.next(22.0f, 30.0f), 0, z + 18.0f), rnd.next(30.0f, 40.0f), 36.0f,
                             rnd.next(60.0f, 110.0f), side, rnd, far);
                break;
            case Scenery::Blocks:
                // Same scheme as the towers, with depth 32 and half of it, 16, added to z. Steps
                // of 40 to 50 leave gaps of 8 to 18.
                for (float z = 10.0f; z < length - 10.0f; z += rnd.next(40.0f, 50.0f))
                    building(b, Vec3(edge + side * rnd.next(20.0f, 26.0f), 0, z + 16.0f), rnd.next(26.0f, 32.0f), 32.0f,
                             rnd.next(28.0f, 50.0f), side, rnd, far);
                break;
            case Scenery::Forest:
                // One draw picks pine or tree at about even odds, and only the chosen branch draws
                // its position and height.
                for (float z = 4.0f; z < length; z += rnd.next(10.0f, 18.0f))
                    (rnd.next(0.0f, 1.0f) < 0.5f
                         ? pine(b, Vec3(edge + side * rnd.next(4.0f, 70.0f), 0, z), rnd.next(18.0f, 30.0f), false)
                         : tree(b, Vec3(edge + side * rnd.next(4.0f, 70.0f), 0, z), rnd.next(14.0f, 22.0f)));
                break;
            case Scenery::Fields:
                // Fence posts at a fixed 12, without draws, so changing the fence leaves the trees
                // where they are.
                for (float z = 0.0f; z < length; z += 12.0f)
                    b.slot(kRoadWood).box(Vec3(edge + side * 3.0f, 1.6f, z), Vec3(0.5f, 3.2f, 0.5f));
                // One rail for the whole piece, so it meets the rail of the next piece. It uses
                // the wood slot left set by the loop above.
                b.box(Vec3(edge + side * 3.0f, 2.6f, length * 0.5f), Vec3(0.25f, 0.35f, length));
                for (float z = 20.0f; z < length; z += rnd.next(45.0f, 70.0f))
                    tree(b, Vec3(edge + side * rnd.next(20.0f, 90.0f), 0, z), rnd.next(14.0f, 22.0f));
                break;
        }
        // A piece of 200 has lamps at 25 and 125, and the next piece continues at 225, so the
        // spacing of 100 holds across the joint. Other lengths keep it only as multiples of 100.
        if (st.lamps)
            for (float z = 25.0f; z < length; z += 100.0f) streetLamp(b, side * (kHalfRoad + 4.0f), z, st.wet);
    }
}

}  // namespace

// The returned vector is indexed by slot number, matching the slots that pieceMesh() gives its
// parts.
std::vector<MaterialPtr> roadMaterials(Resources& resources, const std::string& setName) {
    std::vector<MaterialPtr> out;
    const std::string base = "road/" + setName + "/mat";
    // Material 0 stands for the whole set: if it is there, all the others are taken by name
    // without a check. Code that registers its own materials for a set has to register every slot.
    if (resources.material(base + "0")) {
        for (std::uint32_t i = 0; i < kRoadSlotCount; ++i) out.push_back(resources.material(base + std::to_string(i)));
        return out;
    }
    const Style st = styleOf(setName);
    const bool dark = st.lamps;
    const Color asphalt = dark ? Color{0.16f, 0.16f, 0.18f, 1} : Color{0.27f, 0.27f, 0.29f, 1};
    // Darkens the colour but keeps its alpha: 0.27 asphalt at 0.7 becomes 0.189.
    const auto shaded = [](Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; };
    // A row's position is its slot number, since the loop below registers row i as "mat" + i. A
    // row moved or inserted here without the same change to the slot constants would colour the
    // wrong parts.
    const struct {
        const char* name;
        Color c;
        Shading s;
        const char* texture;
    } defs[kRoadSlotCount] = {
        {"road_asphalt", asphalt, Shading::Lit, textures::kAsphalt},
        {"road_marking", {0.92f, 0.92f, 0.90f, 1}, Shading::Lit, ""},
        {"road_centre", {0.95f, 0.75f, 0.10f, 1}, Shading::Lit, ""},
        {"road_shoulder", st.shoulder, Shading::Lit, ""},
        {"road_ground", st.ground, Shading::Lit, ""},
        {"road_wood", st.wood, Shading::Lit, ""},
        {"road_foliage", st.foliage, Shading::Lit, ""},
        {"road_wall", st.wall, Shading::Lit, ""},
        {"road_roof", st.roof, Shading::Lit, ""},
        {"road_window", dark ? Color{1.0f, 0.85f, 0.45f, 1} : Color{0.35f, 0.5f, 0.65f, 1},
         dark ? Shading::Unlit : Shading::Lit, ""},
        {"road_accent", st.accent, st.lamps ? Shading::Unlit : Shading::Lit, ""},
        {"road_asphalt_edge", shaded(asphalt, 0.7f), Shading::Lit, textures::kAsphalt},
        {"road_asphalt_edge_in", shaded(asphalt, 0.85f), Shading::Lit, textures::kAsphalt},
        {"road_shoulder_edge", shaded(st.shoulder, 0.78f), Shading::Lit, ""},
        {"road_glint", {1.0f, 0.82f, 0.5f, 0.4f}, Shading::Additive, textures::kGlow},
    };
    for (std::uint32_t i = 0; i < kRoadSlotCount; ++i) {
        auto m = std::make_shared<Material>();
        m->name = std::string(defs[i].name) + "_" + setName;
        m->color = defs[i].c;
        m->shading = defs[i].s;
        m->texture = defs[i].texture;
        resources.addMaterial(base + std::to_string(i), m);
        out.push_back(m);
    }
    return out;
}

namespace {

// Builds the near or far mesh of one piece, with x = 0 at the middle of the road and z from 0 to
// `length`. `far` changes only how windows and doors are drawn; `twoWay` changes only the middle
// line.
MeshPtr pieceMesh(Resources& resources, const std::string& setName, int pieceIndex, float length, bool twoWay,
                  bool far) {
    // The name carries set, piece, direction and distance but not `length`: a second call with
    // another length gets the first mesh back, so keep one length per piece.
    const std::string path =
        "road/" + setName + "/" + std::to_string(pieceIndex) + (twoWay ? "/two_way" : "") + (far ? "/far" : "");
    if (MeshPtr m = resources.mesh(path)) return m;
    const Style st = styleOf(setName);
    MeshBuilder b("road_" + setName + "_" + std::to_string(pieceIndex) + (far ? "_far" : ""));
    const float mid = length * 0.5f;
    // The flat layers lie at slightly different heights so that they do not flicker through each
    // other: ground -0.05, shoulder -0.02, its shade -0.01, asphalt 0, asphalt shade 0.01,
    // markings 0.03, lamp streaks 0.05. A new layer needs a height of its own.
    b.slot(kRoadAsphalt).quadXZ(Vec3(0, 0, mid), 2.0f * kHalfRoad, length, Vec2(4.0f, length / 25.0f));
    // Solid edge lines and dashed lines between the lanes of one direction. The middle line
    // parts the directions of two-way traffic (a double yellow line); on a one-way road it is one
    // more dashed lane line.
    b.slot(kRoadMarking);
    for (float x : {-25.0f, 0.0f, 25.0f}) {
        if (twoWay && x == 0.0f) continue;
        // Dashes are 10 long and repeat every 25: 5 to 15, 30 to 40 and so on. A piece of 200 ends
        // with 180 to 190 and the next begins at 205, so the rhythm runs on across the joint.
        for (float z = 5.0f; z < length; z += 25.0f) b.quadXZ(Vec3(x, 0.03f, z + 5.0f), 0.8f, 10.0f);
    }
    for (float x : {-48.0f, 48.0f}) b.quadXZ(Vec3(x, 0.03f, mid), 0.8f, length);
    b.slot(kRoadCentre);
    if (twoWay)
        for (float x : {-0.8f, 0.8f}) b.quadXZ(Vec3(x, 0.03f, mid), 0.5f, length);
    b.slot(kRoadShoulder);
    for (float side : {-1.0f, 1.0f})
        b.quadXZ(Vec3(side * (kHalfRoad + kShoulder * 0.5f), -0.02f, mid), kShoulder, length);
    // A soft shade where the asphalt meets the shoulder: two darker bands of asphalt outside the
    // edge lines and one on the shoulder, laid just over the surfaces.
    for (float side : {-1.0f, 1.0f}) {
        // The darker band takes the outermost 0.8 of the asphalt and the lighter one the 0.8
        // inside it. The shoulder band covers the first 2.0 beyond the asphalt.
        b.slot(kRoadAsphaltEdge)
            .quadXZ(Vec3(side * (kHalfRoad - 0.4f), 0.01f, mid), 0.8f, length, Vec2(0.04f, length / 25.0f));
        b.slot(kRoadAsphaltEdgeIn)
            .quadXZ(Vec3(side * (kHalfRoad - 1.2f), 0.01f, mid), 0.8f, length, Vec2(0.04f, length / 25.0f));
        b.slot(kRoadShoulderEdge).quadXZ(Vec3(side * (kHalfRoad + 1.0f), -0.01f, mid), 2.0f, length);
    }
    b.slot(kRoadGround);
    for (float side : {-1.0f, 1.0f})
        b.quadXZ(Vec3(side * (kHalfRoad + kShoulder + kGroundWidth * 0.5f), -0.05f, mid), kGroundWidth, length);
    // Neither `far` nor `twoWay` enters the seed, so all variants of a piece have the same scenery
    // and can replace each other without objects jumping. The factor keeps the seeds of
    // neighbouring pieces well apart.
    Scatter rnd(hashOf(setName) + static_cast<std::uint32_t>(pieceIndex) * 7919u);
    scenery(b, st, length, rnd, far);
    MeshPtr mesh = b.build();
    // Stored under the name looked up at the start, so later calls share this mesh.
    resources.addMesh(path, mesh);
    return mesh;
}

}  // namespace

MeshPtr roadPieceMesh(Resources& resources, const std::string& setName, int pieceIndex, float length, bool twoWay) {
    return pieceMesh(resources, setName, pieceIndex, length, twoWay, false);
}

// Has the same layout as roadPieceMesh() for equal arguments but fewer triangles: a pane is two
// triangles instead of a box. It matters most for sets with many windows.
MeshPtr roadPieceFarMesh(Resources& resources, const std::string& setName, int pieceIndex, float length, bool twoWay) {
    return pieceMesh(resources, setName, pieceIndex, length, twoWay, true);
}

// Each prefab is added only if its name is still free, so repeated calls change nothing and a
// prefab registered earlier is kept.
void registerWeatherTemplates(Resources& resources) {
    if (!resources.hasPrefab("particles/snow_low_2"))
        resources.addPrefab("particles/snow_low_2", [](GameObject& root) {
            ParticleSystem& p = root.addComponent<ParticleSystem>();
            p.style = "snow";
            p.color = {1.0f, 1.0f, 1.0f, 0.9f};
            p.emissionRate = 400.0f;
            p.area = Vec3(110.0f, 45.0f, 110.0f);
            p.playOnAwake = true;
        });
    if (!resources.hasPrefab("particles/my_rain"))
        resources.addPrefab("particles/my_rain", [](GameObject& root) {
            ParticleSystem& p = root.addComponent<ParticleSystem>();
            p.style = "rain";
            p.color = {0.7f, 0.75f, 0.85f, 0.6f};
            p.emissionRate = 500.0f;
            p.area = Vec3(110.0f, 45.0f, 110.0f);
            p.playOnAwake = true;
            // Drops bursting on the road round the view, just over the asphalt (the road manager
            // hangs the rain over the road).
            GameObject& splashes = root.engine().createObject("rain_splashes", &root);
            // The height is relative to the rain object: hung at kWeatherHeight above the road,
            // the splashes come out at 0.2 whatever that constant is.
            splashes.setLocalPosition({0.0f, 0.2f - YolManager2::kWeatherHeight, 0.0f});
            ParticleSystem& s = splashes.addComponent<ParticleSystem>();
            s.style = "rain_splash";
            s.color = {0.8f, 0.84f, 0.9f, 0.55f};
            s.emissionRate = 700.0f;
            // No height, so the splashes all start in one flat layer, unlike the drops, which fill
            // a volume 45 high.
            s.area = Vec3(60.0f, 0.0f, 90.0f);
            s.playOnAwake = true;
        });
}

}  // namespace rl::content
