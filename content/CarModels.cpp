/*
 * Turns the designers' car data into prefabs: race cars, an optional daily car, garage show cars
 * and suspects, with the materials they are dressed in. Each entry is read into a specification
 * whose meshes are built once; the prefab functions keep a copy of it and assemble the object tree
 * later, when a car is instantiated. Small lamps, glows and effects are shared by all cars through
 * one reference-counted set. The effect templates are registered first, because building a car
 * instantiates two of them. Within a car the order matters too, since later steps look up or point
 * to objects made earlier.
 */
#include "content/CarModels.h"

#include <cassert>
#include <memory>
#include <vector>

#include "content/CarBodies.h"
#include "content/DesignerData.h"
#include "content/traffic/PoliceSirens.h"
#include "menus/CarSelectOSDManager.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/TextureNames.h"
#include "platform/TextureOutlines.h"
#include "platform/TriggerVolume.h"
#include "platform/audio/AudioSource.h"
#include "state/GameStateManager.h"
#include "vehicle/CarMover.h"
#include "vehicle/CarParts.h"
#include "vehicle/CarSnowManager.h"
#include "vehicle/RoadGlow.h"
#include "vehicle/ShadowMover.h"
#include "vehicle/SkidManager.h"
#include "vehicle/WheelMover.h"
#include "world/BackTrigger.h"
#include "world/CarCollisionDetector.h"
#include "world/CarCrashedMover.h"
#include "world/FrontTrigger.h"

namespace rl::content {

namespace {

/// One car model as the designers describe it.
struct CarSpec {
    std::string id;  // "0".."25", "_daily1", or the suspect number
    // Chooses the default proportions in bodyShapeOf; the value "police" also gives a player's car
    // its sirens.
    std::string shape;
    Color color;
    // Front and back are distances from the car's origin, so its middle lies at (front - back) /
    // 2, 0.85 for these values.
    float front = 17.2f, back = 15.5f, halfWidth = 6.2f, height = 8.4f;
    float powerConstant = 1.0f;
    bool hasBlowOff = false;
    float extraCameraDistance = 0.0f;
    std::string engineSound, hornSound;
    float engineVolume = 0.5f, extraPitch = 0.0f, hornPitch = 1.0f;
    // Above 1 a player's car gets a second muzzle point on the left.
    int exhausts = 1;
    // Already merged with the kind's defaults and, when the data gives an object, clamped.
    BodyShape body;
    /// Made once per model, shared by every car built from it.
    MeshPtr bodyMesh, wheelMesh, farWheelMesh;

