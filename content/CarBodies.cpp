/*
 * Turns a car's outer size and a set of proportions into low-poly meshes for its body and wheels.
 * A shape starts from the defaults of its kind, takes overrides from JSON and is clamped, and the
 * mesh code counts on the order those clamps set up. The side line from nose to tail is the common
 * base: the body is pulled across it, and the arches, scoop, boot wing and lamp positions read
 * their heights from it. Geometry goes into whichever material slot was selected last, so each
 * slot choice has to come before the shapes meant for it.
 */
#include "content/CarBodies.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rl::content {

namespace bodies {

/// Slots of a body mesh.
enum : std::uint32_t { kBodyPaint = 0, kBodyMatte = 1, kBodyGlass = 2, kBodyChrome = 3, kBodyLens = 4 };

/// The top edges of the lower body are pulled in this far, a small chamfer along the shoulders.
constexpr float kBodyShoulder = 0.35f;
/// Glass sits this far out of the faces it is set in.
constexpr float kBodyPaneLift = 0.05f;

/// Adds the flat quad a-b-c-d, wound so that its normal points away from `inside`.
void face(MeshBuilder& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
    // Summing the normals of both triangles still gives a direction when one of them has collapsed
    // to a line or the corners are slightly out of plane.
    const Vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    // Swapping b and d reverses both triangles but keeps a-c as their shared diagonal. `inside`
    // must lie off the quad's plane: in it the product is 0 and the given order stays.
    if (glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0.0f) std::swap(b, d);
    m.triangle(a, b, c).triangle(a, c, d);
}

/// A pane inside the quad a (bottom front), b (bottom rear), c (top rear), d (top front): the
/// part from u0 to u1 along it and v0 to v1 up it, lifted off the face.
void pane(MeshBuilder& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, float u0, float u1, float v0, float v1) {
    // Blends along the bottom edge (a to b) and the top edge (d to c) by u, then between the two
    // by v, so a pane follows a tapering face.
    auto at = [&](float u, float v) { return glm::mix(glm::mix(a, b, u), glm::mix(d, c, u), v); };
    Vec3 n = glm::cross(b - a, d - a);
    // The lift needs an outward normal of its own, because face() corrects the winding but does
    // not move the corners.
    if (glm::dot(n, (a + c) * 0.5f - inside) < 0.0f) n = -n;
    const float len = glm::length(n);
    // A collapsed quad has no normal; it gets no lift, since dividing by its zero length would put
    // NaN into the vertices.
    const Vec3 lift = len > 0.0f ? n / len * kBodyPaneLift : Vec3(0.0f);
    face(m, at(u0, v0) + lift, at(u1, v0) + lift, at(u1, v1) + lift, at(u0, v1) + lift, inside);
}

/// A flat polygon (a fan round its mean point), facing away from `inside`.
void polygon(MeshBuilder& m, const std::vector<Vec3>& pts, Vec3 inside) {
    // The fan covers the outline properly as long as the mean point can see every edge, as it does
    // in a convex shape. An empty list adds no triangles.
    Vec3 mid(0.0f);
    for (const Vec3& p : pts) mid += p;
    mid /= static_cast<float>(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
        const Vec3 n = glm::cross(a - mid, b - mid);
        // Each triangle is turned by itself, so the points may run either way round and mirrored
        // sides can share one point order.
        if (glm::dot(n, mid - inside) < 0.0f) std::swap(a, b);
        m.triangle(mid, a, b);
    }
}

/// The side line of the lower body from the nose to the tail, (z, y) in car space.
std::vector<Vec2> topLine(const BodyShape& b, const CarSize& s) {
    // Points run from front to rear with falling z, which bodyLineAt relies on. The default shape
    // and size give (17.2, 4.2), (5.5, 4.87), (-11.16, 4.87) and (-15.5, 4.70).
    const float screenZ = s.front * b.screen, deckZ = -s.back * b.deck;
    std::vector<Vec2> line{{s.front, s.height * b.nose}, {screenZ, s.height * b.belt}};
    // From a deck share of 0.97 on there is no boot: the point is dropped and the line falls
    // straight from the windscreen's foot to the tail. The wing in buildCarBody switches at the
    // same value.
    if (b.deck < 0.97f) line.push_back({deckZ, s.height * b.belt});
    line.push_back({-s.back, s.height * b.tail});
    return line;
}

// One share serves both axles, measured on different lengths: 0.62 puts them at 10.66 and -9.61 on
// the default size.
float wheelZ(const BodyShape& b, const CarSize& s, bool front) {
    return front ? s.front * b.wheelBase : -s.back * b.wheelBase;
}

}  // namespace bodies

