#pragma once

#include "BehaviorMachineState.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

struct fpVector2;

// A small hierarchical state machine driven by named events.
//
// A machine is always in exactly one of its child states, from construction to
// destruction; a child with children of its own is a sub-machine. All machines
// of one tree share one event table, so an event signalled to a machine drives
// the transitions of every machine below it (inner machines ask their
// ancestors first), while events signalled to an inner machine are not seen by
// its ancestors' transitions.
//
// Every event has a bit of its own, however many events the tree registers.
// Pending events stay pending until a transition consumes them.
//
// Definition errors: an initial state that names no child raises a release
// assertion at construction; a transition whose target names no sibling is
// never taken (its event is still consumed as tested), and ChangeState with
// such a name does nothing, so the machine never loses its current state.
//
// Create machines with std::make_shared; states are owned by their machine, so
// destroying the root destroys the tree. Not thread-safe: one thread drives it.
class BehaviorMachine : public BehaviorMachineState
{
public:
    // A chain of transitions within one Update stops after this many changes
    // and resumes at the next Update, so a cycle on events that are never
    // consumed cannot spin for ever.
    static constexpr int kMaxChainedChanges = 256;

    // Builds the machine from node and enters its initial state. parent is the
    // enclosing machine (null at the root); it must outlive this machine.
    BehaviorMachine(const StateCreationData& node, BehaviorMachine* parent);
    ~BehaviorMachine() override;

    // Marks the event pending when the tree knows it; an unknown event does nothing.
    void Signal(const std::string& event) override;
    // Honours a requested state, then follows the transitions of pending events,
    // chained within the call. True when a state changed anywhere in the tree.
    bool Update() override;
    // Makes the child of that name current, calling the old state's onExit and
    // the new state's onEnter and OnEnter. Nothing when it is current already or
    // names no child.
    void ChangeState(const std::string& name);
    // With resetOnEnter: back to the initial state.
    void OnEnter() override;
    const std::string& GetName() const override;
    void* const* GetUserData() const override;

    // The next Update changes to this state first.
    void RequestState(const std::string& name) { m_requestedState = name; }
    // Drops every pending event of this machine (not its ancestors').
    void ClearPendingEvents() { std::fill(m_pendingEvents.begin(), m_pendingEvents.end(), 0); }

    BehaviorMachineState* GetCurrentState() const { return m_current; }
    // The name of the current child of this machine (GetName gives the innermost
    // state's); the name ChangeState takes back.
    const std::string& GetCurrentStateName() const { return m_name; }
    // The child of that name, or null.
    BehaviorMachineState* FindState(const std::string& name) const;

    // Debug display at a screen position: draws nothing.
    void DebugDisplay(const fpVector2& position) const;

private:
    bool HasPendingEvents() const;
    bool IsPending(size_t index) const;
    // Whether the transition's event is pending here or in an ancestor; clears
    // it when the transition consumes.
    bool TestEvent(const Transition& transition);

    bool m_resetOnEnter = false;
    std::vector<uint64_t> m_pendingEvents; // one bit per event index
    std::unordered_map<std::string, std::shared_ptr<BehaviorMachineState>> m_states;
    BehaviorMachineState* m_current = nullptr;
    std::string m_requestedState;
    std::string m_initialState;
    BehaviorMachine* m_parent = nullptr;
};

} // namespace zov
