// The retained UI drawn with GL: a panel with a vertical stack of rows lands where the layout puts it, over
// the cameras and under the GUI pass; a clipping panel cuts the row that sticks out; text shows inside its
// row.
#include "platform/engine/Font.h"
#include "platform/engine/Object.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/UiText.h"
#include "platform/engine/UiVerticalLayout.h"
#include "support/GlContext.h"

#include <string>
#include <vector>

namespace gltest {
namespace {

using engine::Color;
using engine::Object;
using engine::Rect;
using engine::UiElement;
using engine::Vec2;

const Color kBackground{0, 0, 0.5f, 1};
const Color kBoard{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const std::vector<Color> kRowColours = {{0, 1, 0, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};

class RetainedUiDrawing : public GlTest {
protected:
    UiElement& element(Object& parent, Rect r) {
        Object& o = world().createObject("element", &parent.transform());
        UiElement& e = o.addComponent<UiElement>();
        e.position = {r.x, r.y};
        e.size = {r.width, r.height};
        return e;
    }
    // The pixel at a UI point (origin top left) of the kSize × kSize screen.
    engine::Color32 uiPixel(int x, int y) { return pixel(x, kSize - 1 - y); }
};

// The board: a clipping panel at (8, 4), 48 × 40; in it a container with padding 2 and spacing 2 whose
// rows fill its inner width: rows 8 high at y 6, 16 and 26, and a last one 10 high at y 36 that the
// panel cuts at 44.
TEST_F(RetainedUiDrawing, APanelWithAStackOfRowsIsDrawnWhereTheLayoutPutsIt) {
    orthoCamera(world(), kBackground);
    Object& root = world().createObject("canvas");
    root.addComponent<engine::UiCanvas>();
    UiElement& board = element(root, {8, 4, 48, 40});
    engine::UiPanel& panel = board.object().addComponent<engine::UiPanel>();
    panel.color = kBoard;
    panel.clipChildren = true;
    UiElement& contents = element(board.object(), {0, 0, 48, 0});
    auto& stack = contents.object().addComponent<engine::UiVerticalLayout>();
    stack.padding = {2, 2, 2, 2};
    stack.spacing = 2;
    stack.fitChildrenWidth = true;
    stack.fitHeight = true;
    for (std::size_t i = 0; i < kRowColours.size(); ++i) {
        UiElement& row = element(contents.object(), {0, 0, 10, i + 1 < kRowColours.size() ? 8.0f : 10.0f});
        row.object().addComponent<engine::UiPanel>().color = kRowColours[i];
    }
    frame();
    EXPECT_FLOAT_EQ(stack.contentHeight(), 2 + 8 * 3 + 10 + 2 * 3 + 2);

    struct Probe {
        int x, y; // UI pixels
        Color expected;
        const char* what;
    };
    const std::vector<Probe> probes = {
        {4, 20, kBackground, "left of the board"},
        {9, 5, kBoard, "the board's top left corner"},
        {30, 4, kBoard, "the top padding"},
        {9, 10, kBoard, "the left padding"},
        {54, 10, kBoard, "the right padding"},
        {10, 6, kRowColours[0], "row 0, first pixel"},
        {53, 13, kRowColours[0], "row 0, last pixel"},
        {30, 15, kBoard, "spacing after row 0"},
        {30, 16, kRowColours[1], "row 1"},
        {30, 26, kRowColours[2], "row 2"},
        {30, 36, kRowColours[3], "row 3"},
        {30, 43, kRowColours[3], "row 3 at the board's bottom edge"},
        {30, 44, kBackground, "row 3 cut by the board"},
        {30, 50, kBackground, "below the board"},
        {58, 20, kBackground, "right of the board"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(uiPixel(p.x, p.y), p.expected)) << p.what << " at " << p.x << ", " << p.y;

    // Hiding a row moves the ones below it up at the next frame.
    contents.object().transform().child(1).object().setActive(false);
    frame();
    EXPECT_TRUE(near(uiPixel(30, 16), kRowColours[2]));
    EXPECT_TRUE(near(uiPixel(30, 26), kRowColours[3]));
}

TEST_F(RetainedUiDrawing, TheUiIsDrawnOverTheCamerasAndUnderTheGui) {
    orthoCamera(world(), kBackground);
    drawn(world(), quadMesh(world(), {2, 2}), material(world(), "Unlit/Texture", kGreen), {0, 0, 0});
    Object& root = world().createObject("canvas");
    auto& canvas = root.addComponent<engine::UiCanvas>();
    canvas.scaleFactor = 2; // UI units are two pixels
    element(root, {0, 0, 16, 16}).object().addComponent<engine::UiPanel>().color = kBoard;
    auto& white = solidTexture(world(), kWhite32);
    guiScript(world(), [&](engine::Gui& g) { g.drawTexture({0, 0, 8, 8}, white); });
    frame();
    EXPECT_TRUE(near(uiPixel(4, 4), Color::white())) << "the GUI over the UI";
    EXPECT_TRUE(near(uiPixel(20, 20), kBoard)) << "the UI over the camera's geometry";
    EXPECT_TRUE(near(uiPixel(31, 31), kBoard)) << "16 UI units are 32 pixels";
    EXPECT_TRUE(near(uiPixel(40, 40), kGreen)) << "the geometry outside the UI";
}

TEST_F(RetainedUiDrawing, TextIsDrawnInsideItsRow) {
    const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::unique_ptr<engine::Font> font = engine::Font::load(file);
    ASSERT_TRUE(font) << file << " is missing: install fonts-dejavu-core (scripts/install-deps)";
    orthoCamera(world(), Color::black());
    Object& root = world().createObject("canvas");
    root.addComponent<engine::UiCanvas>();
    UiElement& row = element(root, {4, 20, 56, 20});
    engine::UiText& text = row.object().addComponent<engine::UiText>();
    text.font = font.get();
    text.fontSize = 14;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.setText("HH");
    frame();

    int xMin = kSize, yMin = kSize, xMax = -1, yMax = -1;
    std::vector<engine::Color32> all = renderer->readPixels(0, 0, kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (luminance(all[std::size_t(y * kSize + x)]) > 128) {
                int uiY = kSize - 1 - y;
                xMin = std::min(xMin, x), xMax = std::max(xMax, x);
                yMin = std::min(yMin, uiY), yMax = std::max(yMax, uiY);
            }
    ASSERT_GE(xMax, 0) << "no text drawn";
    EXPECT_GE(xMin, 4);
    EXPECT_LE(xMax, 59);
    EXPECT_GE(yMin, 20);
    EXPECT_LE(yMax, 39);
    EXPECT_NEAR((xMin + xMax) / 2.0, 32, 2) << "centred across the row";
    EXPECT_NEAR((yMin + yMax) / 2.0, 30, 3) << "centred down the row";
}

} // namespace
} // namespace gltest
