// Machine.h — the root state of a state machine: its run state and its tick.
//
//   fsm::Machine m;
//   fsm::State& idle = m.createState<fsm::State>("idle", &m); // the first child is the initial state
//   fsm::State& run = m.createState<fsm::State>("run", &m);
//   idle.Add(&run, [&] { return go; });
//   m.Start();
//   m.Tick(); // once per frame, from the owner's per-frame code
//
// Stop and Restart asked for during a tick are carried out when the tick ends: the old states are cleared
// and onStop is called first, then (Restart) the initial state is entered again, so the old states are never
// active beside the new ones. Stopping calls no onExit. Times in the debug log and the timer transitions'
// clock are the current world's (engine::World::current); without one they read 0.
#pragma once

#include "fsm/State.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fsm {

class UiInput;

enum class MachineState { Running = 0, Paused = 1, Stopping = 2, Stopped = 3 };

class Machine : public State {
public:
    Machine();
    ~Machine() override;

    bool showDebugInfo = true;
    bool logDebugInfo = false;
    engine::Event<> onStart;
    engine::Event<> onStop;
    MachineState machineState = MachineState::Stopped;
    State startState{"fsm_start"}; // the "from" of the first entries
    bool isUpdating = false;
    UiInput* uiInput = nullptr; // switched off while UI transitions run; none: left alone

    // A state kept by the machine for its life (destroyed before the machine's own part).
    template <class T, class... Args> T& createState(Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& s = *made;
        owned_.push_back(std::move(made));
        return s;
    }

    // Nothing when running or paused; otherwise runs and enters the initial states. Asked for during a
    // tick that is stopping, it restarts once the stop is done.
    void Start();
    void Stop();
    void Restart();
    void Pause() { machineState = MachineState::Paused; }
    void Resume() { machineState = MachineState::Running; }
    void Tick();

    // A label, the "Show States" and "Log States" toggles, and the state tree when shown.
    void ShowDebugGUI(engine::Gui& gui, std::string_view _name, engine::GuiStyle& _textStyle);

    // A line's text for the GUI and the log, built in one buffer that is kept between calls.
    std::string& scratch() { return scratch_; }

protected:
    void ProcessStop();

private:
    void enterInitialStates();
    std::vector<std::unique_ptr<State>> owned_;
    bool restartPending_ = false;
    std::string scratch_;
};

} // namespace fsm
