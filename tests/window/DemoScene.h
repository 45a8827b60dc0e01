#pragma once
// A small race-like scene for window tests: a road, a red box car tagged "body", a few grey
// traffic boxes and the main camera behind the car, in a location's look.
#include <memory>

#include "content/LocationLook.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"

namespace rltest {

inline rl::MaterialPtr makeMaterial(rl::Color c, const char* tex = "", rl::Vec2 uv = {1, 1}) {
    auto m = std::make_shared<rl::Material>();
    m->color = c;
    m->texture = tex;
    m->textureScale = uv;
    return m;
}

inline rl::GameObject& addBox(rl::Engine& e, const char* name, rl::Vec3 pos, rl::Vec3 size, rl::MaterialPtr m,
                              rl::GameObject* parent = nullptr) {
    rl::GameObject& o = e.createObject(name, parent);
    o.setLocalPosition(pos);
    auto& r = o.addComponent<rl::Renderer>();
    r.mesh = rl::MeshBuilder(name).box({0, size.y * 0.5f, 0}, size).build();
    r.setMaterials({std::move(m)});
    return o;
}

/// Builds the scene into `e` now (between frames).
inline void buildDemoScene(rl::Engine& e, int level) {
    e.registerScene("demo", [level](rl::Engine& en) {
        rl::content::applyLocationLook(en, level);
        rl::GameObject& road = en.createObject("road");
        auto& rr = road.addComponent<rl::Renderer>();
        rr.mesh = rl::MeshBuilder("road").quadXZ({0, 0, 1000}, 110, 2400, {120, 1}).build();
        rr.setMaterials({makeMaterial({1, 1, 1, 1}, "road")});
        rl::GameObject& car = addBox(en, "car", {0, 0.4f, 0}, {9, 4, 20}, makeMaterial({0.85f, 0.1f, 0.1f, 1}));
        car.setTag("body");
        for (int i = 0; i < 6; ++i)
            addBox(en, "traffic", {(i % 4) * 25.0f - 37.5f, 0.4f, 80.0f + i * 60.0f}, {9, 5, 20},
                   makeMaterial({0.6f, 0.6f, 0.65f, 1}));
        rl::GameObject& cam = en.createObject("Main Camera");
        cam.setTag(rl::kMainCameraTag);
        cam.setLocalPosition({0, 16, -38});
        cam.setLocalEulerAngles({12, 0, 0});
        cam.addComponent<rl::Camera>().fieldOfView = 55;
    });
    e.loadSceneNow("demo");
}

}  // namespace rltest
