// What a player sees: races drawn in a real window and read back from screenshots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <fstream>

#include "content/CarModels.h"
#include "platform/ParticleSystem.h"
#include "platform/gl/GlSceneRenderer.h"
#include "vehicle/CarParts.h"
#include "window/WindowFixture.h"

namespace {

using rltest::luminance;
using rltest::Picture;
using rltest::saturation;

// loop_ is built on *engine_, so tests that go round more than once reset loop_ first and engine_
// second. Tests that change the statics of GameStateManager do so before openRace, so that the
// race is built with them.
class WindowDraw : public rltest::WindowFixture {
protected:
    /// The demo scene of a location (3: night) in an open window.
    void openDemo(int location) {
        // Assigning engine_ destroys an earlier engine, so call this while loop_ is empty, or the
        // old loop would outlive the engine it was built on.
        engine_ = std::make_unique<rl::Engine>(1);
        rltest::buildDemoScene(*engine_, location);
        loop_ = std::make_unique<rl::WindowLoop>(*engine_);
        std::string error;
        // A fatal assertion returns from this helper and not from the test that called it, which
        // is why callers check HasFatalFailure() before they touch loop_ or the scene.
        ASSERT_TRUE(loop_->open({}, error)) << error;
    }
};

// The name ends up in failure traces and in the screenshot's file name, so it has to suit both.
struct LocationCase {
    rl::Level level;
    const char* name;
};
// The order matters: the brightness checks of the first test pick suburb, snow and night by the
// indices 0, 2 and 3.
constexpr std::array<LocationCase, 5> kLocations{{{rl::Level::SUBURB, "suburb"},
                                                  {rl::Level::DESERT, "desert"},
                                                  {rl::Level::SNOW, "snow"},
                                                  {rl::Level::CITY_NIGHT, "night"},
                                                  {rl::Level::RAINY, "rain"}}};

// Works in two passes. The first opens each location, checks the car, road and roadside in its
// picture and closes it again; the second compares the five kept pictures with each other.
TEST_F(WindowDraw, EveryLocationShowsTheRoadAndThePaintedCarInItsOwnLight) {
    // The pictures outlive the windows they came from, because the comparisons need all five at
    // once and only one race is open at a time.
    std::array<Picture, kLocations.size()> shots;
    for (std::size_t i = 0; i < kLocations.size(); ++i) {
        SCOPED_TRACE(kLocations[i].name);
        openRace(kLocations[i].level);
        frames(60);
        const rl::Vec2 carAt = onScreen(bodyCentre());
        Picture& p = shots[i] = capture(std::string("race_") + kLocations[i].name + ".png");
        ASSERT_EQ(p.w, 1280);
        ASSERT_EQ(p.h, 720);

        // The car sits in the middle where the chase camera puts it, in its paint.
        ASSERT_GT(carAt.x, 0.3f * 1280);
        ASSERT_LT(carAt.x, 0.7f * 1280);
        ASSERT_GT(carAt.y, 0.0f);
        ASSERT_LT(carAt.y, 720.0f);
        // Asking for over half of the sampled pixels, not all, leaves room for details at the
        // car's centre that are not in the paint's colour.
        EXPECT_GT(p.share(static_cast<int>(carAt.x), static_cast<int>(carAt.y), 12, rltest::looksLikePaint), 0.5f)
            << "car centre at " << carAt.x << "," << carAt.y;

        // Below the car: asphalt, grey and neither bright like snow nor green like grass.
        const rl::Vec3 road = p.mean(0.4f, 0.82f, 0.6f, 0.97f);
        // The patch spans x 512 to 768 and y 590 to 698 of the 1280 by 720 picture. The lower
        // brightness limit below rejects a black picture, which would otherwise pass as grey and
        // not bright.
        EXPECT_LT(saturation(road), 0.4f) << road.x << " " << road.y << " " << road.z;
        EXPECT_LT(luminance(road), 0.6f);
        EXPECT_GT(luminance(road), 0.01f);
        // The ground beside the road is not asphalt (except in the night city's concrete).
        const rl::Vec3 side = p.mean(0.0f, 0.3f, 0.05f, 0.45f);
        if (kLocations[i].level != rl::Level::CITY_NIGHT) {
            // Brightness difference and colour are added so that either can tell the ground from
            // asphalt: white snow passes by its brightness, coloured ground as bright as the road
            // by its saturation. A difference of 0.05 with a saturation of 0.1 makes 0.15 and
            // passes.
            EXPECT_GT(std::abs(luminance(side) - luminance(road)) + saturation(side), 0.12f)
                << side.x << " " << side.y << " " << side.z;
        }
        // The loop goes before the engine it was built on. The statics belong to no engine and
        // would carry over into the next location, so they are reset as well.
        loop_.reset();
        engine_.reset();
        rl::GameStateManager::resetStatics();
    }
    std::array<float, kLocations.size()> bright{};
    for (std::size_t i = 0; i < shots.size(); ++i) bright[i] = luminance(shots[i].mean(0, 0, 1, 1));
    // These indices follow the order of kLocations and must change with it.
    const float suburb = bright[0], snow = bright[2], night = bright[3];
    EXPECT_GT(snow, 0.5f);
    for (std::size_t i = 0; i < shots.size(); ++i)
        if (i != 2) {
            EXPECT_GT(snow, bright[i] + 0.05f) << "snow is the brightest; " << kLocations[i].name << " " << bright[i];
        }
    EXPECT_LT(night, 0.12f);
    // With a suburb brighter than 0.3 the fixed limit of 0.12 is the stricter one; below that this
    // ratio takes over. A suburb of 0.25, for example, allows the night only 0.1.
    EXPECT_LT(night, suburb * 0.4f);
    // Every location looks different from every other.
    for (std::size_t a = 0; a < shots.size(); ++a)
        for (std::size_t b = a + 1; b < shots.size(); ++b) {
            // Five locations give ten pairs. Only the top half is averaged, which leaves out the
            // road close to the camera, where the locations resemble each other. The three channel
            // differences are summed, so 0.02 in each makes 0.06 and is enough.
            const rl::Vec3 d = glm::abs(shots[a].mean(0, 0, 1, 0.5f) - shots[b].mean(0, 0, 1, 0.5f));
            EXPECT_GT(d.x + d.y + d.z, 0.05f) << kLocations[a].name << " vs " << kLocations[b].name;
        }
}

// Fills the road with 30 cars and bounds the draw calls of a whole frame, not just of the scene.
// The limit can hold only if many renderers share a call.
TEST_F(WindowDraw, ARaceFrameWithAFullPoolOfCarsTakesFewerThanSixtyDrawCalls) {
    for (const LocationCase& loc : kLocations) {
        SCOPED_TRACE(loc.name);
        rl::GameStateManager::resetStatics();
        openRace(loc.level);
        // Every car model on the road ahead, spread over the lanes, lit as the location lights cars.
        const float lanes[] = {-37.5f, -12.5f, 12.5f, 37.5f};
        // The index modulo 25 goes through car0 to car24 and then repeats car0 to car4. The cars
        // stand 30 units apart, from z 60 to z 930, changing lane with each one.
        for (int i = 0; i < 30; ++i)
            ASSERT_NE(engine_->instantiate("cars/car" + std::to_string(i % 25),
                                           {lanes[i % 4], 0.0f, 60.0f + 30.0f * static_cast<float>(i)}),
                      nullptr);
        frames(10);
        const rl::FrameTimings& t = loop_->timings();
        EXPECT_LT(t.drawCalls, 60.0) << t.sceneDrawCalls << " of them for the scene";
        // Without this check the test would also pass with an empty view. More than 100 renderers
        // in fewer than 60 calls shows that the calls really are shared.
        EXPECT_GT(loop_->sceneRenderer().stats().renderersDrawn, 100) << "the cars are in view";
        loop_.reset();
        engine_.reset();
    }
}

// Changes one material parameter at a time and compares the pictures before and after. No frames()
// call comes between a change and its capture, so capture itself has to draw the changed scene.
TEST_F(WindowDraw, MaterialParametersChangeWhatIsDrawn) {
    // The demo scene at night: a red box car on a road, the camera behind it.
    openDemo(3);
    ASSERT_FALSE(HasFatalFailure());
    rl::Renderer* body = engine_->find("car")->getComponent<rl::Renderer>();
    rl::Renderer* road = engine_->find("road")->getComponent<rl::Renderer>();
    // The weights pick a point on the car's rear face: halfway across, 70 percent of the way up,
    // and at the smallest z, the side towards the camera behind it. A box from y 0 to 10 gives y
    // 7.
    const rl::Vec2 carAt = onScreen(body->worldBounds().max * rl::Vec3(0.5f, 0.7f, 0.0f) +
                                    body->worldBounds().min * rl::Vec3(0.5f, 0.3f, 1.0f));
    const int cx = static_cast<int>(carAt.x), cy = static_cast<int>(carAt.y);
    Picture before = capture("material_before.png");

    body->instanceMaterial(0)->color = {0.1f, 0.2f, 0.9f, 1};
    Picture blue = capture("material_blue.png");
    // Comparing red with blue inside one pixel works however dim the night makes the paint; a
    // fixed level would depend on the lighting.
    EXPECT_GT(blue.at(cx, cy).z, blue.at(cx, cy).x);
    EXPECT_GT(before.at(cx, cy).x, before.at(cx, cy).z);

    body->instanceMaterial(0)->setFloat(rl::kEmissionFactor, 1.0f);
    Picture lit = capture("material_emission.png");
    // Both pictures have the same blue paint, so the gain in brightness comes from the emission
    // alone.
    EXPECT_GT(luminance(lit.at(cx, cy)), luminance(blue.at(cx, cy)) + 0.05f) << "self-lit paint glows at night";

    // A texture offset slides the lane marks: the picture of the road changes, its average does not much.
    const Picture roadBefore = capture("material_road.png");
    road->instanceMaterial(0)->textureOffset = {0.5f, 0.0f};
    const Picture roadAfter = capture("material_road_offset.png");
    float changed = 0.0f;
    // Every fourth pixel of every fourth row gives 55 rows of 320 points, 17600 in all. The limit
    // of 200 is just over one percent, since only points that a lane mark enters or leaves change.
    // Each changed point adds 1.
    for (int y = 500; y < 720; y += 4)
        for (int x = 0; x < 1280; x += 4) changed += glm::length(roadAfter.at(x, y) - roadBefore.at(x, y)) > 0.1f;
    EXPECT_GT(changed, 200.0f);
}

// Switches the lamp by hand instead of braking, so it tests the drawing of an inactive object and
// not the brake logic.
TEST_F(WindowDraw, AStopLightThatSwitchesOffLeavesTheRearDark) {
    openRace(rl::Level::SUBURB, rl::Color{0.2f, 0.3f, 0.8f, 1});  // blue paint: only the lamp is red
    frames(10);
    rl::GameObject* stop = engine_->findWithTag(rl::kPlayerBodyTag)->findChild("stop_left");
    ASSERT_NE(stop, nullptr);
    stop->setActive(true);
    // Taken once and used for both pictures, so the two shares are measured at the same point.
    const rl::Vec2 at = onScreen(stop->position());
    auto red = [](rl::Vec3 c) { return c.x > 0.6f && c.y < 0.3f; };
    const float on = capture("stop_on.png").share(static_cast<int>(at.x), static_cast<int>(at.y), 2, red);
    stop->setActive(false);
    const Picture offPic = capture("stop_off.png");
    const float off = offPic.share(static_cast<int>(at.x), static_cast<int>(at.y), 2, red);
    EXPECT_GT(on, 0.5f);
    // The share only has to drop, not reach zero: the tail lamp test below measures a dim red at
    // this same spot while the stop lamp is inactive.
    EXPECT_LT(off, on);
}

// Walks along the middle of the road behind the car and counts at how many points yellow or white
// paint is found. A solid line is hit nearly everywhere, a dashed one at some points, a missing
// one at none.
TEST_F(WindowDraw, OnlyTwoWayTrafficHasAYellowCentreLineAndOneWayLanesAreDashed) {
    // Yellow is told from white by its weak blue: (0.8, 0.6, 0.3) passes because 0.3 is below
    // 0.36, while an even grey of any brightness fails.
    auto yellow = [](rl::Vec3 c) { return c.x > 0.45f && c.y > 0.3f && c.z < 0.6f * c.y; };
    auto white = [](rl::Vec3 c) { return c.x > 0.6f && c.y > 0.6f && c.z > 0.55f; };
    for (rl::DifficultyMode mode : {rl::DifficultyMode::TEK_YON, rl::DifficultyMode::CIFT_YON}) {
        const bool twoWay = mode == rl::DifficultyMode::CIFT_YON;
        SCOPED_TRACE(twoWay ? "two-way" : "one-way");
        rl::GameStateManager::resetStatics();
        // The mode has to be set after resetStatics(), which would wipe it out, and before
        // openRace(), which builds the road.
        rl::GameStateManager::difficultyMode = mode;
        openRace(rl::Level::SUBURB);
        frames(5);
        const rl::Vec3 carAt = bodyCentre();
        const Picture p = capture(twoWay ? "two_way.png" : "one_way.png");
        // The road's middle behind the car, down to the bottom of the picture, one point a unit;
        // a point is on a line when a line's paint lies within a unit of the middle.
        int onYellow = 0, onWhite = 0, n = 0;
        for (float back = 22.0f; back < 60.0f; back += 1.0f) {
            const rl::Vec2 at = onScreen({0.0f, 0.0f, carAt.z - back});
            // Points off the picture are skipped and not counted in n, so the shares below refer
            // to points that could be seen.
            if (at.y < 0.0f || at.y >= 719.0f) continue;
            ++n;
            bool y = false, w = false;
            // Nine samples across the road from -1 to 1 make up one point. Paint at any of them
            // marks the point once, so a double line does not count twice.
            for (float x = -1.0f; x <= 1.0f; x += 0.25f) {
                const rl::Vec2 q = onScreen({x, 0.0f, carAt.z - back});
                y = y || yellow(p.at(static_cast<int>(q.x), static_cast<int>(q.y)));
                w = w || white(p.at(static_cast<int>(q.x), static_cast<int>(q.y)));
            }
            onYellow += y;
            onWhite += w;
        }
        // The walk has 38 points at most. With very few left on the picture, the shares below
        // would say little.
        ASSERT_GT(n, 10);
        if (twoWay) {
            // Integer arithmetic: with all 38 points in view the limit is 30, so at least 31 have
            // to be yellow.
            EXPECT_GT(onYellow, n * 8 / 10) << "a solid double line";
        } else {
            EXPECT_EQ(onYellow, 0) << "no centre line";
            EXPECT_GT(onWhite, 0) << "a lane line";
            // At least one point without white proves a gap, which a solid line would not have.
            EXPECT_LT(onWhite, n) << "broken into dashes";
        }
        loop_.reset();
        engine_.reset();
    }
}

// Drives the car through real key events, so the path from keyboard to brake lamp is tested along
// with the drawing. The same lamp is measured twice, first rolling and then braking.
TEST_F(WindowDraw, TheRearLampsGlowDimWhileDrivingAndBrightenWhenBraking) {
    openRace(rl::Level::SUBURB, rl::Color{0.2f, 0.3f, 0.8f, 1});  // blue paint: only the lamps are red
    // Queues a key event as SDL would deliver it. SDL_PushEvent copies the event, so the local may
    // go out of scope, but nothing reacts until a later frame reads the queue; hence the frames()
    // call after each key that matters.
    auto key = [](SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    };
    rl::GameObject* body = engine_->findWithTag(rl::kPlayerBodyTag);
    rl::GameObject* stop = body->findChild("stop_left");
    ASSERT_NE(stop, nullptr);
    key(SDL_SCANCODE_UP, true);
    frames(120);  // up to speed, so that the brakes have something to do
    key(SDL_SCANCODE_UP, false);
    frames(2);
    // The first picture has to show the tail lamps alone. A stop lamp still lit here would raise
    // the base value and spoil the comparison.
    ASSERT_FALSE(stop->activeSelf());
    // Averages the 5 by 5 pixels round the lamp. The picture is passed as an argument and so is
    // taken before the lamp's position is read, which keeps the two in step for a moving car.
    auto lampLight = [&](const Picture& p) {
        const rl::Vec2 at = onScreen(stop->position());
        rl::Vec3 sum(0.0f);
        int n = 0;
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x, ++n) sum += p.at(static_cast<int>(at.x) + x, static_cast<int>(at.y) + y);
        return sum / static_cast<float>(n);
    };
    const rl::Vec3 tail = lampLight(capture("lamps_tail.png"));
    key(SDL_SCANCODE_DOWN, true);
    frames(3);
    ASSERT_TRUE(stop->activeSelf()) << "braking turns the stop lamps on";
    const rl::Vec3 braking = lampLight(capture("lamps_braking.png"));
    key(SDL_SCANCODE_DOWN, false);
    // The paint has four times as much blue as red, so red well above blue has to come from the
    // lamp.
    EXPECT_GT(tail.x, 1.5f * tail.z) << "the tail lamps are red while driving";
    EXPECT_GT(tail.x, 0.25f);
    // Measured against the tail lamps: if those read 0.3, braking has to bring the red above 0.5.
    EXPECT_GT(braking.x, tail.x + 0.2f) << "braking brightens them";
}

