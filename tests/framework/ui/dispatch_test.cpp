// The dispatcher: capture from the root down, target, bubble up; stopping propagation in each phase;
// non-bubbling events; listeners added or removed during a dispatch.
#include "framework/ui/qzUIControl.h"
#include "framework/ui/qzUIMng.h"
#include "support/UiWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using qz2D::qzUIControl;
using qz2D::qzUIEvent;
using qz2D::qzUIEventFunc;
using qz2D::qzUIEventPhase;

// The switch has no default label; the return after it covers a value outside the three phases.
const char* phaseName(qzUIEventPhase p) {
    switch (p) {
    case qzUIEventPhase::Capture:
        return "capture";
    case qzUIEventPhase::Target:
        return "target";
    case qzUIEventPhase::Bubble:
        return "bubble";
    }
    return "?";
}

// A chain of three controls, root over parent over sender, with events raised on the innermost.
// The recorders append to the shared `calls`, so its order is the order in which the listeners
// ran.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        ui.build([&] {
            root = &ui.add<qzUIControl>("root", nullptr, {0, 0}, {300, 300});
            parent = &ui.add<qzUIControl>("parent", &root->object(), {0, 0}, {200, 200});
            sender = &ui.add<qzUIControl>("sender", &parent->object(), {0, 0}, {100, 100});
        });
    }

    // A listener recording "<tag>:<phase>:<currentTarget>", stopping propagation in `stopIn`.
    qzUIEventFunc recorder(std::string tag, int stopIn = -1) {
        // Tag and stop phase are captured by value because the listener outlives this call. The
        // default of -1 stops in no phase, as the five-call run below shows.
        return qzUIEventFunc([this, tag, stopIn](qzUIEvent& e) {
            calls.push_back(tag + ":" + phaseName(e.eventPhase) + ":" + e.currentTarget->object().name());
            // The target stays the sender through the whole dispatch; only currentTarget moves
            // along the chain.
            EXPECT_EQ(e.target, sender);
            if (int(e.eventPhase) == stopIn)
                e.StopPropagation();
        });
    }

    zel::test::UiWorld ui;
    qzUIControl *root = nullptr, *parent = nullptr, *sender = nullptr;
    std::vector<std::string> calls;
};

// GetRoutine leaves out the control itself and lists its ancestors nearest first. Bubbling follows
// that order and capture runs it backwards. Only the control without a parent is in the manager's
// list.
TEST_F(Dispatch, TheTreeComesFromTheHierarchy) {
    EXPECT_EQ(sender->parent.get(), parent);
    EXPECT_EQ(parent->parent.get(), root);
    ASSERT_EQ(ui.mng().controls.size(), 1u);
    EXPECT_EQ(ui.mng().controls[0].get(), root);
    const std::vector<qzUIControl*> routine = qz2D::qzUIMng::GetRoutine(sender);
    EXPECT_EQ(routine, (std::vector<qzUIControl*>{parent, root}));
    EXPECT_EQ(qz2D::qzUIMng::FindRoot(sender), root);
    EXPECT_EQ(qz2D::qzUIMng::FindParent(*sender), parent);
}

// A listener added for capture also runs at the target and while bubbling: two ancestors down, the
// sender, two ancestors up. One added without the flag misses just the first two calls.
TEST_F(Dispatch, ACaptureListenerRunsFiveTimesInOrder) {
    sender->AddEventListener("onHoverIn", recorder("a"), true);
    qz2D::qzUIPointEvent e;
    sender->OnHoverIn(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:capture:root", "a:capture:parent", "a:target:sender",
                                               "a:bubble:parent", "a:bubble:root"}));
}

TEST_F(Dispatch, StoppingInEachPhase) {
    struct Case {
        bool capture;
        qzUIEventPhase stopIn;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        // A stop while capturing still reaches the target; the flag then skips the bubble.
        {true, qzUIEventPhase::Capture, {"a:capture:root", "a:capture:parent", "a:target:sender"}},
        {true, qzUIEventPhase::Target, {"a:capture:root", "a:capture:parent", "a:target:sender"}},
        {false, qzUIEventPhase::Target, {"a:target:sender"}},
        // Stopping while bubbling does not cut the bubble already running.
        {false, qzUIEventPhase::Bubble, {"a:target:sender", "a:bubble:parent", "a:bubble:root"}},
    };
    // The cases share one slot and one call log, so both are emptied each round. Recorders carry
    // no identity and would not replace each other, so without clearing the list those of earlier
    // cases would run again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(phaseName(c.stopIn)) + (c.capture ? " capture listener" : ""));
        calls.clear();
        qzUIControl& s = *sender;
        qz2D::qzUIEventListenerList& list = *s.FindSlot("onPressDown");
        list.clear();
        s.AddEventListener("onPressDown", recorder("a", int(c.stopIn)), c.capture);
        qz2D::qzUIPointEvent e;
        s.OnPressDown(e);
        EXPECT_EQ(calls, c.expected);
    }
}

