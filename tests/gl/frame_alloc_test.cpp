// The warm frame drawn with GL: once every GPU copy, program and glyph exists, a frame of the world's step,
// its cameras drawn (opaque and transparent meshes among 1,000 renderers no camera draws) and a GUI label
// makes no heap allocation (counted by a test-only global operator new).
#include "platform/engine/Object.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/UiVerticalLayout.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "platform/engine/testkit/BusyScene.h"
#include "support/GlContext.h"

#include <functional>
#include <vector>

namespace gltest {
namespace {

using engine::Color;
using engine::Vec2;

// Uncounted frames that let first-use work, such as uploads, programs and glyphs, happen before
// counting starts.
constexpr int kWarmFrames = 10;
// The count is summed over these frames, so a single allocation in one of them fails the case.
constexpr int kCountedFrames = 10;
const Color kBackground{0.1f, 0.2f, 0.3f, 1};

// The cases' checks read the frame through the fixture.
class GlWarmFrame : public GlTest {
public:
    using GlTest::gui;
    using GlTest::pixel;
    using GlTest::pixelAt;
};

TEST_F(GlWarmFrame, MakesNoHeapAllocation) {
    struct Case {
        const char* name;
        // Runs once, before the warm frames, so whatever the scene's construction allocates is not
        // counted.
        std::function<void(engine::World&)> build;
        // Shows that the counted frames drew what was built.
        std::function<void(GlWarmFrame&)> check;
    };
    const std::vector<Case> cases{
        {"1,000 unseen mesh renderers",
         [](engine::World& w) { engine::testkit::busy::unseenRenderers(w, 1000); },
         [](GlWarmFrame& t) {
             // The background at the centre confirms that the thousand renderers really stayed
             // undrawn.
             EXPECT_TRUE(near(t.pixelAt({0, 0}), kBackground));
         }},
        {"opaque and transparent meshes",
         [](engine::World& w) {
             // One mesh serves all three objects. The opaque quad stands alone on the left, while
             // the two transparent ones overlap on the right at different depths.
             engine::Mesh& quad = quadMesh(w, {0.5f, 0.5f});
             drawn(w, quad, material(w, "Unlit/Texture", {1, 0, 0, 1}), {-0.5f, 0, 0});
             drawn(w, quad, material(w, "Unlit/Transparent", {0, 1, 0, 0.5f}), {0.5f, 0, 1});
             drawn(w, quad, material(w, "qz2D/Alpha Blended", {0, 0, 1, 0.5f}), {0.5f, 0, 0});
         },
         [](GlWarmFrame& t) {
             EXPECT_TRUE(near(t.pixelAt({-0.5f, 0}), Color{1, 0, 0, 1}));
             // The farther green quad at z = 1 is blended first and the blue one at z = 0 over it:
             // (0.1, 0.2, 0.3) becomes (0.05, 0.6, 0.15), then (0.025, 0.3, 0.575). In the
             // opposite order green would dominate, so this also checks the sorting.
             Color green = over({0, 1, 0, 0.5f}, kBackground);
             EXPECT_TRUE(near(t.pixelAt({0.5f, 0}), over({0, 0, 1, 0.5f}, green)));
         }},
        {"a GUI label",
         [](engine::World& w) {
             guiScript(w, [](engine::Gui& g) { g.label({2, 2, 60, 20}, "Warm label, no heap"); });
         },
         [](GlWarmFrame& t) { EXPECT_FALSE(t.gui.vertices().empty()); }},
        {"a retained UI board of stacked panels",
         [](engine::World& w) {
             engine::Object& root = w.createObject("canvas");
             root.addComponent<engine::UiCanvas>();
             engine::Object& board = w.createObject("board", &root.transform());
             board.addComponent<engine::UiElement>().size = {40, 40};
             board.addComponent<engine::UiPanel>().color = {1, 0, 0, 1};
             auto& stack = board.addComponent<engine::UiVerticalLayout>();
             stack.spacing = 2;
             // The rows below ask for a width of 0, so they owe their visible width to this. Their
             // heights and gaps take 3 × 8 + 2 × 2 = 28 of the board's 40 units.
             stack.fitChildrenWidth = true;
             for (int i = 0; i < 3; ++i) {
                 engine::Object& row = w.createObject("row", &board.transform());
                 row.addComponent<engine::UiElement>().size = {0, 8};
                 row.addComponent<engine::UiPanel>().color = {0, 1, 0, 1};
             }
         },
         [](GlWarmFrame& t) {
             // The first row fills the board's top left corner: UI (0, 0) is the window's top left.
             EXPECT_TRUE(near(t.pixel(1, kSize - 2), Color{0, 1, 0, 1}));
         }},
        {"all of them, with a busy worker",
         [](engine::World& w) {
             // Static so that it outlives this call: the frames run after build has returned.
             static engine::testkit::busy::Progress progress;
             engine::testkit::busy::worker(w, progress);
             engine::testkit::busy::unseenRenderers(w, 1000);
             engine::Mesh& quad = quadMesh(w, {0.5f, 0.5f});
             drawn(w, quad, material(w, "Unlit/Texture", {1, 0, 0, 1}), {-0.5f, 0, 0});
             drawn(w, quad, material(w, "Unlit/Transparent", {0, 1, 0, 0.5f}), {0.5f, 0, 0});
             guiScript(w, [](engine::Gui& g) { g.label({2, 2, 60, 20}, "Warm label, no heap"); });
         },
         [](GlWarmFrame& t) {
             EXPECT_TRUE(near(t.pixelAt({-0.5f, 0}), Color{1, 0, 0, 1}));
             EXPECT_FALSE(t.gui.vertices().empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorld();
        orthoCamera(world(), kBackground);
        // The order matters: build the scene, warm it up, count, then check.
        c.build(world());
        for (int i = 0; i < kWarmFrames; ++i)
            frame();
        // Only the calls to frame() are inside the counted function; the expectation is outside
        // it.
        const long allocations = engine::testkit::allocationsDuring([&] {
            for (int i = 0; i < kCountedFrames; ++i)
                frame();
        });
        EXPECT_EQ(allocations, 0);
        // Checked after counting, because reading pixels back may allocate. Without this step a
        // scene that drew nothing would pass with zero allocations.
        c.check(*this);
    }
}

} // namespace
} // namespace gltest