// At night the glow is measured as the difference between two pictures, with the lamps' light
// shown and hidden. By day it is enough that both glow objects are inactive.
TEST_F(WindowDraw, AtNightTheHeadlampsLightTheRoadAheadOfTheCarInWarmWhite) {
    for (const rl::Level level : {rl::Level::CITY_NIGHT, rl::Level::SUBURB}) {
        SCOPED_TRACE(static_cast<int>(level));
        const bool night = level == rl::Level::CITY_NIGHT;
        openRace(level);
        frames(10);
        rl::GameObject* body = engine_->findWithTag(rl::kPlayerBodyTag);
        std::vector<rl::GameObject*> glows;
        for (const char* name : {rl::carparts::kHeadGlowLeft, rl::carparts::kHeadGlowRight}) {
            rl::GameObject* g = body->findChild(name);
            ASSERT_NE(g, nullptr) << name;
            EXPECT_EQ(g->activeSelf(), night) << name << ": lit at night only";
            glows.push_back(g);
        }
        // This ends the whole loop, not just one round, which works because the day level is last.
        // A level added after it would not be tested.
        if (!night) break;
        // Halfway along the left lamp's light, where the camera sees it past the car's roof.
        const rl::Aabb b = glows[0]->getComponent<rl::Renderer>()->worldBounds();
        // The middle of the glow's bounding box in x and z, at the box's lowest y, which is the
        // height of the road surface it lies on.
        const rl::Vec2 at = onScreen({(b.min.x + b.max.x) * 0.5f, b.min.y, b.min.z + (b.max.z - b.min.z) * 0.5f});
        // mean() takes fractions of the picture, so pixels are divided by its size. From 2 before
        // to 3 after the point is a patch of 5 by 5 pixels; x 640 gives 638 to 643.
        const rl::Vec3 lit =
            capture("head_glow_on.png")
                .mean((at.x - 2) / 1280.0f, (at.y - 2) / 720.0f, (at.x + 3) / 1280.0f, (at.y + 3) / 720.0f);
        for (rl::GameObject* g : glows) g->setActive(false);
        const rl::Vec3 dark =
            capture("head_glow_off.png")
                .mean((at.x - 2) / 1280.0f, (at.y - 2) / 720.0f, (at.x + 3) / 1280.0f, (at.y + 3) / 720.0f);
        // Subtracting the picture without the glow removes the road's own colour and leaves what
        // the lamps add.
        const rl::Vec3 added = lit - dark;
        EXPECT_GT(luminance(added), 0.2f) << "the road brightens under the lamp's light";
        // Warmth is judged by ratios to red: an added red of 0.4 needs more than 0.3 of green and
        // more than 0.2 of blue.
        EXPECT_GT(added.y, 0.75f * added.x) << "warm white, not red";
        EXPECT_GT(added.z, 0.5f * added.x) << "warm white, not yellow";
        loop_.reset();
        engine_.reset();
    }
}