// "sedan" and unknown kinds match no branch and keep the initial values of BodyShape.
BodyShape defaultBodyShape(const std::string& kind) {
    BodyShape b;
    if (kind == "hatch") {
        b.screen = 0.38f;
        b.roofFront = 0.08f;
        b.roofBack = 0.8f;
        b.deck = 1.0f;
        b.tail = 0.58f;
    } else if (kind == "sport") {
        b.clearance = 0.9f;
        b.nose = 0.52f;
        b.belt = 0.64f;
        b.tail = 0.62f;
        b.screen = 0.22f;
        // A negative share puts the roof's front edge behind the middle: -0.1 of 17.2 is z =
        // -1.72.
        b.roofFront = -0.1f;
        b.roofBack = 0.42f;
        b.deck = 0.78f;
        b.roof = 0.97f;
        b.roofWidth = 0.74f;
        b.wheel = 2.1f;
    } else if (kind == "suv") {
        b.clearance = 2.0f;
        b.nose = 0.55f;
        b.belt = 0.6f;
        b.tail = 0.6f;
        b.screen = 0.45f;
        b.roofFront = 0.22f;
        b.roofBack = 0.88f;
        b.deck = 1.0f;
        b.roofWidth = 0.86f;
        b.wheel = 2.7f;
    } else if (kind == "police") {
        // The lowered roof leaves height for the bar: at 8.4 tall the roof is at 7.73 and the 0.6
        // high bar ends at 8.33.
        b.roof = 0.92f;
        b.lightBar = true;
    }
    return b;
}

// Anything but a JSON object, null included, returns the kind's defaults untouched.
BodyShape bodyShapeOf(const std::string& kind, const nlohmann::json& j) {
    BodyShape b = defaultBodyShape(kind);
    if (!j.is_object()) return b;
    // A missing key leaves the kind's value in place; a key holding the wrong type, null included,
    // throws from get.
    auto num = [&j](const char* key, float& v) {
        if (j.contains(key)) v = j.at(key).get<float>();
    };
    auto flag = [&j](const char* key, bool& v) {
        if (j.contains(key)) v = j.at(key).get<bool>();
    };
    num("clearance", b.clearance);
    num("nose", b.nose);
    num("belt", b.belt);
    num("tail", b.tail);
    num("screen", b.screen);
    num("roofFront", b.roofFront);
    num("roofBack", b.roofBack);
    num("deck", b.deck);
    num("roof", b.roof);
    num("roofWidth", b.roofWidth);
    num("wheel", b.wheel);
    num("wheelBase", b.wheelBase);
    num("spoiler", b.spoiler);
    flag("scoop", b.scoop);
    flag("flares", b.flares);
    flag("roofRack", b.roofRack);
    flag("stripes", b.stripes);
    flag("lightBar", b.lightBar);
    if (j.contains("spokes")) b.spokes = j.at("spokes").get<int>();
    // Keep the shape drawable whatever the numbers: every part inside the car's box, in order.
    b.nose = std::clamp(b.nose, 0.15f, 0.9f);
    // The order of these clamps matters, as later limits use values already clamped. A nose of
    // 0.95 becomes 0.9, which lifts a belt of 0.5 to 0.9 and the roof to at least 0.95. The fixed
    // limits also keep each lower bound under its upper one, which std::clamp requires.
    b.belt = std::clamp(b.belt, b.nose, 0.92f);
    b.tail = std::clamp(b.tail, 0.15f, 0.92f);
    b.roof = std::clamp(b.roof, b.belt + 0.05f, 1.0f);
    b.screen = std::clamp(b.screen, -0.5f, 0.95f);
    b.roofFront = std::clamp(b.roofFront, -0.8f, b.screen - 0.02f);
    b.roofBack = std::clamp(b.roofBack, -b.roofFront + 0.02f, 1.0f);
    b.deck = std::clamp(b.deck, b.roofBack, 1.0f);
    b.roofWidth = std::clamp(b.roofWidth, 0.4f, 0.95f);
    b.wheel = std::clamp(b.wheel, 1.5f, 4.0f);
    b.wheelBase = std::clamp(b.wheelBase, 0.3f, 0.85f);
    b.spokes = std::clamp(b.spokes, 3, 10);
    return b;
}

