/*
 * Turns a round counter kept on each trap into projectiles, along two paths. CheckTraps raises the
 * counter of the traps in view, and one that reaches its delay either shoots at once or gets a
 * camera step on the sequence queue. Update later reads that step's clock and makes the shot
 * partway through it. Both paths end in FireTrap.
 */
#include "TrapSimulator.h"

#include "Actor.h"
#include "Constants.h"
#include "EntitySimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldState.h"

#include <string_view>

namespace zov {

namespace {

// The box is stored relative to the entity's position: position (10, 4) with x -1, y -2, w 2 and h
// 4 has its centre at (10, 4).
fpVector2 TrapBoundsCentre(const Entity& entity)
{
    const fpVector2 position = entity.m_physics.GetPosition();
    const fpRect& box = entity.m_physics.m_bounds;
    return {position.x + box.x + box.w * 0.5f, position.y + box.y + box.h * 0.5f};
}

} // namespace

TrapSimulator::TrapSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void TrapSimulator::Update(const FrameTime& /*time*/)
{
    auto* step = CurrentSequence<SequenceTriggerTrap>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    const Constants& constants = Constants::GetDefault();
    const float elapsed = step->m_camera.m_elapsed;
    // m_fired holds the step to one shot, as the time test stays true on later ticks. A skipped
    // step passes this test and the next one in the same tick, so skipping still fires.
    if (!step->m_fired && (elapsed > constants.m_trapCameraTriggerTime || step->m_skipped)) {
        // A trap removed while its camera flew fires nothing; the step still plays out.
        if (GameObject* trap = m_world.FindGameObject(static_cast<uint32_t>(step->m_trapId))) {
            FireTrap(*trap);
        }
        step->m_fired = true;
    }
    if (elapsed >= constants.m_trapCameraTriggerTime + constants.m_trapCameraLingerTime || step->m_skipped) {
        step->m_finished = true;
    }
}

void TrapSimulator::CheckTraps()
{
    // Firing may add entities to the registry: walk a copy of each map's trap list.
    std::vector<uint32_t> trapIds;
    for (const auto& [mapId, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        const auto& tileMap = static_cast<const TileMap&>(*entity);
        trapIds.insert(trapIds.end(), tileMap.m_ids.begin(), tileMap.m_ids.end());
    }
    for (const uint32_t id : trapIds) {
        GameObject* trap = m_world.FindGameObject(id);
        // A hidden trap's counter stands still until the trap is revealed.
        if (trap != nullptr && !m_world.IsTileHiddenUnder(*trap, false)) {
            CountRound(*trap);
        }
    }
}

void TrapSimulator::CountRound(GameObject& trap)
{
    const GameObjectDefinition::TrapInfo& info = trap.GetDefinition().m_trap;
    ++trap.m_trapRoundOffset;
    // A delay of 3 fires on the third counted round; 0 and 1 both fire on every one.
    if (static_cast<int64_t>(trap.m_trapRoundOffset) < static_cast<int64_t>(info.m_updateRoundDelay)) {
        return;
    }
    bool crewNear = false;
    // With a range of zero or less nobody is looked for, and the trap fires without a camera.
    if (info.m_focusRange > 0.0f) {
        const fpVector2 centre = TrapBoundsCentre(trap);
        const float rangeSquared = info.m_focusRange * info.m_focusRange;
        const std::string& playerFaction = m_world.GetPlayerFaction();
        for (const auto& [actorId, entity] : m_world.GetRegistry().GetActorView()) {
            const auto& actor = static_cast<const Actor&>(*entity);
            if (playerFaction != actor.m_faction.c_str()) {
                continue;
            }
            const fpVector2 offset = TrapBoundsCentre(actor) - centre;
            if (offset.x * offset.x + offset.y * offset.y <= rangeSquared) {
                crewNear = true;
                break;
            }
        }
    }
    if (crewNear) {
        m_simulator.GetSequenceSimulator().PushTriggerTrap(trap);
    } else {
        FireTrap(trap);
    }
    // Cleared even when the shot is only queued, so the next delay runs from this round.
    trap.m_trapRoundOffset = 0;
}

void TrapSimulator::FireTrap(GameObject& trap)
{
    const GameObjectDefinition::TrapInfo& info = trap.GetDefinition().m_trap;
    // The shot starts at the trap's position, not at the bounds centre used for the range test.
    m_simulator.GetEntitySimulator().SpawnProjectile(info.m_projectile.c_str(), trap.m_physics.GetPosition(),
                                                     fpVector2(0.0f, 1.0f), false);
}

} // namespace zov
