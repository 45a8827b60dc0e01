// Layouts as data: the checks a damaged file meets, and what a good file builds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiToggle.h"

namespace rl {
namespace {

/// A layout of one screen using every widget type, anchors, targets and a button text.
constexpr const char* kGood = R"({
  "root": "TestScreen", "canvas": true, "depth": 10,
  "widgets": [
    {"type": "group", "name": "MenuOwner"},
    {"type": "panel", "name": "Dialog", "anchor": "center", "size": [600, 400], "color": "#20304080",
     "clip": true, "children": [
      {"type": "label", "name": "Title", "anchor": "top", "position": [0, -40], "size": [500, 60],
       "labelKey": "options_title", "text": "OPTIONS", "fontSize": 40, "overflow": "shrink"},
      {"type": "slider", "name": "Slider_Sound", "size": [400, 40], "value": 0.25,
       "target": "MenuOwner", "onChange": "soundChanged"},
      {"type": "toggle", "name": "Toggle_Auto", "position": [0, -80], "size": [120, 60], "on": true},
      {"type": "button", "name": "Button_Back", "anchor": "bottom", "position": [0, 50], "size": [200, 70],
       "sprite": "ui_button", "border": 20, "text": "BACK", "target": "MenuOwner", "onClick": "backPressed",
       "interactable": false},
      {"type": "sprite", "name": "Icon", "position": [-250, 0], "size": [48, 48], "sprite": "icon_gear", "active": false}
    ]},
    {"type": "button", "name": "Button_Corner", "anchor": "top-right", "position": [-50, -50], "size": [80, 80],
     "target": "Scene Object", "onClick": "cornerPressed"}
  ]
})";

// Follows the order a layout goes through: the parsed JSON is checked first, then built into
// objects, which are looked up by their names in the file. The assertions on the check and the
// build stop the test early, since the lines after them read the built widgets through pointers.
TEST(UiLayout, AGoodFileBuildsEveryWidgetWiredAndPlaced) {
    Engine e;
    // The screen size must be set before the build, because widgets at the top level are anchored
    // to the edges that follow from it.
    e.screen() = {1280, 720, 0};
    // Has to exist before the build: Button_Corner names it as its target, and it is not a widget
    // of the layout, so the name can only be found in the scene.
    GameObject& sceneObject = e.createObject("Scene Object");
    std::string error;
    const nlohmann::json j = nlohmann::json::parse(kGood);
    ASSERT_TRUE(checkUiLayout(j, "good.json", "", error)) << error;
    UiLayoutDoc doc{"good.json", j};
    UiLayout ui;
    ASSERT_TRUE(buildUiLayout(e, doc, nullptr, ui, error)) << error;

    ASSERT_NE(ui.root, nullptr);
    EXPECT_NE(ui.root->getComponent<UiCanvas>(), nullptr);
    auto* back = ui.get<UiButton>("Button_Back");
    ASSERT_NE(back, nullptr);
    // A target is given by name in the file and ends up as a pointer to the object. Here the name
    // belongs to another widget of the same layout.
    EXPECT_EQ(back->target, ui.find("MenuOwner"));
    EXPECT_EQ(back->onClick, "backPressed");
    EXPECT_FALSE(back->interactable);
    EXPECT_FLOAT_EQ(back->border, 20.0f);
    EXPECT_EQ(back->depth, 11) << "the dialog 10 (top level), its children one more";
    // The text of a button becomes a label of its own, named after the button with _Label added.
    // It lies one depth above the button, 12 over 11, so that it is drawn as a separate layer.
    auto* backText = ui.get<UiLabel>("Button_Back_Label");
    ASSERT_NE(backText, nullptr);
    EXPECT_EQ(backText->text(), "BACK");
    EXPECT_EQ(backText->depth, 12);
    EXPECT_EQ(ui.get<UiButton>("Button_Corner")->target, &sceneObject);
    EXPECT_FLOAT_EQ(ui.get<UiSlider>("Slider_Sound")->value(), 0.25f);
    EXPECT_TRUE(ui.get<UiToggle>("Toggle_Auto")->isOn());
    EXPECT_FALSE(ui.find("Icon")->activeSelf());
    auto* title = ui.get<UiLabel>("Title");
    EXPECT_EQ(title->key(), "options_title");
    EXPECT_EQ(title->text(), "OPTIONS");
    EXPECT_EQ(title->overflow, UiOverflow::Shrink);
    // The last two hex digits of the colour are its alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(ui.get<UiPanel>("Dialog")->color.a, 128.0f / 255.0f, 1e-6f);
    // Anchors: in the dialog's rectangle for its children, on the screen for top-level widgets.
    EXPECT_EQ(Vec2(ui.find("Title")->localPosition()), Vec2(0, 160));
    // The dialog is 400 high, so its edges lie at 200 and -200 from its centre. The title is at
    // 200 - 40 = 160 and this button at -200 + 50 = -150.
    EXPECT_EQ(Vec2(ui.find("Button_Back")->localPosition()), Vec2(0, -150));
    // The canvas is 768 units high on this 720 pixel screen, and its width follows the aspect
    // ratio: 768 · 1280 / 720 is about 1365.3, half of it 682.7. The corner button therefore sits
    // near x = 632.7 and y = 334.
    const float halfWidth = 768.0f * 1280.0f / 720.0f / 2.0f;
    EXPECT_NEAR(ui.find("Button_Corner")->localPosition().x, halfWidth - 50, 1e-3f);
    EXPECT_NEAR(ui.find("Button_Corner")->localPosition().y, 384 - 50, 1e-3f);
}