// Finds the segment that holds z and interpolates on it; ahead of the nose or behind the tail the
// end height holds. With the defaults z = -13 is 0.42 of the way from deck to tail, so the height
// is about 4.80.
float bodyLineAt(const BodyShape& b, const CarSize& s, float z) {
    const std::vector<Vec2> line = bodies::topLine(b, s);
    if (z >= line.front().x) return line.front().y;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 p = line[i], q = line[i + 1];
        // Two points at the same z would divide by zero, so the higher one is taken instead.
        if (z <= p.x && z >= q.x) return p.x == q.x ? std::max(p.y, q.y) : glm::mix(p.y, q.y, (p.x - z) / (p.x - q.x));
    }
    return line.back().y;
}

// The z is halfway between the roof's edges, -3.49 for the defaults.
Vec3 roofTop(const BodyShape& b, const CarSize& s) {
    return {0.0f, s.height * b.roof, (s.front * b.roofFront - s.back * b.roofBack) * 0.5f};
}

// The lamps sit 0.8 under the tail's top edge, but at least 1.3 above the sill on a low tail. The
// defaults give 3.90.
float tailLampHeight(const BodyShape& b, const CarSize& s) {
    return std::max(b.clearance + 1.3f, s.height * b.tail - 0.8f);
}

Vec3 highStopLampAt(const BodyShape& b, const CarSize& s) {
    const float roofY = s.height * b.roof, zrb = -s.back * b.roofBack, zd = -s.back * b.deck;
    const float deckY = bodyLineAt(b, s, zd);
    // The share of the rear window's slope that drops 0.4 from the roof. The inner max avoids a
    // division by zero when roof and deck nearly meet. Default: 0.4 / 3.53 = 0.11, which places
    // the lamp at z = -7.55 and y = 8.0.
    const float t = std::min(1.0f, 0.4f / std::max(roofY - deckY, 0.4f));
    return {0.0f, roofY - 0.4f, zrb + (zd - zrb) * t - 0.1f};
}

