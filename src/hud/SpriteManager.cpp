/*
 * Steps a material's texture offset over the cells of a sheet, timed by the game clock. start()
 * and Play() both derive the cell size and rewind to the first cell; update() then advances curX
 * and curY, and applyOffset() writes them to the material. Only start() looks up the renderer, so
 * Play() needs it to have run before it can show anything.
 */
#include "hud/SpriteManager.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/Renderer.h"

namespace rl {

void SpriteManager::start() {
    renderer_ = gameObject().getComponent<Renderer>();
    // A sheet without rows, columns or a frame rate would divide by zero: it is refused.
    if (!valid()) {
        log::warn("SpriteManager on \"{}\": {} rows, {} columns at {} fps cannot play", gameObject().name(), row,
                  column, fps);
        warned_ = true;
        playing = false;
        return;
    }
    playing = true;
    curX = 0;
    frameDelay = 1.0f / fps;
    // Offsets are measured from the bottom edge, so the top row has the largest: with 4 rows curY
    // starts at 0.75 and falls by 0.25 per row to 0.
    curY = static_cast<float>(row - 1) / static_cast<float>(row);
    hDist = 1.0f / static_cast<float>(column);
    vDist = 1.0f / static_cast<float>(row);
    applyOffset();
    nextFrameTime = time().gameTime() + frameDelay;
}

void SpriteManager::applyOffset() {
    if (!renderer_ || renderer_->materialCount() == 0) return;
    if (Material* m = renderer_->instanceMaterial(0)) m->textureOffset = {curX, curY};
}

void SpriteManager::update(float) {
    if (!playing || time().gameTime() < nextFrameTime) return;
    // Counted from now, not from the missed deadline, so a slow frame delays the sheet instead of
    // skipping cells.
    nextFrameTime = time().gameTime() + frameDelay;
    curX += hDist;
    // The tolerance absorbs rounding from the repeated additions: with 4 columns curX runs 0,
    // 0.25, 0.5, 0.75, and the next step wraps.
    if (curX >= 1.0f - 1e-5f) {
        if (curY <= 1e-5f) {
            // The bottom row is done: the sheet has played.
            if (destroyable) {
                startRoutine(WaitAndDestroy());
            } else {
                playing = false;
                if (renderer_) renderer_->setEnabled(false);
            }
        }
        curX -= 1.0f;
        curY -= vDist;
    }
    applyOffset();
}

void SpriteManager::Play() {
    if (!valid()) {
        if (!warned_)
            log::warn("SpriteManager on \"{}\" cannot play: no rows, columns or frame rate", gameObject().name());
        warned_ = true;
        return;
    }
    if (renderer_) renderer_->setEnabled(true);
    frameDelay = 1.0f / fps;
    hDist = 1.0f / static_cast<float>(column);
    vDist = 1.0f / static_cast<float>(row);
    curX = 0;
    curY = static_cast<float>(row - 1) / static_cast<float>(row);
    applyOffset();
    nextFrameTime = time().gameTime() + frameDelay;
    playing = true;
}

Routine SpriteManager::WaitAndDestroy() {
    playing = false;
    if (renderer_) renderer_->setEnabled(false);
    co_await WaitSeconds{kDestroyDelay};
    engine().destroy(gameObject());
}

}  // namespace rl
