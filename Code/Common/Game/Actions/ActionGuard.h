#pragma once

#include "Action.h"

#include <memory>

namespace zov {

// Class "Guard": ends the actor's turn early. Performing gives up the actor's remaining
// actions and movement, crouches it when its definition has GuardCrouch and turns a
// non-player actor towards its closest target. It backs the action bar's end-turn
// button and the AI's fallback order.
//
// With the setting "Game.ConfirmGuard" the guard waits kConfirmTime after selection,
// during which the action bar may take it back (RequestCancel); without it the guard is
// performed with the first update after selection.
class ActionGuard : public Action
{
public:
    // Seconds from selection until the guard is performed.
    static constexpr float kConfirmTime = 0.2f;

    explicit ActionGuard(std::shared_ptr<const ActionDefinition> definition);
    ~ActionGuard() override;

    void OnSelect(ActionContext& context) override;
    // Takes every input while selected; a pending cancel request ends the selection.
    bool HandleInput(UserInput& input, ActionContext& context) override;
    void Confirm(ActionContext& context) override;
    void UpdateSelected(const FrameTime& time, ActionContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;

    // The end-turn button: the guard is performed with the next update.
    void ForceConfirm();
    // A quick tap of the end-turn key: confirmed at once while the confirmation window
    // still runs (only with "Game.ConfirmGuard" on).
    void ConfirmIfQuick();
    // The action bar takes the guard back, only while the confirmation window runs.
    void RequestCancel();
    // 0 at selection (with confirmation on) to 1 when the guard is performed.
    float GetConfirmProgress() const;

    void WriteState(OutputArchive& archive) const override;
    void ReadState(InputArchive& archive) override;

    float m_confirmTimer = 0.0f;
    // Set by the action bar, consumed by the next HandleInput.
    bool m_cancelRequested = false;
};

} // namespace zov
