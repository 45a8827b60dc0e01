#pragma once
#include <string_view>

#include "platform/gl/ProceduralTextures.h"

namespace rl::gl {

/// The race HUD's pictures (the names in platform/TextureNames.h), drawn in code, white (or
/// grey-shaded) so that a sprite's colour tints them:
///  - "hud_panel": a rounded panel, lit from above (a vertical shade) with a light rim;
///  - "hud_round": a shaded disc (round buttons);
///  - "hud_arrow_up", "hud_arrow_down", "hud_arrow_left", "hud_arrow_right": solid arrows;
///  - "hud_pause": two upright bars; "hud_coin": a coin with a rim; "hud_headlight": a lamp with
///    beams; "hud_wheel": a steering wheel (rim, three spokes, hub);
///  - "hud_gradient": white fading to transparent towards the top (shades behind numbers).
/// Returns false for another name.
bool makeHudTexture(std::string_view name, TextureImage& out);

}  // namespace rl::gl
