/*
 * Turns a JSON description of a widget tree into live objects, in two stages. loadUiLayout parses
 * the file and has checkUiLayout refuse unknown fields, wrong value types and repeated names;
 * buildUiLayout then reads the document without checking it again, so it must only get documents
 * that passed. Builder makes each parent before its children and notes targets by name; they are
 * linked once every object exists, since a target may stand later in the file. Failures come back
 * as text in `error`.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiToggle.h"

namespace rl {

namespace {

using nlohmann::json;

// The types a file may name. Builder::build has a branch for each of them except "group", which
// becomes an object without a widget; a type added here alone would do the same.
constexpr const char* kTypes[] = {"group", "widget", "panel", "sprite", "button", "toggle", "slider", "label"};

/// Fields every widget takes, then those of some types.
const std::set<std::string, std::less<>> kCommonFields = {
    "type",  "name",   "anchor",       "position",      "z",          "scale", "size",    "color", "alpha",
    "depth", "active", "interactable", "blocksTouches", "focusFirst", "tag",   "children"};
const std::set<std::string, std::less<>> kSpriteFields = {"sprite", "border", "borderUv", "fillAmount"};
const std::set<std::string, std::less<>> kTextFields = {"text", "labelKey", "fontSize", "align", "overflow"};
const std::set<std::string, std::less<>> kButtonFields = {"target", "onClick", "textColor", "pressedTint",
                                                          "disabledTint"};

// The field sets add up: a button takes the common, sprite, text and button fields, and a toggle
// takes those plus its own three. A slider has a target and onChange but no onClick, and a label
// is coloured by "color", not "textColor".
bool fieldAllowed(std::string_view type, const std::string& field) {
    if (kCommonFields.count(field)) return true;
    const bool sprite = type == "sprite" || type == "button" || type == "toggle";
    const bool button = type == "button" || type == "toggle";
    if (sprite && kSpriteFields.count(field)) return true;
    if ((button || type == "label") && kTextFields.count(field)) return true;
    if (button && kButtonFields.count(field)) return true;
    if (type == "toggle" && (field == "on" || field == "onColor" || field == "onChange")) return true;
    if (type == "slider" && (field == "value" || field == "fillColor" || field == "target" || field == "onChange"))
        return true;
    if (type == "panel" && (field == "clip" || field == "scrollable" || field == "scrollAxis")) return true;
    return false;
}

struct Anchor {
    std::string_view name;
    UiAnchor anchor;
};
constexpr Anchor kAnchors[] = {{"none", UiAnchor::None},
                               {"center", UiAnchor::Center},
                               {"top", UiAnchor::Top},
                               {"bottom", UiAnchor::Bottom},
                               {"left", UiAnchor::Left},
                               {"right", UiAnchor::Right},
                               {"top-left", UiAnchor::TopLeft},
                               {"top-right", UiAnchor::TopRight},
                               {"bottom-left", UiAnchor::BottomLeft},
                               {"bottom-right", UiAnchor::BottomRight}};

// Leaves `out` untouched for an unknown name; build relies on this to keep UiAnchor::None.
bool parseAnchor(std::string_view s, UiAnchor& out) {
    for (const Anchor& a : kAnchors)
        if (a.name == s) {
            out = a.anchor;
            return true;
        }
    return false;
}

bool isNumbers(const json& j, std::size_t minCount, std::size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    return std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number(); });
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts an array of three or four numbers, or "#RRGGBB" with an optional alpha pair. Array
// numbers are taken as they are, without clamping. `out` is written only on success, which color()
// needs to keep its fallback.
bool parseColor(const json& j, Color& out) {
    if (isNumbers(j, 3, 4)) {
        out = Color{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    }
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    float c[4] = {1, 1, 1, 1};
    // Reads one pair of digits per channel; the length test above guarantees that s[i + 1] exists.
    // For "#FF8000" the pairs give 255, 128 and 0, so the colour is 1, about 0.502 and 0, and
    // alpha stays at 1.
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
}

// Needs an array with at least two numbers; the checker has made sure of exactly two.
Vec2 vec2(const json& j) { return {j[0].get<float>(), j[1].get<float>()}; }

/// Checks one widget and its children; collects names and the targets it names.
struct Checker {
    const std::string& file;
    const std::string& dataDir;
    std::string& error;
    // Shared by the whole tree, because a name must be unique in the layout: objects are
    // registered and targeted by it.
    std::set<std::string, std::less<>> names;

    // Returns false so that callers can report and leave in one statement.
    bool fail(const std::string& widget, const std::string& why) {
        error = file + ": widget \"" + widget + "\": " + why;
        return false;
    }

    // Goes depth first and stops at the first fault. `where` describes the widget by its position,
    // such as "widget 2" or "Menu child 0", and serves only until its own name is known.
    bool check(const json& w, const std::string& where) {
        if (!w.is_object()) return fail(where, "is not an object");
        const auto nameIt = w.find("name");
        if (nameIt == w.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
            return fail(where, "has no name");
        const std::string name = nameIt->get<std::string>();
        if (!names.insert(name).second) return fail(name, "the name is used twice");
        const auto typeIt = w.find("type");
        if (typeIt == w.end() || !typeIt->is_string()) return fail(name, "has no type");
        const std::string type = typeIt->get<std::string>();
        if (std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes))
            return fail(name, "unknown type \"" + type + "\"");
        for (const auto& item : w.items()) {
            // Named references, not a structured binding: the lambda below captures them (Clang 14).
            const std::string& field = item.key();
            const nlohmann::json& value = item.value();
            if (!fieldAllowed(type, field)) return fail(name, "unknown field \"" + field + "\" for a " + type);
            // Tests the type of the value, and for anchor, align and overflow also the word
            // itself. Numbers get no range check. A new field that is not a string needs its own
            // case here, or the last return will demand a string.
            const bool ok = [&] {
                if (field == "position" || field == "size" || field == "scrollAxis") return isNumbers(value, 2, 2);
                if (field == "color" || field == "textColor" || field == "fillColor" || field == "onColor" ||
                    field == "pressedTint" || field == "disabledTint") {
                    Color c;
                    return parseColor(value, c);
                }
                if (field == "anchor") {
                    UiAnchor a;
                    return value.is_string() && parseAnchor(value.get<std::string>(), a);
                }
                if (field == "align")
                    return value.is_string() && (value == "left" || value == "center" || value == "right");
                if (field == "overflow")
                    return value.is_string() && (value == "none" || value == "wrap" || value == "shrink");
                if (field == "active" || field == "interactable" || field == "blocksTouches" || field == "focusFirst" ||
                    field == "clip" || field == "scrollable" || field == "on")
                    return value.is_boolean();
                if (field == "z" || field == "scale" || field == "alpha" || field == "fontSize" || field == "value" ||
                    field == "border" || field == "borderUv" || field == "fillAmount")
                    return value.is_number();
                // Whole numbers only, since build reads the depth as an int; 1.5 is refused here
                // instead of being cut to 1.
                if (field == "depth") return value.is_number_integer();
                if (field == "children") return value.is_array();
                return value.is_string();  // names, texts, keys, operations, pictures
            }();
            if (!ok) return fail(name, "bad value for \"" + field + "\": " + value.dump());
        }
        // Must follow the field loop, which has proved that the value is a string. An empty
        // dataDir skips the search for picture files.
        if (const auto s = w.find("sprite"); s != w.end() && !dataDir.empty()) {
            const std::string pic = s->get<std::string>();
            // A name with an extension is a picture file of the data folder; others are drawn in code.
            if (pic.find('.') != std::string::npos && !std::filesystem::exists(dataDir + "/" + pic))
                return fail(name, "the picture \"" + pic + "\" is missing from " + dataDir);
        }
        if (w.contains("onClick") && !w.contains("target")) return fail(name, "has onClick but no target");
        if (w.contains("onChange") && !w.contains("target")) return fail(name, "has onChange but no target");
        // The field loop has already made sure that children is an array.
        if (const auto c = w.find("children"); c != w.end())
            for (std::size_t i = 0; i < c->size(); ++i)
                if (!check((*c)[i], name + " child " + std::to_string(i))) return false;
        return true;
    }
};

// This and the next three helpers return the fallback when the field is absent or has the wrong
// type, so optional fields need no test at the call.
std::string str(const json& w, const char* key, std::string fallback = {}) {
    const auto it = w.find(key);
    return it != w.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The type of the fallback decides the type of the result. With 0.0f a value of 0.5 stays 0.5;
// with a plain 0 it would be read as an int and become 0.
template <class T>
T num(const json& w, const char* key, T fallback) {
    const auto it = w.find(key);
    return it != w.end() && it->is_number() ? it->get<T>() : fallback;
}

bool flag(const json& w, const char* key, bool fallback) {
    const auto it = w.find(key);
    return it != w.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

Color color(const json& w, const char* key, Color fallback) {
    const auto it = w.find(key);
    Color c = fallback;
    if (it != w.end()) parseColor(*it, c);
    return c;
}

// An absent "align" means centre here, and an absent "overflow" means none below.
UiAlign alignOf(const json& w) {
    const std::string a = str(w, "align", "center");
    return a == "left" ? UiAlign::Left : a == "right" ? UiAlign::Right : UiAlign::Center;
}

UiOverflow overflowOf(const json& w) {
    const std::string a = str(w, "overflow", "none");
    return a == "wrap" ? UiOverflow::Wrap : a == "shrink" ? UiOverflow::Shrink : UiOverflow::None;
}

// A label key takes precedence, and "text" is then only the fallback for a key that does not
// resolve. With neither field the label is empty. The font size keeps the label's own default when
// the file gives none.
void setText(UiLabel& l, const json& w) {
    const std::string text = str(w, "text"), key = str(w, "labelKey");
    if (!key.empty())
        l.setKey(key, text);
    else
        l.setText(text);
    l.fontSize = num(w, "fontSize", l.fontSize);
    l.align = alignOf(w);
    l.overflow = overflowOf(w);
}

struct Builder {
    Engine& engine;
    UiLayout& out;
    Vec2 canvasSize;
    struct Link {
        GameObject* object;
        std::string target;
    };
    // Targets still to be connected, by name. build only collects them; buildUiLayout resolves
    // them after the last widget is made.
    std::vector<Link> links;

    // Makes one widget and then its subtree. `topDepth` is the layout's own depth, used by
    // top-level widgets that give none; `parentDepth` matters only below them.
    void build(const json& w, GameObject* parent, int parentDepth, bool topLevel, int topDepth) {
        const std::string name = str(w, "name"), type = str(w, "type");
        GameObject& o = engine.createObject(name, parent);
        out.objects[name] = &o;
        const std::string tag = str(w, "tag");
        if (!tag.empty()) o.setTag(tag);
        const float z = num(w, "z", 0.0f);
        if (const auto p = w.find("position"); p != w.end())
            o.setLocalPosition(Vec3(vec2(*p), z));
        else
            o.setLocalPosition(withZ(o.localPosition(), z));
        if (w.contains("scale")) o.setLocalScale(Vec3(num(w, "scale", 1.0f)));
        // A child without a depth lies one above its parent. With a layout depth of 10, a
        // top-level widget gets 10, its child 11 and its grandchild 12; if the child says 20, the
        // grandchild gets 21. A group draws nothing but still counts as a level.
        const int depth = num(w, "depth", topLevel ? topDepth : parentDepth + 1);

        UiWidget* widget = nullptr;
        if (type == "widget")
            widget = &o.addComponent<UiWidget>();
        else if (type == "panel") {
            auto& p = o.addComponent<UiPanel>();
            p.clip = flag(w, "clip", false);
            p.scrollable = flag(w, "scrollable", false);
            if (const auto a = w.find("scrollAxis"); a != w.end()) p.scrollAxis = vec2(*a);
            widget = &p;
        } else if (type == "sprite")
            widget = &o.addComponent<UiSprite>();
        else if (type == "button")
            widget = &o.addComponent<UiButton>();
        else if (type == "toggle") {
            auto& t = o.addComponent<UiToggle>();
            // The starting state is set before the file's onChange and target are filled in, so
            // setting it cannot call that operation. The slider below keeps the same order.
            t.setOn(flag(w, "on", false));
            t.onColor = color(w, "onColor", t.onColor);
            t.onChange = str(w, "onChange");
            widget = &t;
        } else if (type == "slider") {
            auto& s = o.addComponent<UiSlider>();
            s.setValue(num(w, "value", 0.0f));
            s.fillColor = color(w, "fillColor", s.fillColor);
            s.onChange = str(w, "onChange");
            widget = &s;
        } else if (type == "label") {
            auto& l = o.addComponent<UiLabel>();
            setText(l, w);
            widget = &l;
        }
        // A group has no widget, so its size, colour, depth and the other fields read here have no
        // effect on it, though the checker accepts them.
        if (widget) {
            if (const auto s = w.find("size"); s != w.end()) widget->size = vec2(*s);
            widget->color = color(w, "color", widget->color);
            widget->alpha = num(w, "alpha", 1.0f);
            widget->depth = depth;
            widget->interactable = flag(w, "interactable", true);
            widget->blocksTouches = flag(w, "blocksTouches", false);
            widget->focusFirst = flag(w, "focusFirst", false);
            UiAnchor anchor = UiAnchor::None;
            parseAnchor(str(w, "anchor", "none"), anchor);
            widget->anchor = anchor;
            // For an anchored widget the file's position is an offset from the anchor, so it is
            // copied from the local position set above before applyAnchor runs. The area is the
            // direct parent's size, already set because parents are built first; under the root or
            // a group, which have no widget, it is the whole canvas.
            if (anchor != UiAnchor::None) {
                widget->anchorOffset = Vec2(o.localPosition());
                const UiWidget* pw = parent ? parent->getComponent<UiWidget>() : nullptr;
                widget->applyAnchor(pw ? pw->size : canvasSize);
            }
        }
        // Casting instead of comparing type names reaches whatever derives from UiSprite, and
        // likewise UiButton below. For a group the null pointer simply casts to null.
        if (auto* s = dynamic_cast<UiSprite*>(widget)) {
            s->sprite = str(w, "sprite");
            s->border = num(w, "border", 0.0f);
            s->borderUv = num(w, "borderUv", s->borderUv);
            s->fillAmount = num(w, "fillAmount", 1.0f);
        }
        if (auto* b = dynamic_cast<UiButton*>(widget)) {
            b->onClick = str(w, "onClick");
            b->pressedTint = color(w, "pressedTint", b->pressedTint);
            b->disabledTint = color(w, "disabledTint", b->disabledTint);
            // The text of a button is a separate child label, so "Play" gets an object
            // "Play_Label", registered like any other. It takes the button's size, which must be
            // set by now, and one more depth so that it is drawn over the button.
            if (w.contains("text") || w.contains("labelKey")) {
                GameObject& text = engine.createObject(name + "_Label", &o);
                out.objects[text.name()] = &text;
                auto& l = text.addComponent<UiLabel>();
                setText(l, w);
                l.size = b->size;
                l.color = color(w, "textColor", Color{1, 1, 1, 1});
                l.depth = depth + 1;
            }
        }
        if (w.contains("target")) links.push_back({&o, str(w, "target")});
        if (const auto c = w.find("children"); c != w.end())
            for (const json& ch : *c) build(ch, &o, depth, false, topDepth);
        // An inactive widget still has its children built and registered, so code can find them
        // before it is shown.
        o.setActive(flag(w, "active", true));
    }

    // The checker allows "target" only on buttons, toggles and sliders, so these two look-ups are
    // enough. A new type with a target needs a line here as well.
    void link(GameObject& o, GameObject* target) {
        if (auto* b = o.getComponent<UiButton>()) b->target = target;
        if (auto* s = o.getComponent<UiSlider>()) s->target = target;
    }
};

// Gathers the targets of a whole subtree, so that buildUiLayout can test them before it creates
// anything.
void collectTargets(const json& w, std::vector<std::string>& targets) {
    if (const auto t = w.find("target"); t != w.end()) targets.push_back(t->get<std::string>());
    if (const auto c = w.find("children"); c != w.end())
        for (const json& ch : *c) collectTargets(ch, targets);
}

}  // namespace

// Knows only the objects made for this layout, including the root and button texts, not the rest
// of the scene.
GameObject* UiLayout::find(std::string_view name) const {
    const auto it = objects.find(std::string(name));
    return it == objects.end() ? nullptr : it->second;
}

bool checkUiLayout(const json& j, const std::string& file, const std::string& dataDir, std::string& error) {
    if (!j.is_object()) {
        error = file + ": a layout is a JSON object with \"widgets\"";
        return false;
    }
    // Unknown top-level fields are errors too, so a misspelt "focus" is reported instead of
    // silently ignored.
    for (const auto& [field, value] : j.items()) {
        const bool ok = (field == "root" && value.is_string() && !value.get<std::string>().empty()) ||
                        (field == "canvas" && value.is_boolean()) || (field == "focus" && value.is_boolean()) ||
                        (field == "depth" && value.is_number_integer()) || (field == "widgets" && value.is_array());
        if (!ok) {
            error = file + ": unknown or bad top-level field \"" + field + "\"";
            return false;
        }
    }
    if (!j.contains("root") || !j.contains("widgets")) {
        error = file + ": a layout needs \"root\" and \"widgets\"";
        return false;
    }
    Checker c{file, dataDir, error, {}};
    // The root's name goes in first, so a widget that reuses it fails as a duplicate.
    c.names.insert(j["root"].get<std::string>());
    const json& widgets = j["widgets"];
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (!c.check(widgets[i], "widget " + std::to_string(i))) return false;
    // Names made for the text of buttons must not clash with widgets of the file.
    std::vector<std::string> labels;
    // Needs a second pass over the tree, because the clashing widget may stand later in the file
    // than the button. A button "Play" with a text and a widget "Play_Label" are refused together.
    // Two made names cannot clash, since button names are already unique.
    std::vector<const json*> stack;
    for (const json& w : widgets) stack.push_back(&w);
    while (!stack.empty()) {
        const json& w = *stack.back();
        stack.pop_back();
        const std::string type = w["type"].get<std::string>();
        if ((type == "button" || type == "toggle") && (w.contains("text") || w.contains("labelKey"))) {
            const std::string label = w["name"].get<std::string>() + "_Label";
            if (c.names.count(label)) {
                error = file + ": widget \"" + label + "\": the name is taken by the text of its button";
                return false;
            }
        }
        if (const auto ch = w.find("children"); ch != w.end())
            for (const json& x : *ch) stack.push_back(&x);
    }
    return true;
}

std::shared_ptr<const UiLayoutDoc> loadUiLayout(const std::string& path, const std::string& dataDir,
                                                std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the layout " + path;
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is tested
    // next.
    json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return nullptr;
    }
    if (!checkUiLayout(j, path, dataDir, error)) return nullptr;
    auto doc = std::make_shared<UiLayoutDoc>();
    doc->file = path;
    doc->json = std::move(j);
    return doc;
}

// Returns false only before the first object is made, so a failure leaves the scene as it was.
// `out` is added to, not cleared first. The look-ups by ["name"] and ["root"] need those keys to
// exist, which checkUiLayout ensures.
bool buildUiLayout(Engine& engine, const UiLayoutDoc& doc, GameObject* parent, UiLayout& out, std::string& error) {
    const json& j = doc.json;
    // Every target must resolve before anything is made.
    std::set<std::string, std::less<>> own;
    std::vector<const json*> stack;
    for (const json& w : j["widgets"]) stack.push_back(&w);
    while (!stack.empty()) {
        const json& w = *stack.back();
        stack.pop_back();
        own.insert(w["name"].get<std::string>());
        if (const auto ch = w.find("children"); ch != w.end())
            for (const json& x : *ch) stack.push_back(&x);
    }
    const std::string rootName = j["root"].get<std::string>();
    own.insert(rootName);
    std::vector<std::string> targets;
    for (const json& w : j["widgets"]) collectTargets(w, targets);
    // A target may be a widget anywhere in the layout, the root itself, or an object already in
    // the scene.
    for (const std::string& t : targets)
        if (!own.count(t) && !engine.find(t)) {
            error = doc.file + ": target \"" + t + "\" is neither a widget of the layout nor an object of the scene";
            return false;
        }

    const Screen& screen = engine.screen();
    // The width in UI units for the current screen: 1920 by 1080 pixels gives 768 * 1920 / 1080,
    // about 1365. The lower limit of 1 prevents a division by zero when the screen has no height.
    const float canvasWidth = UiCanvas::kHeight * static_cast<float>(std::max(1, screen.width)) /
                              static_cast<float>(std::max(1, screen.height));
    Builder b{engine, out, {canvasWidth, UiCanvas::kHeight}, {}};
    // Each beginBuild needs its endBuild; keep checks that can return early above this line.
    engine.beginBuild();
    GameObject& root = engine.createObject(rootName, parent);
    out.root = &root;
    out.objects[rootName] = &root;
    // "focus" counts only together with "canvas": without a canvas of its own the layout has
    // nothing to set it on.
    if (j.value("canvas", false)) root.addComponent<UiCanvas>().keyboardNavigation = j.value("focus", false);
    const int topDepth = j.value("depth", 0);
    for (const json& w : j["widgets"]) b.build(w, &root, topDepth, true, topDepth);
    for (const Builder::Link& l : b.links) {
        GameObject* t = out.find(l.target);
        // The layout's own widgets come first: if the scene also has an object of that name, the
        // button still gets the one from its layout.
        b.link(*l.object, t ? t : engine.find(l.target));
    }
    engine.endBuild();
    return true;
}

}  // namespace rl
