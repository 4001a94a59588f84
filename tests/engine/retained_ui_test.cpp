// The retained UI headless: placement and the vertical container, the hit test, buttons and their
// handlers, what the draw list holds, and the press rule between the GUI, the UI and ray-cast picking.
#include "platform/engine/Camera.h"
#include "platform/engine/Font.h"
#include "platform/engine/Physics.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/UiText.h"
#include "platform/engine/UiTextRenderer.h"
#include "platform/engine/UiVerticalLayout.h"
#include "platform/engine/testkit/TestKit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Used to flip y between the UI's downward axis and the screen's upward one, so it has to match
// the world's height.
constexpr float kScreenHeight = 480; // the world's default screen is 320 × 480

::testing::AssertionResult sameRect(const Rect& actual, const Rect& expected) {
    // An absolute tolerance for each of the four numbers, in whatever unit the rects share. It
    // absorbs float rounding but would still show a shift of a hundredth of a pixel.
    constexpr float kTolerance = 1e-3f;
    if (std::abs(actual.x - expected.x) < kTolerance && std::abs(actual.y - expected.y) < kTolerance &&
        std::abs(actual.width - expected.width) < kTolerance &&
        std::abs(actual.height - expected.height) < kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rect (" << actual.x << ", " << actual.y << ", " << actual.width << ", " << actual.height
           << "), expected (" << expected.x << ", " << expected.y << ", " << expected.width << ", "
           << expected.height << ")";
}

// A UI point (origin top left) as a screen point (origin bottom left), at scale 1.
Vec2 screenOf(Vec2 ui) {
    return {ui.x, kScreenHeight - ui.y};
}

// Members are initialised in the order declared, and each one needs those above it: the world
// comes from the kit, the root from the world, the canvas from the root. Keep that order when
// adding members.
class RetainedUi : public ::testing::Test {
protected:
    testkit::TestWorld kit;
    World& world = kit.world();
    Object& root = world.createObject("canvas");
    UiCanvas& canvas = root.addComponent<UiCanvas>();

    // An element placed from the parent's top left.
    UiElement& element(const char* name, Object& parent, Rect r) {
        // The element becomes a child of the given object's transform, which is what places it in
        // that parent's rect and in its drawing and hit order.
        Object& o = world.createObject(name, &parent.transform());
        UiElement& e = o.addComponent<UiElement>();
        e.position = {r.x, r.y};
        e.size = {r.width, r.height};
        return e;
    }
    UiElement& element(const char* name, Rect r) { return element(name, root, r); }
    std::string nameAt(Vec2 ui) {
        // Takes a UI point at scale 1 and turns a null result into "none", so that a miss can
        // stand in a table of expected names.
        UiElement* e = canvas.elementAt(screenOf(ui));
        return e ? e->object().name() : "none";
    }
};

// ---------------------------------------------------------------- placement

TEST_F(RetainedUi, ElementsArePlacedByAnchorPivotAndPositionInTheirParent) {
    // The pivot point of the element lands on the anchor point of the parent plus the position.
    // For the bottom right case the parent's corner is (220, 140), the offset gives (216, 134),
    // and taking off the full size of 50 × 10 leaves (166, 124).
    struct Case {
        const char* what;
        Vec2 anchor, pivot, position, size;
        Rect expected; // canvas units, inside a parent at (20, 40) of 200 × 100
    };
    const std::vector<Case> cases = {
        {"top left", {0, 0}, {0, 0}, {5, 7}, {30, 10}, {25, 47, 30, 10}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {100, 80, 40, 20}},
        {"bottom right corner, offset up and left", {1, 1}, {1, 1}, {-4, -6}, {50, 10}, {166, 124, 50, 10}},
        {"anchored at the right edge, pivot at the top",
         {1, 0},
         {0.5f, 0},
         {0, 2},
         {20, 20},
         {210, 42, 20, 20}},
    };
    UiElement& parent = element("parent", {20, 40, 200, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiElement& e = element(c.what, parent.object(), {});
        e.anchor = c.anchor;
        e.pivot = c.pivot;
        e.position = c.position;
        e.size = c.size;
        canvas.layout();
        EXPECT_TRUE(sameRect(e.rect(), c.expected));
        // A screen rect starts at its bottom edge, so y is the screen height less the UI rect's
        // lower edge. In the top left case that is 480 − (47 + 10) = 423.
        EXPECT_TRUE(sameRect(e.screenRect(), {c.expected.x, kScreenHeight - c.expected.yMax(),
                                              c.expected.width, c.expected.height}));
        world.destroyImmediate(e.object());
    }
}

TEST_F(RetainedUi, TheScaleFactorMapsUiUnitsToScreenPixels) {
    // The 320 × 480 screen at scale 2 leaves a canvas of 160 × 240 units. Element rects stay in
    // units, and only the screen rect is multiplied.
    canvas.scaleFactor = 2;
    UiElement& e = element("e", {10, 20, 30, 40});
    canvas.layout();
    EXPECT_EQ(canvas.size(), Vec2(160, 240));
    EXPECT_TRUE(sameRect(e.rect(), {10, 20, 30, 40}));
    // The lower edge is at (20 + 40) × 2 = 120 pixels from the top, hence 480 − 120 from the
    // bottom.
    EXPECT_TRUE(sameRect(e.screenRect(), {20, kScreenHeight - 120, 60, 80}));
    UiElement& centred = element("centred", {0, 0, 20, 20});
    // Centring uses the scaled canvas size: 160 / 2 − 10 = 70 and 240 / 2 − 10 = 110.
    centred.anchor = centred.pivot = {0.5f, 0.5f};
    canvas.layout();
    EXPECT_TRUE(sameRect(centred.rect(), {70, 110, 20, 20}));
}

// ---------------------------------------------------------------- the vertical container

TEST_F(RetainedUi, AVerticalContainerStacksItsShownChildrenTopToBottom) {
    struct Case {
        const char* what;
        float spacing;
        UiPadding padding;
        bool fitWidth;
        bool hideMiddle;        // the middle child inactive
        bool disableMiddle;     // the middle child's element disabled
        std::vector<Rect> rows; // expected rects of the three children (empty: not placed)
        float contentHeight;
    };
    // The container is at (10, 50), 100 wide; children are 60 wide and 20, 30, 10 high.
    const std::vector<Case> cases = {
        {"no spacing or padding",
         0,
         {},
         false,
         false,
         false,
         {{10, 50, 60, 20}, {10, 70, 60, 30}, {10, 100, 60, 10}},
         60},
        {"spacing and padding",
         5,
         {3, 4, 7, 6},
         false,
         false,
         false,
         {{13, 54, 60, 20}, {13, 79, 60, 30}, {13, 114, 60, 10}},
         80},
        {"children fit the inner width",
         5,
         {3, 4, 7, 6},
         true,
         false,
         false,
         {{13, 54, 90, 20}, {13, 79, 90, 30}, {13, 114, 90, 10}},
         80},
        {"an inactive child takes no room",
         5,
         {3, 4, 7, 6},
         false,
         true,
         false,
         {{13, 54, 60, 20}, {}, {13, 79, 60, 10}},
         45},
        {"a disabled element takes no room",
         2,
         {},
         false,
         false,
         true,
         {{10, 50, 60, 20}, {}, {10, 72, 60, 10}},
         32},
    };
    // With padding {3, 4, 7, 6}, read as left, top, right, bottom, and spacing 5, the rows start
    // at 50 + 4 = 54, then 54 + 20 + 5 = 79, then 79 + 30 + 5 = 114. The content height is 4 + 20
    // + 5 + 30 + 5 + 10 + 6 = 80, and the inner width is 100 − 3 − 7 = 90.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiElement& box = element("box", {10, 50, 100, 300});
        UiVerticalLayout& stack = box.object().addComponent<UiVerticalLayout>();
        stack.spacing = c.spacing;
        stack.padding = c.padding;
        stack.fitChildrenWidth = c.fitWidth;
        std::vector<UiElement*> rows;
        for (float h : {20.0f, 30.0f, 10.0f}) {
            UiElement& row = element("row", box.object(), {500, 500, 60, h}); // its own position is not used
            // Like the position, this anchor is a decoy: a container that honoured either would
            // push the rows far from the expected rects.
            row.anchor = {1, 1};
            rows.push_back(&row);
        }
        // Hiding the object and disabling only its element are separate ways out of the stack.
        // Both must also drop the spacing next to the row: 4 + 20 + 5 + 10 + 6 = 45 in the hidden
        // case.
        rows[1]->object().setActive(!c.hideMiddle);
        rows[1]->setEnabled(!c.disableMiddle);
        canvas.layout();
        // A row of zero width in the table marks a child that is not placed. Its rect is left
        // unchecked, because only the room it takes matters.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (c.rows[i].width > 0) {
                EXPECT_TRUE(sameRect(rows[i]->rect(), c.rows[i])) << "row " << i;
            }
        EXPECT_FLOAT_EQ(stack.contentHeight(), c.contentHeight);
        EXPECT_FLOAT_EQ(box.rect().height, 300) << "without fitHeight the container keeps its height";
        world.destroyImmediate(box.object());
    }
}

// The inner container must get its fitted height before the outer one places what follows it.
// Inner content is 2 + 10 + 10 + 3 = 25, so "after" starts at 25 + 4 = 29 and the outer height is
// 29 + 8 = 37. The starting heights of 999 and 10 must both be replaced.
TEST_F(RetainedUi, FittingContainersTakeTheirContentHeightAlsoInsideAnother) {
    UiElement& outer = element("outer", {0, 0, 100, 10});
    UiVerticalLayout& outerStack = outer.object().addComponent<UiVerticalLayout>();
    outerStack.spacing = 4;
    outerStack.fitHeight = true;
    UiElement& inner = element("inner", outer.object(), {0, 0, 100, 999});
    UiVerticalLayout& innerStack = inner.object().addComponent<UiVerticalLayout>();
    innerStack.padding = {0, 2, 0, 3};
    innerStack.fitHeight = true;
    element("a", inner.object(), {0, 0, 50, 10});
    element("b", inner.object(), {0, 0, 50, 10});
    UiElement& after = element("after", outer.object(), {0, 0, 50, 8});

    canvas.layout();
    EXPECT_FLOAT_EQ(innerStack.contentHeight(), 25);
    EXPECT_TRUE(sameRect(inner.rect(), {0, 0, 100, 25}));
    EXPECT_TRUE(sameRect(after.rect(), {0, 29, 50, 8}));
    EXPECT_FLOAT_EQ(outer.rect().height, 37);

    // Scrolling moves the container; the rows follow at once.
    outer.position.y = -20;
    // Placement is worked out again from the new position: 29 − 20 = 9, with the row itself
    // untouched.
    canvas.layout();
    EXPECT_TRUE(sameRect(after.rect(), {0, 9, 50, 8}));
}

// ---------------------------------------------------------------- hit test

TEST_F(RetainedUi, TheHitTestFindsTheTopmostShownElement) {
    // Children lie over their parent and later siblings over earlier ones. The point (60, 60) is
    // inside "back", "first", "second" and "child", so the deepest and latest of them must win.
    UiElement& back = element("back", {0, 0, 200, 200});
    element("first", back.object(), {10, 10, 100, 100});
    UiElement& second = element("second", back.object(), {50, 50, 100, 100}); // over "first"
    element("child", second.object(), {0, 0, 20, 20});                        // at (50, 50) on the canvas
    UiElement& hidden = element("hidden", back.object(), {0, 0, 200, 200});
    // It covers all of "back" and comes last there, so it would win nearly every point if inactive
    // objects were not skipped.
    hidden.object().setActive(false);
    UiElement& window = element("window", {0, 300, 100, 50});
    window.object().addComponent<UiPanel>().clipChildren = true;
    // It spans x from 50 to 150 while the window ends at 100, so (60, 320) hits it and (120, 320)
    // hits nothing.
    element("clipped", window.object(), {50, 0, 100, 50}); // half outside its window

    struct Case {
        Vec2 ui;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{20, 20}, "first"},  {{60, 60}, "child"},  {{80, 80}, "second"},   {{120, 120}, "second"},
        {{180, 20}, "back"},  {{250, 100}, "none"}, {{60, 320}, "clipped"}, {{10, 320}, "window"},
        {{120, 320}, "none"}, // the clipped part of "clipped" is not there
        {{200, 100}, "none"}, // maximum edges are outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameAt(c.ui), c.expected) << "at " << c.ui.x << ", " << c.ui.y;

    hidden.object().setActive(true);
    EXPECT_EQ(nameAt({20, 20}), "hidden") << "a later sibling over the earlier ones once shown";
    // "child" stays enabled, yet it must vanish along with "second". "hidden" is switched off
    // again first, as it would otherwise cover the point.
    second.setEnabled(false);
    hidden.object().setActive(false);
    EXPECT_EQ(nameAt({60, 60}), "first") << "a disabled element hides its subtree";
    window.object().getComponent<UiPanel>()->clipChildren = false;
    EXPECT_EQ(nameAt({120, 320}), "clipped");
}

// Unlike the plain hit test, the press target skips elements that neither carry an enabled button
// nor block the pointer, even when they are on top.
TEST_F(RetainedUi, PressesGoToTheTopmostButtonOrBlockingElement) {
    UiElement& board = element("board", {0, 0, 200, 200});
    UiElement& ok = element("ok", board.object(), {10, 10, 80, 40});
    ok.object().addComponent<UiButton>();
    element("caption", ok.object(), {0, 0, 80, 40}).object().addComponent<UiText>(); // over the button
    element("plain", board.object(), {100, 10, 80, 40});
    std::vector<UiCanvas*> scratch;

    EXPECT_EQ(canvas.pressTargetAt(screenOf({20, 20})), &ok) << "the caption lets the press through";
    EXPECT_EQ(canvas.pressTargetAt(screenOf({110, 20})), nullptr) << "nothing there takes presses";
    // The static overload searches the canvases of the whole world. With one canvas it must agree
    // with the member call.
    EXPECT_EQ(UiCanvas::pressTargetAt(world, screenOf({110, 20}), scratch), nullptr);
    board.blocksPointer = true;
    EXPECT_EQ(canvas.pressTargetAt(screenOf({110, 20})), &board) << "the plain element lets it through";
    // Without its button "ok" is a plain element, so the press falls to the board, which has been
    // blocking since the check above.
    ok.object().getComponent<UiButton>()->setEnabled(false);
    EXPECT_EQ(canvas.pressTargetAt(screenOf({20, 20})), &board);

    // The second canvas overlaps the first at (20, 20), so the sort order alone decides: at 1 its
    // cover wins, at −1 the board does.
    Object& overlay = world.createObject("overlay");
    UiCanvas& top = overlay.addComponent<UiCanvas>();
    top.sortOrder = 1;
    element("cover", overlay, {0, 0, 50, 50}).blocksPointer = true;
    EXPECT_EQ(UiCanvas::pressTargetAt(world, screenOf({20, 20}), scratch)->object().name(), "cover");
    top.sortOrder = -1;
    EXPECT_EQ(UiCanvas::pressTargetAt(world, screenOf({20, 20}), scratch), &board);
}

// ---------------------------------------------------------------- drawing data

TEST_F(RetainedUi, TheDrawListHoldsPanelsInTreeOrderCutByClippingPanels) {
    // At scale 2 the window covers pixels (20, 20) to (120, 60). The row would reach from x 100 to
    // 160 and is cut at 120.
    canvas.scaleFactor = 2;
    UiElement& window = element("window", {10, 10, 50, 20});
    UiPanel& frame = window.object().addComponent<UiPanel>();
    frame.color = {1, 0, 0, 1};
    frame.clipChildren = true;
    UiElement& row = element("row", window.object(), {40, 5, 30, 10}); // sticks out on the right
    row.object().addComponent<UiPanel>().color = {0, 0, 1, 1};
    // Its left edge is at 10 + 60 = 70 units, past the window's right edge at 60, so it must add
    // no vertices at all.
    UiElement& gone = element("gone", window.object(), {60, 0, 10, 10}); // wholly outside
    gone.object().addComponent<UiPanel>();

    const DrawList2D& list = canvas.buildDrawList();
    ASSERT_EQ(list.vertices().size(), 8u) << "two quads: the window, then the cut row";
    ASSERT_EQ(list.commands().size(), 1u) << "untextured quads share one command";
    EXPECT_TRUE(list.commands()[0].white);
    // Each quad has four vertices in a row. Corner 0 is the top left and corner 2 the bottom
    // right, so these two give the whole rect.
    auto corner = [&](std::size_t quad, std::size_t k) { return list.vertices()[quad * 4 + k]; };
    EXPECT_EQ(corner(0, 0).position, Vec2(20, 20));
    EXPECT_EQ(corner(0, 2).position, Vec2(120, 60));
    EXPECT_EQ(corner(0, 0).color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(corner(1, 0).position, Vec2(100, 30)) << "pixels: (10 + 40) × 2, (10 + 5) × 2";
    EXPECT_EQ(corner(1, 2).position, Vec2(120, 50)) << "cut at the window's right edge";
    EXPECT_EQ(corner(1, 0).color, (Color32{0, 0, 255, 255}));

    // An inactive object takes its subtree out of the drawing, so the row disappears with its
    // window.
    window.object().setActive(false);
    EXPECT_TRUE(canvas.buildDrawList().empty());
}

TEST_F(RetainedUi, TextsMeasureAndAlignThroughTheTextRenderer) {
    // Without a font the built-in renderer estimates half the pixel size per character and draws nothing.
    canvas.scaleFactor = 2;
    UiText& plain = element("plain", {0, 0, 100, 20}).object().addComponent<UiText>();
    // At scale 2 this is 20 pixels, so a character is estimated at 10. The longer line is 40
    // pixels wide and two lines are 40 high, which is 20 × 20 units.
    plain.fontSize = 10;
    plain.setText("abcd\nab");
    EXPECT_EQ(plain.measuredSize(), Vec2(20, 20)) << "4 × 10 px wide, two lines of 20 px, in UI units";
    EXPECT_TRUE(canvas.buildDrawList().empty());

    // The glyph checks need a real font on the machine. If it is absent the test fails rather than
    // skipping.
    const std::filesystem::path file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::unique_ptr<Font> font = Font::load(file);
    ASSERT_TRUE(font) << file << " is missing: install fonts-dejavu-core (scripts/install-deps)";
    // Back to scale 1, so that vertex pixels can be compared directly with canvas units below.
    canvas.scaleFactor = 1;
    // Switched off so that the list holds only the glyphs of the text made next.
    plain.object().setActive(false);
    UiText& text = element("text", {20, 30, 200, 60}).object().addComponent<UiText>();
    text.font = font.get();
    text.fontSize = 16;
    text.setText("Rank 1");
    const Vec2 size = text.measuredSize();
    EXPECT_GT(size.x, 30);
    EXPECT_LT(size.x, 80);

    struct Case {
        TextAnchor alignment;
        float left; // where the ink starts, canvas units
    };
    // The box spans x from 20 to 220. For a text 50 wide, the ink would start near 20, 95 and 170
    // in these three cases.
    const std::vector<Case> cases = {{TextAnchor::UpperLeft, 20},
                                     {TextAnchor::MiddleCenter, 20 + (200 - size.x) / 2},
                                     {TextAnchor::LowerRight, 220 - size.x}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        text.alignment = c.alignment;
        const DrawList2D& list = canvas.buildDrawList();
        // "Rank 1" has six characters, but the space yields no quad.
        ASSERT_EQ(list.vertices().size(), 5u * 4u) << "one quad per visible glyph";
        EXPECT_EQ(list.commands()[0].texture.get(), &font->texture());
        // Starting values beyond any vertex, so the first one replaces them all.
        float xMin = 1e9f, yMin = 1e9f, yMax = -1e9f;
        for (const Vertex2D& v : list.vertices()) {
            xMin = std::min(xMin, v.position.x);
            yMin = std::min(yMin, v.position.y);
            yMax = std::max(yMax, v.position.y);
        }
        // The ink of a glyph need not start exactly at the edge of the measured box, hence a
        // tolerance of 3 pixels.
        EXPECT_NEAR(xMin, c.left, 3);
        EXPECT_GE(yMin, 30);
        EXPECT_LE(yMax, 90);
        // The box runs from y 30 to 90. Staying inside it would hold for any vertical alignment,
        // so the top and bottom cases also check that the ink is close to its edge.
        if (c.alignment == TextAnchor::UpperLeft) {
            EXPECT_LT(yMin, 40);
        }
        if (c.alignment == TextAnchor::LowerRight) {
            EXPECT_GT(yMax, 80);
        }
    }
}

// ---------------------------------------------------------------- buttons and the press rule

class Picked : public Component {
public:
    // Both handlers append here, so a test sees the order as well as the number of events.
    std::vector<std::string> events;

protected:
    void OnPointerDown() override { events.push_back("down"); }
    void OnPointerUp() override { events.push_back("up"); }
};

// Records who took each press, as game code that picks by ray cast reads it in Update.
class PressWatcher : public Component {
public:
    std::vector<PressTaker> takers;

protected:
    void Update() override {
        // Records only in a frame where the button went down, so each press adds one entry and
        // later frames of a hold add none.
        if (world().input().buttonDown(0))
            takers.push_back(world().input().pressTakenBy());
    }
};

// Draws one interactive control in every GUI pass: a text field or a toggle.
class Field : public Component {
public:
    Rect rect;
    bool toggle = false;

protected:
    // The control exists for a pass only if it is drawn in it, so disabling this component removes
    // it from the next pass.
    void OnGui(Gui& g) override {
        if (toggle)
            on_ = g.toggle(rect, on_, "sound");
        else
            g.textField(rect, "name", 8);
    }

private:
    // The toggle's state lives here between passes, because each call takes the old value and
    // returns the new one.
    bool on_ = false;
};

// Places a button in front of a pickable collider, with a watcher noting who took each press. The
// button's handler writes to a list declared after it, which works because the handler is only
// stored during construction and runs on a later click.
class PressRule : public RetainedUi {
protected:
    Picked& behind = collider();
    UiButton& button = makeButton();
    PressWatcher& watcher = world.createObject("watcher").addComponent<PressWatcher>();
    std::vector<std::string> clicks;

    // A collider over the screen's middle: screen x 110…210, y 215…265 (one world unit per pixel).
    Picked& collider() {
        Object& cam = world.createObject("camera");
        cam.transform().setPosition({0, 0, -10});
        Camera& c = cam.addComponent<Camera>();
        c.orthographic = true;
        // This is half the view height, so 480 world units fill 480 pixels. The collider at the
        // origin appears at the screen's centre, (160, 240), and reaches 50 to each side and 25 up
        // and down.
        c.orthographicSize = 240;
        Object& o = world.createObject("behind");
        o.addComponent<BoxCollider>().size = {100, 50, 1};
        return o.addComponent<Picked>();
    }
    // A button over the left part of the collider: UI (120, 225) to (160, 255).
    UiButton& makeButton() {
        UiElement& e = element("ok", {120, 225, 40, 30});
        UiButton& b = e.object().addComponent<UiButton>();
        b.onClick.add([this](Object& o) { clicks.push_back(o.name()); });
        return b;
    }
};

TEST_F(PressRule, APressOverAButtonDoesNotReachTheColliderBehindIt) {
    kit.step();
    // This point lies on both the button and the collider, so exactly one of them may react.
    kit.tap(screenOf({140, 240}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));
    EXPECT_TRUE(behind.events.empty());

    kit.tap(screenOf({190, 240})); // on the collider, beside the button
    EXPECT_EQ(behind.events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(clicks.size(), 1u);
    // One taker for each tap, in order. The first press was decided by the UI and only the second
    // was left to the scene.
    EXPECT_EQ(watcher.takers, (std::vector<PressTaker>{PressTaker::Ui, PressTaker::Scene}));
    EXPECT_EQ(world.input().pressTakenBy(), PressTaker::None) << "forgotten once the press is over";
}

TEST_F(PressRule, AButtonClicksOnlyOnAReleaseOverItselfAfterAPressOnIt) {
    struct Case {
        const char* what;
        Vec2 press, release; // UI points
        bool clicks;
    };
    const std::vector<Case> cases = {
        {"press and release on it", {130, 230}, {155, 250}, true},
        {"released elsewhere", {130, 230}, {300, 400}, false},
        {"pressed elsewhere, released on it", {300, 400}, {130, 230}, false},
    };
    kit.step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        kit.press(screenOf(c.press));
        kit.step();
        // The x of the press tells the cases apart: 130 is on the button, 300 is not. A press that
        // began elsewhere must not show as held.
        EXPECT_EQ(button.pressed(), c.press.x < 200) << "held while a press that started on it lasts";
        // Moved before the release, so the release happens at the new point while the press keeps
        // its old one.
        kit.moveTo(screenOf(c.release));
        kit.release();
        kit.step();
        EXPECT_FALSE(button.pressed());
        EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
    }

    // A button hidden or disabled while held does not click, even when its element still takes presses.
    button.object().getComponent<UiElement>()->blocksPointer = true;
    // The release comes at the same point as the press, so only the button's lost state can
    // prevent the click.
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        clicks.clear();
        kit.press(screenOf({130, 230}));
        kit.step();
        if (hide)
            button.object().setActive(false);
        else
            button.setEnabled(false);
        kit.release();
        kit.step();
        EXPECT_TRUE(clicks.empty());
        // Both switches are restored whichever was used, so the second round starts with a working
        // button.
        button.object().setActive(true);
        button.setEnabled(true);
    }
}

TEST_F(PressRule, ABlockingElementTakesThePressWithoutAButton) {
    // The board covers the collider. The tap at x 200 is on both but beside the button, which ends
    // at 160, so no button can explain the result.
    UiElement& board = element("board", {100, 200, 150, 100});
    kit.step();
    kit.tap(screenOf({200, 240}));
    // One tap gives a down and an up. The count must still be 2 after the board starts to block.
    EXPECT_EQ(behind.events.size(), 2u) << "a plain element lets the press through";
    board.blocksPointer = true;
    kit.tap(screenOf({200, 240}));
    EXPECT_EQ(behind.events.size(), 2u);
    EXPECT_EQ(watcher.takers.back(), PressTaker::Ui);
}

// Precedence runs from the GUI to the UI to the scene, but the GUI's claim rests on the controls
// it drew in its last pass. That is why a frame is stepped after the field is switched on or off
// and before the next tap.
TEST_F(PressRule, APressOverAGuiControlDrawnInThePreviousPassGoesToTheGui) {
    Field& field = world.createObject("field").addComponent<Field>();
    field.rect = {110, 220, 100, 40}; // GUI pixels: over the button and the collider
    for (bool toggle : {false, true}) {
        SCOPED_TRACE(toggle ? "a toggle" : "a text field");
        field.toggle = toggle;
        field.setEnabled(true);
        clicks.clear();
        kit.step();
        kit.tap(screenOf({140, 240}));
        EXPECT_TRUE(clicks.empty());
        EXPECT_TRUE(behind.events.empty());
        EXPECT_EQ(watcher.takers.back(), PressTaker::Gui);

        kit.tap(screenOf({140, 300})); // outside the control
        // The scene is named as the taker even though nothing is hit: UI y 300 is screen y 180,
        // below the collider's lower edge at 215.
        EXPECT_EQ(watcher.takers.back(), PressTaker::Scene);

        field.setEnabled(false);
        kit.step(); // a pass without the control
        kit.tap(screenOf({140, 240}));
        // Exactly one click: the two taps before it in this round went to the GUI and to the
        // scene.
        EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));
    }
}

