// The GUI pass: state reset for each component, the automatic layout, toggles driven by the world's pointer,
// and the layout pass a component can switch off; the headless GUI's text field limit and measure count
// characters, whatever their byte length.
#include "platform/engine/Gui.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/TestKit.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using Kind = HeadlessGui::Call::Kind;

// Turns a closure into a component, so a test can write its GUI code inline and capture local
// results by reference. The layout switch is set in the constructor and so holds from the first
// frame.
class Script : public Component {
public:
    explicit Script(std::function<void(Gui&)> fn, bool layout = true) : fn_(std::move(fn)) {
        useGuiLayout = layout;
    }

protected:
    void OnGui(Gui& g) override { fn_(g); }

private:
    std::function<void(Gui&)> fn_;
};

class GuiPass : public ::testing::Test {
protected:
    // The body runs after the members are built, so gui exists here although it is declared last.
    // From then on the world draws into it and the tests read its recorded calls.
    GuiPass() { world.setGui(&gui); }

    Script& script(std::function<void(Gui&)> fn, bool layout = true) {
        return world.createObject("gui").addComponent<Script>(std::move(fn), layout);
    }
    // The calls of the last pass with this text.
    const HeadlessGui::Call& call(const std::string& text) {
        // Returns the first match, so a test should give the items it looks up distinct texts.
        for (const auto& c : gui.calls())
            if (c.text == text)
                return c;
        // Static because the function returns a reference that must stay valid after a failed
        // lookup. The rectangle of -1s fails later comparisons instead of crashing them.
        static const HeadlessGui::Call none{Kind::Label, {-1, -1, -1, -1}, {}, "(none)", {}};
        ADD_FAILURE() << "no call with text " << text;
        return none;
    }
    // A screen point (origin bottom left) over a GUI pixel (origin top left).
    Vec2 screenPoint(Vec2 guiPixel) const { return {guiPixel.x, world.screenSize().y - guiPixel.y}; }

    testkit::TestWorld kit;
    World& world = kit.world();
    HeadlessGui gui;
};

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// ---------------------------------------------------------------- state for each component

TEST_F(GuiPass, EveryOnGuiStartsFromTheDefaults) {
    auto& white = world.createAsset<Texture2D>(2, 2, "white");
    struct Seen {
        Color color;
        Vec2 scale;
        int labelSize;
    };
    std::vector<Seen> seenByA, seenByB;
    // Called at the top of each script, before it changes anything, so it records the state that
    // the GUI handed over.
    auto note = [](std::vector<Seen>& seen, Gui& g) {
        seen.push_back({g.color, g.scale, g.skin.label.fontSize});
    };
    script([&](Gui& g) {
        note(seenByA, g);
        // These changes test two leaks at once: into the second script in the same pass, and into
        // this script's own next pass.
        g.scale = {0.5f, 0.5f};
        g.color = {1, 0, 0, 1};
        g.skin.label.fontSize = 40;
        g.drawTexture({0, 0, 100, 100}, white);
    });
    script([&](Gui& g) {
        note(seenByB, g);
        Vec2 screen = world.screenSize();
        g.drawTexture({0, 0, screen.x, screen.y}, white);
    });
    kit.step(2);

    // Four passes ran, but the recorded calls are those of the last drawing pass: one texture from
    // each script.
    ASSERT_EQ(gui.calls().size(), 2u);
    const auto& a = gui.calls()[0];
    const auto& b = gui.calls()[1];
    // Recorded rectangles are in pixels, after scaling: 100 by 100 at scale 0.5 becomes 50 by 50.
    expectRect(a.rect, {0, 0, 50, 50});
    EXPECT_EQ(a.tint, (Color{1, 0, 0, 1}));
    expectRect(b.rect, {0, 0, world.screenSize().x, world.screenSize().y});
    EXPECT_EQ(b.tint, Color::white());
    // Two frames, a layout and a drawing call in each.
    ASSERT_EQ(seenByA.size(), 4u);
    ASSERT_EQ(seenByB.size(), 4u);
    for (const auto* seen : {&seenByA, &seenByB})
        for (const Seen& s : *seen) {
            EXPECT_EQ(s.color, Color::white());
            EXPECT_EQ(s.scale, Vec2(1, 1));
            // Compared with a fresh GuiSkin rather than a number, so a change of the default size
            // does not break the test.
            EXPECT_EQ(s.labelSize, GuiSkin{}.label.fontSize);
        }
}

// ---------------------------------------------------------------- layout

