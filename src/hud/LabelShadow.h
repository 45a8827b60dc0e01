#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace rl {

class UiLabel;

/// The dark copy drawn under a HUD label (offset a little down and right, so that numbers read
/// against sky and road alike). It follows the label it shades: text, size, visibility and fade.
/// Sits on a child of the label's object.
class LabelShadow : public Component {
public:
    LabelShadow() : Component(kFrameTick) {}

    /// Opacity of the shadow when its label is fully opaque.
    float strength = 0.75f;

protected:
    void start() override;
    void update(float dt) override;

private:
    UiLabel* source_ = nullptr;
    UiLabel* self_ = nullptr;
    std::uint32_t seen_ = 0xffffffffu;
};

}  // namespace rl
