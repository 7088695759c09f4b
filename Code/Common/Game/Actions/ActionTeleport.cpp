#include "ActionTeleport.h"

#include "ActionDefinition.h"

namespace zov {

ActionTeleport::ActionTeleport(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionTeleport::~ActionTeleport() = default;

// Unfinished.
bool ActionTeleport::CanUse(ActorContext& context)
{
    return Action::CanUse(context);
}

void ActionTeleport::OnSelect(ActionContext&)
{
    m_failed = false;
}

void ActionTeleport::Confirm(ActionContext& context)
{
    m_selectionFinished = true;
    m_failed = !TryTeleport(context);
}

void ActionTeleport::Perform(const FrameTime& time, ActionContext& context)
{
    Action::Perform(time, context);
}

bool ActionTeleport::TryTeleport(ActionContext&)
{
    return false;
}

std::optional<iVector2> ActionTeleport::PickSafeTile(ActionContext&) const
{
    return std::nullopt;
}

std::optional<iVector2> ActionTeleport::PickFarTile(ActionContext&) const
{
    return std::nullopt;
}

} // namespace zov