// The stop flag sits on the event, which both listeners share. Listener b never stops anything,
// yet it loses its bubble because a set the flag before b's turn. Its target call still happens,
// so two calls are recorded instead of six.
TEST_F(Dispatch, AStopSilencesTheBubbleOfLaterListeners) {
    sender->AddEventListener("onPressUp", recorder("a", int(qzUIEventPhase::Target)));
    sender->AddEventListener("onPressUp", recorder("b"));
    qz2D::qzUIPointEvent e;
    sender->OnPressUp(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:target:sender", "b:target:sender"}));
}

// With bubbles off the capture phase is dropped too: the capture listener is called once, at the
// target, and not for root or parent.
TEST_F(Dispatch, NonBubblingEventsReachOnlyTheTarget) {
    sender->AddEventListener("onActive", recorder("a"), true);
    sender->AddEventListener("onActive", recorder("b"));
    qzUIEvent e;
    e.bubbles = false;
    sender->OnActive(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:target:sender", "b:target:sender"}));
}

// The walk along the ancestors changes currentTarget but keeps calling the sender's own listeners.
// The parent's listener stays silent although the event passes through the parent.
TEST_F(Dispatch, OnlyTheSendersListenersRun) {
    parent->AddEventListener("onHoverIn", recorder("parent's"));
    sender->AddEventListener("onHoverIn", recorder("a"));
    qz2D::qzUIPointEvent e;
    sender->OnHoverIn(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:target:sender", "a:bubble:parent", "a:bubble:root"}));
}

// The first listener adds one function and removes another during the dispatch. A removal takes
// effect at once, so `second` is skipped although its turn had not come; an addition waits for the
// next dispatch. The second run asks for `late` again, and it still shows up only once.
TEST_F(Dispatch, ListenersMayChangeTheirListWhileItRuns) {
    const qzUIEventFunc late = recorder("late");
    // Built with an owner and a name so that the removal inside the first listener can find it; a
    // bare lambda could not be matched.
    const qzUIEventFunc second(this, "second", [this](qzUIEvent&) { calls.push_back("second"); });
    sender->AddEventListener("onFocus", qzUIEventFunc([&](qzUIEvent& e) {
                                 if (e.eventPhase != qzUIEventPhase::Target)
                                     return;
                                 calls.push_back("first");
                                 sender->AddEventListener("onFocus", late);
                                 sender->RemoveEventListener("onFocus", second);
                             }));
    sender->AddEventListener("onFocus", second);
    qz2D::qzUIFocusEvent e;
    e.bubbles = false;
    sender->OnFocus(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "the removed one is gone, the added one waits";
    calls.clear();
    sender->OnFocus(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late:target:sender"}));
}

// A listener is identified by its function and its phase together. The sizes follow from that: 2
// after three additions of f, 4 after two bare lambdas, 3 once the capture entry of f is removed.
// The second removal finds nothing and changes nothing.
TEST_F(Dispatch, ListenersAreOnePerFunctionAndPhase) {
    const qzUIEventFunc f(this, "f", [this](qzUIEvent& e) { calls.push_back(phaseName(e.eventPhase)); });
    sender->AddEventListener("onUnfocus", f);
    sender->AddEventListener("onUnfocus", f);
    sender->AddEventListener("onUnfocus", f, true);
    EXPECT_EQ(sender->FindSlot("onUnfocus")->size(), 2u) << "the same function twice in a phase is one";
    // A function without identity is always new; a bare one never equals another.
    sender->AddEventListener("onUnfocus", qzUIEventFunc([](qzUIEvent&) {}));
    sender->AddEventListener("onUnfocus", qzUIEventFunc([](qzUIEvent&) {}));
    EXPECT_EQ(sender->FindSlot("onUnfocus")->size(), 4u);
    sender->RemoveEventListener("onUnfocus", f, true);
    sender->RemoveEventListener("onUnfocus", f, true);
    EXPECT_EQ(sender->FindSlot("onUnfocus")->size(), 3u);
    qz2D::qzUIFocusEvent e;
    e.bubbles = false;
    sender->OnUnfocus(e);
    // The event reaches the three remaining listeners, but the two bare lambdas record nothing, so
    // the single entry comes from the non-capture f.
    EXPECT_EQ(calls, (std::vector<std::string>{"target"}));
    // Methods of one object are equal by member function.
    struct Holder {
        void a(qzUIEvent&) {}
        void b(qzUIEvent&) {}
    } h;
    EXPECT_EQ(qzUIEventFunc::Method(h, &Holder::a), qzUIEventFunc::Method(h, &Holder::a));
    EXPECT_FALSE(qzUIEventFunc::Method(h, &Holder::a) == qzUIEventFunc::Method(h, &Holder::b));
    Holder other;
    // The same member function on another object is a different listener, so two objects of one
    // class can both listen to a slot.
    EXPECT_FALSE(qzUIEventFunc::Method(h, &Holder::a) == qzUIEventFunc::Method(other, &Holder::a));
}

// The first name has no slot and the second has a slot with an empty list. Both return before the
// event is filled in, which is why its target is still null; asking for an unknown slot does not
// create it.
TEST_F(Dispatch, AnEmptyOrMissingSlotDoesNothing) {
    qzUIEvent e;
    sender->DispatchEvent("noSuchSlot", e);
    sender->DispatchEvent("onHoverIn", e);
    EXPECT_EQ(e.target, nullptr) << "no listener, no dispatch";
    EXPECT_EQ(sender->FindSlot("noSuchSlot"), nullptr);
}

} // namespace