TEST(UiLayout, DamagedFilesAreRefusedWithTheFileTheWidgetAndTheReason) {
    // The first text only labels the case in a failure report; the last is what the error has to
    // contain.
    struct Case {
        const char* what;
        const char* json;
        const char* message;
    };
    // Each message leads with the file and, where a widget is at fault, its name; a widget without
    // a name is given by its index, as in widget 0. Field names are matched exactly and by widget
    // type, so fontsize is refused for fontSize, and onClick, which a button may have, is refused
    // on a label. A button with a text also claims the name of its label, which is why B and
    // B_Label clash.
    const Case cases[] = {
        {"unknown type", R"({"root": "R", "widgets": [{"type": "buton", "name": "Play"}]})",
         "bad.json: widget \"Play\": unknown type \"buton\""},
        {"duplicate name",
         R"({"root": "R", "widgets": [{"type": "panel", "name": "A", "children": [{"type": "label", "name": "A"}]}]})",
         "bad.json: widget \"A\": the name is used twice"},
        {"name of the root reused", R"({"root": "R", "widgets": [{"type": "label", "name": "R"}]})",
         "bad.json: widget \"R\": the name is used twice"},
        {"button text clashes", R"({"root": "R", "widgets": [{"type": "button", "name": "B", "text": "x"},
                                                           {"type": "label", "name": "B_Label"}]})",
         "bad.json: widget \"B_Label\": the name is taken by the text of its button"},
        {"no name", R"({"root": "R", "widgets": [{"type": "label"}]})", "bad.json: widget \"widget 0\": has no name"},
        {"no type in a child",
         R"({"root": "R", "widgets": [{"type": "panel", "name": "P", "children": [{"name": "Q"}]}]})",
         "bad.json: widget \"Q\": has no type"},
        {"unknown field", R"({"root": "R", "widgets": [{"type": "label", "name": "L", "fontsize": 20}]})",
         "bad.json: widget \"L\": unknown field \"fontsize\" for a label"},
        {"field of another type", R"({"root": "R", "widgets": [{"type": "label", "name": "L", "onClick": "x"}]})",
         "bad.json: widget \"L\": unknown field \"onClick\" for a label"},
        {"bad colour", R"({"root": "R", "widgets": [{"type": "sprite", "name": "S", "color": "#12"}]})",
         "bad.json: widget \"S\": bad value for \"color\""},
        {"bad anchor", R"({"root": "R", "widgets": [{"type": "sprite", "name": "S", "anchor": "middle"}]})",
         "bad.json: widget \"S\": bad value for \"anchor\""},
        {"bad position", R"({"root": "R", "widgets": [{"type": "sprite", "name": "S", "position": [1]}]})",
         "bad.json: widget \"S\": bad value for \"position\""},
        {"operation without target", R"({"root": "R", "widgets": [{"type": "button", "name": "B", "onClick": "go"}]})",
         "bad.json: widget \"B\": has onClick but no target"},
        {"missing picture file",
         R"({"root": "R", "widgets": [{"type": "sprite", "name": "S", "sprite": "ui/none.png"}]})",
         "bad.json: widget \"S\": the picture \"ui/none.png\" is missing"},
        {"no widgets", R"({"root": "R"})", "bad.json: a layout needs \"root\" and \"widgets\""},
        {"unknown top-level field", R"({"root": "R", "widget": []})",
         "bad.json: unknown or bad top-level field \"widget\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The data directory matters to the missing picture case, which relies on there being no
        // ui/none.png for the game.
        EXPECT_FALSE(checkUiLayout(nlohmann::json::parse(c.json), "bad.json", RUSHLANE_DATA_DIR, error));
        // Looks for the message inside the error, so further text around it would still pass.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Takes three failures in turn: text that does not parse, a file that cannot be opened, and a
// layout that is sound in itself but does not fit the scene.
TEST(UiLayout, AFileThatIsNotJsonAndATargetTheSceneLacksBuildNothing) {
    const std::string path = ::testing::TempDir() + "broken_layout.json";
    {
        // The stream lives in a block of its own, so the text is flushed and the file closed
        // before the loader opens it.
        std::ofstream out(path);
        out << R"({"root": "R", "widgets": [)";
    }
    std::string error;
    EXPECT_EQ(loadUiLayout(path, "", error), nullptr);
    EXPECT_EQ(error, path + ": not valid JSON");
    // Removing the file leaves nothing behind in the temporary directory and turns the same path
    // into the case of a file that is not there.
    std::remove(path.c_str());
    EXPECT_EQ(loadUiLayout(path, "", error), nullptr);
    EXPECT_EQ(error, "cannot open the layout " + path);

    Engine e;
    const nlohmann::json j = nlohmann::json::parse(
        R"({"root": "R", "widgets": [{"type": "button", "name": "B", "target": "MManager", "onClick": "playPressed"}]})");
    // The check passes here because it is given no scene to look in; a target that does not exist
    // only shows up in the build.
    ASSERT_TRUE(checkUiLayout(j, "menu.json", "", error)) << error;
    UiLayout ui;
    // Counted before the build, so that the last line can show a refused layout leaves no
    // half-made widgets in the scene.
    const std::size_t before = e.objectCount();
    EXPECT_FALSE(buildUiLayout(e, UiLayoutDoc{"menu.json", j}, nullptr, ui, error));
    EXPECT_EQ(error, "menu.json: target \"MManager\" is neither a widget of the layout nor an object of the scene");
    EXPECT_EQ(e.objectCount(), before);
}

TEST(UiLayout, EveryLayoutOfTheGamePassesTheChecks) {
    // Catches a damaged designer file in the suite instead of at start-up.
    int files = 0;
    // Looks only at files directly in the folder, not in subfolders. A missing folder makes the
    // iterator throw, which fails the test too.
    for (const auto& f : std::filesystem::directory_iterator(std::string(RUSHLANE_DATA_DIR) + "/ui")) {
        if (f.path().extension() != ".json") continue;
        SCOPED_TRACE(f.path().string());
        std::string error;
        // Expects rather than asserts, so one damaged file does not hide the errors of the files
        // after it.
        EXPECT_NE(loadUiLayout(f.path().string(), RUSHLANE_DATA_DIR, error), nullptr) << error;
        ++files;
    }
    // Without this an empty folder, or one with no .json files, would pass with nothing checked.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace rl
