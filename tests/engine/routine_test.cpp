// Routines that wait: seconds, frames, end of frame; their lifetime follows their component.
#include "platform/engine/Gui.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Journals its Update, AfterUpdate and Repaint calls, so a test can see where a routine's own
// entries fall among them. The hooks use journal without a null check, so it must be set before
// the world first steps.
class Host : public Component {
public:
    std::vector<std::string>* journal = nullptr;

protected:
    void Update() override { journal->push_back("Update"); }
    void AfterUpdate() override { journal->push_back("AfterUpdate"); }
    void OnGui(Gui& g) override {
        // Other GUI event types are passed over, so a frame adds one "OnGui" per repaint and not
        // one per event.
        if (g.eventType() == GuiEventType::Repaint)
            journal->push_back("OnGui");
    }
};

class Routines : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    testkit::TestWorld kit{0.1f}; // ten frames per second keeps the arithmetic readable
    World& world = kit.world();
    // The initializer uses world and journal, so both must stay declared above it. Members die in
    // reverse order, which also lets the journal outlive the world whose components point to it.
    Host& host = [&]() -> Host& {
        Host& h = world.createObject("host").addComponent<Host>();
        h.journal = &journal;
        return h;
    }();
};

TEST_F(Routines, RunAtOnceUpToTheFirstWaitThenResumeBetweenUpdateAndAfterUpdate) {
    // The host gets through its first frame before the journal is cleared, so what follows comes
    // from the routine and one ordinary frame.
    kit.step();
    journal.clear();
    // The journal goes in as a parameter because a coroutine's frame keeps its parameters. A
    // capture would live in the temporary lambda, which is gone by the time the routine resumes.
    host.startRoutine([](std::vector<std::string>& j) -> Routine {
        j.push_back("first");
        co_await nextFrame();
        j.push_back("second");
        co_await endOfFrame();
        j.push_back("end of frame");
    }(journal));
    // No step has run since the start, so "first" can only have been written inside startRoutine
    // itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"first"}));
    journal.clear();
    kit.step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Update", "second", "AfterUpdate", "OnGui", "end of frame"}));
}

TEST_F(Routines, WaitSecondsFollowsTheGameClock) {
    struct Case {
        double wait;
        float timeScale;
        int framesUntilDone; // frames of 0.1 s
    };
    // A wait ends in the first frame whose summed game time reaches it: 0.25 s needs three frames
    // (0.1, 0.2, 0.3), and 1.0 s at scale 2 needs five of 0.2 s.
    const Case cases[] = {
        {0.2, 1, 2},
        {0.25, 1, 3},
        {1.0, 2, 5}, // twice as fast
        {0.0, 1, 1}, // resumes in the next routine phase
    };
    for (const Case& c : cases) {
        testkit::TestWorld k{0.1f};
        Host& h = k.world().createObject("h").addComponent<Host>();
        std::vector<std::string> j;
        h.journal = &j;
        k.world().setTimeScale(c.timeScale);
        bool done = false;
        h.startRoutine([](double s, bool& flag) -> Routine {
            co_await waitSeconds(s);
            flag = true;
        }(c.wait, done));
        int frames = 0;
        // The limit of 100 turns a wait that never ends into a failed comparison instead of a
        // hang.
        while (!done && frames < 100) {
            k.step();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilDone) << "wait " << c.wait << " at scale " << c.timeScale;
    }
}

