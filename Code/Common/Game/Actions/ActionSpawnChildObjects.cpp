/*
 * Requests child objects for the actor and finishes in the same frame. CanUse and OnTurnStart both
 * ask the child-object simulator whether the actor still has any: the first refuses the use, the
 * second holds the cooldown at its full length.
 */
#include "ActionSpawnChildObjects.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorSimulator.h"
#include "ChildObjectSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

namespace zov {

ActionSpawnChildObjects::ActionSpawnChildObjects(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
}

ActionSpawnChildObjects::~ActionSpawnChildObjects() = default;

bool ActionSpawnChildObjects::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    if (context.simulator != nullptr && context.simulator->GetChildObjectSimulator().HasChildObjects(*context.actor)) {
        m_feedbackText.clear();
        return false;
    }
    return true;
}

void ActionSpawnChildObjects::Perform(const FrameTime&, ActionContext& context)
{
    // Set before the simulator check, so a use without a simulator ends instead of being repeated
    // every frame.
    context.done = true;
    if (context.simulator == nullptr) {
        return;
    }
    Actor& actor = *context.actor;
    context.simulator->GetChildObjectSimulator().RequestChildObjects(actor.m_id);
    ActorSimulator& actors = context.simulator->GetActorSimulator();
    // Only actors the player does not control are turned towards a target; a player's actor keeps
    // its facing.
    if (!actors.IsPlayerActor(actor)) {
        actors.GetAI().FaceNearestTarget(actor);
    }
}

void ActionSpawnChildObjects::OnTurnStart(ActionContext& context)
{
    const int32_t cooldown = GetDefinition().m_cooldown;
    if (cooldown <= 0 || context.world == nullptr) {
        return;
    }
    Actor& actor = *context.actor;
    const bool hasChildren =
        context.simulator != nullptr && context.simulator->GetChildObjectSimulator().HasChildObjects(actor);
    // The turn start counts the cooldown down right after this: it only starts to run
    // after the first round, once the children are gone.
    if (context.world->GetTurnRecord().m_round <= 1 || hasChildren) {
        // The extra 1 makes up for the countdown that follows. With a cooldown of 3 this stores 4,
        // which drops to 3 at once; the first turn start that skips this line leaves 2, then 1,
        // then 0.
        actor.m_cooldowns[m_id] = cooldown + 1;
    }
}

void ActionSpawnChildObjects::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    AddAbilityOrder(context, abilityIndex, orders, true, true);
}

} // namespace zov
