#pragma once

#include "Action.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

// Class "SpawnChildObjects": asks the child-object simulator to create the actor's child
// objects (drones, turrets on bones). Refused while the actor has children. With a
// Cooldown the action stays cooling down through the first round and for as long as the
// children live, so the cooldown only runs once they are gone.
class ActionSpawnChildObjects : public Action
{
public:
    explicit ActionSpawnChildObjects(std::shared_ptr<const ActionDefinition> definition);
    ~ActionSpawnChildObjects() override;

    bool CanUse(ActorContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;
    void OnTurnStart(ActionContext& context) override;
    // An ability order with the distance and cover terms.
    void AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders) override;
};

} // namespace zov