// Stands a garage car side-on before the camera and compares two spots on one wheel, the hub and a
// point near the edge.
TEST_F(WindowDraw, AWheelSeenFromTheSideShowsABrightRimInsideItsDarkTyre) {
    openRace(rl::Level::SUBURB);
    frames(2);
    // The first car as the garage shows it, parked across the left lanes ahead, its right side to the camera.
    rl::GameObject* show = engine_->instantiate(std::string(rl::content::kGarageCarPrefix) + "0",
                                                rl::Vec3(-28.0f, 0.0f, car().getPosZ() + 70.0f),
                                                rl::quatFromEuler(rl::Vec3(0.0f, 90.0f, 0.0f)));
    ASSERT_NE(show, nullptr);
    frames(1);
    rl::GameObject* wheel = show->findDescendant(rl::carparts::kWheelRR);
    ASSERT_NE(wheel, nullptr);
    const rl::Mesh& mesh = *wheel->getComponent<rl::Renderer>()->mesh;
    // Reading the radius and the outer face from the upper bounds takes the wheel's mesh to be
    // centred on its axle, with the axle along x.
    const float radius = mesh.bounds.max.y, outside = mesh.bounds.max.x;
    // Moves from the wheel's middle to its outer face, which is the surface the camera sees.
    const rl::Vec3 centre = wheel->position() - rl::Vec3(0.0f, 0.0f, outside);  // the car's +x faces -z
    const Picture p = capture("wheel_side.png");
    auto around = [&](rl::Vec3 world) {
        const rl::Vec2 at = onScreen(world);
        return p.mean((at.x - 2) / p.w, (at.y - 2) / p.h, (at.x + 3) / p.w, (at.y + 3) / p.h);
    };
    const rl::Vec3 cap = around(centre);
    // At 86 percent of the radius the point lies on the tyre, outside the rim. The step goes along
    // world x because the turned car lies lengthwise along it.
    const rl::Vec3 tyre = around(centre + rl::Vec3(radius * 0.86f, 0.0f, 0.0f));
    EXPECT_GT(luminance(cap), luminance(tyre) + 0.2f)
        << "cap " << cap.x << "," << cap.y << "," << cap.z << " tyre " << tyre.x << "," << tyre.y << "," << tyre.z;
    EXPECT_LT(luminance(tyre), 0.15f) << "the tyre is dark rubber";
}

