#pragma once
#include "content/traffic/TrafficData.h"
#include "platform/Material.h"
#include "platform/Mesh.h"

namespace rl {
class GameObject;
class Resources;
}  // namespace rl

namespace rl::content {

/// Material slots of a traffic car's body mesh; the names of the materials in slots 0-3 contain
/// "_body", "_mat", "_cam" and "_krom". kSlotHead holds the headlamps' lenses.
enum TrafficSlot : std::uint32_t {
    kSlotBody = 0,
    kSlotMat,
    kSlotCam,
    kSlotKrom,
    kSlotLamp,
    kSlotCargo,
    kSlotHead,
    kSlotCount
};

/// The low-poly body of a traffic car of `t`'s kind and sizes, facing +z, origin on the ground.
MeshPtr buildTrafficMesh(const TrafficTemplateData& t);
/// The same body as it is drawn from kFarTrafficDistance on: the same slots and outline, without
/// what is under a pixel there (the lamps' rims, the wheels' rims and hubs; six-sided wheels
/// without their hidden inner faces).
MeshPtr buildFarTrafficMesh(const TrafficTemplateData& t);
/// From how far (world units) a traffic car is drawn with buildFarTrafficMesh: a car is under
/// twenty pixels wide there at the race camera's view.
inline constexpr float kFarTrafficDistance = 300.0f;

/// Registers template `t` (number `carNo`) at trafficTemplatePath(t.name), its day paint and its
/// night paint "trafficMat/traffic_night_<carNo>". The shared materials are made on first use.
void registerTrafficTemplate(Resources& resources, int carNo, const TrafficTemplateData& t, float finishPos);

/// Fills `root` with a parked car (body only, no behaviour) for the roadside at night.
void buildParkedCar(GameObject& root, const TrafficTemplateData& t, Resources& resources);

}  // namespace rl::content