// Expects a shape that went through the clamps of bodyShapeOf. Parts are stacked with small
// offsets, so a change to one offset can bury a neighbour or make two surfaces coincide.
MeshPtr buildCarBody(const std::string& name, const BodyShape& b, const CarSize& s) {
    using namespace bodies;
    MeshBuilder m(name);
    const float w = s.halfWidth, cl = b.clearance, midZ = (s.front - s.back) * 0.5f;
    const float beltY = s.height * b.belt, roofY = s.height * b.roof;
    const Vec3 inside{0.0f, (cl + beltY) * 0.5f, midZ};

    // Lower body: the side line pulled across the car, a chamfer along the shoulders.
    const std::vector<Vec2> line = topLine(b, s);
    // Side view as (z, y): up from the front sill, along the top line and down to the rear sill.
    // The bottom edge stays open and is closed by the floor below.
    std::vector<Vec2> outline{{s.front, cl}};
    outline.insert(outline.end(), line.begin(), line.end());
    outline.push_back({-s.back, cl});
    // The two sill points keep the full half width, the points of the top line are pulled in: 6.2
    // at the sill, 5.85 at the shoulders.
    auto sideX = [&](std::size_t i) { return i == 0 || i + 1 == outline.size() ? w : w - kBodyShoulder; };
    m.slot(kBodyPaint);
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vec3> pts;
        for (std::size_t i = 0; i < outline.size(); ++i) pts.push_back({side * sideX(i), outline[i].y, outline[i].x});
        polygon(m, pts, inside);
    }
    // Each pair of neighbouring points spans one strip across the car: the front face, the bonnet,
    // the parts behind it and the rear face.
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vec2 p = outline[i], q = outline[i + 1];
        const float xp = sideX(i), xq = sideX(i + 1);
        face(m, {-xp, p.y, p.x}, {xp, p.y, p.x}, {xq, q.y, q.x}, {-xq, q.y, q.x}, inside);
    }
    face(m, {-w, cl, s.front}, {w, cl, s.front}, {w, cl, -s.back}, {-w, cl, -s.back}, inside);

    // Cabin: windscreen, rear window and side windows set in painted pillars, a painted roof.
    const float cw = w - kBodyShoulder - 0.05f, rw = w * b.roofWidth;
    const float zs = s.front * b.screen, zd = -s.back * b.deck;
    const float zrf = s.front * b.roofFront, zrb = -s.back * b.roofBack;
    // The rear glass stands on the side line. With a boot that is the belt height; at a deck share
    // of 1 it is the tail's top.
    const float deckY = bodyLineAt(b, s, zd);
    // The cabin needs its own inner point, because its faces surround a different volume from the
    // lower body's.
    const Vec3 cabIn{0.0f, (beltY + roofY) * 0.5f, (zs + zd) * 0.5f};
    const Vec3 fl{-cw, beltY, zs}, fr{cw, beltY, zs}, rl{-cw, deckY, zd}, rr{cw, deckY, zd};
    const Vec3 tfl{-rw, roofY, zrf}, tfr{rw, roofY, zrf}, trl{-rw, roofY, zrb}, trr{rw, roofY, zrb};
    m.slot(kBodyPaint);
    // The frames are whole painted quads. The panes added later float just above them, and the
    // margin they leave free is what shows as pillars.
    face(m, fl, fr, tfr, tfl, cabIn);    // windscreen frame
    face(m, rr, rl, trl, trr, cabIn);    // rear window frame
    face(m, fr, rr, trr, tfr, cabIn);    // right side
    face(m, rl, fl, tfl, trl, cabIn);    // left side
    face(m, tfl, tfr, trr, trl, cabIn);  // roof
    m.slot(kBodyGlass);
    pane(m, fl, fr, tfr, tfl, cabIn, 0.06f, 0.94f, 0.08f, 0.9f);
    pane(m, rr, rl, trl, trr, cabIn, 0.08f, 0.92f, 0.1f, 0.88f);
    // The default cabin is 5.50 + 11.16 = 16.66 long at its foot and gets two windows a side, with
    // a pillar between 0.48 and 0.54.
    const bool twoWindows = zs - zd > 14.0f;
    for (float side : {-1.0f, 1.0f}) {
        // Corners are picked so that u runs from front to rear on either side, as pane() expects.
        const Vec3 a = side > 0 ? fr : fl, bb = side > 0 ? rr : rl, c = side > 0 ? trr : trl, d = side > 0 ? tfr : tfl;
        if (twoWindows) {
            pane(m, a, bb, c, d, cabIn, 0.1f, 0.48f, 0.12f, 0.86f);
            pane(m, a, bb, c, d, cabIn, 0.54f, 0.9f, 0.12f, 0.86f);
        } else {
            pane(m, a, bb, c, d, cabIn, 0.12f, 0.88f, 0.12f, 0.86f);
        }
    }
    // Mirrors at the windscreen's foot.
    m.slot(kBodyPaint);
    for (float side : {-1.0f, 1.0f}) m.box({side * (w + 0.35f), beltY + 0.5f, zs - 1.0f}, {0.9f, 0.7f, 1.0f});

    // Wheel arches: dark openings in the sides round each wheel, under fenders where a wheel
    // stands taller than the side line.
    const float arch = b.wheel + 0.45f;
    for (bool front : {true, false}) {
        const float wz = wheelZ(b, s, front);
        // The lower of the line's heights at the opening's two ends, so that a sloping bonnet or
        // boot doesn't let the arch poke through.
        const float lineY = std::min(bodyLineAt(b, s, wz + arch), bodyLineAt(b, s, wz - arch));
        // Default front wheel: the top needs 4.4 + 0.35 = 4.75 but the line is at 4.42, so it gets
        // a fender. At the rear the line is at 4.83 and none is needed.
        const float fenderTop = 2.0f * b.wheel + (b.flares ? 0.7f : 0.35f);
        const bool fender = fenderTop > lineY;
        const float top = fender ? fenderTop - 0.15f : lineY - 0.25f;
        // The opening is a half ellipse: its height is cut to stay under the edge above while its
        // width stays `arch`.
        const float rise = std::min(arch, top - b.wheel);
        for (float side : {-1.0f, 1.0f}) {
            if (fender || b.flares) {
                const float fw = b.flares ? 2.6f : 2.1f;
                const float bottom = std::max(cl, lineY - 0.6f), topY = std::max(fenderTop, lineY + 0.4f);
                m.slot(kBodyPaint)
                    .taperedBox({side * (w + 0.05f - fw * 0.5f), (bottom + topY) * 0.5f, wz},
                                {fw, topY - bottom, arch * 2.0f + 0.8f}, 0.45f, arch * 0.6f, arch * 0.6f);
            }
            // The fender's outer face is at w + 0.05 for either width, so the dark opening lies
            // 0.03 in front of it and stays visible.
            const float x = side * (w + 0.08f);
            std::vector<Vec3> pts{{x, cl, wz + arch}};
            constexpr int kSteps = 7;
            for (int i = 0; i <= kSteps; ++i) {
                // Goes from 0 (front end) over the top to pi (rear end); the sill points before
                // and after close the shape downwards.
                const float a = glm::pi<float>() * static_cast<float>(i) / kSteps;
                pts.push_back({x, b.wheel + std::sin(a) * rise, wz + std::cos(a) * arch});
            }
            pts.push_back({x, cl, wz - arch});
            m.slot(kBodyMatte);
            polygon(m, pts, {0.0f, b.wheel, wz});
        }
    }

    // Nose: bumper, grille, headlamps in chrome bezels; tail: bumper and number plate.
    const float noseY = s.height * b.nose, tailY = s.height * b.tail;
    m.slot(kBodyMatte);
    const float bumperH = std::min(1.4f, (noseY - cl) * 0.45f);
    m.box({0, cl + bumperH * 0.5f, s.front - 0.3f}, {2.0f * w + 0.2f, bumperH, 1.0f});
    m.box({0, cl + bumperH * 0.5f, -s.back + 0.3f}, {2.0f * w + 0.2f, bumperH, 1.0f});
    // Grille and headlamps share the middle of the space between bumper and nose edge. Default:
    // the bumper ends at 2.61 and the nose at 4.2, so the middle is 3.40.
    const float grilleY = (cl + bumperH + noseY) * 0.5f, grilleH = std::max(0.3f, (noseY - cl - bumperH) * 0.5f);
    m.box({0, grilleY, s.front + 0.02f}, {w * 0.8f, grilleH, 0.2f});
    const float lampH = std::clamp((noseY - cl - bumperH) * 0.55f, 0.35f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        // The bezel's front face is at +0.1 and the lens at +0.12; a lens set further back would
        // vanish inside the bezel.
        m.slot(kBodyChrome).box({side * (w - 1.7f), grilleY, s.front}, {2.5f, lampH + 0.2f, 0.2f});
        m.slot(kBodyLens).quadXY({side * (w - 1.7f), grilleY, s.front + 0.12f}, 2.2f, lampH);  // unlit: no side
    }
    m.slot(kBodyChrome).box({0, (cl + bumperH + tailY) * 0.5f - 0.3f, -s.back - 0.02f}, {3.2f, 1.0f, 0.15f});

    if (b.scoop) {
        const float z = (s.front + zs) * 0.5f;
        m.slot(kBodyMatte).taperedBox({0, bodyLineAt(b, s, z) + 0.25f, z}, {3.2f, 0.9f, 3.0f}, 0.3f, 1.2f, 0.0f);
    }
    if (b.stripes) {
        // The stripes use the chrome slot, so whatever material a car has there colours them too.
        m.slot(kBodyChrome);
        for (float x : {-1.0f, 1.0f}) {
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                const Vec3 p{x, line[i].y + 0.04f, line[i].x}, q{x, line[i + 1].y + 0.04f, line[i + 1].x};
                // Draws the segments on the bonnet and boot and skips the one running under the
                // cabin. The 0.01 absorbs rounding where a segment ends exactly at the cabin's
                // foot.
                if (p.z > zs + 0.01f || q.z < zd - 0.01f)
                    face(m, p - Vec3(0.5f, 0, 0), p + Vec3(0.5f, 0, 0), q + Vec3(0.5f, 0, 0), q - Vec3(0.5f, 0, 0),
                         inside);
            }
            face(m, {x - 0.5f, roofY + 0.04f, zrf}, {x + 0.5f, roofY + 0.04f, zrf}, {x + 0.5f, roofY + 0.04f, zrb},
                 {x - 0.5f, roofY + 0.04f, zrb}, cabIn);
        }
    }
    if (b.spoiler > 0.0f && b.deck >= 0.97f) {
        // A hatch wears its wing on the roof's rear edge.
        m.slot(kBodyPaint)
            .taperedBox({0, roofY + 0.1f + b.spoiler * 0.3f, zrb - 0.5f}, {2.0f * rw, 0.3f, 1.8f}, 0.0f, 0.8f, 0.0f);
        m.slot(kBodyMatte).box({0, roofY + b.spoiler * 0.15f, zrb - 0.3f}, {2.0f * rw - 1.0f, b.spoiler * 0.3f, 0.6f});
    } else if (b.spoiler > 0.0f) {
        const float z = -s.back + 1.4f, baseY = bodyLineAt(b, s, z);
        m.slot(kBodyMatte);
        for (float side : {-1.0f, 1.0f})
            m.box({side * (w - 2.2f), baseY + b.spoiler * 0.5f, z}, {0.4f, b.spoiler, 0.8f});
        m.slot(kBodyPaint)
            .taperedBox({0, baseY + b.spoiler + 0.15f, z - 0.2f}, {2.0f * w - 1.0f, 0.35f, 2.2f}, 0.0f, 0.9f, 0.0f);
    }
    if (b.roofRack) {
        m.slot(kBodyChrome);
        for (float side : {-1.0f, 1.0f})
            m.box({side * (rw - 0.6f), roofY + 0.35f, (zrf + zrb) * 0.5f}, {0.3f, 0.3f, (zrf - zrb) * 0.8f});
    }
    if (b.lightBar) {
        // The bar's top ends 0.6 above the roof, the height at which lightBarCentre in
        // content/CarModels.cpp places the siren lamps. Change both together.
        const Vec3 top = roofTop(b, s);
        m.slot(kBodyMatte).box({0, top.y + 0.3f, top.z}, {2.0f * w - 4.0f, 0.6f, 1.4f});
    }
    return m.build();
}

