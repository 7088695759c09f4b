#pragma once

#include "Action.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class Entity;

// Class "SelfDestruct": the actor removes itself (with the consequences of its
// destruction) and play lingers on the spot for a while. The AI offers it only when a
// valid target stands right beside the actor. Performed in one frame.
class ActionSelfDestruct : public Action
{
public:
    explicit ActionSelfDestruct(std::shared_ptr<const ActionDefinition> definition);
    ~ActionSelfDestruct() override;

    void Perform(const FrameTime& time, ActionContext& context) override;
    void AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders) override;

private:
    // Scratch of the order query, emptied at each query; valid only within it.
    std::vector<Entity*> m_nearby;
};

} // namespace zov
