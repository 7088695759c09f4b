/*
 * Reads a state machine from XML: its name and initial state, then the states with their
 * transitions and properties. A state is completed in a local object before it is moved into the
 * list, so a missing transition attribute throws before that state is added.
 */
#include "StateMachineDefinition.h"

#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

void StateMachineDefinition::Read(const pugi::xml_node& node)
{
    m_machineName = Xml::RequireChild(node, "Name").child_value();
    m_initialState = Xml::RequireChild(node, "InitialState").child_value();
    for (const pugi::xml_node element : node.children("State")) {
        AnimationState state;
        // The fallbacks chain, so this order matters: Name falls back to Machine, and State to
        // Name. With only Machine "Walk", all three become Walk.
        state.m_machine = element.attribute("Machine").as_string(state.m_machine.c_str());
        state.m_name = element.attribute("Name").as_string(state.m_machine.c_str());
        state.m_state = element.attribute("State").as_string(state.m_name.c_str());
        state.m_resetOnEnter = Xml::ReadAttributeBool(element, "ResetOnEnter", state.m_resetOnEnter);
        for (const pugi::xml_node child : element.children("Transition")) {
            AnimationTransition transition;
            transition.m_input = Xml::RequireAttribute(child, "Input").value();
            transition.m_destination = Xml::RequireAttribute(child, "Destination").value();
            transition.m_stealInput = Xml::ReadAttributeBool(child, "StealInput", transition.m_stealInput);
            state.m_transitions.push_back(std::move(transition));
        }
        ReadPropertyMap(state.m_properties, element, "Property");
        m_states.push_back(std::move(state));
    }
}

} // namespace zov
