/*
 * Runs hierarchical state machines through short scripts and compares the exact order of
 * callbacks, the active states on each level and the logged errors. Journal listens to the states
 * of a Tree, and emptying it between steps limits each comparison to what happened since. Tests
 * that don't depend on passing time call Tick by hand; the timed ones step a test world whose
 * Ticker component ticks the machine once a frame. Each test declares its TestWorld first, so that
 * local machines and states are destroyed before it.
 */
#include "fsm/FSMBase.h"
#include "fsm/Machine.h"
#include "fsm/Transition.h"
#include "platform/engine/testkit/TestKit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using fsm::Machine;
using fsm::State;

// Records every callback of the states it watches as "enter X (from)", "exit X (to)", "act X".
struct Journal {
    std::vector<std::string> lines;

    // The callbacks capture this journal by address, so it must stay in place and outlive any
    // further callback of the watched states.
    void watch(State& s) {
        s.onEnter.add(
            [this](State& from, State& to) { lines.push_back("enter " + to.name + " (" + from.name + ")"); });
        s.onExit.add(
            [this](State& from, State& to) { lines.push_back("exit " + from.name + " (" + to.name + ")"); });
        s.onAction.add([this](State& st) { lines.push_back("act " + st.name); });
    }
    void note(std::string line) { lines.push_back(std::move(line)); }
    // Hands over the lines and leaves an empty list behind, so calling it without using the result
    // simply discards the lines so far.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

// Names instead of pointers make a failed comparison readable.
std::vector<std::string> namesOf(const std::vector<State*>& states) {
    std::vector<std::string> out;
    for (const State* s : states)
        out.push_back(s->name);
    return out;
}

// The machine ticked from a component's Update, so timers read the test world's frame time.
class Ticker : public fsm::FSMBase {
protected:
    void Update() override { Tick(); }
};

// machine ─┬─ A ─┬─ A1 ── A1a
//          │     └─ A2
//          └─ B ── B1
struct Tree {
    // The order of the members matters: the machine creates the states, and the creation order
    // fixes both the order of the children and the initial states, A for the machine and A1 for A.
    Machine m;
    State& a = m.createState<State>("A", &m);
    State& a1 = m.createState<State>("A1", &a);
    State& a1a = m.createState<State>("A1a", &a1);
    State& a2 = m.createState<State>("A2", &a);
    State& b = m.createState<State>("B", &m);
    State& b1 = m.createState<State>("B1", &b);
    Journal j;

