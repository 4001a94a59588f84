// FSMBase.h — a component base that owns one state machine.
//
// The owner calls Init() (makes the machine when there is none), builds its state tree on
// stateMachine, starts it (StartFSM) and calls Tick() once per frame. Without a machine the forwards do
// nothing. The machine dies with the component; a copy (World::instantiate) starts without one, since the
// tree's callbacks belong to the original.
#pragma once

#include "fsm/Machine.h"
#include "platform/engine/Component.h"

#include <memory>

namespace fsm {

class FSMBase : public engine::Component {
public:
    std::unique_ptr<Machine> stateMachine;

    void Init();
    void StartFSM();
    void RestartFSM();
    void Tick();

    FSMBase() = default;

protected:
    FSMBase(const FSMBase& other) : Component(other) {}
};

} // namespace fsm
