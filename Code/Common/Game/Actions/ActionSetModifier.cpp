/*
 * Carries out its whole effect in a single frame: a modifier for the actor itself, a second one
 * spread to the actors around it, then damage to itself. Each of the three comes from its own
 * property and is skipped when that is empty or 0. CanUse reads the same "Modifier" property that
 * Perform applies, so the actor cannot stack it through this action.
 */
#include "ActionSetModifier.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "DamageInfo.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "LocalizationHandler.h"
#include "Simulator.h"

#include <string>

namespace zov {

ActionSetModifier::ActionSetModifier(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
}

ActionSetModifier::~ActionSetModifier() = default;

bool ActionSetModifier::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    const std::string modifier = GetDefinition().m_properties.GetString("Modifier", "");
    // An empty name skips the check, so a definition with only "AreaModifier" or "TakeDamage" is
    // never refused here.
    if (!modifier.empty() && ActorModifierSimulator::HasModifier(*context.actor, modifier)) {
        m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_already_active_feedback");
        return false;
    }
    return true;
}

void ActionSetModifier::Perform(const FrameTime&, ActionContext& context)
{
    context.done = true;
    Actor& actor = *context.actor;
    const PropertyMap& properties = GetDefinition().m_properties;
    ActorModifierSimulator& modifiers = context.simulator->GetActorSimulator().GetModifiers();
    const std::string modifier = properties.GetString("Modifier", "");
    if (!modifier.empty()) {
        modifiers.AddModifier(actor, modifier);
    }
    const std::string areaModifier = properties.GetString("AreaModifier", "");
    if (!areaModifier.empty()) {
        const float radius = properties.GetFloat("AreaModifierRange", 0.0f);
        // Without "AreaModifierLosRange" the outer range falls back to radius: an
        // "AreaModifierRange" of 300 alone gives 300 for both, so a clear line adds no reach.
        modifiers.ApplyAreaModifier(actor, areaModifier, properties.GetBool("AreaModifierFriends", false), radius,
                                    properties.GetFloat("AreaModifierLosRange", radius));
    }
    const int32_t selfDamage = properties.GetInt("TakeDamage", 0);
    if (selfDamage != 0) {
        DamageInfo hit;
        hit.m_amount = selfDamage;
        hit.m_canCrit = false;
        DamageSource source;
        source.position = actor.m_physics.GetPosition();
        context.simulator->GetGameObjectSimulator().ApplyDamage(static_cast<int32_t>(actor.m_id), hit, source, 0);
    }
}

} // namespace zov
