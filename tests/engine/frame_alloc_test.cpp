// The warm frame of a headless world: once capacities have settled, a frame of updating components, a
// routine waiting seconds, a repeating delayed call, a GUI label, and a render hook that walks 1,000 mesh
// renderers no camera draws makes no heap allocation (counted by a test-only global operator new).
#include "platform/engine/Camera.h"
#include "platform/engine/Gui.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "platform/engine/testkit/BusyScene.h"
#include "platform/engine/testkit/TestKit.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

constexpr int kWarmFrames = 30;
constexpr int kCountedFrames = 30;

// Draws a label every GUI pass; the text is longer than a short-string buffer.
class Caption : public Component {
public:
    long shown = 0;

protected:
    void OnGui(Gui& gui) override {
        gui.label({0, 0, 200, 20}, "A caption longer than any short string buffer");
        ++shown;
    }
};

// What a drawing backend reads each frame: the cameras in depth order, the renderers they see.
struct HookProgress {
    long framesDrawn = 0;
    long renderersSeen = 0;
};

TEST(WarmFrame, MakesNoHeapAllocation) {
    struct Case {
        const char* name;
        std::function<void(World&, testkit::busy::Progress&)> build;
        std::function<long(const testkit::busy::Progress&, const HookProgress&, const Caption*)> work;
    };
    const std::vector<Case> cases{
        {"updating components", [](World& w, testkit::busy::Progress& p) { testkit::busy::worker(w, p); },
         [](const testkit::busy::Progress& p, const HookProgress&, const Caption*) {
             return p.updates + p.afterUpdates;
         }},
        {"a routine waiting seconds",
         [](World& w, testkit::busy::Progress& p) { testkit::busy::worker(w, p); },
         [](const testkit::busy::Progress& p, const HookProgress&, const Caption*) {
             return p.routineWakes;
         }},
        {"a repeating delayed call",
         [](World& w, testkit::busy::Progress& p) { testkit::busy::worker(w, p); },
         [](const testkit::busy::Progress& p, const HookProgress&, const Caption*) {
             return p.delayedCalls;
         }},
        {"1,000 inactive and unseen mesh renderers and a camera",
         [](World& w, testkit::busy::Progress&) {
             testkit::busy::unseenRenderers(w, 1000);
             w.createObject("camera").addComponent<Camera>().cullingMask = 1u;
         },
         [](const testkit::busy::Progress&, const HookProgress& h, const Caption*) { return h.framesDrawn; }},
        {"a GUI label",
         [](World& w, testkit::busy::Progress&) { w.createObject("caption").addComponent<Caption>(); },
         [](const testkit::busy::Progress&, const HookProgress&, const Caption* c) {
             return c ? c->shown : 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t;
        World& w = t.world();
        testkit::busy::Progress progress;
        HookProgress hook;
        std::vector<Camera*> cameras;
        w.setRenderHook([&](World& world) {
            Camera::sortByDepth(world, cameras);
            for (const Camera* camera : cameras)
                for (const MeshRenderer* r : world.meshRenderers())
                    hook.renderersSeen += camera->seesLayer(r->object().layer());
            ++hook.framesDrawn;
        });
        c.build(w, progress);
        const Caption* caption = w.findObjectOfType<Caption>();
        t.step(kWarmFrames);
        const long workBefore = c.work(progress, hook, caption);

        const long allocations = testkit::allocationsDuring([&] { t.step(kCountedFrames); });
        EXPECT_EQ(allocations, 0);
        EXPECT_GT(c.work(progress, hook, caption), workBefore) << "the counted frames did no work";
        EXPECT_EQ(hook.renderersSeen, 0) << "no camera sees these renderers";
        EXPECT_TRUE(t.logs().empty());
    }
}

TEST(WarmFrame, TheCounterSeesThisProgramsAllocations) {
    // Guards the test above: a counter that missed allocations would pass it for nothing.
    std::vector<int> grown;
    EXPECT_GT(testkit::allocationsDuring([&] { grown.resize(100); }), 0);
}

} // namespace
} // namespace engine
