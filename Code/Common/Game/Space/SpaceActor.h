#pragma once

#include "PooledObjectThreadSafe.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;
class SpaceActorDefinition;
struct SpaceMapNode;

// A ship on the space map. Only its id, facing and tilt are saved: the route and the
// drawn position are rebuilt from the campaign's current node when the map opens.
//
// The node pointers point into the game context's SpaceMapGraph and die with its next
// Load; the world clears its actors whenever the territory (and so the map) changes.
// The run-time fields are written by the path finder (route), the actor mover (travel,
// position, tilt) and the travel fade (display offset); the visuals read them.
class SpaceActor : public PooledObjectThreadSafe
{
public:
    SpaceActor(std::shared_ptr<const SpaceActorDefinition> definition, int32_t id, const fpVector2& position);
    virtual ~SpaceActor();

    SpaceActor(const SpaceActor&) = delete;
    SpaceActor& operator=(const SpaceActor&) = delete;

    // Version 0: id, facing and angle.
    virtual void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData ("Invalid version").
    virtual void Load(InputArchive& archive);

    const SpaceActorDefinition& GetDefinition() const { return *m_definition; }
    const std::shared_ptr<const SpaceActorDefinition>& GetDefinitionPointer() const { return m_definition; }
    int32_t GetId() const { return m_id; }
    // False once queued for removal; the world no longer finds or saves it.
    bool IsAlive() const { return m_alive; }

    // Remaining route: destination first, the next node last.
    std::vector<SpaceMapNode*> m_path;
    // Cost of the route just assigned; cleared when travel starts.
    float m_pathCost = 0.0f;
    // The node the actor is at, or is leaving.
    SpaceMapNode* m_currentNode = nullptr;
    // The node being travelled to.
    SpaceMapNode* m_nextNode = nullptr;
    // 0..1 along the edge from the current node to the next.
    float m_edgeProgress = 0.0f;
    // The definition's MaxSpeed while the drawn position is following the route point.
    float m_followRate = 0.0f;
    bool m_moving = false;
    // The point on the current edge at the edge progress.
    fpVector2 m_routePoint{0.0f, 0.0f};
    // Unit travel direction; its x sign mirrors the drawn ship.
    fpVector2 m_facing{1.0f, 0.0f};
    // Extra offset of the drawn ship during a travel fade.
    fpVector2 m_displayOffset{0.0f, 0.0f};
    // Drawn position; follows the route point.
    fpVector2 m_position;
    // Tilt of the drawn ship, radians in [0, 2 pi).
    float m_angle = 0.0f;

private:
    friend class SpaceWorld;

    std::shared_ptr<const SpaceActorDefinition> m_definition;
    int32_t m_id;
    bool m_alive = true;
};

} // namespace zov
