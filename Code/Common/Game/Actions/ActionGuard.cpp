/*
 * Ends a turn through one timer: selection sets it to zero or straight to kConfirmTime, updates
 * add the frame step, and reaching the limit marks the context done. Confirming early only moves
 * the timer to the limit, so the next update finishes by the same path. A cancel request is kept
 * as a flag until HandleInput has a context to pass it to.
 */
#include "ActionGuard.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ArchiveIO.h"
#include "FrameTime.h"
#include "SettingsHandler.h"
#include "Simulator.h"

#include <cmath>

namespace zov {

namespace {

// Without a settings handler this is false, so the guard doesn't wait.
bool GuardNeedsConfirmation()
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->GetBool("Game.ConfirmGuard");
}

} // namespace

ActionGuard::ActionGuard(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionGuard::~ActionGuard() = default;

void ActionGuard::OnSelect(ActionContext& /*context*/)
{
    m_confirmTimer = GuardNeedsConfirmation() ? 0.0f : kConfirmTime;
}

bool ActionGuard::HandleInput(UserInput& /*input*/, ActionContext& context)
{
    if (m_cancelRequested) {
        context.cancelled = true;
        // Cleared here so that one request cancels only one selection.
        m_cancelRequested = false;
    }
    return true;
}

void ActionGuard::Confirm(ActionContext& /*context*/)
{
    m_confirmTimer = kConfirmTime;
}

void ActionGuard::UpdateSelected(const FrameTime& time, ActionContext& context)
{
    m_confirmTimer += time.m_step;
    if (m_confirmTimer >= kConfirmTime) {
        // Clamping keeps the progress at 1 or below: 0.19 plus a step of 0.03 gives 0.22, cut back
        // to 0.2.
        m_confirmTimer = kConfirmTime;
        context.done = true;
    }
}

void ActionGuard::Perform(const FrameTime& /*time*/, ActionContext& context)
{
    context.done = true;
    Actor& actor = *context.actor;
    actor.m_actionsLeft = 0;
    actor.m_movementLeft = 0.0f;
    if (actor.GetActorDefinition().m_guardCrouch) {
        actor.m_guarding = true;
    }
    // Without a simulator the turn still ends; only the facing is left unchanged.
    if (context.simulator != nullptr) {
        ActorSimulator& actors = context.simulator->GetActorSimulator();
        if (!actors.IsPlayerActor(actor)) {
            actors.GetAI().FaceNearestTarget(actor);
        }
    }
}

void ActionGuard::ForceConfirm()
{
    m_confirmTimer = kConfirmTime;
}

void ActionGuard::ConfirmIfQuick()
{
    if (m_confirmTimer < kConfirmTime && GuardNeedsConfirmation()) {
        m_confirmTimer = kConfirmTime;
    }
}

void ActionGuard::RequestCancel()
{
    if (m_confirmTimer < kConfirmTime && GuardNeedsConfirmation()) {
        m_cancelRequested = true;
    }
}

float ActionGuard::GetConfirmProgress() const
{
    return m_confirmTimer / kConfirmTime;
}

void ActionGuard::WriteState(OutputArchive& archive) const
{
    // ReadState must read in this same order, base state first.
    Action::WriteState(archive);
    ArchiveWriteFloat(archive, m_confirmTimer);
    ArchiveWriteBool(archive, m_cancelRequested);
}

void ActionGuard::ReadState(InputArchive& archive)
{
    Action::ReadState(archive);
    ArchiveReadFloat(archive, m_confirmTimer);
    // A NaN timer would stay NaN through every added step and never reach kConfirmTime.
    ArchiveCheck(archive, std::isfinite(m_confirmTimer), "Invalid action state");
    ArchiveReadBool(archive, m_cancelRequested);
}

} // namespace zov
