/*
 * Builds HUD widgets by composition: the other builders place their object through node() and then
 * attach and fill in a UI component. label() and button() nest further objects under their own, so
 * a caption and its shadow hang below the button in the hierarchy. Except for node() and panel(),
 * the builders return the component, which lets the caller go on adjusting it.
 */
#include "content/HudParts.h"

#include <algorithm>

#include "hud/LabelShadow.h"
#include "platform/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSprite.h"

namespace rl::content::hudparts {

GameObject& node(Engine& e, const std::string& name, GameObject& parent, Vec2 at) {
    GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition({at.x, at.y, 0.0f});
    return o;
}

GameObject& panel(Engine& e, const std::string& name, GameObject& parent, Vec2 at, Vec2 size) {
    GameObject& o = node(e, name, parent, at);
    UiPanel& p = o.addComponent<UiPanel>();
    p.clip = false;
    p.size = size;
    return o;
}

UiSprite& sprite(Engine& e, const std::string& name, GameObject& parent, Vec2 at, Vec2 size, const char* picture,
                 Color tint, int depth) {
    GameObject& o = node(e, name, parent, at);
    UiSprite& s = o.addComponent<UiSprite>();
    s.sprite = picture;
    s.size = size;
    s.color = tint;
    s.depth = depth;
    return s;
}

UiLabel& label(Engine& e, const std::string& name, GameObject& parent, Vec2 at, Vec2 size, float fontSize, Color color,
               int depth, const std::string& text, UiAlign align) {
    GameObject& o = node(e, name, parent, at);
    UiLabel& l = o.addComponent<UiLabel>();
    l.size = size;
    l.fontSize = fontSize;
    l.color = color;
    l.depth = depth;
    l.align = align;
    l.overflow = UiOverflow::Shrink;
    l.setText(text);
    // The shadow offset grows with the font but never drops below 2 units: size 50 gives 3, size
    // 20 would give 1.2 and is raised to 2.
    const float offset = std::max(2.0f, fontSize * 0.06f);
    GameObject& sh = node(e, name + "_Shadow", o, {offset, -offset});
    UiLabel& sl = sh.addComponent<UiLabel>();
    // Size, font size, alignment and overflow repeat the label's own values, so that both are laid
    // out by the same rules.
    sl.size = size;
    sl.fontSize = fontSize;
    sl.align = align;
    sl.overflow = UiOverflow::Shrink;
    sl.color = Color{0.0f, 0.0f, 0.0f, 0.75f};
    sl.depth = depth - 1;
    sh.addComponent<LabelShadow>();
    return l;
}

UiButton& button(Engine& e, GameObject& hud, const std::string& name, GameObject& parent, Vec2 at, Vec2 size,
                 Color tint, const char* op, const std::string& text, int depth, const char* picture) {
    GameObject& o = node(e, name, parent, at);
    UiButton& b = o.addComponent<UiButton>();
    b.sprite = picture;
    b.size = size;
    b.color = tint;
    b.depth = depth;
    // Only a null op skips this; an empty string still sets the target.
    if (op) {
        b.target = &hud;
        b.onClick = op;
    }
    // Tall narrow buttons (gas, brake) get the caption size their width holds.
    const float fontSize = std::min(size.y * 0.42f, size.x * 0.22f);
    // Depth + 2 leaves depth + 1 for the caption's shadow, so both lie above the button's picture:
    // a button at 60 has its shadow at 61 and its text at 62. A 100 by 200 button gets font size
    // 22 from its width, a 200 by 50 one gets 21 from its height.
    if (!text.empty()) label(e, name + "_Label", o, {0, 0}, size, fontSize, Color{1, 1, 1, 1}, depth + 2, text);
    return b;
}

}  // namespace rl::content::hudparts