TEST_F(Routines, EndWithTheirComponentButNotWhenItIsDisabled) {
    int ticks = 0;
    // The count rises after the wait, so starting the routine adds nothing and each step adds one.
    // The loop has no exit, so it can only be ended from outside.
    auto ticker = [](int& n) -> Routine {
        for (;;) {
            co_await nextFrame();
            ++n;
        }
    };
    host.startRoutine(ticker(ticks));
    kit.step(3);
    EXPECT_EQ(ticks, 3);
    host.setEnabled(false);
    kit.step(2);
    EXPECT_EQ(ticks, 5) << "a disabled component keeps its routines";
    host.object().setActive(false);
    kit.step(2);
    EXPECT_EQ(ticks, 5) << "an inactive object ends them";
    host.object().setActive(true);
    // The host is still disabled here, so this also shows that a disabled component can start a
    // routine.
    host.startRoutine(ticker(ticks));
    kit.step();
    // Only the new ticker counts: 5 + 1 = 6. Had the first one come back with the object, this
    // would be 7.
    EXPECT_EQ(ticks, 6);
    world.destroy(host.object());
    kit.step(3);
    EXPECT_EQ(ticks, 7) << "runs through the frame of the destroy call, then ends";
}

TEST_F(Routines, StopByIdAndFromInside) {
    int a = 0, b = 0;
    // Counts before it waits, unlike the ticker above, so the start itself already adds one.
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await nextFrame();
        }
    };
    RoutineId ida = host.startRoutine(counter(a));
    host.startRoutine(counter(b));
    kit.step();
    host.stopRoutine(ida);
    kit.step(2);
    // a counts 1 at the start and 1 in the first step, then stops. b goes on for two more steps: 1
    // + 1 + 2 = 4.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);

    int self = 0;
    host.startRoutine([](Host& h, int& n) -> Routine {
        for (;;) {
            co_await nextFrame();
            if (++n == 2)
                h.stopAllRoutines(); // stops this routine too, once it yields
        }
    }(host, self));
    // The second step makes the stopping call; the two steps after it would bring the count to 4
    // if the routine lived on.
    kit.step(4);
    EXPECT_EQ(self, 2);
}

TEST_F(Routines, SurviveScreenLoadsOnAKeptObject) {
    world.registerScreen("title", [](World& w) { w.createObject("title-obj"); });
    world.keepAcrossScreens(host.object());
    bool loaded = false;
    host.startRoutine([](World& w, bool& flag) -> Routine {
        co_await waitSeconds(0.2);
        w.loadScreen("title");
        co_await nextFrame();
        // Reached only if the routine outlives the load it asked for. The 0.2 s wait takes two
        // frames and this line runs in the third, so four steps leave one spare.
        flag = w.find("title-obj") != nullptr;
    }(world, loaded));
    kit.step(4);
    EXPECT_TRUE(loaded);
}

TEST_F(Routines, AFailingRoutineIsLoggedAndEnds) {
    int after = 0;
    host.startRoutine([](int& n) -> Routine {
        co_await nextFrame();
        throw std::runtime_error("routine broke");
        ++n;
    }(after));
    // The first step meets the exception, which must not escape from step(); the other two run
    // with the routine already ended.
    kit.step(3);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(kit.loggedProblem("routine broke"));
}

TEST_F(Routines, WaitUntilChecksFromTheNextFrame) {
    // The gate is open from the beginning, so only the timing of the check is tested: not during
    // startRoutine, but in the very next step.
    bool gate = true;
    int frames = 0;
    bool done = false;
    host.startRoutine([](bool& g, bool& d) -> Routine {
        co_await waitUntil([&g] { return g; });
        d = true;
    }(gate, done));
    EXPECT_FALSE(done);
    while (!done && frames < 10) {
        kit.step();
        ++frames;
    }
    EXPECT_EQ(frames, 1);
}

