// The warm frame of a headless world: once capacities have settled, a frame of updating components, a
// routine waiting seconds, a repeating delayed call, a GUI label, and a render hook that walks 1,000 mesh
// renderers no camera draws makes no heap allocation (counted by a test-only global operator new).
#include "platform/engine/Camera.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Physics.h"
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

// Counts the presses that picking delivers to its object.
class Pressed : public Component {
public:
    long presses = 0;

protected:
    void OnPointerDown() override { ++presses; }
};

using testkit::busy::Progress;

// What one case's frames did: the busy parts, and a render hook that reads what a drawing backend reads
// (the cameras in depth order, the renderers they see).
struct Scene {
    explicit Scene(World& w) : world(w) {}

    World& world;
    Progress progress;
    long framesDrawn = 0;
    long renderersSeen = 0;
    template <class T> long count(long T::*field) const {
        const T* c = world.findObjectOfType<T>();
        return c ? c->*field : 0;
    }
};

TEST(WarmFrame, MakesNoHeapAllocation) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
        std::function<long(const Scene&)> work;             // grows while the case's parts do their work
        std::function<void(testkit::TestWorld&)> play = {}; // the counted frames; plain steps when none
    };
    const std::vector<Case> cases{
        {"updating components", [](Scene& s) { testkit::busy::worker(s.world, s.progress); },
         [](const Scene& s) { return s.progress.updates + s.progress.afterUpdates; }},
        {"a routine waiting seconds", [](Scene& s) { testkit::busy::worker(s.world, s.progress); },
         [](const Scene& s) { return s.progress.routineWakes; }},
        {"a repeating delayed call", [](Scene& s) { testkit::busy::worker(s.world, s.progress); },
         [](const Scene& s) { return s.progress.delayedCalls; }},
        {"1,000 inactive and unseen mesh renderers and a camera",
         [](Scene& s) {
             testkit::busy::unseenRenderers(s.world, 1000);
             s.world.createObject("camera").addComponent<Camera>().cullingMask = 1u;
         },
         [](const Scene& s) { return s.framesDrawn; }},
        {"taps picked by a camera, and key presses",
         [](Scene& s) {
             Object& camera = s.world.createObject("camera");
             camera.transform().setPosition({0, 0, -10});
             camera.addComponent<Camera>().orthographic = true;
             Object& target = s.world.createObject("target");
             target.addComponent<BoxCollider>().size = {100, 100, 1};
             target.addComponent<Pressed>();
         },
         [](const Scene& s) { return s.count(&Pressed::presses); },
         [](testkit::TestWorld& t) {
             for (int i = 0; i < kCountedFrames / 4; ++i) {
                 t.tap(t.world().screenSize() * 0.5f);
                 t.pressKey(Key::Space);
             }
         }},
        {"a GUI label", [](Scene& s) { s.world.createObject("caption").addComponent<Caption>(); },
         [](const Scene& s) { return s.count(&Caption::shown); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t;
        Scene scene{t.world()};
        std::vector<Camera*> cameras;
        t.world().setRenderHook([&](World& world) {
            Camera::sortByDepth(world, cameras);
            for (const Camera* camera : cameras)
                for (const MeshRenderer* r : world.meshRenderers())
                    scene.renderersSeen += camera->seesLayer(r->object().layer());
            ++scene.framesDrawn;
        });
        c.build(scene);
        auto play = [&] { c.play ? c.play(t) : t.step(kCountedFrames); };
        t.step(kWarmFrames);
        play(); // warms what only the counted frames use
        const long workBefore = c.work(scene);

        EXPECT_EQ(testkit::allocationsDuring(play), 0);
        EXPECT_GT(c.work(scene), workBefore) << "the counted frames did no work";
        EXPECT_EQ(scene.renderersSeen, 0) << "no camera sees these renderers";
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