TEST_F(GuiPass, RowsStackDownInsideTheAreaPadding) {
    const Rect area{10, 20, 200, 300};
    const float pad = Gui::kAreaPadding, gap = Gui::kSpacing;
    for (const char* title : {"Title", ""}) {
        SCOPED_TRACE(std::string("title \"") + title + "\"");
        // A title pushes the rows down by its own measured height plus one gap; an empty title
        // takes no room at all.
        float titleHeight = *title ? gui.measure(title, GuiSkin{}.window).y + gap : 0;
        script([&](Gui& g) {
            g.beginArea(area, title);
            g.label("one");
            g.label("two");
            g.endArea();
        });
        kit.step();
        const float top = area.y + pad + titleHeight;
        const float row = gui.measure("one", GuiSkin{}.label).y;
        // Rows in a vertical group take the full inner width, here 200 less the padding on both
        // sides, whatever the length of their text.
        expectRect(call("one").rect, {area.x + pad, top, area.width - 2 * pad, row});
        expectRect(call("two").rect, {area.x + pad, top + row + gap, area.width - 2 * pad, row});
        // Checks for calls before reading the first one. With an empty title the first call must
        // be the label "one", not a box.
        bool boxed = !gui.calls().empty() && gui.calls()[0].kind == Kind::Box;
        EXPECT_EQ(boxed, *title != 0) << "a titled area draws its box first";
        if (boxed) {
            expectRect(gui.calls()[0].rect, area);
            EXPECT_EQ(gui.calls()[0].text, title);
        }
        // Removes this round's script, the last object created. Otherwise it would draw again
        // beside the next one, and its closure would keep references to this round's variables.
        world.destroyImmediate(*world.objects().back());
    }
}

TEST_F(GuiPass, HorizontalGroupsPlaceItemsSideBySideAfterTheirSpace) {
    const Rect area{0, 0, 300, 200};
    const float pad = Gui::kAreaPadding, gap = Gui::kSpacing;
    script([&](Gui& g) {
        g.beginArea(area);
        g.beginHorizontal();
        g.space(5);
        g.label("ab");
        g.label("cde");
        g.space(7);
        g.label("f");
        g.endHorizontal();
        g.label("below");
        g.endArea();
    });
    kit.step();
    const GuiStyle& style = GuiSkin{}.label;
    Vec2 ab = gui.measure("ab", style), cde = gui.measure("cde", style), f = gui.measure("f", style);
    const float x0 = area.x + pad, y0 = area.y + pad;
    // In a row, items get their measured width instead of the full width, and the leading space of
    // 5 shifts the first one.
    expectRect(call("ab").rect, {x0 + 5, y0, ab.x, ab.y});
    expectRect(call("cde").rect, {x0 + 5 + ab.x + gap, y0, cde.x, cde.y});
    // An explicit space replaces the usual gap: "f" starts 7 after "cde", with no gap added, while
    // "cde" follows "ab" by the gap alone.
    expectRect(call("f").rect, {x0 + 5 + ab.x + gap + cde.x + 7, y0, f.x, f.y});
    // After the row closes, the next item is back at the left edge with the full inner width, one
    // row height plus a gap lower.
    expectRect(call("below").rect, {x0, y0 + ab.y + gap, area.width - 2 * pad, ab.y});
}

TEST_F(GuiPass, FlexibleSpaceSharesWhatTheRowLeavesWhenMeasured) {
    const Rect area{0, 0, 300, 200};
    const float inner = area.width - 2 * Gui::kAreaPadding, left = area.x + Gui::kAreaPadding;
    for (bool layout : {true, false}) {
        SCOPED_TRACE(layout ? "with the layout pass" : "without it");
        // The same script runs with and without a layout pass. A flexible space can be sized only
        // once the whole row has been measured, which is the layout pass's work.
        script(
            [&](Gui& g) {
                g.beginArea(area);
                g.beginHorizontal();
                g.label("a");
                g.flexibleSpace();
                g.label("b");
                g.endHorizontal();
                g.beginHorizontal();
                g.flexibleSpace();
                g.label("mid");
                g.flexibleSpace();
                g.endHorizontal();
                g.endArea();
            },
            layout);
        kit.step();
        const Rect a = call("a").rect, b = call("b").rect, mid = call("mid").rect;
        if (layout) {
            EXPECT_FLOAT_EQ(b.xMax(), left + inner) << "pushed to the right edge";
            // Two flexible spaces in one row split the remainder evenly, which puts the label
            // between them in the middle.
            EXPECT_FLOAT_EQ(mid.center().x, left + inner / 2) << "centred";
        } else {
            // Unmeasured, a flexible space is zero wide, and like a fixed space it adds no gap, so
            // "b" touches "a" and "mid" stays at the left.
            EXPECT_FLOAT_EQ(b.x, a.xMax()) << "nothing measured the space";
            EXPECT_FLOAT_EQ(mid.x, left);
        }
        world.destroyImmediate(*world.objects().back());
    }
}