// The wheel is centred on its axle, so whoever places it must lift it by its radius. Offsets from
// the tyre's side grow from lip (0.03) through well (0.06) and spokes (0.1) to cap (0.15), so each
// layer covers the one below.
MeshPtr buildWheel(float radius, float width, int spokes) {
    MeshBuilder m("car_wheel");
    const float hw = width * 0.5f;
    m.slot(0).cylinderX({0, 0, 0}, radius, width, 12);
    // On each face: the rim's lip, a dark well inside it, spokes across the well and a cap, flat
    // discs a little out from one another.
    auto disc = [&m](float x, float r, int sides) {
        for (int i = 0; i < sides; ++i) {
            const float a0 = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = 2.0f * glm::pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
            const Vec3 c{x, 0, 0}, p0{x, std::cos(a0) * r, std::sin(a0) * r}, p1{x, std::cos(a1) * r, std::sin(a1) * r};
            // The cross product points to +x, so on the left side the order is swapped to face
            // outwards.
            if (glm::dot(glm::cross(p0 - c, p1 - c), c) >= 0.0f) {
                m.triangle(c, p0, p1);
            } else {
                m.triangle(c, p1, p0);
            }
        }
    };
    for (float side : {-1.0f, 1.0f}) {
        // The well is smaller than the lip and in the tyre's colour, which leaves a ring from 0.62
        // to 0.72 of the radius as the visible rim.
        m.slot(1);
        disc(side * (hw + 0.03f), radius * 0.72f, 12);
        m.slot(0);
        disc(side * (hw + 0.06f), radius * 0.62f, 12);
        m.slot(1);
        disc(side * (hw + 0.15f), radius * 0.2f, 8);
    }
    // The spokes land in slot 1 because the cap selected it last. They start under the cap (0.15
    // against 0.2) and end on the lip (0.64 against 0.62), so neither end shows a gap.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (hw + 0.1f);
        for (int i = 0; i < spokes; ++i) {
            const float a = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(spokes);
            const Vec3 dir{0, std::cos(a), std::sin(a)}, across{0, -std::sin(a), std::cos(a)};
            const Vec3 inner = Vec3(x, 0, 0) + dir * (radius * 0.15f), outer = Vec3(x, 0, 0) + dir * (radius * 0.64f);
            const float t = radius * 0.1f;
            bodies::face(m, inner - across * t, inner + across * t, outer + across * t * 0.7f,
                         outer - across * t * 0.7f, {0, 0, 0});
        }
    }
    return m.build();
}

