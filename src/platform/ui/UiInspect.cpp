/*
 * Reads the live scene to tell which dialog and label texts are showing, and whether a touch in
 * the middle of a named widget would land on it. Both functions sort a canvas's widgets before
 * asking about their order, because depths may have changed since its last update. They change
 * nothing else in the scene.
 */
#include "platform/ui/UiInspect.h"

#include "platform/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiWidget.h"

namespace rl {

UiShown inspectUi(Engine& engine) {
    UiShown out;
    int dialogDepth = -1000000;
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (o->compareTag(kUiDialogTag)) {
            const UiWidget* w = o->getComponent<UiWidget>();
            const int depth = w ? w->depth : 0;
            // With equal depths the later object wins. A dialog object without a widget counts as
            // depth 0.
            if (depth >= dialogDepth) {
                dialogDepth = depth;
                out.dialog = o->name();
            }
        }
        if (auto* c = o->getComponent<UiCanvas>(); c && c->isActiveAndEnabled()) {
            c->sortWidgets();
            for (UiWidget* w : c->widgets()) {
                if (w->kind() != UiKind::Label || !w->isActiveAndEnabled() || w->effectiveAlpha() <= 0.001f) continue;
                const std::string& text = static_cast<UiLabel*>(w)->text();
                if (!text.empty()) out.labels.push_back(text);
            }
        }
    }
    return out;
}

std::string whyNotTouchable(Engine& engine, const std::string& name, float& pointX, float& pointY, UiWidget** found) {
    GameObject* o = engine.find(name);
    UiWidget* w = o ? o->getComponent<UiWidget>() : nullptr;
    // Filled in before the first return, so the caller gets the widget even when it is hidden or
    // disabled. The point is written only on success.
    if (found) *found = w;
    if (!w || !w->interactive()) return "missing";
    if (!w->isActiveAndEnabled() || !w->canvas() || w->effectiveAlpha() <= 0.001f) return "hidden";
    const UiRect visible = w->rect().intersect(w->clipRect());
    if (visible.empty()) return "hidden";
    if (!w->interactable) return "disabled";
    const Vec2 centre = visible.center();
    UiCanvas& canvas = *w->canvas();
    canvas.sortWidgets();
    // A canvas gives a touch to its topmost interactive widget under the point.
    UiWidget* top = canvas.widgetAt(centre);
    if (top != w) return "covered by " + (top ? top->gameObject().name() : std::string("nothing"));
    const Vec2 px = canvas.uiToScreen(centre);
    pointX = px.x;
    pointY = px.y;
    return "";
}

}  // namespace rl
