#include "ActionMelee.h"

namespace zov {

ActionMelee::ActionMelee(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionMelee::~ActionMelee() = default;

// UNFINISHED: bodies follow.
bool ActionMelee::CanUse(ActorContext& context)
{
    return Action::CanUse(context) && m_attackTimer <= 0.0f;
}

void ActionMelee::OnSelect(ActionContext&) {}

bool ActionMelee::HandleInput(UserInput&, ActionContext&)
{
    return false;
}

void ActionMelee::Confirm(ActionContext&) {}

void ActionMelee::OnActionButton(ActionContext&) {}

void ActionMelee::UpdateSelected(const FrameTime&, ActionContext&) {}

void ActionMelee::Perform(const FrameTime&, ActionContext& context)
{
    context.done = true;
}

void ActionMelee::OnEnd(ActionContext&) {}

void ActionMelee::StartAttack(ActionContext&) {}

void ActionMelee::LandBlow(ActionContext&) {}

void ActionMelee::FaceTarget(Actor&, const GameObject&) {}

} // namespace zov
