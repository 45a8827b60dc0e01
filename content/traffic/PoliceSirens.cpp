/*
 * Builds the police car's siren set from a few boxes, quads and ground outlines, parents the
 * pieces to the car body and stores pointers to them in an AmbulanceController added to that body.
 * Materials are looked up by path before being made, so a second car reuses the first one's. Lamps
 * must exist before their lights and glows, which hang under them. The set ends up with both
 * ordinary housings showing and the lamps and road pools switched off.
 */
#include "content/traffic/PoliceSirens.h"

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/TextureNames.h"
#include "platform/TextureOutlines.h"
#include "world/AmbulanceController.h"

namespace rl::content {

namespace {

// Sizes the housing table and bounds the registration loop, so a further paint needs both a higher
// count and another row.
constexpr int kPaints = 6;
/// Lamp colours: left, right and the alternative left lamp of paint 3.
constexpr Color kBlue{0.15f, 0.35f, 1.0f, 1.0f};
constexpr Color kRed{1.0f, 0.1f, 0.1f, 1.0f};
constexpr Color kAmber{1.0f, 0.6f, 0.05f, 1.0f};
/// Lamp body colours per paint 1..6 (the housings follow the car's paint).
constexpr Color kHousing[kPaints] = {{0.9f, 0.9f, 0.92f, 1},  {0.1f, 0.1f, 0.12f, 1}, {0.15f, 0.2f, 0.5f, 1},
                                     {0.85f, 0.85f, 0.8f, 1}, {0.2f, 0.35f, 0.2f, 1}, {0.5f, 0.1f, 0.1f, 1}};

// Finds or creates: when `path` is already registered, that material is returned and the colour,
// shading and texture passed here are ignored. Two different looks therefore need two paths.
MaterialPtr material(Resources& r, const std::string& path, Color c, Shading s, const char* texture = "") {
    if (MaterialPtr m = r.material(path)) return m;
    auto m = std::make_shared<Material>();
    // Keeps the part after the last slash, so "police/siren_blue" is named "siren_blue". Without a
    // slash, npos + 1 wraps to 0 and the whole path is the name.
    m->name = path.substr(path.find_last_of('/') + 1);
    m->color = c;
    m->shading = s;
    m->texture = texture;
    r.addMaterial(path, m);
    return m;
}

// `pos` is local to `parent`. A null mesh yields a bare object with no Renderer. The reference
// returned is to the engine's object, and its address is what the controller keeps.
GameObject& part(Engine& e, GameObject& parent, const char* name, Vec3 pos, MeshPtr mesh, MaterialPtr mat) {
    GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition(pos);
    if (mesh) {
        Renderer& r = o.addComponent<Renderer>();
        r.mesh = std::move(mesh);
        r.setMaterials({std::move(mat)});
    }
    return o;
}

// Every siren light shares one range and intensity; just place and colour differ.
GameObject& light(Engine& e, GameObject& parent, const char* name, Vec3 pos, Color c) {
    GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition(pos);
    Light& l = o.addComponent<Light>();
    l.type = LightType::Point;
    l.color = c;
    l.range = 35.0f;
    l.intensity = 1.5f;
    return o;
}

}  // namespace

void registerPoliceSirenMaterials(Resources& resources) {
    // Paints count from 1 but the table from 0: paint 3 gets the path ending in "3" and the colour
    // in kHousing[2].
    for (int paint = 1; paint <= kPaints; ++paint)
        material(resources, std::string(AmbulanceController::kSirenMaterialPath) + std::to_string(paint),
                 kHousing[paint - 1], Shading::Lit);
}

// Each call adds a complete new set and another controller, so call it once per body.
void addPoliceSirens(Engine& e, GameObject& body, Vec3 c, float hw) {
    Resources& r = e.resources();
    registerPoliceSirenMaterials(r);
    const MaterialPtr blue = material(r, "police/siren_blue", kBlue, Shading::Unlit);
    const MaterialPtr red = material(r, "police/siren_red", kRed, Shading::Unlit);
    const MaterialPtr amber = material(r, "police/siren_amber", kAmber, Shading::Unlit);
    // Soft pools of the lamps' colour on the road, and a glow round each lamp of the light bar, so
    // that the car reads from afar at night.
    const MaterialPtr poolBlue = material(r, "police/siren_pool_blue", {kBlue.r, kBlue.g, kBlue.b, 0.8f},
                                          Shading::Additive, textures::kLightPool);
    const MaterialPtr poolRed =
        material(r, "police/siren_pool_red", {kRed.r, kRed.g, kRed.b, 0.8f}, Shading::Additive, textures::kLightPool);
    const MaterialPtr poolAmber = material(r, "police/siren_pool_amber", {kAmber.r, kAmber.g, kAmber.b, 0.8f},
                                           Shading::Additive, textures::kLightPool);
    const MaterialPtr glowBlue = material(r, "police/siren_glow_blue", kBlue, Shading::Additive, textures::kGlow);
    const MaterialPtr glowRed = material(r, "police/siren_glow_red", kRed, Shading::Additive, textures::kGlow);
    const MaterialPtr glowAmber = material(r, "police/siren_glow_amber", kAmber, Shading::Additive, textures::kGlow);
    MeshPtr glow = MeshBuilder("police_siren_glow").quadXY(Vec3(0.0f), hw * 1.8f, 5.0f).build();
    // Relies on the registration call above: this is a plain lookup that creates nothing. The
    // housings start with paint 1's material.
    const MaterialPtr housing = r.material(std::string(AmbulanceController::kSirenMaterialPath) + "1");
    MeshPtr lamp = MeshBuilder("police_siren_lamp").box(Vec3(0.0f), Vec3(hw * 0.8f, 0.7f, 1.2f)).build();
    MeshPtr shell = MeshBuilder("police_siren_body").box(Vec3(0.0f), Vec3(hw * 0.9f, 0.3f, 1.5f)).build();
    MeshPtr pool =
        MeshBuilder("police_siren_pool").outlineXZ(Vec3(0.0f), 24.0f, 34.0f, textures::kRoundOutline).build();

    // Lamps sit halfway between the bar's centre and its ends: with hw = 5 they are at -2.5 and
    // 2.5, to which c.x is added below.
    const float xl = -hw * 0.5f, xr = hw * 0.5f, lampY = c.y + 0.45f;
    AmbulanceController& ac = body.addComponent<AmbulanceController>();
    ac.isPolice = true;
    ac.left_siren_obj = &part(e, body, "left_siren_obj", {c.x + xl, c.y, c.z}, shell, housing);
    // Lowered by 0.01 so that its top and bottom faces do not coincide with those of the ordinary
    // left housing, which has the same mesh.
    ac.left_siren_obj_alt = &part(e, body, "left_siren_obj_alt", {c.x + xl, c.y - 0.01f, c.z}, shell, housing);
    ac.right_siren_obj = &part(e, body, "right_siren_obj", {c.x + xr, c.y, c.z}, shell, housing);
    ac.leftSiren = &part(e, body, "left_siren", {c.x + xl, lampY, c.z}, lamp, blue);
    // Occupies exactly the place of the blue lamp, so the two would overlap if shown together.
    ac.leftSiren2 = &part(e, body, "left_siren_alt", {c.x + xl, lampY, c.z}, lamp, amber);
    ac.rightSiren = &part(e, body, "right_siren", {c.x + xr, lampY, c.z}, lamp, red);
    // Pools follow the bar along z alone; their x and height are fixed in body space, which takes
    // the body's origin to be at road level.
    ac.left_siren_ground = &part(e, body, "left_siren_ground", {-12.0f, 0.07f, c.z}, pool, poolBlue);
    ac.left_siren_ground_alt = &part(e, body, "left_siren_ground_alt", {-12.0f, 0.07f, c.z}, pool, poolAmber);
    ac.right_siren_ground = &part(e, body, "right_siren_ground", {12.0f, 0.07f, c.z}, pool, poolRed);
    // Parented to the lamp, so the offset counts from the lamp's centre: 0.45 + 0.6 puts the light
    // 1.05 above c.y.
    ac.left_siren_light = &light(e, *ac.leftSiren, "left_siren_light", {0.0f, 0.6f, 0.0f}, kBlue);
    ac.left_siren_light_alt = &light(e, *ac.leftSiren2, "left_siren_light_alt", {0.0f, 0.6f, 0.0f}, kAmber);
    ac.right_siren_light = &light(e, *ac.rightSiren, "right_siren_light", {0.0f, 0.6f, 0.0f}, kRed);
    // The controller gets no pointer to the glows; they are reached just as children of their
    // lamps.
    part(e, *ac.leftSiren, "left_siren_glow", {0.0f, 0.0f, -0.8f}, glow, glowBlue);
    part(e, *ac.leftSiren2, "left_siren_alt_glow", {0.0f, 0.0f, -0.8f}, glow, glowAmber);
    part(e, *ac.rightSiren, "right_siren_glow", {0.0f, 0.0f, -0.8f}, glow, glowRed);
    ac.left_siren_obj_alt->setActive(false);
    // Lights and glows are left out of this list because they belong to the lamps switched off
    // here.
    for (GameObject* o : {ac.leftSiren, ac.leftSiren2, ac.rightSiren, ac.left_siren_ground, ac.left_siren_ground_alt,
                          ac.right_siren_ground})
        o->setActive(false);
}

}  // namespace rl::content
