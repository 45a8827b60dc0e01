/*
 * Builds the shared pieces of a full-screen overlay: the canvas it hangs under, the touch-blocking
 * shade and its text labels. The caller chooses the depths, which must put labels and buttons
 * above the shade.
 */
#include "services/OverlayParts.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiPanel.h"

namespace rl {

UiCanvas& overlayCanvas(Engine& engine, std::string_view fallbackName) {
    // Objects marked destroyed can still be in the list; an overlay put on one would vanish with
    // it.
    for (const auto& o : engine.objects())
        if (!o->destroyed())
            if (auto* c = o->getComponent<UiCanvas>()) return *c;
    return engine.createObject(std::string(fallbackName)).addComponent<UiCanvas>();
}

UiPanel& addOverlayShade(GameObject& root, const UiCanvas& canvas, Color color, int depth) {
    auto& shade = root.addComponent<UiPanel>();
    // Two extra units each way leave a margin of one on every side of a centred shade.
    shade.size = {canvas.width() + 2.0f, UiCanvas::kHeight + 2.0f};
    shade.color = color;
    shade.clip = false;
    shade.blocksTouches = true;
    shade.depth = depth;
    return shade;
}

UiLabel& addOverlayLabel(Engine& engine, GameObject& parent, std::string_view name, std::string text, Vec2 at,
                         float width, float fontSize, Color color, int depth, UiAlign align) {
    GameObject& o = engine.createObject(std::string(name), &parent);
    o.setLocalPosition({at, 0.0f});
    auto& l = o.addComponent<UiLabel>();
    l.size = {width, fontSize * 1.4f};
    l.fontSize = fontSize;
    l.align = align;
    l.color = color;
    l.depth = depth;
    l.setText(std::move(text));
    return l;
}

}  // namespace rl
