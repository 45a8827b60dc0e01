#pragma once
// UI layouts as data: a JSON file describes a tree of widgets; it is checked once when it is
// loaded (unknown types and fields, duplicate names, bad values, missing pictures) and built into
// objects as often as a scene needs it.
//
//   {
//     "root": "RaceControls",          name of the object made to hold the widgets
//     "canvas": true,                  put a UiCanvas on it (a screen's own UI root)
//     "focus": true,                   the canvas's keyboard and controller focus (menus)
//     "depth": 50,                     depth of the top-level widgets (children: parent's + 1)
//     "widgets": [
//       {"type": "button", "name": "Button_GAS", "anchor": "bottom-right", "position": [-110, 120],
//        "size": [150, 195], "color": [0.2, 0.75, 0.3, 0.45], "text": "GAS", "fontSize": 30},
//       {"type": "panel", "name": "Panel_Left", "children": [ ... ]}
//     ]
//   }
//
// Widget types: "group" (an object without a widget), "widget" (a plain rectangle), "panel",
// "sprite", "button", "toggle", "slider", "label". Fields (each type takes those that mean
// something for it): name (required, unique in the file), anchor ("none", "center", "top",
// "bottom", "left", "right", "top-left", "top-right", "bottom-left", "bottom-right"), position
// [x, y] (from the anchor point, else from the parent's centre), z, scale, size [w, h], sprite,
// color ([r, g, b(, a)] or "#rrggbb(aa)"), alpha, depth, active, interactable, blocksTouches;
// text, labelKey, fontSize, align ("left", "center", "right"), overflow ("none", "wrap",
// "shrink"), textColor (a button's or toggle's text becomes a child label "<name>_Label");
// border (nine-slice border of the picture in UI units); target (name of an object of the
// layout or of the scene), onClick, onChange; value (slider), on (toggle), fillColor, onColor;
// clip, scrollable, scrollAxis (panel); tag; children.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"

namespace rl {

class Engine;

/// A checked layout file, ready to build.
struct UiLayoutDoc {
    /// The file it came from, for messages.
    std::string file;
    nlohmann::json json;
};

/// The objects one build made, by widget name (the root by its own name too).
class UiLayout {
public:
    GameObject* root = nullptr;
    /// The object of the widget called `name`, or nullptr.
    GameObject* find(std::string_view name) const;
    /// A component on the object of the widget called `name`, or nullptr.
    template <class T>
    T* get(std::string_view name) const {
        GameObject* o = find(name);
        return o ? o->template getComponent<T>() : nullptr;
    }
    std::unordered_map<std::string, GameObject*> objects;
};

/// Checks a parsed layout. `dataDir` (may be empty: not checked) is where picture files named by
/// "sprite" must exist. False with `error` naming the file and the widget.
bool checkUiLayout(const nlohmann::json& json, const std::string& file, const std::string& dataDir, std::string& error);

/// Reads and checks the layout file at `path`.
std::shared_ptr<const UiLayoutDoc> loadUiLayout(const std::string& path, const std::string& dataDir,
                                                std::string& error);

/// Builds a checked layout under `parent` (nullptr: at the root of the scene). A "target" that
/// names neither a widget of the layout nor an object of the scene is an error; then nothing is
/// built. Anchored widgets are placed for the engine's current screen at once.
bool buildUiLayout(Engine& engine, const UiLayoutDoc& doc, GameObject* parent, UiLayout& out, std::string& error);

}  // namespace rl
