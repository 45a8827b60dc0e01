/*
 * Builds traffic cars in code: low-poly bodies put together from boxes, discs and wheels, then the
 * tree of flares, lamps, shadow and hit volumes around them. trafficBody() chooses the parts by
 * the template's kind and serves both the near and the far mesh. registerTrafficTemplate() makes
 * meshes and paints once and captures them in a prefab function, so spawned cars share them.
 * buildParkedCar() uses the same bodies without the behaviour and caches its meshes in Resources.
 * Sizes count from an origin on the road with +z ahead, and the prefab's lamp heights are separate
 * numbers that must follow the body's.
 */
#include "content/traffic/TrafficModels.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/audio/ClipRecipes.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/TextureNames.h"
#include "platform/TextureOutlines.h"
#include "platform/TriggerVolume.h"
#include "platform/audio/AudioSource.h"
#include "vehicle/SignalBlinker.h"
#include "world/AmbulanceController.h"
#include "world/BackTrigger.h"
#include "world/FrontTrigger.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficCrashedMover.h"
#include "world/TrafficMover.h"

namespace rl::content {

namespace {

// Also the height of the wheel centres, so the tyres touch the road at y = 0 whatever the radius.
constexpr float kWheelRadius = 2.3f;
constexpr float kWheelWidth = 1.8f;
/// Night paint: this share of the day colour, self-lit by kNightEmission.
constexpr float kNightDarken = 0.55f;
constexpr float kNightEmission = 0.06f;

// The name matters beyond debugging: the header promises that the names in slots 0-3 contain
// "_body", "_mat", "_cam" and "_krom", so callers must keep those parts in it.
MaterialPtr makeMaterial(std::string name, Color c, Shading s = Shading::Lit, const char* texture = "") {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = c;
    m->shading = s;
    m->texture = texture;
    return m;
}

/// Shared materials of every traffic car, registered once under "traffic/shared/...".
MaterialPtr shared(Resources& r, const char* leaf, Color c, Shading s = Shading::Lit, const char* texture = "") {
    // The path is the only key. Once a leaf is registered, a later call gets that material back
    // and its colour, shading and texture arguments are ignored, so one leaf must not be used for
    // two looks.
    const std::string path = std::string("traffic/shared/") + leaf;
    if (MaterialPtr m = r.material(path)) return m;
    MaterialPtr m = makeMaterial(std::string("traffic") + leaf, c, s, texture);
    r.addMaterial(path, m);
    return m;
}

// Handles to materials that belong to all cars at once: changing a colour through one of them
// changes every car that draws with it. A car that needs its own look needs its own material, as
// the body paint has.
struct SharedMats {
    MaterialPtr mat, cam, krom, lamp, head, signal, signalFlare, stop, rearFlare, tailRoad, frontFlare, shadow,
        lightGround, sirenBlue, sirenRed, poolBlue, poolRed;
};

// Cheap to call again: after the first call each line is a lookup by path, which is why both the
// traffic templates and the parked cars may call it in either order.
SharedMats sharedMats(Resources& r) {
    SharedMats s;
    s.mat = shared(r, "_mat", {0.10f, 0.10f, 0.11f, 1});
    s.cam = shared(r, "_cam", {0.20f, 0.28f, 0.36f, 1});
    s.krom = shared(r, "_krom", {0.82f, 0.84f, 0.86f, 1});
    s.lamp = shared(r, "_lamp", {0.55f, 0.05f, 0.05f, 1}, Shading::Unlit);
    s.head = shared(r, "_head", {1.0f, 0.95f, 0.82f, 1}, Shading::Unlit);
    s.signal = shared(r, "_signal", {1.0f, 0.62f, 0.05f, 1}, Shading::Unlit);
    s.signalFlare = shared(r, "_signal_flare", {1.0f, 0.55f, 0.05f, 0.9f}, Shading::Additive, textures::kGlow);
    s.stop = shared(r, "_stop", {1.0f, 0.08f, 0.05f, 1}, Shading::Unlit);
    // Lamps glow and light pools fade out from their middle: soft light, no hard-edged quads.
    s.rearFlare = shared(r, "_rear_flare", {1.0f, 0.15f, 0.10f, 1.0f}, Shading::Additive, textures::kGlow);
    // The tail lamps' dimmer light on the wet road (the stop lamps add theirs when braking).
    s.tailRoad = shared(r, "_tail_road", {1.0f, 0.12f, 0.08f, 0.55f}, Shading::Additive, textures::kGlow);
    s.frontFlare = shared(r, "_front_flare", {1.0f, 0.95f, 0.80f, 1.0f}, Shading::Additive, textures::kGlow);
    s.shadow = shared(r, "_shadow", {0.0f, 0.0f, 0.0f, 0.6f}, Shading::Transparent, textures::kBlob);
    s.lightGround = shared(r, "_light_ground", {1.0f, 0.92f, 0.65f, 0.5f}, Shading::Additive, textures::kLightPool);
    s.sirenBlue = shared(r, "_siren_blue", {0.15f, 0.35f, 1.0f, 1}, Shading::Unlit);
    s.sirenRed = shared(r, "_siren_red", {1.0f, 0.10f, 0.10f, 1}, Shading::Unlit);
    s.poolBlue = shared(r, "_siren_pool_blue", {0.15f, 0.35f, 1.0f, 0.7f}, Shading::Additive, textures::kLightPool);
    s.poolRed = shared(r, "_siren_pool_red", {1.0f, 0.10f, 0.10f, 0.7f}, Shading::Additive, textures::kLightPool);
    return s;
}

/// A rear flare's child: the tail lamp's reflection on the road.
constexpr const char* kTailReflectionName = "tail_road_glow";

MeshPtr quadMesh(const std::string& name, float sx, float sz) {
    return MeshBuilder(name).quadXZ(Vec3(0.0f), sx, sz).build();
}

/// A light pool's quad without its clear corners.
MeshPtr poolOutlineMesh(const std::string& name, float sx, float sz) {
    // Follows the texture's round outline instead of the full rectangle, so the additive blend is
    // not spent on corners that would add nothing.
    return MeshBuilder(name).outlineXZ(Vec3(0.0f), sx, sz, textures::kRoundOutline).build();
}

MeshPtr boxMesh(const std::string& name, Vec3 size) { return MeshBuilder(name).box(Vec3(0.0f), size).build(); }

MeshPtr glowMesh(const std::string& name, float s) { return MeshBuilder(name).quadXY(Vec3(0.0f), s, s).build(); }

// The position is relative to the parent, so a child of a lamp has to undo the lamp's own height
// to reach the road.
GameObject& child(GameObject& parent, const char* name, Vec3 localPos) {
    GameObject& o = parent.engine().createObject(name, &parent);
    o.setLocalPosition(localPos);
    return o;
}

// Gives the object a single material, for meshes that use one slot. The renderer is returned so
// that a caller can switch it off in the same statement.
Renderer& addRenderer(GameObject& o, MeshPtr mesh, MaterialPtr m) {
    Renderer& r = o.addComponent<Renderer>();
    r.mesh = std::move(mesh);
    r.setMaterials({std::move(m)});
    return r;
}

/// A flat disc facing out of the car's side (`side` -1 or 1), centred at `c`.
void sideDisc(MeshBuilder& b, Vec3 c, float radius, float side, int sides) {
    // A fan of triangles round the centre. The angle runs from +y towards +z, so the order c, p0,
    // p1 faces +x; the left side swaps the last two points, or its disc would face into the car
    // and be culled.
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * glm::pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 p0 = c + Vec3(0.0f, std::cos(a0), std::sin(a0)) * radius;
        const Vec3 p1 = c + Vec3(0.0f, std::cos(a1), std::sin(a1)) * radius;
        if (side > 0.0f) {
            b.triangle(c, p0, p1);
        } else {
            b.triangle(c, p1, p0);
        }
    }
}

/// Whether a body is built whole or as seen from afar (kFarTrafficDistance and more), without the
/// parts too small to see there.
enum class Detail { Near, Far };

/// A far wheel: six sides and the outer face, which is all that shows of it.
void farWheel(MeshBuilder& b, Vec3 c, float side) {
    // Six sides put a corner at the top (angle 0) and one at the bottom (angle pi, cosine -1), so
    // the coarse wheel still reaches the road and keeps its full height. It costs 12 triangles of
    // tread and 6 of face.
    constexpr int kSides = 6;
    const Vec3 left = c - Vec3(kWheelWidth * 0.5f, 0.0f, 0.0f), right = c + Vec3(kWheelWidth * 0.5f, 0.0f, 0.0f);
    const Vec3 out = side > 0.0f ? right : left;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2.0f * glm::pi<float>() * static_cast<float>(i) / kSides;
        const float a1 = 2.0f * glm::pi<float>() * static_cast<float>(i + 1) / kSides;
        const Vec3 p0 = Vec3(0.0f, std::cos(a0), std::sin(a0)) * kWheelRadius;
        const Vec3 p1 = Vec3(0.0f, std::cos(a1), std::sin(a1)) * kWheelRadius;
        // The tread wound to face out of the wheel (as cylinderX winds it), the face out of the car.
        b.triangle(left + p0, left + p1, right + p1).triangle(left + p0, right + p1, right + p0);
        if (side > 0.0f) {
            b.triangle(out, out + p0, out + p1);
        } else {
            b.triangle(out, out + p1, out + p0);
        }
    }
}

