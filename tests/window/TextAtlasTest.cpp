// The UI's text atlas starts small and grows as a screen's texts need: the texts placed before
// it grew are placed again, so that every label still shows its own text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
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

}  // namespace
}  // namespace rltest