    CarSize size() const { return {front, back, halfWidth, height}; }
};

// A missing or short colour yields the fallback, but an element that isn't a number still throws.
// A fourth element sets alpha, otherwise it is 1.
Color colorOf(const nlohmann::json& j, Color fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    return Color{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

// Missing fields take defaults; fields of the wrong type throw a JSON exception, which
// registerCars catches. The meshes come last because they need the finished size and body shape.
CarSpec specOf(const nlohmann::json& j, const std::string& id) {
    CarSpec s;
    s.id = id;
    s.shape = j.value("shape", "sedan");
    s.color = colorOf(j.value("color", nlohmann::json()), Color{0.8f, 0.1f, 0.1f, 1});
    // Replaces the normal colour where given; a malformed one falls back to the colour just read.
    if (j.contains("aiColor")) s.color = colorOf(j["aiColor"], s.color);
    s.front = j.value("frontLength", 17.2f);
    s.back = j.value("backLength", 15.5f);
    s.halfWidth = j.value("halfWidth", 6.2f);
    s.height = j.value("height", 8.4f);
    s.powerConstant = j.value("powerConstant", 1.0f);
    s.hasBlowOff = j.value("hasBlowOff", false);
    s.extraCameraDistance = j.value("extraCameraDistance", 0.0f);
    s.engineSound = j.value("engineSound", "");
    s.hornSound = j.value("hornSound", "");
    s.engineVolume = j.value("engineVolume", 0.5f);
    s.extraPitch = j.value("extraPitch", 0.0f);
    s.hornPitch = j.value("hornPitch", 1.0f);
    s.exhausts = j.value("exhausts", 1);
    s.body = bodyShapeOf(s.shape, j.value("body", nlohmann::json::object()));
    s.bodyMesh = buildCarBody("car_body_" + id, s.body, s.size());
    s.wheelMesh = buildWheel(s.body.wheel, 2.0f, s.body.spokes);
    s.farWheelMesh = buildFarWheel(s.body.wheel, 2.0f);
    return s;
}

// Makes a new material on each call. Callers that want sharing must keep the pointer, and those
// that recolour one car must not share it.
MaterialPtr makeMaterial(std::string name, Color c, Shading shading = Shading::Lit, std::string texture = {}) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = c;
    m->shading = shading;
    m->texture = std::move(texture);
    m->setFloat(kEmissionFactor, 0.0f);
    return m;
}

// These colours are the same for every car; of the first four body slots only the paint varies.
constexpr Color kMatte{0.09f, 0.09f, 0.1f, 1};
constexpr Color kGlass{0.12f, 0.16f, 0.22f, 1};
constexpr Color kChrome{0.78f, 0.8f, 0.84f, 1};
constexpr Color kTyre{0.06f, 0.06f, 0.06f, 1};
/// How far ahead of the bumper the headlamps' light on the road reaches, world units.
constexpr float kHeadGlowLength = 30.0f;

/// The colours of the body's material slots (carparts::kMaterialSlots) for a paint.
std::array<Color, 4> slotColors(Color paint) { return {paint, kMatte, kGlass, kChrome}; }

/// The material slots of a car body: paint, matte parts, glass and chrome, then the headlamps.
std::vector<MaterialPtr> bodyMaterials(const std::string& prefix, Color paint, MaterialPtr headLamp) {
    // The order has to match the slot numbers used by buildCarBody: 0 to 3 from the colours, 4 for
    // the headlamp lenses. The lens material is shared, the other four are new for each call.
    std::vector<MaterialPtr> mats;
    const std::array<Color, 4> colors = slotColors(paint);
    for (std::size_t i = 0; i < colors.size(); ++i)
        mats.push_back(makeMaterial(prefix + carparts::kMaterialSlots[i], colors[i]));
    mats.push_back(std::move(headLamp));
    return mats;
}

/// Middle of the police light bar's top, where the siren lamps sit.
Vec3 lightBarCentre(const CarSpec& s) { return roofTop(s.body, s.size()) + Vec3(0.0f, 0.6f, 0.0f); }

/// Registers the night set "<path>_body_n" .. "<path>_krom_n" (plus `suffix`).
void registerNight(Resources& res, const std::string& path, const std::string& name, Color paint,
                   const std::string& suffix = "") {
    // Night paint keeps 80% of each channel, so the default red of 0.8 becomes 0.64. Matte, glass
    // and chrome keep their day colours.
    const Color nightPaint{paint.r * 0.8f, paint.g * 0.8f, paint.b * 0.8f, 1};
    const std::array<Color, 4> colors = slotColors(nightPaint);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // The suffix goes after the night marker, so a numbered police paint ends in that marker
        // followed by "_" and its number.
        const std::string slot = carparts::kMaterialSlots[i] + std::string(carparts::kNightSuffix) + suffix;
        MaterialPtr m = makeMaterial(name + slot, colors[i]);
        // The paint a little self-lit, as if the street lights caught it: a dark car still reads at night.
        if (i == 0) m->setFloat(kEmissionFactor, 0.12f);
        res.addMaterial(path + slot, m);
    }
}

MeshPtr quadMesh(const std::string& name, float sx, float sz) {
    MeshBuilder b(name);
    b.quadXZ({0, 0, 0}, sx, sz);
    return b.build();
}

// Stands upright across the car, unlike quadMesh, which lies flat on the road.
MeshPtr lampMesh(float sx, float sy) {
    MeshBuilder b("lamp");
    b.quadXY({0, 0, 0}, sx, sy);
    return b.build();
}

/// Shared small meshes and materials of every car.
struct Parts {
    MeshPtr lamp = lampMesh(2.4f, 0.9f);
    MeshPtr lampMiddle = lampMesh(3.0f, 0.35f);
    // Shared by all race cars, so changing either material at run time would change every car at
    // once. The garage cars get hubs of their own for that reason.
    MaterialPtr tyre = makeMaterial("tyre", kTyre);
    MaterialPtr hub = makeMaterial("hub_krom", kChrome);
    /// Headlamp lenses: lit day and night.
    MaterialPtr headLamp = [] {
        auto m = makeMaterial("head_lamp", Color{1.0f, 0.96f, 0.86f, 1}, Shading::Unlit);
        m->setFloat(kEmissionFactor, 1.0f);
        return m;
    }();
    MaterialPtr stop = [] {
        auto m = makeMaterial("stop_light", Color{1.0f, 0.08f, 0.05f, 1}, Shading::Unlit);
        m->setFloat(kEmissionFactor, 1.0f);
        return m;
    }();
    /// The lamps' dim red while the brakes are off (the stop lamps cover them when on).
    MaterialPtr tail = makeMaterial("tail_light", Color{0.42f, 0.03f, 0.03f, 1}, Shading::Unlit);
    // Much larger than the 2.4 by 0.9 lamp, so the light spreads around it.
    MeshPtr brakeGlow = lampMesh(7.0f, 4.5f);
    /// A lamp's light on the wet road, stretched back from under the lamp.
    MeshPtr roadGlow = quadMesh("lamp_road_glow", 3.0f, 12.0f);
    MaterialPtr brakeGlowMaterial =
        makeMaterial("brake_glow", Color{1.0f, 0.12f, 0.08f, 0.9f}, Shading::Additive, textures::kGlow);
    /// The tail lamps' dimmer light on the wet road.
    MaterialPtr tailRoadGlow =
        makeMaterial("tail_road_glow", Color{1.0f, 0.12f, 0.08f, 0.5f}, Shading::Additive, textures::kGlow);
    /// The headlamps' light on the road ahead of the car, stretched forward from the bumper.
    MeshPtr headRoadGlow = quadMesh("head_road_glow", 3.6f, kHeadGlowLength);
    MaterialPtr headRoadGlowMaterial =
        makeMaterial("head_road_glow", Color{1.0f, 0.93f, 0.78f, 0.7f}, Shading::Additive, textures::kGlow);
    // The quad runs from 0 to 0.4 along x instead of being centred, so scaling x lengthens the
    // mark at one end only.
    MeshPtr skidMark = [] {
        MeshBuilder b("skid_mark");
        // One unit of x scale is 0.4 world units: at the growth rate the mark's far end stays put.
        b.quadXZ({0.2f, 0, 0}, 0.4f, 1.8f);
        return b.build();
    }();
    MaterialPtr skid = makeMaterial("skid_mark", Color{0.05f, 0.05f, 0.05f, 0.7f}, Shading::Transparent);
    MaterialPtr shadow = makeMaterial("shadow_blob", Color{0, 0, 0, 0.55f}, Shading::Transparent, textures::kBlob);
    MaterialPtr beam =
        makeMaterial("far_lights_beam", Color{1.0f, 0.93f, 0.75f, 0.22f}, Shading::Additive, textures::kBeam);
    MaterialPtr pool =
        makeMaterial("light_ground_pool", Color{1.0f, 0.9f, 0.7f, 0.35f}, Shading::Additive, textures::kBlob);
    /// The beam and the pool cover only where their textures have light.
    MeshPtr beamMesh = MeshBuilder("beam_quad").outlineXZ(Vec3(0.0f), 34.0f, 64.0f, textures::kBeamOutline).build();
    MeshPtr poolMesh = MeshBuilder("pool_quad").outlineXZ(Vec3(0.0f), 26.0f, 40.0f, textures::kRoundOutline).build();
};

GameObject& child(Engine& e, GameObject& parent, const std::string& name, Vec3 localPos) {
    GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition(localPos);
    return o;
}

// The list needs one material for each slot of the mesh: five for a body, two for a wheel, one for
// the plain quads.
Renderer& addRenderer(GameObject& o, MeshPtr mesh, std::vector<MaterialPtr> mats) {
    Renderer& r = o.addComponent<Renderer>();
    r.mesh = std::move(mesh);
    r.setMaterials(std::move(mats));
    return r;
}

/// Builds one car tree under `root`. `suffix` is "" for the player's cars and "_opponent" for suspects.
void buildCar(Engine& e, GameObject& root, const CarSpec& s, const std::shared_ptr<Parts>& parts, bool suspect,
              const std::string& materialPrefix) {
    using namespace carparts;
    // The root stays level and carries what must not lean; the body hangs under it with the lamps,
    // contact volumes and driving components.
    if (!suspect) root.setTag(kFullBodyTag);
    GameObject& body = child(e, root, suspect ? kSuspectBodyPrefix + s.id : kPlayerBody, {0, 0, 0});
    body.setTag(suspect ? kSuspectBodyTag : kPlayerBodyTag);
    addRenderer(body, s.bodyMesh, bodyMaterials(materialPrefix, s.color, parts->headLamp));
    // The lamps sit on top of the bar that buildCarBody models. Suspects get none, even with the
    // police shape.
    if (s.shape == "police" && !suspect) addPoliceSirens(e, body, lightBarCentre(s), s.halfWidth);

    const float lampY = tailLampHeight(s.body, s.size());
    // The lamps are centred 1.8 in from the sides: at a half width of 6.2 they cover x from 3.2 to
    // 5.6.
    for (auto [name, x] : {std::pair{kStopLeft, -s.halfWidth + 1.8f}, std::pair{kStopRight, s.halfWidth - 1.8f}}) {
        // The dim lamp is 0.03 behind the rear face and the stop lamp 0.05, so a lit stop lamp
        // covers it. Equal offsets would make the two quads fight for the same depth.
        GameObject& tail = child(e, body, std::string(name) + "_tail", {x, lampY, -s.back - 0.03f});
        addRenderer(tail, parts->lamp, {parts->tail});
        // The lamps' light on the wet road, where flares are shown: the tail lamps' always, the stop
        // lamps' brighter one (under the lamp) while braking.
        GameObject& tailMirror =
            child(e, body, x < 0.0f ? kLeftFlareMirror : kRightFlareMirror, {x, 0.06f, -s.back - 5.0f});
        // The quad is 12 long and centred 5 behind the bumper, so it reaches from 1 unit under the
        // car to 11 behind it.
        addRenderer(tailMirror, parts->roadGlow, {parts->tailRoadGlow});
        tailMirror.addComponent<RoadGlow>();
        // named() marks a suspect's parts with a suffix; code that searches for them has to build
        // the name in the same way.
        GameObject& lamp = child(e, body, named(name, suspect), {x, lampY, -s.back - 0.05f});
        addRenderer(lamp, parts->lamp, {parts->stop});
        // Braking lights the air around the lamp as well.
        GameObject& glow = child(e, lamp, std::string(name) + "_glow", {0, 0, -0.3f});
        addRenderer(glow, parts->brakeGlow, {parts->brakeGlowMaterial});
        // Hangs under the stop lamp rather than the body, so it goes with that lamp. The lamp's
        // height is subtracted to bring the quad back to 0.06 above the road: with the lamp at
        // 3.90 the local y is -3.84.
        GameObject& mirror = child(e, lamp, x < 0.0f ? kLeftFlareMirror : kRightFlareMirror, {0, 0.06f - lampY, -5.0f});
        addRenderer(mirror, parts->roadGlow, {parts->brakeGlowMaterial});
        mirror.addComponent<RoadGlow>();
    }
    // The headlamps' light on the road ahead, under each lamp.
    for (auto [name, side] : {std::pair{kHeadGlowLeft, -1.0f}, std::pair{kHeadGlowRight, 1.0f}}) {
        // The x matches the lenses in buildCarBody. Half the length is added because the quad is
        // centred: from a bumper at 17.2 it covers z from 17.7 to 47.7.
        GameObject& glow = child(e, body, named(name, suspect),
                                 {side * (s.halfWidth - 1.7f), 0.06f, s.front + 0.5f + kHeadGlowLength * 0.5f});
        addRenderer(glow, parts->headRoadGlow, {parts->headRoadGlowMaterial});
        glow.addComponent<RoadGlow>();
    }
    // Placed by the body shape, so it follows the slope of each car's rear window.
    GameObject& mid = child(e, body, named(kStopMiddle, suspect), highStopLampAt(s.body, s.size()));
    addRenderer(mid, parts->lampMiddle, {parts->stop});

    GameObject& spot = child(e, body, named(kSpotlight, suspect), {0, 4.0f, s.front});
    spot.setLocalEulerAngles({8.0f, 0, 0});
    Light& light = spot.addComponent<Light>();
    light.type = LightType::Spot;
    light.intensity = 1.6f;
    light.range = 150.0f;
    light.spotAngle = 55.0f;
    light.color = Color{1.0f, 0.95f, 0.85f, 1};

    GameObject* farLights = e.instantiate(kFarLightsTemplate, Vec3(0.0f), identityQuat(), &body);
    assert(farLights && "the effect templates are registered before the cars");
    farLights->setName(named(kFarLights, suspect));
    // The beam mesh is 64 long, so its centre 32 ahead of the bumper makes it begin right at the
    // bumper.
    farLights->setLocalPosition({0, 0.3f, s.front + 32.0f});
    // Marks the point 20 ahead of the bumper that the light pool follows. It must exist before the
    // pool is linked to it further down.
    child(e, body, named(kLightGroundDummy, suspect), {0, 0, s.front + 20.0f});

    if (!suspect) {
        // Sits at the right rear, just behind the bumper; the optional second one mirrors it on
        // the left.
        child(e, body, kMuzzleDummy, {s.halfWidth * 0.45f, 2.2f, -s.back - 0.4f});
        if (s.exhausts > 1) child(e, body, kMuzzleDummySecond, {-s.halfWidth * 0.45f, 2.2f, -s.back - 0.4f});
    } else {
        // A suspect's looping engine sound comes from this object in its front half. None is added
        // for the player's car here.
        child(e, body, kAiEngineSource, {0, 2, s.front * 0.5f}).addComponent<AudioSource>().setLoop(true);
    }

    // Wheels and shadow stay level while the body leans: followers under the root, points on the body.
    const float r = s.body.wheel, wx = s.halfWidth - 0.75f;
    // The same axle positions as wheelZ in content/CarBodies.cpp, so the wheels stand in the
    // modelled arches. The 2.0 wide wheels are centred 0.75 inside the half width and so end 0.25
    // outside it, clear of the dark arch panels at 0.08.
    const float wf = s.front * s.body.wheelBase, wr = -s.back * s.body.wheelBase;
    // Names for one wheel: the object under the root, the marker on the leaning body and the
    // visible wheel. The position is shared, with y equal to the radius so that the tyre touches
    // the ground.
    struct W {
        const char* follower;
        const char* point;
        const char* wheel;
        Vec3 pos;
    };
    // The order front left, front right, rear left, rear right is relied on below: the tyre smoke
    // takes entries 2 and 3, and the mover's wheel pointers use the same indices.
    const W wheels[] = {{kFrontLeft, kFrontLeftDummy, kWheelFL, {-wx, r, wf}},
                        {kFrontRight, kFrontRightDummy, kWheelFR, {wx, r, wf}},
                        {kRearLeft, kRearLeftDummy, kWheelRL, {-wx, r, wr}},
                        {kRearRight, kRearRightDummy, kWheelRR, {wx, r, wr}}};
    GameObject* wheelObjs[4]{};
    for (int i = 0; i < 4; ++i) {
        child(e, body, named(wheels[i].point, suspect), wheels[i].pos);
        // The follower starts exactly where its point on the body is, so the wheel is in place
        // before anything moves.
        GameObject& follower = child(e, root, named(wheels[i].follower, suspect), wheels[i].pos);
        GameObject& wheel = child(e, follower, named(wheels[i].wheel, suspect), {0, 0, 0});
        Renderer& wr = addRenderer(wheel, s.wheelMesh, {parts->tyre, parts->hub});
        // Beyond the far distance the simpler mesh is drawn with the same two materials, which
        // works because both meshes use the same slots.
        wr.farMesh = s.farWheelMesh;
        wr.farDistance = kFarWheelDistance;
        wheelObjs[i] = &wheel;
    }
    child(e, body, named(kShadowDummy, suspect), {0, 0, (s.front - s.back) * 0.5f});
    // Flat layers on the road each have their own height so that they don't flicker against one
    // another: lamp glows 0.06, shadow 0.08, skid marks 0.1, light pool 0.12.
    GameObject& shadow = child(e, root, named(kShadowCar, suspect), {0, 0.08f, (s.front - s.back) * 0.5f});
    // The quad is 3 longer and wider than the car, which lets the soft edge show 1.5 past each
    // side: 15.4 by 35.7 for the default size.
    addRenderer(shadow,
                MeshBuilder("shadow_quad")
                    .outlineXZ(Vec3(0.0f), s.halfWidth * 2.0f + 3.0f, s.front + s.back + 3.0f, textures::kRoundOutline)
                    .build(),
                {parts->shadow});

    // Parented to the root so that the leaning body doesn't tilt it. At 40 long and centred 20
    // ahead, it begins at the bumper.
    GameObject* pool = e.instantiate(kLightGroundTemplate, Vec3(0.0f), identityQuat(), &root);
    assert(pool && "the effect templates are registered before the cars");
    pool->setName(named(kLightGround, suspect));
    pool->setLocalPosition({0, 0.12f, s.front + 20.0f});
    // The pool lies flat on the road and follows its point ahead of the leaning body.
    ShadowMover* poolFollower = pool->getComponent<ShadowMover>();
    assert(poolFollower && "the light pool template follows its point");
    // Links this car's own marker; the template can't do it, because the marker exists only once a
    // car is being built.
    poolFollower->dummyToFollow = body.findChild(named(kLightGroundDummy, suspect));

    if (!suspect) {
        // Each splash point is 0.2 above the road under its wheel, in the order of the wheel
        // table.
        for (int i = 0; i < 4; ++i) child(e, body, kSnowSplashDummies[i], wheels[i].pos - Vec3(0, r - 0.2f, 0));
        body.addComponent<CarSnowManager>();
    }
    body.addComponent<WheelMover>().isAI = suspect;

    // Skids: marks under the rear wheels (their x axis points back along the road, so a longer
    // x scale is a longer mark) and tyre smoke at the rear wheels.
    if (!suspect) {
        // Looks the rear followers up by name, so it has to come after the wheel loop.
        for (auto [name, follower] : {std::pair{kSkidLeft, kRearLeft}, std::pair{kSkidRight, kRearRight}}) {
            GameObject* rearWheel = root.findChild(follower);
            assert(rearWheel && "the wheel followers are built before the skid marks");
            // The follower is at wheel height, so subtracting the radius puts the mark 0.1 above
            // the road whatever the wheel size.
            GameObject& mark = child(e, *rearWheel, name, {0, 0.1f - r, 0});
            mark.setLocalEulerAngles({0, 90, 0});
            addRenderer(mark, parts->skidMark, {parts->skid});
        }
    }
    // Both kinds of car smoke at the rear wheels, 0.6 above the road. The emitters hang under the
    // root, so they don't lean with the body.
    for (auto [name, wheel] : {std::pair{kSkidSmokeLeft, 2}, std::pair{kSkidSmokeRight, 3}}) {
        GameObject& smoke = child(e, root, named(name, suspect), wheels[wheel].pos - Vec3(0, r - 0.6f, 0));
        ParticleSystem& ps = smoke.addComponent<ParticleSystem>();
        ps.style = "smoke";
        ps.color = Color{0.85f, 0.85f, 0.85f, 0.6f};
        ps.emissionRate = 60.0f;
        ps.area = Vec3(1.0f, 0.5f, 1.0f);
    }
    body.addComponent<SkidManager>().isAI = suspect;

    // Contact volumes. The player's car has one box around it; a suspect has left, right, rear and
    // front volumes like the traffic.
    const float midZ = (s.front - s.back) * 0.5f, len = s.front + s.back;
    if (!suspect) {
        TriggerVolume& box = body.addComponent<TriggerVolume>();
        // The box stands on the ground and is centred between bumpers: at the default size y = 4.2
        // and z = 0.85, covering z from -15.5 to 17.2.
        box.center = {0, s.height * 0.5f, midZ};
        box.size = {s.halfWidth * 2.0f, s.height, len};
        // Added switched off, so it takes no part until something enables it.
        body.addComponent<CarCrashedMover>().setEnabled(false);
        body.addComponent<CarCollisionDetector>();
    } else {
        // Each side volume is 1.5 wide and centred 0.5 inside the flank, so it reaches 0.25 past
        // it. Its length is 90% of the car's, leaving the ends to the front and rear volumes.
        for (float side : {-1.0f, 1.0f}) {
            GameObject& v = child(e, body, side < 0 ? kLeftTriggerTag : kRightTriggerTag,
                                  {side * (s.halfWidth - 0.5f), 3.0f, midZ});
            v.setTag(side < 0 ? kLeftTriggerTag : kRightTriggerTag);
            v.addComponent<TriggerVolume>().size = {1.5f, 6.0f, len * 0.9f};
        }
        // Rear and front volumes reach 0.25 past their bumpers and cover 90% of the width. Name
        // and tag are the same constant, as on the side volumes.
        GameObject& back = child(e, body, kBackTriggerTag, {0, 3.0f, -s.back + 0.5f});
        back.setTag(kBackTriggerTag);
        back.addComponent<TriggerVolume>().size = {s.halfWidth * 1.8f, 6.0f, 1.5f};
        back.addComponent<BackTrigger>();
        GameObject& front = child(e, body, kFrontTriggerTag, {0, 3.0f, s.front - 0.5f});
        front.setTag(kFrontTriggerTag);
        front.addComponent<TriggerVolume>().size = {s.halfWidth * 1.8f, 6.0f, 1.5f};
        front.addComponent<FrontTrigger>().isAI = true;
    }

    // Set up last because it takes pointers to the wheels and the light pool built above.
    CarMover& mover = body.addComponent<CarMover>();
    mover.isAI = suspect;
    mover.powerConstant = s.powerConstant;
    mover.hasBlowOff = s.hasBlowOff;
    mover.extraCameraDistance = s.extraCameraDistance;
    mover.engineVolume = s.engineVolume;
    mover.extraPitch = s.extraPitch;
    mover.hornPitch = s.hornPitch;
    // Receives half the width, 6.2 for the default car.
    mover.carWidth = s.halfWidth;
    mover.frontLength = s.front;
    mover.aiColor = s.color;
    // A missing sound name leaves the mover's clip as it was. Horns are given to the player's cars
    // only.
    if (!s.engineSound.empty()) mover.engineSound = e.resources().clip(s.engineSound);
    if (!s.hornSound.empty() && !suspect) mover.hornSound = e.resources().clip(s.hornSound);
    mover.wheelFL = wheelObjs[0];
    mover.wheelFR = wheelObjs[1];
    mover.wheelRL = wheelObjs[2];
    mover.wheelRR = wheelObjs[3];
    // Passes on the instantiated pool under the root, not the marker on the body.
    mover.lightGround = pool;
    // Race set-up switches the driving on: the player's car before the first frame, a suspect when summoned.
    mover.setEnabled(false);
}

// The prefab functions hold their own reference to the shared parts, so the meshes and materials
// outlive registerCars.
void registerEffects(Engine& e, const std::shared_ptr<Parts>& parts) {
    Resources& res = e.resources();
    res.addPrefab(carparts::kFarLightsTemplate,
                  [parts](GameObject& root) { addRenderer(root, parts->beamMesh, {parts->beam}); });
    // buildCar expects the follower component on this template and asserts that it is there.
    res.addPrefab(carparts::kLightGroundTemplate, [parts](GameObject& root) {
        addRenderer(root, parts->poolMesh, {parts->pool});
        root.addComponent<ShadowMover>();
    });
    // Returns a builder for one snow style. It keeps the bare pointer to the style name, so
    // callers must pass a string literal or something that lives as long.
    auto snowEffect = [](const char* style, float rate) {
        return [style, rate](GameObject& root) {
            ParticleSystem& ps = root.addComponent<ParticleSystem>();
            ps.style = style;
            ps.color = Color{0.95f, 0.97f, 1.0f, 0.8f};
            ps.emissionRate = rate;
            ps.area = Vec3(1.2f, 0.3f, 1.2f);
            ps.playOnAwake = true;
        };
    };
    res.addPrefab(carparts::kSnowSplashEffect, snowEffect("splash", 30.0f));
    res.addPrefab(carparts::kSnowSmokeEffect, snowEffect("powder", 15.0f));
    // Starts by itself when created and doesn't loop, so each crash needs a new instance or a
    // restart.
    res.addPrefab(carparts::kCrashSmokeTemplate, [](GameObject& root) {
        ParticleSystem& ps = root.addComponent<ParticleSystem>();
        ps.style = "smoke";
        ps.color = Color{0.35f, 0.35f, 0.35f, 0.8f};
        ps.emissionRate = 80.0f;
        ps.area = Vec3(2.0f, 1.0f, 2.0f);
        ps.loop = false;
        ps.playOnAwake = true;
    });
    // Doesn't loop either, but unlike the crash smoke it isn't told here to play on creation.
    res.addPrefab(carparts::kMuzzleSprite, [](GameObject& root) {
        ParticleSystem& ps = root.addComponent<ParticleSystem>();
        ps.style = "flame";
        ps.loop = false;
        ps.color = Color{1.0f, 0.55f, 0.15f, 1};
        ps.emissionRate = 40.0f;
        ps.area = Vec3(0.4f);
    });
}

/// A car as the garage shows it: the body (tagged "body", with its four material slots), its
/// wheels with their own hub material (the wheel sets recolour it), brake lamps, and for cars
/// with pop-up headlights the two lamps that swing open, each holding its lens flare.
void buildShowCar(Engine& e, GameObject& root, const CarSpec& s, const std::shared_ptr<Parts>& parts,
                  const std::string& materialPrefix, bool popUpHeadlights) {
    // No movers, contact volumes, sounds or shadow are added. The wheels hang directly on the
    // body, since nothing here needs them to stay level while it leans.
    GameObject& body = child(e, root, carparts::kPlayerBody, {0, 0, 0});
    body.setTag(kPlayerBodyTag);
    addRenderer(body, s.bodyMesh, bodyMaterials(materialPrefix, s.color, parts->headLamp));
    // Lamp and wheel positions repeat the formulas of buildCar; change both, or the garage and the
    // race will show different cars.
    const float lampY = tailLampHeight(s.body, s.size());
    for (auto [name, x] :
         {std::pair{carparts::kStopLeft, -s.halfWidth + 1.8f}, std::pair{carparts::kStopRight, s.halfWidth - 1.8f}}) {
        GameObject& lamp = child(e, body, name, {x, lampY, -s.back - 0.05f});
        addRenderer(lamp, parts->lamp, {parts->stop});
    }
    const float r = s.body.wheel, wx = s.halfWidth - 0.75f;
    const float wf = s.front * s.body.wheelBase, wr = -s.back * s.body.wheelBase;
    const std::pair<const char*, Vec3> wheels[] = {{carparts::kWheelFL, {-wx, r, wf}},
                                                   {carparts::kWheelFR, {wx, r, wf}},
                                                   {carparts::kWheelRL, {-wx, r, wr}},
                                                   {carparts::kWheelRR, {wx, r, wr}}};
    for (const auto& [name, pos] : wheels) {
        GameObject& wheel = child(e, body, name, pos);
        // Every wheel gets a new hub material, so recolouring one garage car leaves the other cars
        // and the shared race hub alone.
        addRenderer(wheel, s.wheelMesh, {parts->tyre, makeMaterial("hub_krom", kChrome)});
    }
    if (!popUpHeadlights) return;
    // Pop-up lamps lie flat in the bonnet, hinged at their rear edge.
    static const MeshPtr lid = [] {
        // Built at the first car with pop-up lamps and shared afterwards. The box runs from z = 0
        // to 2.8, which puts the hinge at the origin, and the lens quad lies 0.01 in front of its
        // face.
        MeshBuilder b("popup_lamp");
        b.slot(0).box({0, 0.25f, 1.4f}, {3.0f, 0.5f, 2.8f});
        b.slot(1).quadXY({0, 0.25f, 2.81f}, 2.4f, 0.4f);
        return b.build();
    }();
    struct Lamp {
        const char* name;
        const char* lens;
        float x;
    };
    // The lamps are found by the garage menu's own names. They sit 2.2 in from the sides, at x =
    // -4.0 and 4.0 on the default car.
    for (const Lamp& l :
         {Lamp{CarSelectOSDManager::kLeftFarName, CarSelectOSDManager::kLeftFarLensName, -s.halfWidth + 2.2f},
          Lamp{CarSelectOSDManager::kRightFarName, CarSelectOSDManager::kRightFarLensName, s.halfWidth - 2.2f}}) {
        const char* name = l.name;
        const float x = l.x;
        // Closed, the lids lie flush in the bonnet: dark covers over the lamps.
        GameObject& lamp =
            child(e, body, name, {x, bodyLineAt(s.body, s.size(), s.front - 2.8f) - 0.45f, s.front - 4.2f});
        // Slot 0 is the cover with a material of its own, slot 1 the lens. The lid spans 4.2 to
        // 1.4 behind the nose and takes its height from the side line at its middle, with its top
        // 0.05 above the line there.
        addRenderer(lamp, lid, {makeMaterial(materialPrefix + "_lid", kMatte), parts->beam});
        GameObject& lens = child(e, lamp, l.lens, {0, 0.25f, 3.2f});
        addRenderer(lens, parts->lamp, {parts->beam});
        // Starts hidden, because the lamps are closed at first.
        lens.setActive(false);
    }
}

}  // namespace

// Must run before any car is instantiated. On a JSON error it returns false with the message, and
// what was registered before that point stays registered.
bool registerCars(Engine& e, const nlohmann::json& data, std::string& error) {
    // The order of the tests matters: reading a missing key from a const JSON object is undefined,
    // so contains() has to come first.
    if (!data.is_object() || !data.contains(kCarsList) || !data[kCarsList].is_array() || data[kCarsList].size() < 26) {
        error = "cars.json needs a \"cars\" list of 26 cars";
        return false;
    }
    const nlohmann::json& cars = data[kCarsList];
    auto parts = std::make_shared<Parts>();
    // Has to precede the instantiation of any car, because buildCar fetches the beam and pool
    // templates by name.
    registerEffects(e, parts);
    Resources& res = e.resources();

    // Registers the night materials and a prefab that builds the car later. The specification is
    // copied into the function because `model` is gone by then; the engine is held by reference
    // and must outlive the prefabs.
    auto registerPlayerCar = [&](const CarSpec& model) {
        const std::string name = "car" + model.id;
        const std::string path = carparts::carMaterialPath(model.id);
        registerNight(res, path, name, model.color);
        res.addPrefab(carparts::kPlayerTemplatePrefix + model.id, [&e, model, parts, name](GameObject& root) {
            root.setName(name);
            buildCar(e, root, model, parts, false, name);
        });
    };
    try {
        // The id is the position in the list, not the entry's "id" field, so reordering cars.json
        // renames the templates and materials.
        for (std::size_t i = 0; i < cars.size(); ++i) registerPlayerCar(specOf(cars[i], std::to_string(i)));
        if (data.contains("daily")) registerPlayerCar(specOf(data["daily"], carparts::kDailyCarId));
        // The hub of each wheel set the garage sells.
        const auto& hubs = data.contains(kCarGarage) ? data[kCarGarage].value("wheelColors", nlohmann::json::array())
                                                     : nlohmann::json::array();
        // The number in the name is the wheel set's index. An entry that is no proper colour
        // becomes plain chrome, and without a garage block nothing is registered.
        for (std::size_t n = 0; n < hubs.size(); ++n)
            res.addMaterial(carparts::kWheelHubMaterialPrefix + std::to_string(n),
                            makeMaterial("hub_krom_" + std::to_string(n), colorOf(hubs[n], kChrome)));
        // The garage's models: the same cars without their driving parts.
        for (std::size_t i = 0; i < cars.size(); ++i) {
            // Reads the entry a second time, so garage cars have meshes separate from the race
            // cars'.
            const CarSpec model = specOf(cars[i], std::to_string(i));
            const bool popUp = cars[i].contains(kCarGarage) && cars[i][kCarGarage].value("popUpHeadlights", false);
            const std::string name = "car" + model.id;
            // Material names start with the same "car" and id as the race car's; only the root
            // gets the "garage_" prefix.
            res.addPrefab(std::string(kGarageCarPrefix) + model.id, [&e, model, parts, name, popUp](GameObject& root) {
                root.setName("garage_" + name);
                buildShowCar(e, root, model, parts, name, popUp);
            });
        }

        // The police car is dressed by paint number, by day and by night.
        const auto& police = cars[GameStateManager::POLICE_ID - 1];
        // POLICE_ID counts from 1 while names and paths count from 0, hence the - 1 here and in
        // the lookup.
        const std::string pname = "car" + std::to_string(GameStateManager::POLICE_ID - 1);
        const std::string ppath = carparts::carMaterialPath(std::to_string(GameStateManager::POLICE_ID - 1));
        const auto& paints = police.value("paints", nlohmann::json::array());
        // Paint numbers start at 1, so paint n is entry n - 1. Each one yields four day materials
        // and four night ones; without a "paints" list the loop does nothing.
        for (std::size_t n = 1; n <= paints.size(); ++n) {
            const Color c = colorOf(paints[n - 1], Color{0.1f, 0.1f, 0.1f, 1});
            const std::string k = std::to_string(n);
            const std::array<Color, 4> colors = slotColors(c);
            for (std::size_t i = 0; i < colors.size(); ++i) {
                const std::string slot = carparts::kMaterialSlots[i] + std::string(carparts::kPaintSuffix) + k;
                res.addMaterial(ppath + slot, makeMaterial(pname + slot, colors[i]));
            }
            // Passes the paint number as suffix, so the night sets of different paints don't
            // overwrite each other or the car's own set.
            registerNight(res, ppath, pname, c, "_" + k);
        }

        const auto& suspects = data.value("suspects", nlohmann::json::array());
        // At most the first five suspects are registered, with ids "0" to "4"; further entries are
        // ignored.
        for (std::size_t n = 0; n < suspects.size() && n < 5; ++n) {
            const CarSpec model = specOf(suspects[n], std::to_string(n));
            const std::string name = "aiCar" + model.id;
            // The name occurs twice, as folder and as file prefix: suspect 0 has
            // "aiCarMat/aiCar0/aiCar0" before the slot name.
            registerNight(res, "aiCarMat/" + name + "/" + name, name, model.color);
            res.addPrefab(carparts::kSuspectTemplatePrefix + model.id, [&e, model, parts, name](GameObject& root) {
                root.setName(name);
                // The `true` selects the suspect variant: suffixed part names, four contact
                // volumes, an engine sound source, and no skid marks, snow or horn.
                buildCar(e, root, model, parts, true, name);
            });
        }
    } catch (const nlohmann::json::exception& ex) {
        error = std::string("cars.json: ") + ex.what();
        return false;
    }
    return true;
}

}  // namespace rl::content