void wheels(MeshBuilder& b, float hw, float zFront, float zRear, bool sixWheels, Detail detail) {
    // Sets the wheel's outer face 0.2 inside the car's half width: for hw = 5 the centre is at 3.9
    // and the face at 4.8. The rim and hub then lie at 4.85 and 4.9, still within the side.
    const float x = hw - kWheelWidth * 0.5f - 0.2f;
    std::vector<float> axles{zFront, zRear};
    // The third axle goes ahead of the rear one, as +z is forward. The distance is 2.4 * 2.3 =
    // 5.52 against a wheel diameter of 4.6, which leaves 0.92 between the tyres; a factor under 2
    // would make them overlap.
    if (sixWheels) axles.push_back(zRear + 2.4f * kWheelRadius);
    for (float side : {-1.0f, 1.0f})
        for (float z : axles) {
            const Vec3 c(side * x, kWheelRadius, z);
            if (detail == Detail::Far) {
                farWheel(b.slot(kSlotMat), c, side);
                continue;
            }
            b.slot(kSlotMat).cylinderX(c, kWheelRadius, kWheelWidth);
            // A rim on the outer face and a dark hub in it.
            const Vec3 face = c + Vec3(side * (kWheelWidth * 0.5f + 0.05f), 0.0f, 0.0f);
            // A chosen slot stays in force for the shapes added after it, so the rim and the hub
            // each need their own slot() call. The hub stands 0.05 further out than the rim, as
            // two discs in one plane would flicker.
            b.slot(kSlotKrom);
            sideDisc(b, face, kWheelRadius * 0.62f, side, 8);
            b.slot(kSlotMat);
            sideDisc(b, face + Vec3(side * 0.05f, 0.0f, 0.0f), kWheelRadius * 0.22f, side, 6);
        }
}