    Tree() {
        // The machine is watched like its states, which is why its own action shows up in the
        // journal. The cast gives the list a single element type; with a Machine pointer beside
        // State pointers it could not be deduced.
        for (State* s : {static_cast<State*>(&m), &a, &a1, &a1a, &a2, &b, &b1})
            j.watch(*s);
    }
};

// ---------------------------------------------------------------- the tree

TEST(StateTree, TheFirstChildIsTheInitialStateUntilItLeaves) {
    engine::testkit::TestWorld kit;
    State parent("parent");
    State first("first", &parent);
    EXPECT_EQ(parent.initState(), &first);
    State second("second", &parent);
    EXPECT_EQ(parent.initState(), &first) << "a second child changes nothing";
    EXPECT_EQ(namesOf(parent.children), (std::vector<std::string>{"first", "second"}));

    State elsewhere("elsewhere");
    first.setParent(&elsewhere);
    // The remaining child is not promoted: a parent whose initial state has left has none until
    // one is set or added.
    EXPECT_EQ(parent.initState(), nullptr) << "re-parenting the initial state clears it";
    EXPECT_EQ(namesOf(parent.children), (std::vector<std::string>{"second"}));
    // The new parent had no children, so the arriving state becomes its initial state just as a
    // newly created one would.
    EXPECT_EQ(elsewhere.initState(), &first);
    EXPECT_EQ(first.parent(), &elsewhere);
}

// Accepting one of these would close a loop in the tree, and a walk up through the parents would
// never end. The three candidates lie zero, one and two levels below the root.
TEST(StateTree, RefusesItselfOrADescendantAsParent) {
    engine::testkit::TestWorld kit;
    State root("root");
    State child("child", &root);
    State grandchild("grandchild", &child);
    for (State* bad : {&root, &child, &grandchild}) {
        // Cleared on each round, so a message from the previous candidate cannot satisfy the
        // check.
        kit.clearLogs();
        root.setParent(bad);
        EXPECT_EQ(root.parent(), nullptr);
        EXPECT_TRUE(kit.logged("can't add self or child as parent")) << bad->name;
    }
    EXPECT_EQ(namesOf(child.children), (std::vector<std::string>{"grandchild"}));
}

TEST(StateTree, TheInitialStateMustBeAChild) {
    engine::testkit::TestWorld kit;
    State root("root");
    State child("child", &root);
    State stranger("stranger");
    root.setInitState(&stranger);
    EXPECT_TRUE(kit.logged("FSM error: You must use child state as initial state."));
    // The refused call also clears the initial state: child held that place as the first child and
    // has to be set again.
    EXPECT_EQ(root.initState(), nullptr);
    root.setInitState(&child);
    EXPECT_EQ(root.initState(), &child);
}

TEST(StateTree, CountsItsStatesAndFindsItsMachine) {
    engine::testkit::TestWorld kit;
    Machine m;
    State& one = m.createState<State>("one", &m);
    State& two = m.createState<State>("two", &m);
    State& deep = m.createState<State>("deep", &two);
    m.createState<State>("x", &two);
    m.createState<State>("y", &two);
    // The machine counts itself: one, two, deep, x and y make five, and the machine is the sixth.
    EXPECT_EQ(m.TotalStates(), 6);
    EXPECT_EQ(deep.machine(), &m);
    EXPECT_EQ(one.machine(), &m);

    Machine other;
    // Only two is moved, and deep goes along as its child. deep was asked for its machine before
    // the move, so an answer kept from then must be dropped throughout the moved subtree.
    two.setParent(&other);
    EXPECT_EQ(deep.machine(), &other) << "the cached machine follows a move to another tree";
    State loose("loose");
    EXPECT_EQ(loose.machine(), nullptr);
}

TEST(StateTree, ADestroyedStateLeavesItsParentAndFreesItsChildren) {
    engine::testkit::TestWorld kit;
    State root("root");
    // Declared outside the block so that it outlives its parent and can be asked for it
    // afterwards.
    State orphan("orphan");
    {
        // As the first child, middle is also the initial state, so its destruction has to clear
        // that pointer as well as the list of children.
        State middle("middle", &root);
        orphan.setParent(&middle);
    }
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.initState(), nullptr);
    EXPECT_EQ(orphan.parent(), nullptr);
}

// ---------------------------------------------------------------- entering, leaving and ticking

TEST(Machine, StartEntersTheInitialStatesDownToTheDeepest) {
    engine::testkit::TestWorld kit;
    Tree t;
    int started = 0;
    t.m.onStart.add([&] { ++started; });
    t.m.Start();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(t.m.machineState, fsm::MachineState::Running);
    // On a start there is no state to come from, so the callbacks receive a placeholder named
    // fsm_start at every depth.
    EXPECT_EQ(t.j.take(), (std::vector<std::string>{"enter A (fsm_start)", "enter A1 (fsm_start)",
                                                    "enter A1a (fsm_start)"}));
    // Each state lists only its own active children; the full active path is found by going down
    // level by level.
    EXPECT_EQ(namesOf(t.m.currentStates), (std::vector<std::string>{"A"}));
    EXPECT_EQ(namesOf(t.a.currentStates), (std::vector<std::string>{"A1"}));

    // The second call meets a running machine and the third a paused one. Start does not end a
    // pause; that takes Resume.
    t.m.Start();
    t.m.Pause();
    t.m.Start();
    EXPECT_EQ(started, 1) << "Start on a running or paused machine does nothing";
    EXPECT_TRUE(t.j.take().empty());
}

