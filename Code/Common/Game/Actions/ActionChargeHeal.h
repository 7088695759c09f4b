#pragma once

#include "Action.h"

#include <memory>

namespace zov {

// Class "ChargeHeal": heals its actor by the step of its chargeheal perk for the
// charges of its chargebeam perk, never past the maximum, and spends the charges
// whether or not anything was healed. Performed in one frame. Main thread only.
class ActionChargeHeal : public Action
{
public:
    explicit ActionChargeHeal(std::shared_ptr<const ActionDefinition> definition);
    ~ActionChargeHeal() override;

    // Refused at full health ("action_disabled_no_injured_feedback") and, for an actor
    // with a chargebeam perk, without charges ("action_disabled_no_charges").
    bool CanUse(ActorContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;
};

} // namespace zov
