/*
 * Maintains the links of a state tree, leaves and enters states in order, and carries a tick's
 * three passes down the active ones. When a condition fires, CheckConditions exits the source and
 * records the transition in the parent; UpdateTransitions then polls its progress and enters the
 * target once it has finished. The callbacks of one change therefore run as onExit, onStart,
 * progress, onEnd, onEnter. While inTransition is set, CheckConditions returns at once for that
 * state, so nothing beneath it is tested.
 */
#include "fsm/State.h"

#include "Clock.h"
#include "fsm/Machine.h"
#include "fsm/Transition.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace fsm {

namespace {

void logStep(State& s, const char* what, const std::string& name) {
    Machine* m = s.machine();
    if (!m || !m->logDebugInfo)
        return;
    // This buffer is shared with the debug GUI, so its earlier text is overwritten here.
    std::string& line = m->scratch();
    line = "FSM Debug: ";
    line += what;
    line += name;
    detail::appendTime(line);
    engine::log::info(line);
}

void initialStateMissing(const State& s) {
    engine::log::error("FSM error: can't find initial state in " + s.name);
}

} // namespace

State::State(std::string _name, State* _parent) : name(std::move(_name)) {
    setParent(_parent);
}

State::~State() {
    setParent(nullptr);
    // The links are cut directly because setParent would erase from children while this loop walks
    // it.
    for (State* child : children) {
        child->parent_ = nullptr;
        child->forgetMachine();
    }
}

void State::setParent(State* value) {
    if (value == parent_)
        return;
    // Walks up from the new parent before anything is detached, so a refused move leaves the old
    // links intact.
    for (State* s = value; s; s = s->parent_)
        if (s == this) {
            engine::log::warning("can't add self or child as parent");
            return;
        }
    if (State* old = parent_) {
        // No sibling takes over as initial state; the old parent has none until setInitState is
        // called or a child joins it when it is empty.
        if (old->initState_ == this)
            old->initState_ = nullptr;
        std::erase(old->children, this);
        std::erase(old->currentStates, this);
    }
    if (value) {
        value->children.push_back(this);
        if (value->children.size() == 1)
            value->initState_ = this;
    }
    parent_ = value;
    // The cached machine depends on the root, which may just have changed for the whole subtree.
    forgetMachine();
}

void State::forgetMachine() {
    machine_ = nullptr;
    for (State* child : children)
        child->forgetMachine();
}

Machine* State::machine() {
    if (machine_)
        return machine_;
    State* root = this;
    while (root->parent_)
        root = root->parent_;
    // A null result isn't remembered, so a tree whose root is no Machine is walked again on each
    // call. That lets a tree built first and attached later find its machine.
    machine_ = dynamic_cast<Machine*>(root);
    return machine_;
}

void State::setInitState(State* value) {
    if (value == initState_)
        return;
    if (value && std::find(children.begin(), children.end(), value) == children.end()) {
        engine::log::error("FSM error: You must use child state as initial state.");
        initState_ = nullptr;
        return;
    }
    initState_ = value;
}

void State::adopt(std::unique_ptr<Transition> t, State* target, Condition onCheck, Callback onStart,
                  Progress onTransition, Callback onEnd) {
    t->source = this;
    t->target = target;
    if (onCheck)
        t->onCheck = std::move(onCheck);
    if (onStart) {
        // onStart is multicast, so without the clear a handler set by the transition's own
        // constructor would run beside the given one. onEnd below is treated the same way.
        t->onStart.clear();
        t->onStart.add(std::move(onStart));
    }
    if (onTransition)
        t->onTransition = std::move(onTransition);
    if (onEnd) {
        t->onEnd.clear();
        t->onEnd.add(std::move(onEnd));
    }
    transitionList.push_back(std::move(t));
}

void State::EnterStates(State& _toEnter, State& _toExit) {
    // Recorded before onEnter runs, so handlers already see the state as active. Entry goes from
    // the outermost state inwards, and _toExit is passed down unchanged as the "from" of each
    // level.
    currentStates.push_back(&_toEnter);
    logStep(_toEnter, "Enter State - ", _toEnter.name);
    _toEnter.onEnter(_toExit, _toEnter);
    if (_toEnter.children.empty())
        return;
    if (_toEnter.mode == Mode::Parallel) {
        // Index and count fixed up front: an entry handler that adds children adds them for next time.
        const std::size_t count = _toEnter.children.size();
        for (std::size_t i = 0; i < count && i < _toEnter.children.size(); ++i)
            _toEnter.EnterStates(*_toEnter.children[i], _toExit);
    } else if (_toEnter.initState_) {
        _toEnter.EnterStates(*_toEnter.initState_, _toExit);
    } else {
        initialStateMissing(_toEnter);
    }
}

