#pragma once

#include "ConnectionTag.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zov {

class Actor;
class Entity;
class Simulator;
class WorldState;

// Gives enemy actors their definition's shield "Modifier" while they stand within range
// of an active, revealed shield generator (a game object of Type "ShieldGenerator"), and
// takes it away when they leave. Publishes the in-range (generator id, actor id) pairs,
// sorted, in the world state for the presentation to draw.
//
// Switching the last generator off leaves the modifiers as they are until one is active
// again; removing a generator re-evaluates at once (the dirty flag). An actor that was in
// range of a generator at the last evaluation keeps it for 50 units more, so standing at
// the edge does not flicker. Main thread only; the entity handlers run inside the
// entity flushes.
class ZoneStatusSimulator
{
public:
    using Pair = std::pair<uint32_t, uint32_t>;

    // Both outlive the member.
    ZoneStatusSimulator(Simulator& simulator, WorldState& world);
    ~ZoneStatusSimulator();
    ZoneStatusSimulator(const ZoneStatusSimulator&) = delete;
    ZoneStatusSimulator& operator=(const ZoneStatusSimulator&) = delete;

    // One evaluation.
    void Update();
    // True when the actor is in range of at least one active generator; appends its
    // pairs to out (a generator of Range 0 riding on the actor shields it without a pair).
    bool IsInRange(const Actor& actor, std::vector<Pair>& out) const;
    // The (generator id, actor id) pairs in range at the last evaluation, sorted; drawn by
    // the presentation, not saved.
    const std::vector<Pair>& GetInRangePairs() const { return m_inRangePairs; }

private:
    void OnEntityAdded(Entity& entity);
    void OnEntityRemoved(Entity& entity);

    Simulator& m_simulator;
    WorldState& m_world;
    EventConnections m_connections;
    std::vector<Pair> m_inRangePairs;
    // The pairs of the last evaluation, during an evaluation.
    std::vector<Pair> m_previousPairs;
    std::vector<uint32_t> m_shieldGenerators;
    // Rebuilt every update.
    std::vector<uint32_t> m_activeGenerators;
    // A generator went since the last evaluation; the first update always evaluates.
    bool m_dirty = true;
};

} // namespace zov