void lamps(MeshBuilder& b, float hw, float front, float back, float y, Detail detail) {
    for (float side : {-1.0f, 1.0f}) {
        if (detail == Detail::Near)  // the rim round the lamp
            b.slot(kSlotKrom).box(Vec3(side * (hw - 1.6f), y, front + 0.05f), Vec3(2.4f, 1.1f, 0.2f));
        // The lens reaches 0.2 ahead of the body and the rim only 0.15, so the lens shows in front
        // of it, with 0.2 of rim at each side and 0.15 above and below. Far bodies skip the rim
        // but keep the lens, which has to stay visible.
        b.slot(kSlotHead).box(Vec3(side * (hw - 1.6f), y, front + 0.1f), Vec3(2.0f, 0.8f, 0.2f));
    }
    b.slot(kSlotLamp);
    // The lamp boxes straddle the rear face, from 0.05 inside to 0.15 behind it, so no face lies
    // in the plane of the body.
    for (float side : {-1.0f, 1.0f}) b.box(Vec3(side * (hw - 1.4f), y + 0.2f, -back - 0.05f), Vec3(2.2f, 1.0f, 0.2f));
}

void bumpers(MeshBuilder& b, float hw, float front, float back) {
    b.slot(kSlotMat);
    // The bumper stands 0.15 ahead of the body and 0.1 out at each side, which keeps its faces
    // clear of the body's.
    b.box(Vec3(0.0f, 1.9f, front - 0.3f), Vec3(2.0f * hw + 0.2f, 1.2f, 0.9f));
    b.box(Vec3(0.0f, 1.9f, -back + 0.3f), Vec3(2.0f * hw + 0.2f, 1.2f, 0.9f));
}

/// A passenger car: lower body, glass cabin with a roof, bumpers, lamps and wheels.
void carBody(MeshBuilder& b, const TrafficTemplateData& t, float bodyH, float cabinH, float cabinShare,
             float cabinShift, float insetFront, float insetBack, Detail detail) {
    const float hw = t.halfWidth, f = t.frontLength, k = t.backLength, L = f + k;
    // The origin need not be the middle of the car. With frontLength 10 and backLength 14, L is 24
    // and mid is -2, so the body reaches from -14 to 10 as it should.
    const float mid = (f - k) * 0.5f;
    const float bottom = 1.2f;
    b.slot(kSlotBody).box(Vec3(0.0f, bottom + bodyH * 0.5f, mid), Vec3(2.0f * hw, bodyH, L));
    const float cabinLen = L * cabinShare;
    // cabinShift is a share of the whole length and negative values move the cabin back: -0.12 on
    // a car 24 long puts it 2.88 behind the middle.
    const float cz = mid + cabinShift * L;
    const float cy = bottom + bodyH + cabinH * 0.5f;
    b.slot(kSlotCam).taperedBox(Vec3(0.0f, cy, cz), Vec3(2.0f * hw - 0.6f, cabinH, cabinLen), 0.9f, insetFront,
                                insetBack);
    // The roof lies on the cabin's narrowed top, so it is shorter by both insets and moved by half
    // their difference. The hatchback's 2.6 and 0.6 shorten it by 3.2 and move it back by 1.0. The
    // body slot chosen here also covers the mirrors below.
    b.slot(kSlotBody).box(Vec3(0.0f, cy + cabinH * 0.5f + 0.2f, cz + (insetBack - insetFront) * 0.5f),
                          Vec3(2.0f * hw - 2.2f, 0.4f, cabinLen - insetFront - insetBack));
    // Mirrors.
    b.box(Vec3(-hw - 0.4f, bottom + bodyH + 0.4f, cz + cabinLen * 0.5f - 0.8f), Vec3(0.8f, 0.6f, 0.9f));
    b.box(Vec3(hw + 0.4f, bottom + bodyH + 0.4f, cz + cabinLen * 0.5f - 0.8f), Vec3(0.8f, 0.6f, 0.9f));
    bumpers(b, hw, f, k);
    lamps(b, hw, f, k, bottom + bodyH * 0.6f, detail);
    wheels(b, hw, f - 4.5f, -k + 4.5f, false, detail);
}