TEST(Machine, TicksReachTheDeepestActiveStateParentsFirst) {
    engine::testkit::TestWorld kit;
    Tree t;
    t.m.Start();
    t.j.take();
    t.m.Tick();
    EXPECT_EQ(t.j.take(), (std::vector<std::string>{"act fsm_state_machine", "act A", "act A1", "act A1a"}));

    t.m.Pause();
    t.m.Tick();
    EXPECT_TRUE(t.j.take().empty()) << "a paused machine does not tick";
    t.m.Resume();
    t.m.Tick();
    // Exactly the four actions: resuming continues where the machine was and enters nothing again.
    EXPECT_EQ(t.j.take().size(), 4u);
}

TEST(Machine, ParallelStatesAreAllActive) {
    engine::testkit::TestWorld kit;
    Tree t;
    // The mode belongs to each state, so the machine and A are both switched, before Start reads
    // it. The children are then handled depth first: all of A's subtree comes before B.
    t.m.mode = fsm::Mode::Parallel;
    t.a.mode = fsm::Mode::Parallel;
    t.m.Start();
    EXPECT_EQ(t.j.take(), (std::vector<std::string>{"enter A (fsm_start)", "enter A1 (fsm_start)",
                                                    "enter A1a (fsm_start)", "enter A2 (fsm_start)",
                                                    "enter B (fsm_start)", "enter B1 (fsm_start)"}));
    t.m.Tick();
    EXPECT_EQ(t.j.take(), (std::vector<std::string>{"act fsm_state_machine", "act A", "act A1", "act A1a",
                                                    "act A2", "act B", "act B1"}));
}

TEST(Machine, ATransitionLeavesDeepestFirstThenEntersItsTarget) {
    engine::testkit::TestWorld kit;
    Tree t;
    bool go = false;
    // After the target and the condition come the callbacks for start, progress and end. The empty
    // progress callback lets the transition finish in the tick that fires it.
    fsm::Transition& ab = t.a.Add(
        &t.b, [&] { return go; }, [&] { t.j.note("start"); }, {}, [&] { t.j.note("end"); });
    EXPECT_EQ(ab.source, &t.a);
    EXPECT_EQ(ab.machine(), &t.m);
    t.m.Start();
    t.m.Tick();
    t.j.take();

    go = true;
    t.m.Tick();
    // The transition is tested before the actions. A's branch is therefore left before the machine
    // acts, and B is entered after that, so B first acts in the next tick. Every exit names the
    // target B and every entry the source A, also for the nested states.
    EXPECT_EQ(t.j.take(),
              (std::vector<std::string>{"exit A1a (B)", "exit A1 (B)", "exit A (B)", "start",
                                        "act fsm_state_machine", "end", "enter B (A)", "enter B1 (A)"}));
    EXPECT_EQ(namesOf(t.m.currentStates), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(t.a.currentStates.empty());
    EXPECT_FALSE(t.m.inTransition);
}

TEST(Machine, TransitionsAreTestedInOrderAndTheCheckSkipsStatesThatFired) {
    engine::testkit::TestWorld kit;
    Tree t;
    int innerChecks = 0;
    // The comma expression counts the test and then yields false, so this transition never fires
    // but shows whether it was asked.
    t.a1.Add(&t.a2, [&] { return ++innerChecks, false; });
    t.a.Add(&t.b, [] { return false; });
    // Second in the order of adding: the first one declines, this one fires, and the third must
    // not be asked.
    t.a.Add(
        &t.b, [] { return true; }, [&] { t.j.note("second"); });
    t.a.Add(&t.b, [&] { return t.j.note("third tested"), true; });
    t.m.Start();
    t.j.take();
    t.m.Tick();
    const std::vector<std::string> lines = t.j.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "second"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "third tested"), 0)
        << "testing stops at the first that fires";
    EXPECT_EQ(innerChecks, 0) << "a state that fired does not check its children";
}

