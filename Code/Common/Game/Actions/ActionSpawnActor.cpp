#include "ActionSpawnActor.h"

#include "ActionDefinition.h"

namespace zov {

ActionSpawnActor::ActionSpawnActor(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
}

ActionSpawnActor::~ActionSpawnActor() = default;

// Unfinished: availability and the spawn cycle follow.
bool ActionSpawnActor::CanUse(ActorContext& context)
{
    return Action::CanUse(context);
}

void ActionSpawnActor::Perform(const FrameTime& time, ActionContext& context)
{
    Action::Perform(time, context);
}

int32_t ActionSpawnActor::GetRemainingSpawnCount(const WorldState&, const Actor&) const
{
    return 0;
}

void ActionSpawnActor::Spawn(ActionContext&) {}

void ActionSpawnActor::Reset() {}

} // namespace zov
