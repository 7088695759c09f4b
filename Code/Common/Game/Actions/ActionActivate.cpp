#include "ActionActivate.h"

#include "ActionDefinition.h"
#include "GameObject.h"

namespace zov {

ActionActivate::ActionActivate(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionActivate::~ActionActivate() = default;

// UNFINISHED: bodies follow in the next commits.
bool ActionActivate::CanUse(ActorContext& context)
{
    return Action::CanUse(context);
}

void ActionActivate::OnSelect(ActionContext& /*context*/)
{
    m_partnerId = 0;
    m_approachPending = false;
}

bool ActionActivate::HandleInput(UserInput& /*input*/, ActionContext& /*context*/)
{
    return false;
}

void ActionActivate::UpdateSelected(const FrameTime& /*time*/, ActionContext& context)
{
    context.done = true;
}

void ActionActivate::Perform(const FrameTime& /*time*/, ActionContext& context)
{
    context.done = true;
}

void ActionActivate::OnEnd(ActionContext& /*context*/)
{
    m_targetId = 0;
}

GameObject* ActionActivate::GetTarget(const iVector2& /*tile*/, ActorContext& /*context*/) const
{
    return nullptr;
}

std::string ActionActivate::BuildPriceText(ActorContext& /*context*/, GameObject& /*target*/) const
{
    return {};
}

} // namespace zov