void State::ExitAllStates(State& _toEnter) {
    for (std::size_t i = 0; i < currentStates.size(); ++i) {
        State& s = *currentStates[i];
        // Recursing before onExit is what makes the deepest states leave first.
        s.ExitAllStates(_toEnter);
        s.onExit(s, _toEnter);
        logStep(s, "Exit State - ", s.name);
    }
    currentStates.clear();
    // A transition running inside a state that is left ends with it; kept, it would go on when the state
    // is entered again and enter its target beside the initial state.
    inTransition = false;
    currentTransition = nullptr;
}

void State::ExitStates(State& _toEnter, State& _toExit) {
    _toExit.ExitAllStates(_toEnter);
    logStep(_toExit, "Exit State - ", _toExit.name);
    _toExit.onExit(_toExit, _toEnter);
    // Removed last, so the state still counts as active while its own onExit handlers run.
    std::erase(currentStates, &_toExit);
}

void State::CheckConditions() {
    if (inTransition)
        return;
    for (std::size_t i = 0; i < currentStates.size();) {
        State* c = currentStates[i];
        bool fired = false;
        for (const std::unique_ptr<Transition>& t : c->transitionList) {
            if (!t->check())
                continue;
            // Without a target the source is left and later entered again, so its onExit and
            // onEnter both run.
            State& target = t->target ? *t->target : *t->source;
            if (State* p = t->source->parent())
                p->ExitStates(target, *t->source);
            t->onStart();
            currentTransition = t.get();
            inTransition = true;
            fired = true;
            break;
        }
        // Descendants are tested after the state's own transitions, so an outer transition wins
        // over an inner one in the same tick.
        if (!fired && !inTransition)
            c->CheckConditions();
        // A state that left the list leaves its successor at the same index.
        if (i < currentStates.size() && currentStates[i] == c)
            ++i;
    }
}

void State::OnAction() {
    // Runs parent before child. A source has already left currentStates and its target isn't in
    // yet, so neither acts through this pass in the tick that fires the change.
    onAction(*this);
    for (std::size_t i = 0; i < currentStates.size(); ++i)
        currentStates[i]->OnAction();
}

void State::UpdateTransitions() {
    if (!inTransition) {
        for (std::size_t i = 0; i < currentStates.size(); ++i)
            currentStates[i]->UpdateTransitions();
        return;
    }
    Transition& t = *currentTransition;
    // Without a progress callback this passes at once, so the change finishes in the tick that
    // fired it; otherwise progress is polled again on the next tick.
    if (!t.progress())
        return;
    t.onEnd();
    State& enter = t.target ? *t.target : *t.source;
    // The target is entered through its own parent, which need not be the state that holds the
    // transition.
    if (State* p = enter.parent())
        p->EnterStates(enter, *t.source);
    else
        engine::log::info("targetState = " + enter.name + ", " + name);
    currentTransition = nullptr;
    inTransition = false;
}

// Leaves inTransition and currentTransition as they are; Machine::ProcessStop resets them in a
// separate step.
void State::ClearCurrentStatesRecursively() {
    for (State* child : children)
        child->ClearCurrentStatesRecursively();
    currentStates.clear();
}

int State::TotalStates() const {
    // Counts this state too, so a leaf gives 1 and a parent of two leaves gives 3.
    int total = 1;
    for (const State* child : children)
        total += child->TotalStates();
    return total;
}

bool State::isActiveChild(const State* s) const {
    return std::find(currentStates.begin(), currentStates.end(), s) != currentStates.end();
}

void State::ShowDebugInfo(engine::Gui& gui, int _level, bool _active, engine::GuiStyle& _textStyle) {
    _textStyle.textColor = _active ? engine::Color{0, 1, 0, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
    std::string scratch;
    std::string& label = machine() ? machine()->scratch() : scratch;
    // The clamp matters because a negative level would turn into a huge unsigned length. The label
    // is drawn before the recursion below, which reuses the same buffer.
    label.assign(std::size_t(std::max(_level, 0)), '\t');
    label += name;
    gui.beginHorizontal();
    gui.space(5);
    gui.label(label, _textStyle);
    gui.endHorizontal();
    for (State* child : children)
        child->ShowDebugInfo(gui, _level + 1, isActiveChild(child), _textStyle);
}

FinalState::FinalState(std::string _name, State* _parent) : State(std::move(_name), _parent) {
    // Added during construction, so OnFinished runs before handlers added later. The virtual call
    // happens on entry, when a subclass's override is in place, and the captured pointer holds
    // because states can't be copied.
    onEnter.add([this](State& from, State& to) { OnFinished(from, to); });
}

void FinalState::OnFinished(State&, State&) {}

} // namespace fsm
