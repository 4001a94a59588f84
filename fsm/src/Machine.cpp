#include "fsm/Machine.h"

#include "platform/engine/Gui.h"
#include "platform/engine/Log.h"

namespace fsm {

namespace {

void dropTransitions(State& s) {
    s.inTransition = false;
    s.currentTransition = nullptr;
    for (State* child : s.children)
        dropTransitions(*child);
}

} // namespace

Machine::Machine() : State("fsm_state_machine") {}

Machine::~Machine() {
    // Owned states go first, while the tree they leave still exists.
    owned_.clear();
}

void Machine::enterInitialStates() {
    if (mode == Mode::Parallel) {
        const std::size_t count = children.size();
        for (std::size_t i = 0; i < count && i < children.size(); ++i)
            EnterStates(*children[i], startState);
    } else if (State* init = initState()) {
        EnterStates(*init, startState);
    } else {
        engine::log::error("FSM error: can't find initial state in " + name);
    }
}

void Machine::Start() {
    if (machineState == MachineState::Running || machineState == MachineState::Paused)
        return;
    if (machineState == MachineState::Stopping) {
        // Inside a tick: the old states are cleared at its end, and the machine starts again after that.
        restartPending_ = true;
        return;
    }
    machineState = MachineState::Running;
    onStart();
    enterInitialStates();
}

void Machine::Stop() {
    if (machineState == MachineState::Stopped)
        return;
    if (isUpdating) {
        machineState = MachineState::Stopping;
        restartPending_ = false;
        return;
    }
    ProcessStop();
}

void Machine::Restart() {
    if (machineState != MachineState::Stopped)
        Stop();
    Start();
}

void Machine::ProcessStop() {
    ClearCurrentStatesRecursively();
    // A transition under way belongs to the states just cleared; left running it would enter its target
    // beside the initial state of the next start.
    dropTransitions(*this);
    onStop();
    machineState = MachineState::Stopped;
}

void Machine::Tick() {
    if (machineState == MachineState::Paused || machineState == MachineState::Stopped)
        return;
    isUpdating = true;
    if (machineState != MachineState::Stopping) {
        CheckConditions();
        OnAction();
        UpdateTransitions();
    }
    isUpdating = false;
    if (machineState == MachineState::Stopping) {
        const bool restart = restartPending_;
        restartPending_ = false;
        ProcessStop();
        if (restart)
            Start();
    }
}

void Machine::ShowDebugGUI(engine::Gui& gui, std::string_view _name, engine::GuiStyle& _textStyle) {
    scratch_ = "State Machine (";
    scratch_ += _name;
    scratch_ += ")";
    gui.label(scratch_);
    showDebugInfo = gui.toggle(showDebugInfo, "Show States");
    logDebugInfo = gui.toggle(logDebugInfo, "Log States");
    if (showDebugInfo)
        ShowDebugInfo(gui, 0, true, _textStyle);
}

} // namespace fsm
