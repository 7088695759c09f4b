#include "ActionTaunt.h"

#include "ActionDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "Simulator.h"

namespace zov {

ActionTaunt::ActionTaunt(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionTaunt::~ActionTaunt() = default;

void ActionTaunt::Perform(const FrameTime&, ActionContext& context)
{
    context.done = true;
    const PropertyMap& properties = GetDefinition().m_properties;
    const float radius = properties.GetFloat("Range", 0.0f);
    // The taunt rule of the AI reads the instance's source, which the area rule sets.
    context.simulator->GetActorSimulator().GetModifiers().ApplyAreaModifier(*context.actor, "taunt", false, radius,
                                                                             properties.GetFloat("LosRange", radius));
}

} // namespace zov
