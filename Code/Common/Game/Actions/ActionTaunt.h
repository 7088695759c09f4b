#pragma once

#include "Action.h"

#include <memory>

namespace zov {

// Class "Taunt": puts "taunt" on the enemies around the actor (within "Range" freely, out
// to "LosRange" with a clear line), with the actor as its source, so they consider only
// the taunter as a target while it lasts. Performed in one frame.
class ActionTaunt : public Action
{
public:
    explicit ActionTaunt(std::shared_ptr<const ActionDefinition> definition);
    ~ActionTaunt() override;

    void Perform(const FrameTime& time, ActionContext& context) override;
};

} // namespace zov
