// State.h — one node of a hierarchical polling state machine.
//
// States form a tree. An exclusive state has at most one active child (entered through its initial state);
// a parallel state has all its children active. The tree is not owned by its nodes: a state joins its
// parent's `children` when it gets a parent and leaves it when it is destroyed or re-parented, so whoever
// makes a state keeps it alive (Machine::createState keeps states for the machine's life). Transitions are
// owned by their source state; the states they name must outlive them.
//
// Callbacks are multicast (engine::Event): every handler runs, in the order added. A tick (Machine::Tick)
// runs three passes down the active states: CheckConditions, OnAction, UpdateTransitions.
//
// Failures are quiet: a log line (texts below) and no change. Main thread only.
#pragma once

#include "platform/engine/Event.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Gui;
struct GuiStyle;
} // namespace engine

namespace fsm {

class Machine;
class Transition;

enum class Mode {
    Exclusive = 0, // one active child at a time
    Parallel = 1,  // all children active
};

class State {
public:
    using Condition = std::function<bool()>;
    using Progress = std::function<bool()>; // true when the transition has finished
    using Callback = std::function<void()>;

    // Joins `_parent`'s children (see setParent) when given.
    explicit State(std::string _name, State* _parent = nullptr);
    // Leaves its parent and frees its children from itself.
    virtual ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::string name;
    Mode mode = Mode::Exclusive;
    std::vector<std::unique_ptr<Transition>> transitionList; // tested in this order
    std::vector<State*> children;                            // in the order added
    bool inTransition = false;
    Transition* currentTransition = nullptr;
    std::vector<State*> currentStates;     // the active children
    engine::Event<State&, State&> onEnter; // (from, to)
    engine::Event<State&, State&> onExit;  // (from, to)
    engine::Event<State&> onAction;        // every tick while active

    State* parent() const { return parent_; }
    // Nothing when unchanged. Self or a descendant: warning "can't add self or child as parent", no change.
    // Otherwise leaves the old parent (clearing its initial state when it was that) and joins the new one's
    // children, becoming its initial state when it is the only child.
    void setParent(State* value);
    // The root machine, cached on first use; none when the root is no Machine.
    Machine* machine();
    State* initState() const { return initState_; }
    // A value that is no child logs "FSM error: You must use child state as initial state." and clears it.
    void setInitState(State* value);

    // Adds a transition of type T from this state to `_targetState` (none: back into this state). Each
    // given callback replaces the transition's own; an empty one keeps it.
    template <class T = Transition>
    requires std::derived_from<T, Transition> T& Add(State* _targetState, Condition _onCheck = {},
                                                     Callback _onStart = {}, Progress _onTransition = {},
                                                     Callback _onEnd = {}) {
        auto made = std::make_unique<T>();
        T& t = *made;
        adopt(std::move(made), _targetState, std::move(_onCheck), std::move(_onStart),
              std::move(_onTransition), std::move(_onEnd));
        return t;
    }

    // Enters `_toEnter` as a current state of this state, then its initial state or (parallel) its
    // children, coming from `_toExit`.
    void EnterStates(State& _toEnter, State& _toExit);
    // Leaves `_toExit`, a current state of this state, and its active descendants, deepest first; a
    // transition running inside them is dropped.
    void ExitStates(State& _toEnter, State& _toExit);

    // The three passes of a tick.
    void CheckConditions();
    void OnAction();
    void UpdateTransitions();

    // Empties currentStates here and in every descendant, calling nothing.
    void ClearCurrentStatesRecursively();
    // The size of this subtree.
    int TotalStates() const;
    // One GUI row per state of this subtree: a 5-pixel space and `_level` tabs before the name, green
    // when active, grey otherwise; `_textStyle` is changed.
    void ShowDebugInfo(engine::Gui& gui, int _level, bool _active, engine::GuiStyle& _textStyle);

protected:
    void ExitAllStates(State& _toEnter);

private:
    void adopt(std::unique_ptr<Transition> t, State* target, Condition onCheck, Callback onStart,
               Progress onTransition, Callback onEnd);
    void forgetMachine(); // this subtree's cached machine, after a change of root
    bool isActiveChild(const State* s) const;

    State* parent_ = nullptr;
    Machine* machine_ = nullptr;
    State* initState_ = nullptr;
};

// A state that marks the end of a region; entering it also calls OnFinished.
class FinalState : public State {
public:
    explicit FinalState(std::string _name, State* _parent = nullptr);
    virtual void OnFinished(State& from, State& to);
};

} // namespace fsm
