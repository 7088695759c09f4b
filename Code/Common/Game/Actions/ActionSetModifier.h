#pragma once

#include "Action.h"

#include <memory>

namespace zov {

// Class "SetModifier": puts "Modifier" on the actor, optionally "AreaModifier" on the
// actors around it (its own faction with "AreaModifierFriends", else the others; within
// "AreaModifierRange" freely, out to "AreaModifierLosRange" with a clear line) and hurts
// the actor by "TakeDamage". Refused while the actor already carries "Modifier".
// Performed in one frame.
class ActionSetModifier : public Action
{
public:
    explicit ActionSetModifier(std::shared_ptr<const ActionDefinition> definition);
    ~ActionSetModifier() override;

    bool CanUse(ActorContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;
};

} // namespace zov
