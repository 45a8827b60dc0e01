#pragma once
#include "platform/Component.h"

namespace rl {

class Renderer;

/// Plays a sprite-sheet animation on its object's renderer by moving the material's texture
/// offset over the cells of a `row` x `column` sheet, left to right, top row first, at `fps`.
/// The material's texture scale (1 / column, 1 / row) is the designers'. At the end of the sheet
/// it removes its object after 2 s when `destroyable`, else it stops and hides the renderer
/// until Play() starts it again.
class SpriteManager : public Component {
public:
    SpriteManager() : Component(kFrameTick) {}

    /// Seconds a finished destroyable sheet waits, hidden, before its object is removed.
    static constexpr float kDestroyDelay = 2.0f;

    // Designer values.
    int row = 1;
    int column = 1;
    float fps = 16;
    bool destroyable = true;

    // State.
    float frameDelay = 0;
    double nextFrameTime = 0;
    float curX = 0, curY = 0;
    float hDist = 1, vDist = 1;
    bool playing = false;

    /// Restarts the sheet from its first (top-left) cell, renderer on.
    void Play();
    /// Whether the designer values can play (rows, columns and frame rate above 0).
    bool valid() const { return row > 0 && column > 0 && fps > 0; }

protected:
    void start() override;
    void update(float dt) override;

private:
    Routine WaitAndDestroy();
    void applyOffset();

    Renderer* renderer_ = nullptr;
    bool warned_ = false;
};

}  // namespace rl
