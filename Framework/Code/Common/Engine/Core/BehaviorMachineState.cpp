/*
 * Holds what one state copies from its definition node and supplies defaults that do nothing,
 * which a machine overrides to run its children.
 */
#include "BehaviorMachineState.h"

namespace zov {

BehaviorMachineState::BehaviorMachineState(const StateCreationData& node)
    : m_name(node.name)
    , m_transitions(node.transitions)
    , m_onEnter(node.onEnter)
    , m_onExit(node.onExit)
    , m_userData(node.userData)
{
}

BehaviorMachineState::~BehaviorMachineState() = default;

void BehaviorMachineState::OnEnter() {}

bool BehaviorMachineState::Update()
{
    return false;
}

void BehaviorMachineState::Signal(const std::string&) {}

const std::string& BehaviorMachineState::GetName() const
{
    return m_name;
}

// Points into this state, so the address is valid only while the state lives.
void* const* BehaviorMachineState::GetUserData() const
{
    return &m_userData;
}

} // namespace zov
