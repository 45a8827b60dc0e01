// The UI's atlas starts small and grows as a screen's texts need: the texts placed before it grew
// are placed again, so that every label still shows its own text. The pictures drawn in code share
// it with the texts, so that a HUD of panels, texts and plain quads is one draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSprite.h"
#include "window/WindowFixture.h"

namespace rltest {
namespace {

class TextAtlas : public WindowFixture {};

TEST_F(TextAtlas, LabelsThatOutgrowTheFirstAtlasAllShowTheirTextsOnceItHasGrown) {
    engine_ = std::make_unique<rl::Engine>(1);
    loop_ = std::make_unique<rl::WindowLoop>(*engine_);
    std::string error;
    ASSERT_TRUE(loop_->open({}, error)) << error;
    rl::GameObject& root = engine_->createObject("UI Root");
    root.addComponent<rl::UiCanvas>();
    // Eight wide lines of big text: each takes a shelf of its own, together more rows than the
    // atlas starts with. White on black.
    engine_->renderSettings().fogColor = rl::Color{0, 0, 0, 1};
    constexpr int kLines = 8;
    std::vector<rl::UiLabel*> labels;
    for (int i = 0; i < kLines; ++i) {
        rl::GameObject& o = engine_->createObject("Line" + std::to_string(i), &root);
        o.setLocalPosition({0.0f, 336.0f - 96.0f * static_cast<float>(i), 0.0f});
        auto& l = o.addComponent<rl::UiLabel>();
        l.size = {1300.0f, 80.0f};
        l.fontSize = 72.0f;
        l.align = rl::UiAlign::Left;
        l.setText(std::string(40, i % 2 ? 'W' : 'M'));
        labels.push_back(&l);
    }
    frames(2);
    const Picture p = capture("text_atlas.png");
    ASSERT_EQ(p.h, 720);
    for (int i = 0; i < kLines; ++i) {
        SCOPED_TRACE(i);
        // The middle of line i, from the top of the screen (the canvas is 768 units high).
        const float y = (384.0f - (336.0f - 96.0f * static_cast<float>(i))) / 768.0f;
        const float lit = luminance(p.mean(0.05f, y - 0.02f, 0.6f, y + 0.02f));
        EXPECT_GT(lit, 0.15f) << "line " << i << " shows no text";
    }
}

TEST_F(TextAtlas, PanelsTextsAndPlainQuadsInTurnAreOneDrawAndAnIconShownSmallReadsItsOwnTexture) {
    engine_ = std::make_unique<rl::Engine>(1);
    loop_ = std::make_unique<rl::WindowLoop>(*engine_);
    std::string error;
    ASSERT_TRUE(loop_->open({}, error)) << error;
    engine_->renderSettings().fogColor = rl::Color{0, 0, 0, 1};
    rl::GameObject& root = engine_->createObject("UI Root");
    root.addComponent<rl::UiCanvas>();
    int depth = 0;
    auto placed = [&](const std::string& name, rl::Vec2 at) -> rl::GameObject& {
        rl::GameObject& o = engine_->createObject(name, &root);
        o.setLocalPosition({at.x, at.y, 0.0f});
        return o;
    };
    // Four panels (nine-sliced at their own size) each under its text, one after the other, with a
    // plain blue quad between them: seen in one draw from the atlas.
    for (int i = 0; i < 4; ++i) {
        const float y = 240.0f - 150.0f * static_cast<float>(i);
        auto& panel = placed("Panel" + std::to_string(i), {-300.0f, y}).addComponent<rl::UiSprite>();
        panel.sprite = "ui_panel";
        panel.size = {400.0f, 120.0f};
        panel.border = 24.0f;
        panel.borderUv = 24.0f / 128.0f;
        panel.color = rl::Color{0.8f, 0.3f, 0.2f, 1};
        panel.depth = depth++;
        auto& text = placed("Text" + std::to_string(i), {-300.0f, y}).addComponent<rl::UiLabel>();
        text.size = {400.0f, 100.0f};
        text.fontSize = 60.0f;
        text.setText("ROW " + std::to_string(i));
        text.depth = depth++;
        auto& plain = placed("Plain" + std::to_string(i), {250.0f, y}).addComponent<rl::UiPanel>();
        plain.clip = false;
        plain.size = {200.0f, 100.0f};
        plain.color = rl::Color{0.2f, 0.4f, 1.0f, 1};
        plain.depth = depth++;
    }
    // Last, an icon at a third of its texture's size: its own texture with its smaller levels.
    auto& icon = placed("Icon", {500.0f, 0.0f}).addComponent<rl::UiSprite>();
    icon.sprite = "hud_pause";
    icon.size = {40.0f, 40.0f};
    icon.depth = depth++;
    frames(2);
    const rl::FrameTimings& t = loop_->timings();
    EXPECT_EQ(t.drawCalls - t.sceneDrawCalls, 2.0);

    const Picture p = capture("ui_atlas.png");
    ASSERT_EQ(p.h, 720);
    // Screen places of canvas units (768 high, the origin in the middle, y up).
    const float aspect = static_cast<float>(p.w) / static_cast<float>(p.h);
    auto sx = [&](float ux) { return 0.5f + ux / (768.0f * aspect); };
    auto sy = [](float uy) { return 0.5f - uy / 768.0f; };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float y = sy(240.0f - 150.0f * static_cast<float>(i));
        // The plain quad is exactly its colour: the atlas's white is white.
        const rl::Vec3 plain =
            p.at(static_cast<int>(sx(250.0f) * static_cast<float>(p.w)), static_cast<int>(y * static_cast<float>(p.h)));
        EXPECT_NEAR(plain.x, 0.2f, 1.5f / 255.0f);
        EXPECT_NEAR(plain.y, 0.4f, 1.5f / 255.0f);
        EXPECT_NEAR(plain.z, 1.0f, 1.5f / 255.0f);
        // The panel shows in its red; its text over it is lighter.
        const rl::Vec3 panel = p.mean(sx(-480.0f), y - 0.01f, sx(-460.0f), y + 0.01f);
        EXPECT_GT(panel.x, panel.z + 0.2f) << panel.x << " " << panel.y << " " << panel.z;
        EXPECT_GT(luminance(p.mean(sx(-380.0f), y - 0.03f, sx(-220.0f), y + 0.03f)), luminance(panel) + 0.03f);
    }
    // The icon shows: its bars are lit on the black.
    EXPECT_GT(luminance(p.mean(sx(480.0f), sy(20.0f), sx(520.0f), sy(-20.0f))), 0.1f);
}

}  // namespace
}  // namespace rltest
