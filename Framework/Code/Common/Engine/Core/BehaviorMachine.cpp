/*
 * Runs a hierarchical state machine in which a state with children is itself a machine. Signal
 * marks an event as pending, Update tries the current state's transitions against the pending
 * events, and ChangeState switches state and runs the callbacks. The machines of one tree share
 * the root's event table, so an index means the same event at every level, but each machine keeps
 * pending bits of its own.
 */
#include "BehaviorMachine.h"

#include "Assert.h"
#include "fpVector2.h"

namespace zov {

BehaviorMachine::BehaviorMachine(const StateCreationData& node, BehaviorMachine* parent)
    : BehaviorMachineState(node), m_resetOnEnter(node.resetOnEnter), m_initialState(node.initialState), m_parent(parent)
{
    // Must come before the loop, because a nested machine's constructor reads its parent's
    // m_events.
    m_events = parent ? parent->m_events : std::make_shared<EventTable>();
    for (const std::shared_ptr<StateCreationData>& child : node.children) {
        std::shared_ptr<BehaviorMachineState> state;
        if (child->children.empty()) {
            state = std::make_shared<BehaviorMachineState>(*child);
        } else {
            state = std::make_shared<BehaviorMachine>(*child, this);
        }
        for (const Transition& transition : state->GetTransitions()) {
            const size_t index = m_events->size();
            // Indices are handed out densely, as they serve as bit positions. The first two
            // distinct keys get 0 and 1, and a repeated key keeps the index it has.
            m_events->try_emplace(transition.key, index);
        }
        m_states.insert_or_assign(child->name, std::move(state));
    }
    m_name = node.initialState;
    m_current = FindState(m_name);
    ASSERT_RELEASE(m_current != nullptr, "Behavior machine \"" << node.name << "\": initial state \"" << m_name
                                                               << "\" is not one of its states");
    if (m_current->GetOnEnter()) {
        // The null previous state marks the first entry. A nested machine enters its initial state
        // while its parent is still being built, whether or not the parent starts in it.
        m_current->GetOnEnter()(m_current, nullptr);
    }
    m_current->OnEnter();
}

BehaviorMachine::~BehaviorMachine() = default;

BehaviorMachineState* BehaviorMachine::FindState(const std::string& name) const
{
    const auto it = m_states.find(name);
    return it != m_states.end() ? it->second.get() : nullptr;
}

void BehaviorMachine::Signal(const std::string& event)
{
    const auto it = m_events->find(event);
    // An event missing from the shared table is dropped.
    if (it == m_events->end()) {
        return;
    }
    // Index 70 falls in word 70 / 64 = 1, bit 70 % 64 = 6, so the vector grows to two words.
    const size_t word = it->second / 64;
    if (word >= m_pendingEvents.size()) {
        m_pendingEvents.resize(word + 1, 0);
    }
    m_pendingEvents[word] |= uint64_t(1) << (it->second % 64);
}

bool BehaviorMachine::IsPending(size_t index) const
{
    const size_t word = index / 64;
    // An index beyond the vector means that the event is not pending here, as Signal grows the
    // vector on demand.
    return word < m_pendingEvents.size() && (m_pendingEvents[word] & (uint64_t(1) << (index % 64))) != 0;
}

bool BehaviorMachine::HasPendingEvents() const
{
    // Ancestors count as well, so a nested machine reacts to events signalled to an outer one.
    for (const BehaviorMachine* m = this; m; m = m->m_parent) {
        for (uint64_t word : m->m_pendingEvents) {
            if (word != 0) {
                return true;
            }
        }
    }
    return false;
}

bool BehaviorMachine::TestEvent(const Transition& transition)
{
    // Ancestors are asked first, from the root down. An event pending at two levels is taken from
    // the outer one, and the inner bit stays set.
    if (m_parent && m_parent->TestEvent(transition)) {
        return true;
    }
    const auto it = m_events->find(transition.input);
    if (it == m_events->end() || !IsPending(it->second)) {
        return false;
    }
    if (transition.consume) {
        m_pendingEvents[it->second / 64] &= ~(uint64_t(1) << (it->second % 64));
    }
    return true;
}

bool BehaviorMachine::Update()
{
    // A requested change goes before events and uses up the whole call, so pending events wait for
    // the next Update.
    if (!m_requestedState.empty()) {
        const std::string requested = m_requestedState; // callbacks may request again
        ChangeState(requested);
        m_requestedState.clear();
        return true;
    }
    bool changed = false;
    // The limit ends chains that would never settle, such as A to B and B to A on the same event
    // when neither transition consumes it.
    for (int changes = 0; changes < kMaxChainedChanges; ++changes) {
        if (!HasPendingEvents()) {
            return changed;
        }
        // The current state goes first; when its Update returns true, this machine's own
        // transitions are not tried in this call.
        if (m_current->Update()) {
            return true;
        }
        // The first pending transition with a known target is taken; pending
        // events of transitions before it are consumed as they are tested.
        const std::string* target = nullptr;
        for (const Transition& transition : m_current->GetTransitions()) {
            if (TestEvent(transition) && !transition.target.empty() && FindState(transition.target)) {
                target = &transition.target;
                break;
            }
        }
        if (!target) {
            return changed;
        }
        // The old state (and so *target) stays alive in m_states during the change.
        ChangeState(*target);
        changed = true;
    }
    return changed;
}

void BehaviorMachine::ChangeState(const std::string& name)
{
    // Changing to the current state runs no callbacks.
    if (name == m_name) {
        return;
    }
    BehaviorMachineState* next = FindState(name);
    if (!next) {
        return;
    }
    BehaviorMachineState* previous = m_current;
    // The new state is in place before the callbacks run, so a callback that queries the machine
    // already sees it. The exit callback runs before the enter callback.
    m_current = next;
    m_name = name;
    if (previous->GetOnExit()) {
        previous->GetOnExit()(previous, next);
    }
    if (next->GetOnEnter()) {
        next->GetOnEnter()(next, previous);
    }
    next->OnEnter();
}

void BehaviorMachine::OnEnter()
{
    // Without the flag the machine resumes in the state it was last in. With it, a machine already
    // in its initial state stays there without callbacks.
    if (m_resetOnEnter) {
        ChangeState(m_initialState);
    }
}

const std::string& BehaviorMachine::GetName() const
{
    // Gives the current state's name rather than the machine's own.
    return m_current->GetName();
}

void* const* BehaviorMachine::GetUserData() const
{
    return m_current->GetUserData();
}

void BehaviorMachine::DebugDisplay(const fpVector2&) const {}

} // namespace zov
