#pragma once
#include "platform/Math.h"

namespace rl {
class Engine;
class GameObject;
class Resources;
}  // namespace rl

namespace rl::content {

/// Registers the police car's lamp materials "carMat/car25/car25_siren_<paint>" for paints 1 to 6.
void registerPoliceSirenMaterials(Resources& resources);

/// Puts siren lamps on the police car's light bar (centre `barCentre` in the body's local space,
/// `barHalfWidth` from the centre to each end) and an AmbulanceController (isPolice) wired to them:
/// left and right lamps with the alternative left lamp for paint 3, their lights, lamp bodies and
/// the coloured light pools on the road. The lamps start dark.
void addPoliceSirens(Engine& engine, GameObject& body, Vec3 barCentre, float barHalfWidth);

}  // namespace rl::content