TEST_F(GuiPass, AGroupLeftOpenIsClosedAndLogged) {
    // Leaves both the area and the row inside it open on purpose.
    script([](Gui& g) {
        g.beginArea({100, 100, 50, 50});
        g.beginHorizontal();
    });
    script([](Gui& g) { g.label("top left"); });
    kit.step();
    EXPECT_TRUE(kit.loggedProblem("left open"));
    // Had the area at 100, 100 stayed open, this label would have landed inside it. At 0, 0 it
    // shows that the groups were closed before the next component's turn.
    EXPECT_FLOAT_EQ(call("top left").rect.x, 0);
    EXPECT_FLOAT_EQ(call("top left").rect.y, 0);
}

// ---------------------------------------------------------------- toggles

TEST_F(GuiPass, AToggleFlipsOnAClickInsideIt) {
    struct Case {
        const char* what;
        // Values outside 0 to 1 miss the rectangle: x 1.2 lies a fifth of the width past the right
        // edge, y -0.5 half a height above the top, and y 3 two heights below the bottom.
        Vec2 press, release; // fractions of the toggle's rectangle
        bool sameFrame;
        float scale;
        bool flipped;
    };
    const std::vector<Case> cases = {
        {"click inside", {0.1f, 0.5f}, {0.1f, 0.5f}, false, 1, true},
        {"click inside in one frame", {0.5f, 0.5f}, {0.5f, 0.5f}, true, 1, true},
        {"click inside, scaled", {0.9f, 0.9f}, {0.9f, 0.9f}, false, 2, true},
        {"click outside", {1.2f, 0.5f}, {1.2f, 0.5f}, false, 1, false},
        {"click above", {0.5f, -0.5f}, {0.5f, -0.5f}, false, 1, false},
        {"pressed inside, released outside", {0.5f, 0.5f}, {0.5f, 3}, false, 1, false},
        {"pressed outside, released inside", {0.5f, 3}, {0.5f, 0.5f}, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TestWorld local;
        // Every case gets a new world, so no press or toggle state carries over, but it draws into
        // the fixture's gui because call() reads from there.
        local.world().setGui(&gui);
        bool show = false, log = false;
        local.world().createObject("debug").addComponent<Script>([&](Gui& g) {
            g.scale = {c.scale, c.scale};
            g.beginArea({10, 10, 150, 100}, "State Machine (m)");
            show = g.toggle(show, "Show States");
            log = g.toggle(log, "Log States");
            g.endArea();
        });
        // The toggle's place comes from the automatic layout, so one frame has to be drawn before
        // there is a rectangle to aim at.
        local.step();
        // Already includes the case's scale, so the pointer positions below need no further
        // scaling.
        const Rect r = call("Show States").rect; // pixels
        auto at = [&](Vec2 f) {
            Vec2 guiPixel{r.x + r.width * f.x, r.y + r.height * f.y};
            // GUI pixels count down from the top and the pointer counts up from the bottom: on a
            // screen 600 high, GUI y 10 is pointer y 590.
            return Vec2{guiPixel.x, local.world().screenSize().y - guiPixel.y};
        };
        local.press(at(c.press));
        // Without this step the press and the release fall into the same frame, and that quick
        // click must still count.
        if (!c.sameFrame)
            local.step();
        // Moves before releasing, so the button comes up at the release point and not where it was
        // pressed.
        local.moveTo(at(c.release));
        local.release();
        // The extra frame makes sure that the last pass shows the toggle after the release has
        // taken effect.
        local.step(2);
        EXPECT_EQ(show, c.flipped);
        EXPECT_FALSE(log) << "the neighbour stays";
        EXPECT_EQ(call("Show States").on, c.flipped) << "drawn as it is";
    }
}

// GUI y 50 lies in the second toggle (40 to 60) and y 10 in the first (0 to 20). The second is
// tapped twice and ends off; the first is tapped once and ends on.
TEST_F(GuiPass, ClicksFollowTheToggleTheyStartedOn) {
    bool first = false, second = false;
    script([&](Gui& g) {
        first = g.toggle({0, 0, 100, 20}, first, "first");
        second = g.toggle({0, 40, 100, 20}, second, "second");
    });
    kit.step();
    kit.tap(screenPoint({50, 50}));
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    kit.tap(screenPoint({50, 10}));
    kit.tap(screenPoint({50, 50}));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

// ---------------------------------------------------------------- the layout switch

TEST_F(GuiPass, TheLayoutSwitchDecidesThePassesOfEachFrame) {
    auto& white = world.createAsset<Texture2D>(2, 2, "white");
    struct Case {
        bool layout;
        std::vector<GuiEventType> perFrame;
    };
    const std::vector<Case> cases = {
        {true, {GuiEventType::Layout, GuiEventType::Repaint}},
        {false, {GuiEventType::Repaint}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout ? "on" : "off");
        std::vector<GuiEventType> seen;
        std::string typed;
        auto& s = script(
            [&](Gui& g) {
                seen.push_back(g.eventType());
                g.drawTexture({0, 0, 10, 10}, white);
                typed = g.textField({0, 20, 10, 10}, typed, 0);
                // Always passes false and is never clicked, so a true result would mean that a
                // toggle flips without a pointer.
                bool on = g.toggle({0, 40, 10, 10}, false, "t");
                EXPECT_FALSE(on);
            },
            c.layout);
        EXPECT_TRUE(s.useGuiLayout == c.layout);
        // Typed once, before three frames. The text field feeds its result back in, so input taken
        // twice would show up as "xx".
        gui.type("x");
        for (int frame = 0; frame < 3; ++frame) {
            seen.clear();
            kit.step();
            EXPECT_EQ(seen, c.perFrame) << "frame " << frame;
            // Only the drawing pass draws, whatever the layout pass asked for.
            ASSERT_EQ(gui.calls().size(), 3u);
            EXPECT_EQ(gui.calls()[0].kind, Kind::Texture);
        }
        EXPECT_EQ(typed, "x") << "the layout pass takes no typing";
        // The closure refers to seen and typed, which end with this round, so the script has to go
        // first.
        world.destroyImmediate(s.object());
    }
}

// ---------------------------------------------------------------- the headless GUI

TEST(HeadlessGuiTextField, TheLimitCountsCodePoints) {
    const std::string smile = "\xF0\x9F\x98\x80"; // U+1F600, four bytes
    const std::string kanji = "\xF0\xA0\xAE\xB7"; // U+20BB7, four bytes
    struct Case {
        const char* what;
        std::string text, typed;
        int maxLength;
        std::string expected;
    };
    // Typed text is appended and the result is then cut to the limit, where 0 means none. In the
    // astral case 9 bytes are cut to 8, which is two characters. When adding cases, do not put a
    // hex digit straight after a \x escape: the compiler would read it as part of the escape.
    const Case cases[] = {
        {"no limit", "ab", "c", 0, "abc"},
        {"ASCII cut", "abcdef", "", 3, "abc"},
        {"two-byte characters", "h\xC3\xA9llo", "", 3, "h\xC3\xA9l"},
        {"beyond U+FFFF: one each", smile + kanji + "x", "", 2, smile + kanji},
        {"typed after an astral character", smile, "ab", 2, smile + "a"},
        {"a cut sequence is one character", "\xF0\x9F\x98z", "", 1, "\xF0\x9F\x98"},
        {"each bad byte of an over-long form is one", "\xE0\x80z", "", 1, "\xE0"},
    };
    for (const Case& c : cases) {
        HeadlessGui gui;
        // No world runs here, so the test has to begin the pass itself before the field can be
        // drawn.
        gui.beginPass();
        gui.type(c.typed);
        EXPECT_EQ(gui.textField({0, 0, 10, 10}, c.text, c.maxLength), c.expected) << c.what;
        // Asserted, not expected, because front() on an empty list would be undefined behaviour.
        ASSERT_EQ(gui.calls().size(), 1u) << c.what;
        EXPECT_EQ(gui.calls().front().text, c.expected) << c.what;
    }
}

TEST(HeadlessGuiMeasure, WidthGrowsByCharacter) {
    HeadlessGui gui;
    const GuiStyle style{Color::white(), 10, TextAnchor::UpperLeft};
    EXPECT_FLOAT_EQ(gui.measure("\xF0\x9F\x98\x80", style).x, gui.measure("a", style).x);
    // Five bytes but two characters, so the width is twice that of "a". Counting bytes would give
    // five times.
    EXPECT_FLOAT_EQ(gui.measure("a\xF0\x9F\x98\x80", style).x, 2 * gui.measure("a", style).x);
}

} // namespace
} // namespace engine
