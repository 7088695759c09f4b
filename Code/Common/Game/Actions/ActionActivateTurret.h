#pragma once

#include "Action.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

// Class "ActivateTurret": a dormant turret-like actor raises its weapon into "Aim",
// activates itself as an interactable (which wakes its shooting) and waits until its aim
// has settled. The AI offers it while no target is in reach, or only while one lies
// within "MaxEnemyDistance" when that is above 0. An actor without an animation machine
// counts as aiming, so the action cannot wait forever.
class ActionActivateTurret : public Action
{
public:
    explicit ActionActivateTurret(std::shared_ptr<const ActionDefinition> definition);
    ~ActionActivateTurret() override;

    void OnSelect(ActionContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;
    void AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders) override;

    // Reached the "Aim" state, or has no animation machine to report one.
    static bool IsAiming(const Actor& actor);

private:
    // Activated; the aim is still turning.
    bool m_waitingForAimTurn = false;
};

} // namespace zov
