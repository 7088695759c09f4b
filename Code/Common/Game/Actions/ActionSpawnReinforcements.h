#pragma once

#include "Action.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

// Class "SpawnReinforcements": after a second of "specialActivate" forces the encounter's
// next reinforcement wave. The actor's property "TurnsSinceUse_<action name>" counts its
// turns since the last use (saved with the actor) and is the input of the AI order's
// "BaseWeight", so an unused call grows more attractive turn by turn.
class ActionSpawnReinforcements : public Action
{
public:
    static constexpr const char* kCounterPrefix = "TurnsSinceUse_";

    explicit ActionSpawnReinforcements(std::shared_ptr<const ActionDefinition> definition);
    ~ActionSpawnReinforcements() override;

    void Perform(const FrameTime& time, ActionContext& context) override;
    // A use cut off before its activation ran out leaves the next one a whole activation.
    void OnEnd(ActionContext& context) override;
    void OnTurnStart(ActionContext& context) override;
    void AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders) override;

    // The actor's turns since the last use; 0 when never counted.
    int32_t GetTurnsSinceUse(const Actor& actor) const;
    const std::string& GetCounterName() const { return m_counterName; }

    float m_animTimer = 0.0f;

private:
    std::string m_counterName;
};

} // namespace zov