TEST(Machine, ATransitionWithoutTargetReentersItsSource) {
    engine::testkit::TestWorld kit;
    Tree t;
    int fired = 0;
    // Holds only on the first test; a condition that stayed true would enter A1 again on every
    // tick.
    t.a1.Add(nullptr, [&] { return ++fired == 1; });
    t.m.Start();
    t.j.take();
    t.m.Tick();
    // Only A1 and what lies below it is left and entered again. A stays active and still acts in
    // between.
    EXPECT_EQ(t.j.take(), (std::vector<std::string>{"exit A1a (A1)", "exit A1 (A1)", "act fsm_state_machine",
                                                    "act A", "enter A1 (A1)", "enter A1a (A1)"}));
}

TEST(Machine, ReportsMissingInitialStatesAndTargetsWithoutParent) {
    engine::testkit::TestWorld kit;
    {
        Machine empty;
        empty.Start();
        EXPECT_TRUE(kit.logged("FSM error: can't find initial state in fsm_state_machine"));
    }
    Tree t;
    // Clearing the initial state is allowed; the error comes only when the state is entered and
    // has no child to continue with.
    t.a.setInitState(nullptr);
    t.m.Start();
    EXPECT_TRUE(kit.logged("FSM error: can't find initial state in A"));
    EXPECT_EQ(namesOf(t.m.currentStates), (std::vector<std::string>{"A"}))
        << "A stays active without a child";

    // Without a parent the target has no level on which it could become active. A has been left by
    // the time this is noticed, so the machine ends up with no active state.
    State loose("loose");
    t.a.Add(&loose, [] { return true; });
    t.m.Tick();
    EXPECT_TRUE(kit.logged("targetState = loose, fsm_state_machine"));
    EXPECT_TRUE(t.m.currentStates.empty());
}

TEST(Machine, LogsEntriesAndExitsWithTheEngineTimeWhenAsked) {
    engine::testkit::TestWorld kit(0.25f);
    Tree t;
    t.a.Add(&t.b, [] { return true; });
    // Two frames of 0.25 bring the engine time to 0.5. The ticks below are made by hand and don't
    // advance the clock, so all lines carry the same time.
    kit.step(2);
    t.m.Start();
    EXPECT_FALSE(kit.logged("FSM Debug: Enter State - A at 0.5")) << "logging is off at creation";
    t.m.logDebugInfo = true;
    t.m.Tick();
    for (const char* line : {"FSM Debug: Exit State - A1a at 0.5", "FSM Debug: Exit State - A1 at 0.5",
                             "FSM Debug: Exit State - A at 0.5", "FSM Debug: Enter State - B at 0.5",
                             "FSM Debug: Enter State - B1 at 0.5"})
        EXPECT_TRUE(kit.logged(line)) << line;
}

// ---------------------------------------------------------------- timers

TEST(TimerTransition, FinishesOnceItsDurationOfFrameTimeHasPassed) {
    struct Case {
        float frame;
        int minTests, maxTests; // completion tests, the first in the tick that fired
    };
    // 0.125 adds up to 0.5 exactly in binary, so four tests are certain. 0.1 and 1/60 are rounded,
    // and a sum that ends just below the duration costs one more test, hence the ranges.
    for (const Case& c : {Case{0.125f, 4, 4}, Case{0.1f, 5, 6}, Case{1.0f / 60.0f, 30, 31}}) {
        engine::testkit::TestWorld kit(c.frame);
        Ticker& ticker = kit.world().createObject("fsm").addComponent<Ticker>();
        ticker.Init();
        Machine& m = *ticker.stateMachine;
        State& wait = m.createState<State>("wait", &m);
        State& done = m.createState<State>("done", &m);
        bool go = false;
        auto& timer = wait.Add<fsm::TimerTransition>(&done, [&] { return go; });
        timer.duration = 0.5f;
        std::vector<float> ratios;
        timer.onTick.add([&](float r) { ratios.push_back(r); });
        ticker.StartFSM();
        // While the condition is false no timer runs, and the time spent waiting must not count
        // towards the duration later.
        kit.step(3);
        EXPECT_TRUE(ratios.empty());

        go = true;
        int frames = 0;
        // During a timed transition the source has been left and the target not yet entered, so
        // the list is empty and must be checked before its front is read.
        while (m.currentStates.empty() || m.currentStates.front() != &done) {
            kit.step();
            // Stops a transition that never completes from looping forever.
            ASSERT_LT(++frames, 100) << c.frame;
        }
        const int tests = int(ratios.size());
        EXPECT_GE(tests, c.minTests) << c.frame;
        EXPECT_LE(tests, c.maxTests) << c.frame;
        EXPECT_EQ(frames, tests) << "one test a frame, the first in the frame that fired";
        // The frame that fires already counts: with 0.125 of 0.5 the first ratio is 0.25, not 0.
        EXPECT_NEAR(ratios.front(), c.frame / 0.5f, 1e-4f);
        EXPECT_GE(ratios.back(), 1.0f);
        EXPECT_TRUE(std::is_sorted(ratios.begin(), ratios.end()));
        EXPECT_LT(ratios[ratios.size() - 2], 1.0f) << "it finishes at the first test that reaches 1";
    }
}

