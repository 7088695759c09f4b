#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

// One state of a BehaviorMachine: a name, the transitions that leave it, the
// enter and exit callbacks and the game's user data. A plain state does nothing
// on its own; BehaviorMachine derives from it to make a state that holds states.
class BehaviorMachineState
{
public:
    // An outgoing transition: when the event named input is pending, change to
    // the sibling state target (empty: only consume or observe the event).
    struct Transition
    {
        std::string key;   // the event name, under which it is registered
        std::string input; // the event name, as tested
        std::string target;
        bool consume = false; // a matching pending event is cleared when tested
    };

    // (the state entered or left, the state left or entered; null when none).
    using Callback = std::function<void(BehaviorMachineState* state, BehaviorMachineState* other)>;

    // One node of the definition tree the game prepares. A node with children
    // becomes a sub-machine.
    struct StateCreationData
    {
        std::string name;                    // unique among its siblings
        std::vector<Transition> transitions; // in priority order
        Callback onEnter;
        Callback onExit;
        std::string initialState; // with children: the child that is current first
        std::vector<std::shared_ptr<StateCreationData>> children;
        void* userData = nullptr;  // the game's, handed back by GetUserData
        bool resetOnEnter = false; // a sub-machine returns to its initial state when entered
    };

    // Event name to index, shared by every machine of one tree.
    using EventTable = std::unordered_map<std::string, size_t>;

    explicit BehaviorMachineState(const StateCreationData& node);
    virtual ~BehaviorMachineState();

    BehaviorMachineState(const BehaviorMachineState&) = delete;
    BehaviorMachineState& operator=(const BehaviorMachineState&) = delete;

    virtual void OnEnter();
    // True when the call changed a state.
    virtual bool Update();
    virtual void Signal(const std::string& event);
    // For a machine: the innermost active state's name.
    virtual const std::string& GetName() const;
    // The address of the user data; for a machine, the innermost active state's.
    virtual void* const* GetUserData() const;

    const std::vector<Transition>& GetTransitions() const { return m_transitions; }
    const Callback& GetOnEnter() const { return m_onEnter; }
    const Callback& GetOnExit() const { return m_onExit; }

protected:
    std::string m_name;
    std::vector<Transition> m_transitions;
    Callback m_onEnter;
    Callback m_onExit;
    void* m_userData = nullptr;
    std::shared_ptr<EventTable> m_events; // empty for a plain state
};

} // namespace zov
