#pragma once

#include "Action.h"

#include <cstdint>
#include <memory>

namespace zov {

// Class "SpawnActor": brings one actor of the definition "Spawn" into the mission after
// "SpawnWait" seconds, at the spawner's bone "SpawnFromBone" or at its position, flying in
// along "SpawnWithAirMovement" ("x;y", read when the actions load), walking in
// "SpawnWithGroundMovement" units or standing still. A use runs waiting -> spawning ->
// watching and ends once the spawned actor has stopped moving; "SpawnModifier" stays on
// it until then. Refused while the world's spawn counts allow no more of that actor for
// this spawner.
class ActionSpawnActor : public Action
{
public:
    enum Phase : int32_t
    {
        kPhaseWaiting = 0,
        kPhaseSpawning = 1,
        kPhaseWatching = 2,
    };

    explicit ActionSpawnActor(std::shared_ptr<const ActionDefinition> definition);
    ~ActionSpawnActor() override;

    bool CanUse(ActorContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;

    // How many more actors of the definition "Spawn" the world lets spawner bring in:
    // the smaller of the total and per-parent remainders, never below 0.
    int32_t GetRemainingSpawnCount(const WorldState& world, const Actor& spawner) const;

    float m_waitTimer = 0.0f;
    uint32_t m_spawnedId = 0;
    int32_t m_phase = kPhaseWaiting;

private:
    void Spawn(ActionContext& context);
    void Reset();
};

} // namespace zov
