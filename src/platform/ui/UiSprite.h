#pragma once
#include <string>

#include "platform/ui/UiWidget.h"

namespace rl {

/// A picture: a named texture (a procedural one of the drawing backend, or an image file under
/// the data folder, e.g. "ui/wheel.png") stretched over the widget's rectangle and tinted with
/// its colour. An empty name draws a plain rectangle of the colour.
class UiSprite : public UiWidget {
public:
    UiSprite() : UiWidget(UiKind::Sprite) {}

    std::string sprite;
    /// Part of the picture shown from the left, 0..1 (bars and meters).
    float fillAmount = 1.0f;
    /// Nine-slice drawing: with a border above 0 the picture's corners keep `border` UI units
    /// (limited to half the rectangle) and only its middle stretches; `borderUv` is the part of
    /// the picture (0..0.5) that those corners take. Rounded panels of any shape stay round.
    float border = 0.0f;
    float borderUv = 0.25f;

protected:
    explicit UiSprite(UiKind kind) : UiWidget(kind) {}
};

}  // namespace rl
