#pragma once

#include "DefinitionBase.h"
#include "PropertyMap.h"

#include <string>
#include <vector>

namespace zov {

// A transition out of an animation state: when the named input is signalled, go to
// the sibling state Destination. StealInput consumes the input when it is tested.
struct AnimationTransition
{
    std::string m_input;
    std::string m_destination;
    bool m_stealInput = true;
};

// One state of a state machine. With m_machine set the state runs that machine (by
// name) as a sub-machine; m_state is the animation the state shows.
struct AnimationState
{
    std::string m_name;
    std::string m_state;
    std::string m_machine;
    bool m_resetOnEnter = false;
    std::vector<AnimationTransition> m_transitions;
    PropertyMap m_properties;
};

// Named states with transitions on named inputs. The texts are owned strings: machines
// are built from them once per run, not compared at run time.
class StateMachineDefinition : public DefinitionBase
{
public:
    // Name and InitialState are required children ("Missing node: ..." otherwise), so
    // override entries carry them too. Every State child appends a state after those
    // of a template; a Transition needs Input and Destination ("Missing attribute: ...").
    void Read(const pugi::xml_node& node) override;

    std::string m_machineName;
    std::string m_initialState;
    std::vector<AnimationState> m_states;
};

} // namespace zov
