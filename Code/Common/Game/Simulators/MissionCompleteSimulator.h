#pragma once

#include <memory>

namespace zov {

class EncounterDefinition;
struct FrameTime;
class Simulator;
class UserInput;
class WorldState;

// Closes an ended encounter. A completed "tarvo" mission shows its banner, then the
// loot screen, the optional summary and the experience screen, paying the crew;
// every other ended encounter is marked completed at once. The flow keeps its state
// in the world and the campaign, none here. The callbacks hold the encounter by
// shared pointer so it outlives its removal from the world.
// Main thread only.
class MissionCompleteSimulator
{
public:
    // Both outlive the member.
    MissionCompleteSimulator(Simulator& simulator, WorldState& world);
    MissionCompleteSimulator(const MissionCompleteSimulator&) = delete;
    MissionCompleteSimulator& operator=(const MissionCompleteSimulator&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

    // From EncounterSimulator::EndEncounter, after the finished quests were completed.
    // removeShip: the encounter ends for a switch or by the game, not by the crew leaving.
    void OnEncounterEnd(bool removeShip);
    // The loot screen has closed having granted masterLootGained master-loot items.
    void OnLootScreenClosed(const std::shared_ptr<const EncounterDefinition>& encounter, int masterLootGained);
    // Shows the experience screen and pays the surviving crew.
    void ShowExperience(const std::shared_ptr<const EncounterDefinition>& encounter);
    // Marks the location completed and clears the mission's world state.
    void ResetEncounterState(const std::shared_ptr<const EncounterDefinition>& encounter);

private:
    Simulator& m_simulator;
    WorldState& m_world;
    // The screens keep our continuations; they check this is still alive before running.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace zov