// Counts triangles instead of looking at pixels. One frame is drawn with detailed meshes only, a
// second after the far mesh is set, and the difference has to match the number of boxes beyond the
// limit.
TEST_F(WindowDraw, RenderersFarFromTheCameraAreDrawnWithTheirSimplerMesh) {
    openDemo(0);
    ASSERT_FALSE(HasFatalFailure());
    // The traffic boxes become six strips facing up (12 triangles, every one facing the camera
    // above them), with a flat 2-triangle shape for beyond 150 units.
    rl::MeshBuilder strips("strips");
    // Six strips 1.5 wide, centred from -3.75 to 3.75, cover -4.5 to 4.5. That is the same width
    // of 9 as the flat shape, so both meshes have the same outline.
    for (int i = 0; i < 6; ++i) strips.quadXZ({-3.75f + 1.5f * static_cast<float>(i), 0, 0}, 1.5f, 20);
    const rl::MeshPtr detailedMesh = strips.build();
    const rl::MeshPtr flat = rl::MeshBuilder("flat").quadXZ({0, 0, 0}, 9, 20).build();
    for (const auto& o : engine_->objects())
        if (o->name() == "traffic") o->getComponent<rl::Renderer>()->mesh = detailedMesh;
    frames(1);
    const int detailed = loop_->sceneRenderer().stats().triangles;
    const rl::Vec3 eye = engine_->mainCamera()->gameObject().position();
    int far = 0, near = 0;
    for (const auto& o : engine_->objects())
        if (o->name() == "traffic") {
            auto* r = o->getComponent<rl::Renderer>();
            r->farMesh = flat;
            r->farDistance = 150.0f;
            // The test sorts the boxes by the distance from the eye to the centre of their bounds,
            // so the renderer has to measure in the same way for the totals to agree.
            const rl::Aabb b = r->worldBounds();
            (glm::length((b.min + b.max) * 0.5f - eye) > 150.0f ? far : near) += 1;
        }
    frames(1);
    // With no box on one side of the limit the count could not show that the choice depends on
    // distance.
    ASSERT_GT(far, 0);
    ASSERT_GT(near, 0);
    // Each far box goes from 12 triangles to 2 and saves 10, so three far boxes would save 30.
    // Near boxes must not change.
    EXPECT_EQ(loop_->sceneRenderer().stats().triangles, detailed - 10 * far);
}