TEST(TimerTransition, StartsItsTimerAgainEachTimeItFires) {
    engine::testkit::TestWorld kit(0.125f);
    Ticker& ticker = kit.world().createObject("fsm").addComponent<Ticker>();
    ticker.Init();
    Machine& m = *ticker.stateMachine;
    State& a = m.createState<State>("a", &m);
    State& b = m.createState<State>("b", &m);
    auto& there = a.Add<fsm::TimerTransition>(&b, [] { return true; });
    there.duration = 0.25f;
    auto& back = b.Add<fsm::TimerTransition>(&a, [] { return true; });
    back.duration = 0.25f;
    std::vector<std::string> entered;
    for (State* s : {&a, &b})
        s->onEnter.add([&](State&, State& to) { entered.push_back(to.name); });
    ticker.StartFSM();
    // Eight frames of 0.125 hold four transitions of 0.25 each; with the entry at the start that
    // makes five entries.
    kit.step(8);
    // Frames 1–2 run a→b, frames 3–4 b→a, and so on.
    EXPECT_EQ(entered, (std::vector<std::string>{"a", "b", "a", "b", "a"}));
    // This transition runs twice, in frames 1–2 and 5–6. A timer that went on from its old value
    // would not stand at 0.25 after the second run.
    EXPECT_FLOAT_EQ(there.elapsed(), 0.25f);
}

// A timed transition belongs to the level it runs on, so leaving the outer state must end the one
// between its children.
TEST(TimerTransition, LeavingTheStateItRunsInDropsIt) {
    engine::testkit::TestWorld kit(0.125f);
    Ticker& ticker = kit.world().createObject("fsm").addComponent<Ticker>();
    ticker.Init();
    Machine& m = *ticker.stateMachine;
    State& outer = m.createState<State>("outer", &m);
    State& first = m.createState<State>("first", &outer);
    State& second = m.createState<State>("second", &outer);
    State& away = m.createState<State>("away", &m);
    bool fired = false; // fires once: later, only the old run could enter "second"
    first.Add<fsm::TimerTransition>(&second, [&] { return !std::exchange(fired, true); }).duration = 0.5f;
    bool leave = false, back = false;
    // The exchange resets the flag as it is read, so each request fires once and the machine
    // doesn't swing back and forth.
    outer.Add(&away, [&] { return std::exchange(leave, false); });
    away.Add(&outer, [&] { return std::exchange(back, false); });
    ticker.StartFSM();
    kit.step(2);
    // The flag is on the parent of the two states, not on the source. Two frames cover 0.25 of the
    // 0.5 seconds, so the run is still open.
    ASSERT_TRUE(outer.inTransition);
    leave = true;
    kit.step();
    EXPECT_FALSE(outer.inTransition);
    back = true;
    kit.step();
    // Eight frames make one second, twice the duration, so a surviving run would have had time to
    // enter second.
    kit.step(8);
    EXPECT_EQ(namesOf(outer.currentStates), (std::vector<std::string>{"first"}));
    EXPECT_TRUE(second.currentStates.empty());
}

