/*
 * Forwards a component's calls to its machine; Init keeps a machine that already exists, so
 * repeating it loses no states.
 */
#include "fsm/FSMBase.h"

namespace fsm {

void FSMBase::Init() {
    if (!stateMachine)
        stateMachine = std::make_unique<Machine>();
}

void FSMBase::StartFSM() {
    if (stateMachine)
        stateMachine->Start();
}

void FSMBase::RestartFSM() {
    if (stateMachine)
        stateMachine->Restart();
}

void FSMBase::Tick() {
    if (stateMachine)
        stateMachine->Tick();
}

} // namespace fsm