// Counts the scene first without and then with the strip, so the difference is what was sent of
// the strip alone.
TEST_F(WindowDraw, ABigMeshLeavesOutItsPartsBehindTheCamera) {
    openDemo(0);
    ASSERT_FALSE(HasFatalFailure());
    frames(1);
    const int without = loop_->sceneRenderer().stats().triangles;
    // A strip of 1000 tiles from 500 behind the camera's feet to 500 ahead (too big to gather with
    // the small meshes): the three eighths that lie wholly behind the camera (at z -38) are left out.
    rl::MeshBuilder b("strip");
    for (int i = 0; i < 1000; ++i) b.quadXZ({30.0f, 0.2f, -499.5f + static_cast<float>(i)}, 4.0f, 1.0f);
    rl::GameObject& strip = engine_->createObject("strip");
    auto& r = strip.addComponent<rl::Renderer>();
    r.mesh = b.build();
    // Makes sure the strip is still big enough for the path under test. A mesh gathered with the
    // small ones would not be cut into parts.
    ASSERT_GT(r.mesh->vertices.size(), 4096u);
    r.setMaterials({rltest::makeMaterial({0.9f, 0.9f, 0.2f, 1})});
    frames(1);
    // An eighth is 125 units long. Those ending at z -375, -250 and -125 are behind the camera at
    // -38, while the one from -125 to 0 reaches past it and is kept whole. Five of eight leave
    // 1250 of the 2000 triangles.
    EXPECT_EQ(loop_->sceneRenderer().stats().triangles - without, 2000 * 5 / 8);
}

TEST_F(WindowDraw, ABigMeshAndItsBigFarMeshTakeTurnsAsTheDistanceIsCrossed) {
    openDemo(0);
    ASSERT_FALSE(HasFatalFailure());
    frames(1);
    const int without = loop_->sceneRenderer().stats().triangles;
    // Two strips over the same 1000 units, both too big to gather with the small meshes: 1000
    // tiles near, 800 longer ones far. Five eighths of either are in view (see above).
    auto strip = [](int tiles) {
        rl::MeshBuilder b("strip");
        // 1000 tiles are 1 unit long and 800 are 1.25, so both strips run from -500 to 500 and
        // lose the same three eighths behind the camera.
        const float length = 1000.0f / static_cast<float>(tiles);
        for (int i = 0; i < tiles; ++i)
            b.quadXZ({30.0f, 0.2f, -500.0f + length * (static_cast<float>(i) + 0.5f)}, 4.0f, length);
        return b.build();
    };
    rl::GameObject& o = engine_->createObject("strip");
    auto& r = o.addComponent<rl::Renderer>();
    r.mesh = strip(1000);
    r.farMesh = strip(800);
    ASSERT_GT(r.farMesh->vertices.size(), 4096u);
    r.setMaterials({rltest::makeMaterial({0.9f, 0.9f, 0.2f, 1})});
    // A limit of 1e6 keeps the strip on its near mesh and a limit of 0 puts it on the far one.
    // Going round twice also tests the return to a mesh that was drawn before.
    for (float farDistance : {1e6f, 0.0f, 1e6f, 0.0f}) {
        r.farDistance = farDistance;
        frames(1);
        // The near mesh leaves 1250 of 2000 triangles in view and the far one 1000 of 1600, so the
        // two counts cannot be mistaken for each other.
        EXPECT_EQ(loop_->sceneRenderer().stats().triangles - without, (farDistance > 0.0f ? 2000 : 1600) * 5 / 8)
            << "far distance " << farDistance;
    }
}