/// A tall box vehicle (minibus, bus, ambulance's rear) with a window band.
void boxBody(MeshBuilder& b, const TrafficTemplateData& t, float height, float bandLow, float bandHigh, bool six,
             Detail detail) {
    const float hw = t.halfWidth, f = t.frontLength, k = t.backLength, L = f + k;
    const float mid = (f - k) * 0.5f;
    const float bottom = 1.5f;
    b.slot(kSlotBody).taperedBox(Vec3(0.0f, bottom + height * 0.5f, mid), Vec3(2.0f * hw, height, L), 0.3f, 1.5f, 0.0f);
    // Band heights count from the body's underside, not from the road: the bus's 5.6 to 10.2
    // becomes 7.1 to 11.7. The glass is 0.06 proud of each side, since flush faces would flicker
    // against the body.
    b.slot(kSlotCam).box(Vec3(0.0f, bottom + (bandLow + bandHigh) * 0.5f, mid - 1.0f),
                         Vec3(2.0f * hw + 0.12f, bandHigh - bandLow, L - 6.0f));
    // The windscreen is a separate box reaching 0.05 past the front. It needs no slot() call
    // because the glass slot is still chosen.
    b.box(Vec3(0.0f, bottom + (bandLow + bandHigh) * 0.5f, f - 0.6f),
          Vec3(2.0f * hw - 1.2f, bandHigh - bandLow + 0.6f, 1.3f));
    bumpers(b, hw, f, k);
    lamps(b, hw, f, k, bottom + 2.2f, detail);
    wheels(b, hw, f - 6.0f, -k + 6.5f, six, detail);
}

