#pragma once

#include "ActionWalk.h"
#include "Actor.h"
#include "WorldState.h"

namespace zov::test {

// Tests and benchmarks put a world (or an actor) into the state they need by writing the
// rule simulators' records directly; in the game only each record's own rules write it.
struct WorldRecordAccess
{
    static TurnRecord& Turns(WorldState& world) { return world.m_turns; }
    static AlarmRecord& Alarm(WorldState& world) { return world.m_alarm; }
    static EncounterRecord& Encounter(WorldState& world) { return world.m_encounterRecord; }
    static CollectedLootRecord& Loot(WorldState& world) { return world.m_loot; }
    static TriggerActionRecord& TriggerActions(WorldState& world) { return world.m_triggerActions; }
    static MissionRosterRecord& Roster(WorldState& world) { return world.m_roster; }
    static ActionIdRecord& ActionIds(WorldState& world) { return world.m_actionIds; }
    static EntityIdRecord& EntityIds(WorldState& world) { return world.m_entityIds; }
    static std::unordered_set<mapped_const_string_ref>& WorldFlags(WorldState& world) { return world.m_worldFlags; }
    static ShopOffer& Shop(WorldState& world) { return world.m_shopOffer; }
    static std::unordered_map<uint32_t, ZoneStatusRecord>& ZoneStatuses(WorldState& world)
    {
        return world.m_zoneStatuses;
    }
    static ActorBarkRecord& Bark(Actor& actor) { return actor.m_bark; }
    static ActorMovementRecord& Movement(Actor& actor) { return actor.m_movement; }
    static ActorTurnRecord& TurnMarks(Actor& actor) { return actor.m_turn; }
    // A walk's plan as if the cursor had laid it: the path, and the object used on arrival.
    static Path& WalkPath(ActionWalk& walk) { return walk.m_path; }
    static void SetWalkTarget(ActionWalk& walk, uint32_t objectId) { walk.m_interactTargetId = objectId; }
    static void SetShake(CameraShakeRecord& shake, float remaining, float duration, float amplitude)
    {
        shake.m_remaining = remaining;
        shake.m_duration = duration;
        shake.m_amplitude = amplitude;
    }
};

inline TurnRecord& Turns(WorldState& world)
{
    return WorldRecordAccess::Turns(world);
}
inline AlarmRecord& Alarm(WorldState& world)
{
    return WorldRecordAccess::Alarm(world);
}
inline EncounterRecord& Encounter(WorldState& world)
{
    return WorldRecordAccess::Encounter(world);
}
inline CollectedLootRecord& Loot(WorldState& world)
{
    return WorldRecordAccess::Loot(world);
}
inline TriggerActionRecord& TriggerActions(WorldState& world)
{
    return WorldRecordAccess::TriggerActions(world);
}
inline MissionRosterRecord& Roster(WorldState& world)
{
    return WorldRecordAccess::Roster(world);
}
inline ActionIdRecord& ActionIds(WorldState& world)
{
    return WorldRecordAccess::ActionIds(world);
}
inline EntityIdRecord& EntityIds(WorldState& world)
{
    return WorldRecordAccess::EntityIds(world);
}
// A camera shake under way, its time left apart from its length.
inline void SetCameraShake(CameraShakeRecord& shake, float remaining, float duration, float amplitude)
{
    WorldRecordAccess::SetShake(shake, remaining, duration, amplitude);
}
// Reads of a const world go through the world's own accessors.
inline const TurnRecord& Turns(const WorldState& world)
{
    return world.GetTurnRecord();
}
inline const AlarmRecord& Alarm(const WorldState& world)
{
    return world.GetAlarmRecord();
}
inline const EncounterRecord& Encounter(const WorldState& world)
{
    return world.GetEncounterRecord();
}
inline const CollectedLootRecord& Loot(const WorldState& world)
{
    return world.GetLootRecord();
}
inline const MissionRosterRecord& Roster(const WorldState& world)
{
    return world.GetRosterRecord();
}
inline const ActionIdRecord& ActionIds(const WorldState& world)
{
    return world.GetActionIdRecord();
}
inline const EntityIdRecord& EntityIds(const WorldState& world)
{
    return world.GetEntityIdRecord();
}

} // namespace zov::test