TEST_F(WindowDraw, ABigMeshIsSentWithoutTheTrianglesThatFaceAway) {
    openDemo(0);
    ASSERT_FALSE(HasFatalFailure());
    frames(1);
    const int without = loop_->sceneRenderer().stats().triangles;
    // The strip above, each tile twice: facing up to the camera and facing down, away from it.
    // Five eighths of the strip are in view, and of them only the tiles facing up are sent.
    rl::MeshBuilder b("two-sided strip");
    for (int i = 0; i < 1000; ++i) {
        const float z = -500.0f + static_cast<float>(i);
        const rl::Vec3 p00{28.0f, 0.2f, z}, p10{32.0f, 0.2f, z}, p11{32.0f, 0.2f, z + 1.0f}, p01{28.0f, 0.2f, z + 1.0f};
        // The order of the corners decides which way a triangle faces. The two lines use the same
        // four corners in opposite orders, so exactly one pair of each tile faces the camera.
        b.triangle(p00, p11, p10).triangle(p00, p01, p11);  // up
        b.triangle(p00, p10, p11).triangle(p00, p11, p01);  // down
    }
    rl::GameObject& strip = engine_->createObject("strip");
    auto& r = strip.addComponent<rl::Renderer>();
    r.mesh = b.build();
    ASSERT_GT(r.mesh->vertices.size(), 4096u);
    r.setMaterials({rltest::makeMaterial({0.9f, 0.9f, 0.2f, 1})});
    // A negative scale on one axis reverses the order of the corners on screen, so the renderer
    // has to allow for it or it would keep the wrong side.
    for (float scaleX : {1.0f, -1.0f}) {  // plain and mirrored
        SCOPED_TRACE(scaleX > 0.0f ? "plain" : "mirrored");
        strip.setLocalScale({scaleX, 1.0f, 1.0f});
        const Picture p = capture(scaleX > 0.0f ? "strip_plain.png" : "strip_mirrored.png");
        // The strip has 4000 triangles, 2500 of them in view and 1250 of those facing up. Sending
        // the downward half instead would give the same count, so the picture is checked as well.
        EXPECT_EQ(loop_->sceneRenderer().stats().triangles - without, 2000 * 5 / 8);
        // Mirroring moves the strip from x 30 to x -30, and the sampled point moves with it.
        const rl::Vec2 at = onScreen({30.0f * scaleX, 0.2f, 60.0f});
        const rl::Vec3 c = p.mean((at.x - 2) / p.w, (at.y - 2) / p.h, (at.x + 3) / p.w, (at.y + 3) / p.h);
        EXPECT_GT(c.x, 1.5f * c.z) << "the yellow strip shows from above";
        EXPECT_GT(c.y, 1.5f * c.z);
    }
}