// The one place where a kind turns into a shape. Near and far take the same path and differ only
// in what lamps() and wheels() leave out, so a change to a kind reaches both meshes and their
// outlines stay alike when the renderer swaps them.
MeshPtr trafficBody(const TrafficTemplateData& t, Detail detail) {
    MeshBuilder b((detail == Detail::Far ? "traffic_far_" : "traffic_") + t.name);
    const float hw = t.halfWidth, f = t.frontLength, k = t.backLength, L = f + k;
    // Kinds are compared as plain text, and a text that matches none of the branches gets the
    // sedan body without any error.
    if (t.kind == "hatchback") {
        carBody(b, t, 3.6f, 3.4f, 0.58f, -0.12f, 2.6f, 0.6f, detail);
    } else if (t.kind == "sports") {
        carBody(b, t, 2.6f, 2.4f, 0.36f, -0.06f, 3.0f, 2.4f, detail);
        b.slot(kSlotMat).box(Vec3(0.0f, 5.4f, -k + 1.2f), Vec3(2.0f * hw - 0.4f, 0.35f, 2.2f));
        b.box(Vec3(-hw + 2.0f, 4.6f, -k + 1.2f), Vec3(0.4f, 1.4f, 0.8f));
        b.box(Vec3(hw - 2.0f, 4.6f, -k + 1.2f), Vec3(0.4f, 1.4f, 0.8f));
    } else if (t.kind == "suv") {
        carBody(b, t, 4.8f, 3.8f, 0.62f, -0.08f, 2.0f, 0.4f, detail);
        // The rails' height is tied to the numbers above: the SUV's roof slab reaches 1.2 + 4.8 +
        // 3.8 + 0.4 = 10.2, so rails centred there are half sunk into it. Change the heights and
        // the rails must move too.
        b.slot(kSlotKrom).box(Vec3(-hw + 1.4f, 10.2f, -1.0f), Vec3(0.3f, 0.3f, L * 0.5f));
        b.box(Vec3(hw - 1.4f, 10.2f, -1.0f), Vec3(0.3f, 0.3f, L * 0.5f));
    } else if (t.kind == "pickup") {
        const float bottom = 1.3f, bodyH = 4.0f;
        b.slot(kSlotBody).box(Vec3(0.0f, bottom + bodyH * 0.5f, (f - k) * 0.5f), Vec3(2.0f * hw, bodyH, L));
        // The cab covers the length from 0.21 L to 0.51 L behind the front, and the bed starts at
        // 0.58 L, so a strip of 0.07 L stays open between them. Raising either share closes it.
        b.slot(kSlotCam).taperedBox(Vec3(0.0f, bottom + bodyH + 1.8f, f - L * 0.36f),
                                    Vec3(2.0f * hw - 0.6f, 3.6f, L * 0.3f), 0.8f, 2.2f, 0.3f);
        b.slot(kSlotBody).box(Vec3(0.0f, bottom + bodyH + 3.8f, f - L * 0.36f - 0.9f),
                              Vec3(2.0f * hw - 1.8f, 0.4f, L * 0.3f - 2.5f));
        // Open bed: three walls.
        const float bedLen = L * 0.42f, bedZ = -k + bedLen * 0.5f, wallY = bottom + bodyH + 1.0f;
        b.box(Vec3(-hw + 0.3f, wallY, bedZ), Vec3(0.6f, 2.0f, bedLen));
        b.box(Vec3(hw - 0.3f, wallY, bedZ), Vec3(0.6f, 2.0f, bedLen));
        b.box(Vec3(0.0f, wallY, -k + 0.3f), Vec3(2.0f * hw, 2.0f, 0.6f));
        // A thin dark floor whose top is 0.1 above the body, so that the bed does not show the
        // car's paint between its walls.
        b.slot(kSlotMat).box(Vec3(0.0f, bottom + bodyH + 0.05f, bedZ), Vec3(2.0f * hw - 1.2f, 0.1f, bedLen - 0.8f));
        bumpers(b, hw, f, k);
        lamps(b, hw, f, k, bottom + 2.6f, detail);
        wheels(b, hw, f - 5.0f, -k + 5.5f, false, detail);
    } else if (t.kind == "minibus") {
        boxBody(b, t, 8.6f, 4.6f, 7.4f, false, detail);
    } else if (t.kind == "bus") {
        boxBody(b, t, 12.0f, 5.6f, 10.2f, true, detail);
        // At 0.07 proud of each side, the chrome strip stands clear of the painted side behind it.
        b.slot(kSlotKrom).box(Vec3(0.0f, 3.6f, (f - k) * 0.5f), Vec3(2.0f * hw + 0.14f, 0.7f, L - 2.0f));
    } else if (t.kind == "truck") {
        const float cabLen = 12.0f, bottom = 1.6f;
        b.slot(kSlotBody).taperedBox(Vec3(0.0f, bottom + 5.0f, f - cabLen * 0.5f),
                                     Vec3(2.0f * hw - 0.4f, 10.0f, cabLen), 0.4f, 1.2f, 0.0f);
        b.slot(kSlotCam).box(Vec3(0.0f, bottom + 7.2f, f - 0.9f), Vec3(2.0f * hw - 2.4f, 3.4f, 0.6f));
        b.box(Vec3(-hw + 0.1f, bottom + 7.2f, f - 4.0f), Vec3(0.3f, 3.0f, 4.0f));
        b.box(Vec3(hw - 0.1f, bottom + 7.2f, f - 4.0f), Vec3(0.3f, 3.0f, 4.0f));
        // Takes off the cab and one unit of gap: the cargo box begins at f - 13 while the cab ends
        // at f - 12. A truck needs well over 13 units of length, or the box has no size left.
        const float cargoLen = L - cabLen - 1.0f;
        b.slot(kSlotCargo)
            .box(Vec3(0.0f, bottom + 1.2f + 6.5f, -k + cargoLen * 0.5f), Vec3(2.0f * hw, 13.0f, cargoLen));
        // The chassis fills the height from 1.6 to 2.8, just where the cargo box starts, so the
        // box rests on it and the gap behind the cab is bridged.
        b.slot(kSlotMat).box(Vec3(0.0f, bottom + 0.6f, (f - k) * 0.5f), Vec3(2.0f * hw - 2.0f, 1.2f, L - 1.0f));
        bumpers(b, hw, f, k);
        lamps(b, hw, f, k, bottom + 2.0f, detail);
        wheels(b, hw, f - 5.0f, -k + 5.0f, true, detail);
    } else if (t.kind == "ambulance") {
        const float cabLen = 9.0f, bottom = 1.4f;
        b.slot(kSlotBody).taperedBox(Vec3(0.0f, bottom + 3.4f, f - cabLen * 0.5f), Vec3(2.0f * hw - 0.4f, 6.8f, cabLen),
                                     0.5f, 2.5f, 0.0f);
        b.slot(kSlotCam).taperedBox(Vec3(0.0f, bottom + 5.6f, f - cabLen * 0.5f - 0.3f),
                                    Vec3(2.0f * hw - 0.2f, 2.2f, cabLen - 3.0f), 0.2f, 1.6f, 0.0f);
        const float boxLen = L - cabLen;
        b.slot(kSlotBody).box(Vec3(0.0f, bottom + 5.2f, -k + boxLen * 0.5f), Vec3(2.0f * hw, 10.4f, boxLen));
        // The stripe borrows the tail lamps' slot for its red, so a change to that shared material
        // also recolours the ambulance's sides.
        b.slot(kSlotLamp).box(Vec3(0.0f, bottom + 4.4f, -k + boxLen * 0.5f),
                              Vec3(2.0f * hw + 0.12f, 1.1f, boxLen - 1.0f));
        bumpers(b, hw, f, k);
        lamps(b, hw, f, k, bottom + 2.4f, detail);
        wheels(b, hw, f - 4.5f, -k + 5.0f, false, detail);
    } else {  // sedan
        carBody(b, t, 3.8f, 3.4f, 0.46f, -0.04f, 2.8f, 2.2f, detail);
        if (t.roofSign)
            b.slot(kSlotKrom).taperedBox(Vec3(0.0f, 10.2f, -1.0f), Vec3(3.6f, 1.2f, 1.6f), 0.2f, 0.2f, 0.2f);
    }
    return b.build();
}

}  // namespace

