/*
 * Raises the actor's weapon, activates the actor as an interactable and ends once its aim has
 * stopped turning. Perform repeats the aim signal until IsAiming accepts the pose, then activates;
 * m_waitingForAimTurn separates that phase from the wait for the turn, so the activation is not
 * repeated while waiting. AddAIOrders separately decides when the AI may choose the action.
 */
#include "ActionActivateTurret.h"

#include "AIScoring.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "BehaviorMachine.h"
#include "InteractionSimulator.h"
#include "Simulator.h"

#include <cmath>

namespace zov {

namespace {

// The aim counts as settled once the turn left is below this.
constexpr float kAimSettled = 1e-5f;

} // namespace

ActionActivateTurret::ActionActivateTurret(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
}

ActionActivateTurret::~ActionActivateTurret() = default;

bool ActionActivateTurret::IsAiming(const Actor& actor)
{
    // 2: no animation machine, which would never report "Aim".
    return actor.CheckAnimationState("Aim") != 0;
}

void ActionActivateTurret::OnSelect(ActionContext&)
{
    // A use that ended during the turn leaves this set; the next one would then skip the pose and
    // the activation.
    m_waitingForAimTurn = false;
}

void ActionActivateTurret::Perform(const FrameTime&, ActionContext& context)
{
    Actor& actor = *context.actor;
    if (m_waitingForAimTurn) {
        if (std::fabs(actor.m_aim.m_targetAimAngle - actor.m_aim.m_aimAngle) <= kAimSettled) {
            context.done = true;
            m_waitingForAimTurn = false;
        }
        return;
    }
    actor.SignalAnimation("aim");
    if (!IsAiming(actor)) {
        return;
    }
    // The forced activation wakes the actor as a turret.
    context.simulator->GetInteractionSimulator().ActivateObject(actor.m_id, true);
    // Sampled after the activation: with no turn under way the action ends in this same update.
    m_waitingForAimTurn = actor.m_aim.m_aimTurning;
    if (!m_waitingForAimTurn) {
        context.done = true;
    }
}

void ActionActivateTurret::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    // Only 1 rules the order out; an actor without an animation machine reports 2 and may still
    // get it.
    if (context.actor->CheckAnimationState("Aim") == 1) {
        return;
    }
    // At the default 0 no target is searched for and the order is added; at 600 a target must be
    // found within 600.
    const float reach = GetDefinition().m_properties.GetFloat("MaxEnemyDistance", 0.0f);
    if (reach <= 0.0f || FindNearestTargetInRange(context, reach) != nullptr) {
        AddAbilityOrder(context, abilityIndex, orders, false, false);
    }
}

} // namespace zov
