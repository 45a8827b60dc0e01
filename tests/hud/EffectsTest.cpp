// HUD effects: sprite sheets, the thunder flash.
#include <gtest/gtest.h>

#include <memory>

#include "HudFixture.h"
#include "hud/SpriteManager.h"
#include "platform/Renderer.h"
#include "platform/ui/UiSprite.h"

namespace rl::testing {
namespace {

class SpriteSheet : public HudFixture {
protected:
    // Each call replaces the engine, so sheets and renderers from an earlier call must not be used
    // afterwards. The designer values are set before any frame runs.
    SpriteManager& makeSheet(int rows, int columns, float fps, bool destroyable) {
        engine_ = std::make_unique<Engine>(1);
        GameObject& o = engine_->createObject("Exhaust");
        Renderer& r = o.addComponent<Renderer>();
        r.setMaterials({std::make_shared<Material>()});
        renderer_ = &r;
        SpriteManager& s = o.addComponent<SpriteManager>();
        s.row = rows;
        s.column = columns;
        s.fps = fps;
        s.destroyable = destroyable;
        return s;
    }
    Vec2 offset() { return renderer_->instanceMaterial(0)->textureOffset; }
    Renderer* renderer_ = nullptr;
};

TEST_F(SpriteSheet, PlaysEveryCellOnceInAboutASecondThenStopsOrRemovesItself) {
    SpriteManager& s = makeSheet(4, 4, 16, false);
    step(kFrame);
    EXPECT_FLOAT_EQ(offset().x, 0.0f);
    // Offsets count up from the bottom: with 4 rows the top one starts at 1 - 1/4 = 0.75.
    EXPECT_FLOAT_EQ(offset().y, 0.75f);  // the top row
    std::vector<Vec2> cells{offset()};
    // 16 cells at 16 per second need about 60 frames; the limit of 90 ends the loop if the sheet
    // never stops.
    for (int f = 0; f < 90 && s.playing; ++f) {
        step(kFrame);
        // A cell stays for several frames, so only a change from the last offset is recorded.
        if (offset() != cells.back()) cells.push_back(offset());
    }
    EXPECT_FALSE(s.playing);
    EXPECT_FALSE(renderer_->enabled());
    EXPECT_EQ(cells.size(), 17u);  // 16 cells, then the offset steps past the sheet as it ends
    // Index 4 is the first cell of the second row, at 1 - 2/4 = 0.5.
    EXPECT_FLOAT_EQ(cells[4].x, 0.0f);
    EXPECT_FLOAT_EQ(cells[4].y, 0.5f);
    EXPECT_NEAR(engine_->time().gameTime(), 1.0, 0.1);

    // Play has to rewind and show the sheet at once, as no frame runs before the checks.
    s.Play();
    EXPECT_TRUE(s.playing);
    EXPECT_TRUE(renderer_->enabled());
    EXPECT_FLOAT_EQ(offset().x, 0.0f);
    EXPECT_FLOAT_EQ(offset().y, 0.75f);

    // From here `s` is gone with its engine. The removable sheet must still exist after 0.7 s and
    // be gone by 3.2 s.
    SpriteManager& d = makeSheet(2, 2, 8, true);
    (void)d;
    step(0.7);
    EXPECT_NE(engine_->find("Exhaust"), nullptr);
    step(2.5);
    EXPECT_EQ(engine_->find("Exhaust"), nullptr);
}

TEST_F(SpriteSheet, RefusesZeroDesignerValues) {
    for (auto [rows, columns, fps] : {std::tuple{0, 4, 16.0f}, std::tuple{4, 0, 16.0f}, std::tuple{4, 4, 0.0f}}) {
        // The sheet is made removable so that the last check shows a refused one is not destroyed
        // either.
        SpriteManager& s = makeSheet(rows, columns, fps, true);
        step(0.5);
        EXPECT_FALSE(s.playing);
        s.Play();
        EXPECT_FALSE(s.playing);
        EXPECT_NE(engine_->find("Exhaust"), nullptr);
    }
}

TEST_F(HudFixture, TheThunderFlashEndsHiddenWithTheAmbientLightBack) {
    build();
    GameObject& flash = engine_->createObject(hudnames::kWhiteThunder);
    flash.addComponent<UiSprite>();
    // The HUD finds its objects at set-up: build again with the sprite in the scene.
    GameObject* hudObject = engine_->find(hud::kObjectName);
    // `hud_` points at the old HUD until it is reassigned below, so nothing may use it during this
    // step.
    engine_->destroy(*hudObject);
    step(kFrame);
    hud_ = &engine_->createObject(hud::kObjectName).addComponent<ScriptedCarHud>();
    step(kFrame);
    const Color scene{0.36f, 0.38f, 0.42f, 1};
    // Set after the new HUD's first frame and before the flash, so this is the light that must
    // come back.
    engine_->renderSettings().ambient = scene;
    hud_->animateThunder();
    float brightest = 0, brightestAmbient = 0;
    for (int f = 0; f < 300; ++f) {
        step(kFrame);
        // A second flash in the middle of the first starts again from the scene's light.
        if (f == 5) hud_->animateThunder();
        // The peaks are gathered on the way, since by the end the flash is hidden and the light
        // restored.
        brightest = std::max(brightest, flash.getComponent<UiSprite>()->alpha);
        brightestAmbient = std::max(brightestAmbient, engine_->renderSettings().ambient.r);
    }
    EXPECT_GT(brightest, 0.3f);
    EXPECT_GT(brightestAmbient, scene.r + 0.3f);
    // The red peak must lie between 0.66 and 1.36, which also limits how far the restarted flash
    // may add to the first.
    EXPECT_LT(brightestAmbient, scene.r + 1.0f);
    EXPECT_FALSE(flash.activeSelf());
    // Had the second flash taken the already raised light as the scene's, this would end too
    // bright.
    EXPECT_EQ(engine_->renderSettings().ambient, scene);
}

}  // namespace
}  // namespace rl::testing
