#pragma once

#include "Action.h"

#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zov {

// Class "Teleport", for AI actors: on confirmation picks a tile and queues a "teleport"
// step (vanish effect, move, appear effect). "TeleportMode" "max_distance" retreats to a
// far covered tile within the actor's reach; anything else jumps next to a random enemy
// onto a safe tile (cover, not exposed, not right beside a target). When no tile is found
// the action is marked failed and ends at once without moving the actor; the AI then
// falls back to its "smoke_bomb".
class ActionTeleport : public Action
{
public:
    struct Candidate
    {
        iVector2 tile;
        int32_t score = 0;
    };

    explicit ActionTeleport(std::shared_ptr<const ActionDefinition> definition);
    ~ActionTeleport() override;

    bool CanUse(ActorContext& context) override;
    void OnSelect(ActionContext& context) override;
    void Confirm(ActionContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;

    // Picks the tile by the mode and queues the step; false when no tile was found.
    bool TryTeleport(ActionContext& context);
    // Free tiles around a random target, best covered and least exposed; one draw for the
    // target and one among the best. Nothing when there is no target or free tile.
    std::optional<iVector2> PickSafeTile(ActionContext& context) const;
    // Free tiles in the actor's own reach, far and covered; one draw among those at most
    // one point below the best.
    std::optional<iVector2> PickFarTile(ActionContext& context) const;

    // No tile was found at the last confirmation.
    bool m_failed = false;
    // This actor's teleport step has been seen at the head of the queue.
    bool m_started = false;
};

} // namespace zov
