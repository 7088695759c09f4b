#pragma once

#include "Action.h"

#include <memory>

namespace zov {

// Class "AddObject": places the game object "GameObject", else the actor "Actor", on the
// tile the actor stands on. Nothing while the actor is between nodes. Performed in one
// frame.
class ActionAddObject : public Action
{
public:
    explicit ActionAddObject(std::shared_ptr<const ActionDefinition> definition);
    ~ActionAddObject() override;

    void Perform(const FrameTime& time, ActionContext& context) override;
};

} // namespace zov
