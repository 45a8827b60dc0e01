#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Mesh.h"

namespace rl::content {

/// The outer size of a car as its driving and contacts know it; the drawn body stays inside it.
struct CarSize {
    float front = 17.2f, back = 15.5f, halfWidth = 6.2f, height = 8.4f;
};

/// How a player's car body looks: its side line and cabin as shares of its size, and its extras.
/// Heights are shares of the car's height, front positions shares of its front length, rear
/// positions shares of its back length (counted backwards from the middle).
struct BodyShape {
    float clearance = 1.3f;   // ground to sill, world units
    float nose = 0.5f;        // top of the nose at the front bumper
    float belt = 0.58f;       // window line, where the bonnet meets the windscreen
    float tail = 0.56f;       // top of the tail at the rear bumper
    float screen = 0.32f;     // windscreen base, ahead of the middle
    float roofFront = 0.0f;   // roof's front edge, ahead of the middle
    float roofBack = 0.45f;   // roof's rear edge, behind the middle
    float deck = 0.72f;       // rear window's base, behind the middle (1: a hatch, the glass runs to the tail)
    float roof = 1.0f;        // roof height
    float roofWidth = 0.8f;   // roof's width as a share of the body's
    float wheel = 2.2f;       // wheel radius, world units
    float wheelBase = 0.62f;  // axles from the middle, shares of the front and back lengths
    float spoiler = 0.0f;     // wing height over the tail, world units (0: none)
    bool scoop = false;       // an air intake on the bonnet
    bool flares = false;      // wheel arch flares
    bool roofRack = false;    // rails on the roof
    bool stripes = false;     // two dark stripes over bonnet, roof and boot
    bool lightBar = false;    // a police light bar on the roof
    int spokes = 5;           // spokes of the rims
};

/// The shape a car of catalogue `kind` ("hatch", "sedan", "sport", "suv", "police") has unless its
/// data says otherwise.
BodyShape defaultBodyShape(const std::string& kind);

/// `kind`'s shape with the fields `j` gives (an object of the BodyShape names). Throws
/// nlohmann::json::exception on a field of the wrong type.
BodyShape bodyShapeOf(const std::string& kind, const nlohmann::json& j);

/// Height of the body's top line at `z` (car space), for parts that sit on the bonnet or boot.
float bodyLineAt(const BodyShape& b, const CarSize& s, float z);

/// Centre of the roof's top, car space.
Vec3 roofTop(const BodyShape& b, const CarSize& s);

/// Height of the tail lamps' middle on the rear face.
float tailLampHeight(const BodyShape& b, const CarSize& s);

/// Where the high stop lamp sits: under the roof's rear edge, just behind the rear window.
Vec3 highStopLampAt(const BodyShape& b, const CarSize& s);

/// A low-poly body in the car's four material slots (paint, matte, glass, chrome) and a fifth for
/// the headlamps' lenses. The car's origin is on the ground at its middle; +z is the front.
MeshPtr buildCarBody(const std::string& name, const BodyShape& b, const CarSize& s);

/// A wheel turning about x: the tyre in slot 0, the rim (its lip, spokes and cap) in slot 1.
MeshPtr buildWheel(float radius, float width, int spokes);

/// The same wheel as seen from afar, in the same slots: the tyre, and the rim's lip, well and cap
/// as flat discs on either side (no spokes, fewer sides).
MeshPtr buildFarWheel(float radius, float width);
/// From how far (world units) a wheel is drawn as buildFarWheel: its spokes are under a pixel
/// wide there at the race camera's view.
inline constexpr float kFarWheelDistance = 180.0f;

}  // namespace rl::content
