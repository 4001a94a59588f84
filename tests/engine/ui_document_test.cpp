// The retained UI from a document: every field a board's document sets reaches its component, and the
// built tree lays out and takes presses as one made in code.
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Document.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/UiText.h"
#include "platform/engine/UiVerticalLayout.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>

namespace {

// Canvas holds Panel, which holds List, which holds A and B. A is authored 10 wide inside a list
// 100 wide, so a stretched width can be told from an authored one, and the unequal heights 20 and
// 30 show which child an offset came from.
constexpr const char* kBoard = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UiCanvas", "scaleFactor": 2, "sortOrder": 3}],
   "children": [
     {"name": "Panel", "components": [
        {"type": "UiElement", "anchor": [0.5, 0.5], "pivot": [0.5, 0.5], "position": [0, 10], "size": [100, 80],
         "blocksPointer": true},
        {"type": "UiPanel", "color": "#20264A", "clipChildren": true}],
      "children": [
        {"name": "List", "components": [
           {"type": "UiElement", "size": [100, 80]},
           {"type": "UiVerticalLayout", "spacing": 4, "fitChildrenWidth": true, "fitHeight": true}],
         "children": [
           {"name": "A", "components": [{"type": "UiElement", "size": [10, 20]},
              {"type": "UiText", "text": "one", "fontSize": 12, "color": "#FFE066", "alignment": "MiddleRight"}]},
           {"name": "B", "components": [{"type": "UiElement", "size": [10, 30]}, {"type": "UiButton"}]}
         ]}
      ]}
   ]}
]})";

TEST(UiDocument, FieldsReachTheComponentsAndTheTreeLaysOut) {
    engine::ComponentRegistry registry;
    // Filled before parsing, since the document names its components by type string.
    engine::registerEngineComponents(registry);
    std::string error;
    auto doc = engine::Document::parse(kBoard, "board.json", engine::DocumentKind::Screen, registry, error);
    ASSERT_TRUE(doc) << error;
    engine::testkit::TestWorld kit;
    // Set before layout(), which divides these pixels by the canvas's scale factor of 2.
    kit.world().setScreenSize(400, 300);
    // A failed build must stop the test here, because the lookups below dereference what find()
    // returns.
    ASSERT_NE(doc->build(kit.world()), nullptr);

    auto* canvas = kit.world().find("Canvas")->getComponent<engine::UiCanvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 2);
    EXPECT_EQ(canvas->sortOrder, 3);
    engine::Object* panel = kit.world().find("Panel");
    auto* element = panel->getComponent<engine::UiElement>();
    EXPECT_TRUE(element->blocksPointer);
    EXPECT_TRUE(panel->getComponent<engine::UiPanel>()->clipChildren);
    // Reached as the panel's first child instead of by name, which also proves the nesting.
    auto* layout = panel->transform().child(0).object().getComponent<engine::UiVerticalLayout>();
    ASSERT_NE(layout, nullptr);
    EXPECT_FLOAT_EQ(layout->spacing, 4);
    auto* text = kit.world().find("A")->getComponent<engine::UiText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "one");
    EXPECT_EQ(text->fontSize, 12);
    EXPECT_EQ(text->alignment, engine::TextAnchor::MiddleRight);

    // The rects read below are results of this pass, so it has to come first.
    canvas->layout();
    // The canvas is 200 × 150 units; the panel is centred and 10 below the middle.
    EXPECT_FLOAT_EQ(element->rect().x, 50);
    // y grows downwards: the middle is 75, the centre 85, and half the height of 80 above that is
    // 45.
    EXPECT_FLOAT_EQ(element->rect().y, 45);
    const auto a = kit.world().find("A")->getComponent<engine::UiElement>()->rect();
    const auto b = kit.world().find("B")->getComponent<engine::UiElement>()->rect();
    // A's height of 20 plus the spacing of 4.
    EXPECT_FLOAT_EQ(b.y - a.y, 24);
    EXPECT_FLOAT_EQ(a.width, 100) << "fitChildrenWidth";
    // 20 + 4 + 30, without spacing after the last child; the authored height of 80 plays no part.
    EXPECT_FLOAT_EQ(layout->contentHeight(), 54);
    // The button takes a press over it.
    const engine::Vec2 overB{(b.x + 5) * 2, 300 - (b.y + 5) * 2};
    // The press is in screen pixels with y growing upwards, hence the factor 2 and the subtraction
    // from 300. B lies over a panel that blocks the pointer, yet B must be the target.
    EXPECT_EQ(canvas->pressTargetAt(overB), kit.world().find("B")->getComponent<engine::UiElement>());
}

} // namespace