// Checks each pose twice: the picture tells whether the sign is seen, and the triangle count
// whether it was sent at all.
TEST_F(WindowDraw, AnOpaqueFaceIsSeenFromItsFrontOnly) {
    openDemo(0);
    ASSERT_FALSE(HasFatalFailure());
    frames(1);
    const int without = loop_->sceneRenderer().stats().triangles;
    // A green sign over the road, its face turned to the camera or away, plain or mirrored: what
    // shows its back is not even sent to be drawn.
    rl::GameObject& sign = engine_->createObject("sign");
    sign.setLocalPosition({0, 24, 60});
    auto& r = sign.addComponent<rl::Renderer>();
    r.mesh = rl::MeshBuilder("sign").quadXY({0, 0, 0}, 30, 12).build();
    r.setMaterials({rltest::makeMaterial({0.1f, 0.9f, 0.2f, 1})});
    // The sign is built round its own origin, so turning or mirroring it leaves its centre in
    // place and one screen point serves all the cases.
    const rl::Vec2 at = onScreen({0, 24, 60});
    // Green has to be strong and also well above red and blue, so that neither a bright sky nor a
    // grey road behind a hidden sign is taken for it.
    auto green = [&](const Picture& p) {
        const rl::Vec3 c = p.mean((at.x - 4) / p.w, (at.y - 4) / p.h, (at.x + 4) / p.w, (at.y + 4) / p.h);
        return c.y > 0.3f && c.y > 1.5f * c.x && c.y > 1.5f * c.z;
    };
    const struct {
        const char* name;
        float turn;    // degrees about y
        float scaleX;  // -1: mirrored
        bool shown;
    } cases[] = {{"front", 0, 1, true},
                 {"back", 180, 1, false},
                 {"mirrored", 0, -1, true},
                 {"mirrored back", 180, -1, false},
                 {"edge on", 90, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sign.setLocalEulerAngles({0, c.turn, 0});
        sign.setLocalScale({c.scaleX, 1, 1});
        EXPECT_EQ(green(capture(std::string("sign_") + c.name + ".png")), c.shown);
        // Seen edge on, the face points neither towards the camera nor away, and rounding may
        // decide either way. The picture alone settles that case; in the others the sign counts as
        // 2 triangles or none.
        if (c.turn != 90) {
            EXPECT_EQ(loop_->sceneRenderer().stats().triangles - without, c.shown ? 2 : 0);
        }
    }
}

TEST_F(WindowDraw, TheSunShinesOverTheFarHillsByDayAndTheMoonAtNight) {
    for (rl::Level level : {rl::Level::DESERT, rl::Level::CITY_NIGHT}) {
        const bool night = level == rl::Level::CITY_NIGHT;
        SCOPED_TRACE(night ? "night" : "day");
        openRace(level);
        frames(30);
        rl::GameObject* disc = engine_->find("sky_disc");
        ASSERT_NE(disc, nullptr);
        // The disc's middle is its mesh's first point, built round the camera.
        const rl::Vec3 middle = disc->position() + disc->getComponent<rl::Renderer>()->mesh->vertices[0].position;
        const Picture p = capture(night ? "moon.png" : "sun.png");
        const rl::Vec2 at = onScreen(middle);
        // The patch sampled below reaches 2 pixels above the point, so the point has to lie deeper
        // than that. The lower limit is 0.12 of 720, about row 86.
        ASSERT_GT(at.y, 2.0f) << "under the picture's top edge";
        ASSERT_LT(at.y, 0.12f * 720) << "in the strip of sky over the road's end";
        const rl::Vec3 c = p.mean((at.x - 2) / p.w, (at.y - 2) / p.h, (at.x + 3) / p.w, (at.y + 3) / p.h);
        if (night) {
            EXPECT_GT(luminance(c), 0.55f) << "a pale moon";
            // Compared with the upper left corner of the picture, 320 by 72 pixels, so the moon
            // has to stand out from its own sky and not just be bright.
            EXPECT_GT(luminance(c), 4.0f * luminance(p.mean(0.0f, 0.0f, 0.25f, 0.1f))) << "over a dark sky";
        } else {
            // The weakest of the three channels has to be bright, which tells white from a haze
            // that is strong in red but weaker in blue.
            EXPECT_GT(std::min({c.x, c.y, c.z}), 0.9f)
                << "a white sun over the ochre haze " << c.x << "," << c.y << "," << c.z;
        }
        loop_.reset();
        engine_.reset();
        rl::GameStateManager::resetStatics();
    }
}

TEST_F(WindowDraw, ACaptureRequestWritesAPngOfTheWholeWindow) {
    openRace(rl::Level::SNOW);
    frames(3);
    const std::string path = ::testing::TempDir() + "request.png";
    // A file left by an earlier run would fail the check for a late write and could pass for the
    // new picture.
    std::remove(path.c_str());
    engine_->requestScreenCapture(path);
    EXPECT_FALSE(std::ifstream(path).good()) << "served by the next drawn frame, not at once";
    loop_->frame(kFrame);
    std::ifstream f(path, std::ios::binary);
    ASSERT_TRUE(f.good());
    char magic[8] = {};
    f.read(magic, 8);
    // A PNG file begins with a byte that is not text, followed by the letters PNG, so the
    // comparison starts at the second byte. After a failed read the zeroed buffer does not match.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_TRUE(engine_->takeScreenCaptureRequest().empty()) << "served once";
    // A path that cannot be written is logged, not fatal.
    engine_->requestScreenCapture("/nonexistent-folder/x.png");
    // Nothing is asserted after this frame: the test passes here if the failed write does not stop
    // the loop.
    loop_->frame(kFrame);
}

TEST_F(WindowDraw, RainAndSnowFallAsParticles) {
    for (rl::Level level : {rl::Level::SNOW, rl::Level::RAINY}) {
        openRace(level);
        rl::GameObject& o = engine_->createObject("weather");
        o.setLocalPosition({0, 20, 60});
        auto& ps = o.addComponent<rl::ParticleSystem>();
        ps.style = level == rl::Level::SNOW ? "snow" : "rain";
        ps.area = {80, 25, 80};
        ps.emissionRate = 3000;
        ps.play();
        frames(60);
        // Counts the particles drawn, not those emitted, so the emitter's box also has to be in
        // view.
        EXPECT_GT(loop_->sceneRenderer().stats().particles, 500);
        loop_.reset();
        engine_.reset();
    }
}

// Puts the same smoke at three distances along the camera's view and reads how many particles were
// drawn. The case ahead proves that the emitter works; without it the two zeros would mean little.
TEST_F(WindowDraw, ParticlesOutOfViewOrPastTheFogAreNotDrawn) {
    openDemo(0);
    ASSERT_FALSE(HasFatalFailure());
    const rl::GameObject& eye = engine_->mainCamera()->gameObject();
    // The camera looks along its own +z, so turning that axis by its rotation gives the view
    // direction in the world.
    const rl::Vec3 ahead = eye.rotation() * rl::Vec3(0, 0, 1);
    const float fogEnd = engine_->renderSettings().fogEnd;
    // Keeps the smoke at 60 units well inside the fog's range, so the first case is not hidden by
    // fog.
    ASSERT_GT(fogEnd, 200.0f);
    const struct {
        const char* where;
        float along;  // from the camera along its view
        bool drawn;
    } cases[] = {{"ahead", 60.0f, true}, {"behind", -60.0f, false}, {"past the fog", fogEnd + 60.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        rl::GameObject& o = engine_->createObject("smoke");
        o.setLocalPosition(eye.position() + ahead * c.along);
        auto& ps = o.addComponent<rl::ParticleSystem>();
        ps.style = "smoke";
        ps.area = {4, 4, 4};
        ps.emissionRate = 200;
        ps.play();
        frames(10);
        if (c.drawn) {
            EXPECT_GT(loop_->sceneRenderer().stats().particles, 20);
        } else {
            EXPECT_EQ(loop_->sceneRenderer().stats().particles, 0);
        }
        // The smoke has to be gone before the next case, or its particles would be counted where
        // none are expected. The extra frame lets the removal take effect.
        engine_->destroy(o);
        frames(1);
    }
}

TEST_F(WindowDraw, WhatIsDrawnIsWhatTheGameCallsVisible) {
    rl::GameStateManager::gameMode = rl::GameMode::POLICE;
    openRace(rl::Level::SUBURB);
    frames(30);
    int visible = 0;
    // Renderers with no mesh, or with a mesh without indices, are left out because they have
    // nothing to draw and would upset the exact comparison below.
    for (const auto& o : engine_->objects())
        for (const auto& c : o->components())
            if (auto* r = dynamic_cast<rl::Renderer*>(c.get()); r && r->mesh && !r->mesh->indices.empty())
                visible += r->isVisible();
    EXPECT_EQ(loop_->sceneRenderer().stats().renderersDrawn, visible);
    // Rules out a match of two counts that are both close to zero.
    EXPECT_GT(visible, 10);
    // The suspects not yet summoned wait far behind the camera: out of sight, in the window as headless.
    for (std::size_t k = 1; k < rl::GameStateManager::aiCars.size(); ++k) {
        rl::GameObject* car = rl::GameStateManager::aiCars[k];
        ASSERT_NE(car, nullptr);
        auto* mover = car->getComponentInChildren<rl::CarMover>();
        ASSERT_NE(mover, nullptr);
        EXPECT_FALSE(mover->isVisible()) << "suspect " << k;
    }
}

}  // namespace

#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSprite.h"

namespace {

// Sets up four sprites, a panel and a label with known places and colours, then reads single
// points of one screenshot to check depth order, blending, clipping and text.
TEST_F(WindowDraw, TheUiDrawsSpritesLabelsAlphaAndClippingOverTheRace) {
    openDemo(3);  // a dark scene, so drawn UI stands out
    ASSERT_FALSE(HasFatalFailure());
    rl::GameObject& root = engine_->createObject("UI Root");
    auto& canvas = root.addComponent<rl::UiCanvas>();
    // A null parent hangs the sprite directly under the root. The returned pointer lets a caller
    // set what the parameters leave out, such as the alpha of the red square.
    auto sprite = [&](const char* name, rl::Vec2 at, rl::Vec2 size, rl::Color c, int depth, rl::GameObject* parent) {
        rl::GameObject& o = engine_->createObject(name, parent ? parent : &root);
        o.setLocalPosition({at, 0});
        auto& s = o.addComponent<rl::UiSprite>();
        s.size = size;
        s.color = c;
        s.depth = depth;
        return &s;
    };
    // A green square, half covered by a blue one drawn on top; a faded red one; a clipped yellow
    // bar that pokes out of its panel.
    sprite("green", {-400, 200}, {100, 100}, {0, 1, 0, 1}, 1, nullptr);
    // Positions are centres: green covers x -450 to -350 and blue -400 to -300, so they overlap
    // between -400 and -350. The checks read -430 for green alone and -375 for the overlap.
    sprite("blue", {-350, 200}, {100, 100}, {0, 0, 1, 1}, 2, nullptr);
    sprite("red", {0, 200}, {100, 100}, {1, 0, 0, 1}, 1, nullptr)->alpha = 0.5f;
    rl::GameObject& panelObj = engine_->createObject("panel", &root);
    panelObj.setLocalPosition({300, 200, 0});
    panelObj.addComponent<rl::UiPanel>().size = {100, 100};
    // The position is relative to the panel, so the bar runs from x 150 to 450 while the panel
    // ends at 350. The point at 420 is inside the bar but outside the panel and has to be cut off.
    sprite("yellow", {0, 0}, {300, 40}, {1, 1, 0, 1}, 3, &panelObj);
    rl::GameObject& labelObj = engine_->createObject("label", &root);
    labelObj.setLocalPosition({0, -200, 0});
    auto& label = labelObj.addComponent<rl::UiLabel>();
    label.size = {600, 80};
    label.fontSize = 60;
    label.setText("RUSHLANE");

    const Picture p = capture("ui.png");
    // Reads the pixel under a UI position. uiToScreen counts y upwards from the bottom and the
    // picture's rows go down from the top, so y is flipped: screen y 0 becomes row 719.
    auto at = [&](rl::Vec2 ui) {
        const rl::Vec2 s = canvas.uiToScreen(ui);
        return p.at(static_cast<int>(s.x), 720 - 1 - static_cast<int>(s.y));
    };
    EXPECT_GT(at({-430, 200}).y, 0.9f) << "green shows where nothing covers it";
    const rl::Vec3 overlap = at({-375, 200});
    EXPECT_GT(overlap.z, 0.9f) << "the higher depth is drawn on top";
    EXPECT_LT(overlap.y, 0.1f);
    const rl::Vec3 faded = at({0, 200});
    EXPECT_GT(faded.x, 0.4f);
    // Half of full red gives 0.5, plus half of what lies behind. The limit of 0.65 leaves room for
    // a background red of up to 0.3.
    EXPECT_LT(faded.x, 0.65f) << "half alpha blends with the dark scene";
    EXPECT_GT(at({300, 200}).x, 0.9f) << "inside its panel the bar is drawn";
    const rl::Vec3 outside = at({420, 200});
    EXPECT_LT(outside.x + outside.y, 0.5f) << "outside the panel it is cut off";
    // The label leaves bright text pixels in its box, and none far outside it.
    int bright = 0;
    // Reads every second unit of the label's box, 280 columns by 25 rows. Of these 7000 points
    // just over 100 have to be bright, since letters fill only part of the box.
    for (float x = -280; x < 280; x += 2)
        for (float y = -225; y < -175; y += 2) bright += luminance(at({x, y})) > 0.8f;
    EXPECT_GT(bright, 100);
}

// Finds the car by difference: one picture with the body's renderer and one without it. Pixels
// that change are pixels the body covered, whatever its colour or the light.
TEST_F(WindowDraw, TheDailyRunDrawsItsOwnCarWhicheverCarIsSelected) {
    for (const rl::Level level : {rl::Level::SUBURB, rl::Level::CITY_NIGHT}) {
        SCOPED_TRACE(static_cast<int>(level));
        rl::GameStateManager::gameMode = rl::GameMode::DAILY;
        // Both statics are set before openRace(), so the race starts in daily mode with another
        // car selected.
        rl::GameStateManager::selectedCarNo = rl::GameStateManager::POLICE_ID - 1;
        openRace(level);
        frames(30);
        rl::Renderer* body = engine_->findWithTag(rl::kPlayerBodyTag)->getComponent<rl::Renderer>();
        ASSERT_NE(body, nullptr);
        const rl::Vec2 carAt = onScreen(bodyCentre());
        const Picture with = capture("daily_car.png");
        // Switches off the body's own renderer alone. The object stays active, so nothing else on
        // the car is hidden by this.
        body->setEnabled(false);
        const Picture without = capture("daily_car_hidden.png");
        // The body covers the middle of the car's box: hiding it changes most of those pixels.
        int changed = 0, n = 0;
        for (int y = static_cast<int>(carAt.y) - 10; y <= static_cast<int>(carAt.y) + 10; ++y)
            for (int x = static_cast<int>(carAt.x) - 30; x <= static_cast<int>(carAt.x) + 30; ++x, ++n)
                changed += glm::length(with.at(x, y) - without.at(x, y)) > 0.05f;
        // The block is 61 by 21 pixels, 1281 in all, so at least 641 of them have to change.
        EXPECT_GT(changed, n / 2) << "car centre at " << carAt.x << "," << carAt.y;
        loop_.reset();
        engine_.reset();
        // Clears the mode and the selected car with the other statics, so the next level starts
        // from the defaults before the loop sets them again.
        rl::GameStateManager::resetStatics();
    }
}

}  // namespace
