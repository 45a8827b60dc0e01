#pragma once
#include <string_view>

#include "platform/gl/ProceduralTextures.h"

namespace rl::gl {

/// Pictures of the UI drawn in code, white (tint them with the widget's colour) unless said:
///  - "ui_round": a filled circle with a soft edge (knobs, dots).
///  - "ui_panel": a rounded rectangle, lighter at the top, with a thin bright rim: dialogs and
///    panels (draw it nine-sliced, border 24 units of a 128 texture).
///  - "ui_button": a rounded rectangle with a glossy upper half and a darker lower lip.
///  - "ui_shadow": a soft dark rounded rectangle to lay under panels and buttons.
///  - "ui_backdrop": the menus' picture in colour, a dusk sky over a skyline and a road.
///  - icons, white on clear, drawn inside a square: "icon_play", "icon_gear", "icon_trophy",
///    "icon_podium", "icon_power", "icon_back", "icon_star", "icon_speaker", "icon_music",
///    "icon_wheel", "icon_link", "icon_check", "icon_cross", "icon_car", "icon_user".
/// Each has a power of two pixels on each side, as the HUD's pictures do: the UI then draws with
/// one kind of texture, which a software renderer compiles once (see GlUiRenderer's sampler).
/// Returns false for an unknown name.
bool makeUiTexture(std::string_view name, TextureImage& out);

}  // namespace rl::gl