TEST_F(PressRule, ClickHandlersRunInTheOrderAddedWithTheButtonsObject) {
    std::vector<std::string> calls;
    Event<Object&>::HandlerId second = 0;
    button.onClick.add([&](Object& o) { calls.push_back("first " + o.name()); });
    second = button.onClick.add([&](Object& o) { calls.push_back("second " + o.name()); });
    // Adds a handler while the event is being raised. The new one must wait for the next click, so
    // the first click records no "added".
    button.onClick.add([&](Object&) {
        calls.push_back("third");
        button.onClick.add([&](Object&) { calls.push_back("added"); });
    });
    // An exception from one handler is logged and must not stop those after it.
    button.onClick.add([](Object&) { throw std::runtime_error("broken handler"); });
    button.onClick.add([&](Object&) { calls.push_back("after the broken one"); });
    kit.step();
    kit.tap(screenOf({140, 240}));
    EXPECT_EQ(calls, (std::vector<std::string>{"first ok", "second ok", "third", "after the broken one"}));
    EXPECT_TRUE(kit.loggedProblem("broken handler"));

    calls.clear();
    // Removal by id leaves the others in order. The second click runs the one handler added during
    // the first, at the end; the one added during this click waits again.
    button.onClick.remove(second);
    kit.tap(screenOf({140, 240}));
    EXPECT_EQ(calls, (std::vector<std::string>{"first ok", "third", "after the broken one", "added"}));
}

} // namespace
} // namespace engine
