#pragma once

#include "ConnectionTag.h"
#include "mapped_const_string_ref.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zov {

class Door;
class MissionObjectiveDefinition;
class Random;
class Simulator;
class WorldState;
struct FrameTime;
struct MissionSpawnRequests;
struct ObjectiveState;
struct fpVector2;

// Runs the mission's objectives and the campaign's quests: resolves each objective's
// targets, activates objectives group by group, counts the progress the other simulators
// report, announces cleared objectives through "objective" steps and completes quests.
// Clearing never finishes an objective at once: a mode-0 step announces it and sets it
// done when it runs out, then a mode-1 step activates the next group.
// Main thread only.
class QuestSimulator
{
public:
    // Both outlive the member.
    QuestSimulator(Simulator& simulator, WorldState& world);
    ~QuestSimulator();
    QuestSimulator(const QuestSimulator&) = delete;
    QuestSimulator& operator=(const QuestSimulator&) = delete;

    void Update(const FrameTime& time);

    // Starts the first available quest marked AutoStart; false when there is none.
    bool TryAutoStartQuest();
    // Before the level is generated: the entities kill and collect objectives need.
    void AddSpawnRequests(MissionSpawnRequests& request);
    // After the level is populated: targets, objective rooms and random open doors.
    void SetupObjectives();
    // Activates the next group of every current objective list that has none active.
    void ActivateObjectives();
    // At encounter end: completes the matching quests whose objectives are all done.
    void CompleteFinishedQuests();

    // Progress reports of the other simulators.
    void OnEntityKilled(uint32_t entityId);
    void OnLootCollected(uint32_t lootId, uint32_t collectorId);
    void OnObjectActivated(uint32_t objectId);
    void OnZoneReached(std::string_view zoneName, bool alsoPending);
    void OnEvacuated();
    void OnPlayerTurnEnded();
    void OnScriptObjective(std::string_view name);
    void OnSpokenTo(uint32_t actorId, std::string_view conversationName);
    void OnLocationChosen(std::string_view locationName);

    // The conversation an active speak objective asks of targetName; false when none.
    bool GetSpeakConversation(mapped_const_string_ref targetName, mapped_const_string_ref& out) const;

    void CompleteQuest(std::string_view questName);

    // In place, exchanging element i with one drawn from [i, count).
    static void ShuffleInts(std::vector<int32_t>& list, Random& random);

    // The "missionProgress" debug command: the first active quest objective advances once.
    static bool s_missionProgressRequest;

private:
    void AdvanceObjective(const MissionObjectiveDefinition& definition, ObjectiveState& objective,
                          const fpVector2* position, bool recount);
    void AdvanceObjectivesListing(int32_t type, uint32_t entityId, uint32_t otherId);
    void RecountGroupObjective(ObjectiveState& objective);
    void ActivateObjectiveList(std::vector<ObjectiveState>& list);
    void ActivateObjective(ObjectiveState& objective);
    void InitRequiredCount(ObjectiveState& objective, const std::vector<ObjectiveState>& list);
    void ResolveTargets(std::vector<ObjectiveState>& list);
    // The doors of the room under the entity; none when it stands in no room.
    std::vector<Door*> DoorsOfRoomAt(uint32_t entityId) const;
    void OpenRandomDoors();
    void UpdateEvacIntro();
    void UpdateObjectiveSteps(float dt);
    // The HUD rows and objective pointers; returns whether a pointer was shown.
    bool UpdateObjectiveList();
    void UpdateMapConsole();

    Simulator& m_simulator;
    WorldState& m_world;
    EventConnections m_connections;
    // How much of the campaign's loot-name list has been looked at for quests.
    size_t m_lootCursor = 0;
    // Cached id of the "map_console" game object; 0 when not found yet.
    uint32_t m_mapConsoleId = 0;
};

} // namespace zov
