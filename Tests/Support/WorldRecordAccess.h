#pragma once

#include "WorldState.h"

namespace zov::test {

// Tests and benchmarks put a world into the state they need by writing the rule
// simulators' records directly; in the game only each record's own rules write it.
struct WorldRecordAccess
{
    static TurnRecord& Turns(WorldState& world) { return world.m_turns; }
    static AlarmRecord& Alarm(WorldState& world) { return world.m_alarm; }
    static EncounterRecord& Encounter(WorldState& world) { return world.m_encounterRecord; }
    static CollectedLootRecord& Loot(WorldState& world) { return world.m_loot; }
    static TriggerActionRecord& TriggerActions(WorldState& world) { return world.m_triggerActions; }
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

} // namespace zov::test
