#pragma once

#include "Action.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

// Class "SpawnGroup": plays "specialActivate" for a second, then calls the actors of the
// group "SpawnGroup" in at the spawn point nearest the spawner. Refused without a spawn
// point, without the group, or when any of its actors may not be spawned again.
class ActionSpawnGroup : public Action
{
public:
    explicit ActionSpawnGroup(std::shared_ptr<const ActionDefinition> definition);
    ~ActionSpawnGroup() override;

    bool CanUse(ActorContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;
    // A use cut off before its activation ran out leaves the next one a whole activation.
    void OnEnd(ActionContext& context) override;
    // An ability order with the distance and cover terms.
    void AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders) override;

    // Seconds left of the activation animation; 0 when idle.
    float m_animTimer = 0.0f;
};

} // namespace zov
