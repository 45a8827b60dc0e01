#pragma once
// The world's scale, shared by the driving model, the traffic, the camera and the road builder.

namespace rl::world {

/// World units a car moves per second per speedometer unit: a car at speed v covers
/// v * kSpeedFactor world units a second.
inline constexpr float kSpeedFactor = 3.23f;

/// Half the road's width between the walls, world units, from the centre line (x = 0). A car
/// hits the wall when its side reaches it.
inline constexpr float kRoadHalfWidth = 50.0f;

}  // namespace rl::world
