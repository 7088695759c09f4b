/*
 * Calls in a whole group of actors once an activation animation has played out. CanUse checks
 * spawn point, group and spawn counts beforehand, but keeps none of its findings; Perform looks up
 * the point and the group again when the animation is over. m_animTimer is the only state carried
 * between frames, and OnEnd clears it.
 */
#include "ActionSpawnGroup.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "FrameTime.h"
#include "GameObjectSimulator.h"
#include "GroupDefinition.h"
#include "Simulator.h"
#include "WorldState.h"

#include <string>

namespace zov {

namespace {

const GroupDefinition* FindSpawnGroup(const ActionDefinition& definition)
{
    // A missing "SpawnGroup" property and a name the table does not know both give null, so
    // callers need a single check.
    const std::string name = definition.m_properties.GetString("SpawnGroup", "");
    return name.empty() ? nullptr : GroupDefinition::GetTable().Find(name);
}

} // namespace

ActionSpawnGroup::ActionSpawnGroup(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
}

ActionSpawnGroup::~ActionSpawnGroup() = default;

bool ActionSpawnGroup::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    // Cleared once for all the refusals below, none of which gives a reason of its own.
    m_feedbackText.clear();
    if (context.simulator == nullptr || context.world == nullptr ||
        context.simulator->GetGameObjectSimulator().PickSpawnPoint(context.position) == nullptr) {
        return false;
    }
    const GroupDefinition* group = FindSpawnGroup(GetDefinition());
    if (group == nullptr) {
        return false;
    }
    for (const mapped_const_string_ref& entry : group->m_entries) {
        // An entry the actor table does not know is skipped when spawning; it limits nothing.
        const ActorDefinition* actor = ActorDefinition::GetTable().Find(entry.c_str());
        // One entry with nothing remaining refuses the whole group, so it is not called in with
        // that actor left out.
        if (actor != nullptr && context.world->m_spawnCounts.GetRemaining(*actor, context.actor->m_id) <= 0) {
            return false;
        }
    }
    return true;
}

void ActionSpawnGroup::Perform(const FrameTime& time, ActionContext& context)
{
    // PlayActivation returns false while the animation runs, so the code below is reached only on
    // the frame it completes.
    if (!PlayActivation(time, context, m_animTimer) || context.simulator == nullptr) {
        return;
    }
    Actor& actor = *context.actor;
    GameObjectSimulator& objects = context.simulator->GetGameObjectSimulator();
    // Picked from where the actor stands now, while CanUse measured from the context's position.
    // If point or group is gone by this time, nothing is spawned.
    GameObject* spawnPoint = objects.PickSpawnPoint(actor.m_physics.GetPosition());
    const GroupDefinition* group = FindSpawnGroup(GetDefinition());
    if (spawnPoint != nullptr && group != nullptr) {
        objects.SpawnAtSpawnPoint(group->m_entries, *spawnPoint);
    }
}

void ActionSpawnGroup::OnEnd(ActionContext& context)
{
    m_animTimer = 0.0f;
    Action::OnEnd(context);
}

void ActionSpawnGroup::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    AddAbilityOrder(context, abilityIndex, orders, true, true);
}

} // namespace zov