// Starts, in one chosen hook of the frame it is told, a routine that waits one frame and notes the frame
// it resumed in.
class FrameWaiter : public Component {
public:
    // The first four name the hook that launches the waiting routine. ARoutine and EndOfFrame go
    // through an outer routine, begun in Update, which does the launching.
    enum class From { Start, Update, AfterUpdate, OnGui, ARoutine, EndOfFrame };
    From from = From::Start;
    std::int64_t startFrame = 0;         // the frame to start it in (Start ignores it)
    std::vector<std::int64_t> resumedIn; // frame counts
    // -1 means nothing has begun, -2 that the outer routine has begun but not launched yet, and
    // any other value is the frame of the launch.
    std::int64_t startedIn = -1;

protected:
    void Start() override { maybe(From::Start, true); }
    void Update() override {
        maybe(From::Update);
        if (from == From::ARoutine || from == From::EndOfFrame)
            maybeOuter();
    }
    void AfterUpdate() override { maybe(From::AfterUpdate); }
    void OnGui(Gui&) override { maybe(From::OnGui); }

private:
    std::int64_t frame() const { return world().time().frameCount; }
    // A member coroutine keeps only the this pointer, so the component must outlive the wait.
    Routine waitOne() {
        co_await nextFrame();
        resumedIn.push_back(frame());
    }
    void launch() {
        startedIn = frame();
        startRoutine(waitOne());
    }
    void maybe(From hook, bool anyFrame = false) {
        // The startedIn test allows a single launch, even when a hook such as OnGui runs several
        // times in the frame.
        if (from == hook && startedIn < 0 && (anyFrame || frame() == startFrame))
            launch();
    }
    // Started in Update; in its own routine phase (or after the GUI pass) it starts the waiting one.
    void maybeOuter() {
        if (frame() != startFrame || startedIn >= 0)
            return;
        startedIn = -2;
        startRoutine([](FrameWaiter& self) -> Routine {
            // Both waits end within the frame they begin in: a zero wait begun in Update resumes
            // in that frame's routine phase. The launch therefore still falls in startFrame.
            if (self.from == From::EndOfFrame)
                co_await endOfFrame();
            else
                co_await waitSeconds(0);
            self.launch();
        }(*this));
    }
};

TEST(RoutineFrames, ANextFrameWaitResumesOnceInTheFollowingFrameWhereverItBegins) {
    using From = FrameWaiter::From;
    struct Case {
        const char* what;
        From from;
    };
    const Case cases[] = {
        {"Start", From::Start}, {"Update", From::Update},      {"AfterUpdate", From::AfterUpdate},
        {"OnGui", From::OnGui}, {"a routine", From::ARoutine}, {"end of frame", From::EndOfFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TestWorld kit;
        // Two steps make frame 3 the next one, matching startFrame. The component is set up before
        // that step, so its Start already sees the chosen hook.
        kit.step(2);
        FrameWaiter& w = kit.world().createObject("w").addComponent<FrameWaiter>();
        w.from = c.from;
        w.startFrame = 3;
        kit.step(5);
        ASSERT_EQ(w.startedIn, 3);
        // The five steps cover frames 3 to 7, so a late resume or a second one would show up in
        // the list.
        EXPECT_EQ(w.resumedIn, (std::vector<std::int64_t>{4}));
    }
}

// Counts its own destruction, so a test can see that a routine's frame was freed.
struct Witness {
    int* destroyed;
    ~Witness() { ++*destroyed; }
};

// Starts a routine on another component from its OnDestroy, as teardown code may.
class Parting : public Component {
public:
    Component* other = nullptr;
    int* destroyed = nullptr;

protected:
    void OnDestroy() override {
        if (other && !other->isDestroying())
            other->startRoutine([](int* count) -> Routine {
                // Lives in the coroutine's frame and the loop never ends, so its destructor runs
                // only when that frame is destroyed. startRoutine runs the body up to the first
                // wait, so the witness exists by then.
                Witness w{count};
                for (;;)
                    co_await nextFrame();
            }(destroyed));
    }
};

TEST(RoutineTeardown, RoutinesStartedWhileTheWorldEndsDieWithIt) {
    int destroyed = 0;
    {
        // The inner scope ends the world before the count is read. The world is never stepped, so
        // the survivor's Update never touches its unset journal.
        World world;
        // The world ends its newest objects first: the survivor outlives the parting component.
        Host& survivor = world.createObject("survivor").addComponent<Host>();
        Parting& parting = world.createObject("parting").addComponent<Parting>();
        parting.other = &survivor;
        parting.destroyed = &destroyed;
    }
    // 0 would mean that the late routine never started or that its frame was leaked.
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace engine