MeshPtr buildTrafficMesh(const TrafficTemplateData& t) { return trafficBody(t, Detail::Near); }

// Uses the same slot numbers as the near mesh, because a renderer holds one material list for
// both.
MeshPtr buildFarTrafficMesh(const TrafficTemplateData& t) { return trafficBody(t, Detail::Far); }

// Does the costly work once, outside the prefab function: the function below runs for each car
// made and only hands out pointers to these meshes and materials. Template values are captured by
// copy, so `t` need not outlive this call, but `resources` must outlive the prefab.
void registerTrafficTemplate(Resources& resources, int carNo, const TrafficTemplateData& t, float finishPos) {
    const SharedMats s = sharedMats(resources);
    MaterialPtr body = makeMaterial("traffic_" + t.name + "_body", t.paint);
    resources.addMaterial("traffic/" + t.name + "_body", body);
    MaterialPtr night =
        makeMaterial("traffic_" + t.name + "_body_n",
                     {t.paint.r * kNightDarken, t.paint.g * kNightDarken, t.paint.b * kNightDarken, 1.0f});
    night->setFloat(kEmissionFactor, kNightEmission);
    // The night paint is registered under the car's number and not given to the prefab, whose cars
    // start in day paint. A second template with the same number would contend for the same path.
    resources.addMaterial(std::string(RandomCarSpawner::kNightMaterialPath) + std::to_string(carNo), night);
    MaterialPtr cargo = makeMaterial("traffic_" + t.name + "_cargo", t.cargo);
    MeshPtr mesh = buildTrafficMesh(t);
    MeshPtr farMesh = buildFarTrafficMesh(t);

    const float hw = t.halfWidth, f = t.frontLength, k = t.backLength, L = f + k;
    MeshPtr shadowMesh = quadMesh("traffic_shadow_" + t.name, 2.0f * hw + 2.0f, L + 2.0f);
    MeshPtr poolMesh = poolOutlineMesh("traffic_light_pool", 2.0f * hw + 8.0f, 34.0f);
    // Used for the flares, stop lamps and indicators, and kept near the lamps drawn in the body:
    // the truck's are at 1.6 + 2.0 = 3.6, the sedan's headlamps at about 3.5. It is not derived
    // from them, so both need changing together.
    const float lampY = t.kind == "truck" || t.kind == "bus" ? 3.6f : 3.4f;
    // An indicator blinks at the rear and, from the same lamp, at the front below the headlamp.
    MeshPtr signalMesh = MeshBuilder("traffic_signal_" + t.name)
                             .box(Vec3(0.0f), Vec3(1.2f, 0.8f, 0.3f))
                             .box(Vec3(0.0f, -2.1f, L + 0.35f), Vec3(1.2f, 0.7f, 0.3f))
                             .build();
    MeshPtr signalGlow = glowMesh("traffic_signal_flare", 4.0f);
    MeshPtr stopMesh = boxMesh("traffic_stop", Vec3(2.3f, 1.1f, 0.3f));
    MeshPtr glow = glowMesh("traffic_flare", 6.0f);
    MeshPtr roadGlow = quadMesh("traffic_flare_mirror", 4.0f, 12.0f);
    MeshPtr sirenMesh = boxMesh("traffic_siren_lamp", Vec3(2.4f, 1.0f, 1.6f));
    MeshPtr sirenPool = poolOutlineMesh("traffic_siren_pool", 16.0f, 24.0f);
    // A pointer, because capturing the reference with [=] would copy the whole Resources object,
    // and clips registered later would be missing from that copy.
    Resources* const sounds = &resources;  // the sounds may be registered after the traffic

    resources.addPrefab(trafficTemplatePath(t.name), [=](GameObject& root) {
        Renderer& r = root.addComponent<Renderer>();
        r.mesh = mesh;
        r.farMesh = farMesh;
        r.farDistance = kFarTrafficDistance;
        // The order is that of TrafficSlot: body, mat, cam, krom, lamp, cargo, head. A new slot
        // needs its material here and in buildParkedCar(), at the same place.
        r.setMaterials({body, s.mat, s.cam, s.krom, s.lamp, cargo, s.head});

        GameObject& shadow = child(root, TrafficMover::kShadow, t.shadow);
        addRenderer(shadow, shadowMesh, s.shadow);
        // The pool is 34 long, so centring it 18 ahead makes it start one unit before the front
        // and end 35 away. Its height of 0.08 keeps it from flickering against the road.
        GameObject& ground = child(root, TrafficMover::kLightGround, Vec3(0.0f, 0.08f, f + 18.0f));
        addRenderer(ground, poolMesh, s.lightGround);

        for (float side : {-1.0f, 1.0f}) {
            const bool left = side < 0.0f;
            // Placed at the rear; the mesh's second box lies L + 0.35 ahead and 2.1 lower, which
            // brings it to z = f + 0.2 and y = lampY - 0.9. Moving this object therefore moves the
            // front indicator as well.
            GameObject& sig = child(root, left ? TrafficMover::kSignalLeft : TrafficMover::kSignalRight,
                                    Vec3(side * (hw - 0.6f), lampY + 1.2f, -k - 0.15f));
            // Only the renderer is off, so the object and the components on it stay active.
            addRenderer(sig, signalMesh, s.signal).setEnabled(false);
            // Its glow where flares are shown (at night and in the rain), blinking with it.
            GameObject& sigGlow = child(sig, SignalBlinker::kMirrorName, Vec3(0.0f, 0.0f, -0.4f));
            addRenderer(sigGlow, signalGlow, s.signalFlare);
            sigGlow.setActive(false);
            sig.addComponent<SignalBlinker>();

            // The lamp's road reflection is its child, so showing or hiding the lamp object takes
            // the reflection with it. The child's height of -lampY + 0.06 cancels the lamp's and
            // leaves it 0.06 above the road.
            GameObject& stop = child(root, left ? TrafficCrashedMover::kStopLeft : TrafficCrashedMover::kStopRight,
                                     Vec3(side * (hw - 1.4f), lampY, -k - 0.2f));
            addRenderer(stop, stopMesh, s.stop);
            GameObject& stopMirror =
                child(stop, left ? TrafficMover::kLeftFlareMirror : TrafficMover::kRightFlareMirror,
                      Vec3(0.0f, -lampY + 0.06f, -4.0f));
            addRenderer(stopMirror, roadGlow, s.rearFlare);

            GameObject& rear = child(root, left ? TrafficMover::kLeftFlare : TrafficMover::kRightFlare,
                                     Vec3(side * (hw - 1.4f), lampY, -k - 0.6f));
            addRenderer(rear, glow, s.rearFlare);
            // Its light on the wet road, stretched back from under the lamp; shown with the flare.
            addRenderer(child(rear, kTailReflectionName, Vec3(0.0f, 0.06f - lampY, -5.0f)), roadGlow, s.tailRoad);
            GameObject& front = child(root, left ? TrafficMover::kFrontLeftFlare : TrafficMover::kFrontRightFlare,
                                      Vec3(side * (hw - 1.6f), lampY, f + 0.6f));
            // The glow quad faces backwards as built, which suits the rear flares; half a turn
            // about y makes this one face oncoming viewers.
            front.setLocalRotation(quatFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
            addRenderer(front, glow, s.frontFlare);
            GameObject& frontMirror =
                child(root, left ? TrafficMover::kFrontLeftFlareMirror : TrafficMover::kFrontRightFlareMirror,
                      Vec3(side * (hw - 1.6f), 0.06f, f + 4.5f));
            addRenderer(frontMirror, roadGlow, s.frontFlare);

            const char* sideTag = left ? kLeftTriggerTag : kRightTriggerTag;
            // The volume reaches 0.25 beyond the car's side and stands from the road up to 6. At
            // 0.8 L it ends 0.1 L before each end: on a car 24 long that is 2.4, clear of the end
            // volumes, which reach 1.25 in.
            GameObject& trig = child(root, sideTag, Vec3(side * (hw - 0.5f), 3.0f, (f - k) * 0.5f));
            trig.setTag(sideTag);
            // The sides stop short of the rear, so that running into the back is a rear hit only.
            trig.addComponent<TriggerVolume>().size = Vec3(1.5f, 6.0f, L * 0.8f);
        }
        // Reaches from 0.25 behind the car to 1.25 inside it, and covers nine tenths of the width,
        // so the corners are left out. The front volume mirrors it.
        GameObject& back = child(root, kBackTriggerTag, Vec3(0.0f, 3.0f, -k + 0.5f));
        back.setTag(kBackTriggerTag);
        back.addComponent<TriggerVolume>().size = Vec3(2.0f * hw * 0.9f, 6.0f, 1.5f);
        back.addComponent<BackTrigger>();
        GameObject& front = child(root, kFrontTriggerTag, Vec3(0.0f, 3.0f, f - 0.5f));
        front.setTag(kFrontTriggerTag);
        front.addComponent<TriggerVolume>().size = Vec3(2.0f * hw * 0.9f, 6.0f, 1.5f);
        front.addComponent<FrontTrigger>();

        TrafficMover& tm = root.addComponent<TrafficMover>();
        tm.finishPos = finishPos;
        tm.halfWidth = hw;
        tm.frontLength = f;
        tm.backLength = k;
        tm.hornType = t.hornType;
        tm.twoWayShadowPosX = t.twoWayShadow.x;
        tm.twoWayShadowPosY = t.twoWayShadow.y;
        tm.twoWayShadowPosZ = t.twoWayShadow.z;
        tm.isSpeedy = t.isSpeedy;
        tm.isAmbulance = t.isAmbulance;
        // Both movers sit on each car but only TrafficMover starts enabled, so a fresh car has one
        // of them at work.
        root.addComponent<TrafficCrashedMover>().setEnabled(false);

        if (t.isAmbulance) {
            // The box's underside, its height and half a lamp, repeated from the ambulance branch
            // of trafficBody(): 12.3, so a lamp one unit high rests on the roof at 11.8. With z at
            // f - 10 it stands just behind the box's front edge at f - 9.
            const float roofY = 1.4f + 10.4f + 0.5f;
            AmbulanceController& ac = root.addComponent<AmbulanceController>();
            GameObject& ls = child(root, "siren_left", Vec3(-hw + 2.0f, roofY, f - 10.0f));
            addRenderer(ls, sirenMesh, s.sirenBlue);
            GameObject& rs = child(root, "siren_right", Vec3(hw - 2.0f, roofY, f - 10.0f));
            addRenderer(rs, sirenMesh, s.sirenRed);
            GameObject& lg = child(root, "left_siren_ground", Vec3(-hw - 4.0f, 0.07f, 0.0f));
            addRenderer(lg, sirenPool, s.poolBlue);
            GameObject& rg = child(root, "right_siren_ground", Vec3(hw + 4.0f, 0.07f, 0.0f));
            addRenderer(rg, sirenPool, s.poolRed);
            GameObject& ll = child(ls, "left_siren_light", Vec3(0.0f, 1.0f, 0.0f));  // lit with its lamp
            Light& l1 = ll.addComponent<Light>();
            l1.type = LightType::Point;
            // Taken from the lamp's material, so that the light cast and the lamp seen keep the
            // same colour.
            l1.color = s.sirenBlue->color;
            l1.range = 30.0f;
            GameObject& rl = child(rs, "right_siren_light", Vec3(0.0f, 1.0f, 0.0f));
            Light& l2 = rl.addComponent<Light>();
            l2.type = LightType::Point;
            l2.color = s.sirenRed->color;
            l2.range = 30.0f;
            GameObject& siren = child(root, TrafficMover::kSiren, Vec3(0.0f, roofY, f - 10.0f));
            AudioSource& sirenSound = siren.addComponent<AudioSource>();
            sirenSound.setLoop(true);
            // Looked up when a car is made, not when the template is registered, so the siren clip
            // has to be in Resources by the first ambulance.
            sirenSound.setClip(sounds->clip(clips::kAmbulanceSiren));
            siren.setActive(false);
            // The point lights are children of the lamps and go dark with them; the ground pools
            // hang on the root and must be switched one by one.
            for (GameObject* o : {&ls, &rs, &lg, &rg}) o->setActive(false);
            // Plain pointers to this car's own children, so they hold only while those objects
            // exist.
            ac.leftSiren = &ls;
            ac.rightSiren = &rs;
            ac.left_siren_ground = &lg;
            ac.right_siren_ground = &rg;
            ac.left_siren_light = &ll;
            ac.right_siren_light = &rl;
        }
    });
}

void buildParkedCar(GameObject& root, const TrafficTemplateData& t, Resources& resources) {
    const SharedMats s = sharedMats(resources);
    const std::string meshPath = "traffic/parked/" + t.name;
    // The two meshes are looked up and built separately, each under its own path, so either may
    // already be there. The template's name is the whole key: templates that share a name would
    // share the first one's body, whatever their sizes.
    MeshPtr mesh = resources.mesh(meshPath), farMesh = resources.mesh(meshPath + "/far");
    if (!mesh) {
        mesh = buildTrafficMesh(t);
        resources.addMesh(meshPath, mesh);
    }
    if (!farMesh) {
        farMesh = buildFarTrafficMesh(t);
        resources.addMesh(meshPath + "/far", farMesh);
    }
    // Made anew for each parked car and not registered, unlike the meshes. It is always the night
    // paint: a red of 0.8 becomes 0.44.
    MaterialPtr paint =
        makeMaterial("parked_" + t.name + "_body_n",
                     {t.paint.r * kNightDarken, t.paint.g * kNightDarken, t.paint.b * kNightDarken, 1.0f});
    paint->setFloat(kEmissionFactor, kNightEmission);
    Renderer& r = root.addComponent<Renderer>();
    r.mesh = mesh;
    r.farMesh = farMesh;
    r.farDistance = kFarTrafficDistance;
    // The sixth entry is the cargo slot, filled here with the dark shared material instead of the
    // template's cargo colour. It cannot be dropped, or the headlamps' material would move into
    // its place.
    r.setMaterials({paint, s.mat, s.cam, s.krom, s.lamp, s.mat, s.head});
    // Its shadow on the pavement, like every car's.
    const std::string shadowPath = "traffic/parked/" + t.name + "_shadow";
    MeshPtr shadowMesh = resources.mesh(shadowPath);
    if (!shadowMesh) {
        shadowMesh =
            quadMesh("parked_shadow_" + t.name, 2.0f * t.halfWidth + 2.0f, t.frontLength + t.backLength + 2.0f);
        resources.addMesh(shadowPath, shadowMesh);
    }
    // Centred on the car's length, not on its origin, and larger than the body by one unit on
    // every side so that its soft edge shows.
    addRenderer(child(root, "shadow", Vec3(0.0f, 0.08f, (t.frontLength - t.backLength) * 0.5f)), shadowMesh, s.shadow);
}

}  // namespace rl::content