// Radii and offsets match buildWheel, so the rings stay in place when the meshes are swapped, and
// the same slots let one material list serve both.
MeshPtr buildFarWheel(float radius, float width) {
    MeshBuilder m("car_wheel_far");
    constexpr int kSides = 8;
    const float hw = width * 0.5f;
    m.slot(0).cylinderX({0, 0, 0}, radius, width, kSides);
    // Discs facing out on either side, each a little proud of the one under it.
    auto disc = [&](float r, float out) {
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 c(side * (hw + out), 0, 0);
            for (int i = 0; i < kSides; ++i) {
                const float a0 = 2.0f * glm::pi<float>() * static_cast<float>(i) / kSides;
                const float a1 = 2.0f * glm::pi<float>() * static_cast<float>(i + 1) / kSides;
                const Vec3 p0 = c + Vec3(0, std::cos(a0), std::sin(a0)) * r;
                const Vec3 p1 = c + Vec3(0, std::cos(a1), std::sin(a1)) * r;
                if (side > 0.0f)
                    m.triangle(c, p0, p1);
                else
                    m.triangle(c, p1, p0);
            }
        }
    };
    m.slot(1);
    disc(radius * 0.72f, 0.03f);
    m.slot(0);
    disc(radius * 0.62f, 0.06f);
    m.slot(1);
    disc(radius * 0.2f, 0.15f);
    return m.build();
}

}  // namespace rl::content