TEST(TimerTransition, AGivenProgressCallbackReplacesTheTimer) {
    engine::testkit::TestWorld kit;
    Machine m;
    State& a = m.createState<State>("a", &m);
    State& b = m.createState<State>("b", &m);
    int tests = 0;
    // The fourth argument decides completion by returning true. It is asked once per tick,
    // beginning with the tick that fires, so the third tick completes the transition and the
    // duration of 100 plays no part.
    auto& t = a.Add<fsm::TimerTransition>(
        &b, [] { return true; }, {}, [&] { return ++tests == 3; });
    t.duration = 100;
    m.Start();
    for (int i = 0; i < 3; ++i)
        m.Tick();
    EXPECT_EQ(namesOf(m.currentStates), (std::vector<std::string>{"b"}));
}

// ---------------------------------------------------------------- stop and restart

TEST(Machine, StopClearsEveryStateWithoutExitCallbacks) {
    engine::testkit::TestWorld kit;
    Tree t;
    int stopped = 0;
    t.m.onStop.add([&] { ++stopped; });
    t.m.Start();
    t.j.take();
    // Called outside a tick, Stop takes effect at once and clears the active children on every
    // level, as the checks below confirm.
    t.m.Stop();
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(t.m.machineState, fsm::MachineState::Stopped);
    EXPECT_TRUE(t.j.take().empty()) << "stopping calls no onExit";
    EXPECT_TRUE(t.m.currentStates.empty());
    EXPECT_TRUE(t.a.currentStates.empty());
    EXPECT_TRUE(t.a1.currentStates.empty());
    t.m.Stop();
    EXPECT_EQ(stopped, 1) << "a stopped machine does not stop again";
    t.m.Tick();
    EXPECT_TRUE(t.j.take().empty());
}

TEST(Machine, StopFromAnActionFinishesTheTickFirst) {
    engine::testkit::TestWorld kit;
    Tree t;
    int stopped = 0;
    t.m.onStop.add([&] {
        ++stopped;
        t.j.note("stop");
    });
    t.a.onAction.add([&](State&) {
        // Inside a tick Stop only marks the machine as stopping. The states below A still act,
        // then the machine stops, and the second request adds no second onStop.
        t.m.Stop();
        t.m.Stop();
        EXPECT_EQ(t.m.machineState, fsm::MachineState::Stopping);
    });
    t.m.Start();
    t.j.take();
    t.m.Tick();
    EXPECT_EQ(t.j.take(),
              (std::vector<std::string>{"act fsm_state_machine", "act A", "act A1", "act A1a", "stop"}));
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(t.m.machineState, fsm::MachineState::Stopped);
    EXPECT_TRUE(t.m.currentStates.empty());
}

TEST(Machine, RestartEntersTheInitialStatesAfresh) {
    engine::testkit::TestWorld kit;
    Tree t;
    t.a.Add(&t.b, [] { return true; });
    t.m.Start();
    // The condition always holds, so a single tick leaves the initial state; otherwise a restart
    // could not be told from doing nothing.
    t.m.Tick();
    ASSERT_EQ(namesOf(t.m.currentStates), (std::vector<std::string>{"B"}));
    int stopped = 0;
    t.m.onStop.add([&] { ++stopped; });
    t.j.take();
    t.m.Restart();
    EXPECT_EQ(stopped, 1);
    // B is dropped without an exit line, since a restart stops the machine in the same silent way
    // as Stop.
    EXPECT_EQ(t.j.take(), (std::vector<std::string>{"enter A (fsm_start)", "enter A1 (fsm_start)",
                                                    "enter A1a (fsm_start)"}));
    EXPECT_EQ(namesOf(t.m.currentStates), (std::vector<std::string>{"A"}));
    t.m.Stop();
    t.m.Restart();
    // One stop comes from the first Restart and one from the explicit Stop; restarting the stopped
    // machine adds none.
    EXPECT_EQ(stopped, 2) << "a stopped machine restarts by starting";
    EXPECT_EQ(t.m.machineState, fsm::MachineState::Running);
}

TEST(Machine, RestartFromInsideATickStopsAtItsEndThenStartsAgain) {
    struct Case {
        const char* what;
        bool restart; // Restart, or Stop and then Start
    };
    // Both ways must give the same result: a Start that arrives while the machine is stopping is
    // remembered until the tick has ended, not ignored.
    for (const Case& c : {Case{"Restart", true}, Case{"Stop then Start", false}}) {
        engine::testkit::TestWorld kit;
        Tree t;
        t.a.Add(&t.b, [] { return true; });
        bool asked = false;
        t.b1.onAction.add([&](State&) {
            // Limits the request to the first action of B1, so a later visit would not restart the
            // machine again.
            if (asked)
                return;
            asked = true;
            if (c.restart) {
                t.m.Restart();
            } else {
                t.m.Stop();
                t.m.Start();
            }
            // Noted after the request but expected before the stop, which shows that the request
            // was put off and not carried out on the spot.
            t.j.note("asked");
        });
        t.m.onStop.add([&] { t.j.note("stop"); });
        t.m.onStart.add([&] { t.j.note("start"); });
        t.m.Start();
        t.j.take();
        // B1 is entered at the end of this tick but does not act in it, so the request comes in
        // the next one.
        t.m.Tick(); // A to B
        t.j.take();
        t.m.Tick();
        EXPECT_EQ(t.j.take(), (std::vector<std::string>{"act fsm_state_machine", "act B", "act B1", "asked",
                                                        "stop", "start", "enter A (fsm_start)",
                                                        "enter A1 (fsm_start)", "enter A1a (fsm_start)"}))
            << c.what;
        EXPECT_EQ(namesOf(t.m.currentStates), (std::vector<std::string>{"A"})) << c.what;
        EXPECT_TRUE(t.b.currentStates.empty()) << c.what;
        EXPECT_EQ(t.m.machineState, fsm::MachineState::Running) << c.what;
    }
}

TEST(Machine, RestartDuringATimedTransitionDropsIt) {
    engine::testkit::TestWorld kit(0.125f);
    Ticker& ticker = kit.world().createObject("fsm").addComponent<Ticker>();
    ticker.Init();
    Machine& m = *ticker.stateMachine;
    State& a = m.createState<State>("a", &m);
    State& b = m.createState<State>("b", &m);
    bool go = true;
    a.Add<fsm::TimerTransition>(&b, [&] { return go; }).duration = 0.5f;
    ticker.StartFSM();
    // Two frames cover 0.25 of the 0.5 seconds, so the restart meets a transition that is still
    // running.
    kit.step(2);
    ASSERT_TRUE(m.inTransition);
    // Keeps the new run from starting a transition of its own, so only a leftover of the old one
    // could reach b.
    go = false;
    ticker.RestartFSM();
    // Ten frames are 1.25 seconds, well beyond the duration, so a leftover would have finished.
    kit.step(10);
    EXPECT_EQ(namesOf(m.currentStates), (std::vector<std::string>{"a"}))
        << "the old transition does not enter its target beside the new start";
    EXPECT_FALSE(m.inTransition);
}

// Starting, restarting and the Tick made by Update must all cope with a component whose Init has
// not been called yet.
TEST(FSMBase, ForwardsNothingWithoutAMachine) {
    engine::testkit::TestWorld kit;
    Ticker& ticker = kit.world().createObject("fsm").addComponent<Ticker>();
    ticker.StartFSM();
    ticker.RestartFSM();
    kit.step();
    EXPECT_EQ(ticker.stateMachine, nullptr);
    ticker.Init();
    // The address is kept to compare it after the second Init; a replaced machine would lose its
    // states and make references to them dangle.
    Machine* made = ticker.stateMachine.get();
    ticker.Init();
    EXPECT_EQ(ticker.stateMachine.get(), made) << "Init keeps an existing machine";
}

} // namespace
