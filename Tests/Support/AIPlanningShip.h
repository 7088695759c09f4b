#pragma once

// The fixture ship set up for one enemy's planning: a gunner of the sample "ai_plain"
// tuning, activated and knowing its opponents, facing up to 9 crew actors on the floor
// and the deck. The sample "enemy_gunner" has no walk distance, so it plans from its own
// tile only; "aps_gunner" is the same gunner walking 4 tiles, which makes every reachable
// tile a candidate. Header-only: the program links GameMission itself.

#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "Action.h"
#include "FrameTime.h"
#include "WorldState.h"
#include "DefinitionLoader.h"
#include "WorldRecordAccess.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zov::test {

inline void LoadAIPlanningShipDefinitions()
{
    LoadActorTestShipDefinitions();
    static uint64_t loadedIn = kNotLoaded;
    if (StillLoaded(loadedIn)) {
        return;
    }
    RegisterActionClasses();
    static pugi::xml_document actors;
    actors.load_string(R"(<ActorDefinitions>
        <Actor><Name>aps_gunner</Name><Template>enemy_gunner</Template>
            <WalkDistance>4</WalkDistance><WalkSpeed>4</WalkSpeed><JumpHeight>1</JumpHeight></Actor>
    </ActorDefinitions>)");
    LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "aps_actors.xml");
    loadedIn = DefinitionTablesGeneration();
}

class AIPlanningShip
{
public:
    // The captain stands first; the others fill the floor left of the gunner, then the deck.
    static constexpr std::array<iVector2, 9> kOpponentCells{{
        ActorTestShip::kCaptainCell,
        {3, 6},
        {4, 6},
        {1, 2},
        {4, 2},
        {5, 6},
        {3, 2},
        {6, 2},
        {6, 6},
    }};
    static constexpr iVector2 kGunnerCell = ActorTestShip::kStepCell;
    static constexpr size_t kMaxOpponents = kOpponentCells.size();

    // opponents is clamped to 1..kMaxOpponents.
    explicit AIPlanningShip(const std::string& gunnerDefinition = "aps_gunner", size_t opponents = 3)
    {
        LoadAIPlanningShipDefinitions();
        m_mission = std::make_unique<ActorTestShipMission>();
        ActorTestShip& fixture = m_mission->fixture;
        Simulator& simulator = m_mission->simulator;
        // The shot spread adds the campaign difficulty's aim randomness.
        fixture.Base().Campaign().SetDifficultyName("Regular");
        opponents = std::clamp<size_t>(opponents, 1, kMaxOpponents);
        crew.push_back(fixture.captain);
        for (size_t i = 1; i < opponents; ++i) {
            crew.push_back(&fixture.SpawnActor(simulator, "ats_captain", kOpponentCells[i]));
        }
        gunner = &fixture.SpawnActor(simulator, gunnerDefinition, kGunnerCell);
        gunner->m_activated = true;
        // The fixture places actors without the spawn rules, which hand out the definition's actions.
        if (gunner->m_actions.empty()) {
            for (const mapped_const_string_ref& name : gunner->GetActorDefinition().m_actions) {
                simulator.GetActorSimulator().GetActions().AddAction(*gunner, name.c_str());
            }
        }
        for (Actor* member : crew) {
            member->m_activated = true;
            gunner->m_knownTargets.insert(member->m_id);
        }
        // Its turn: every action and the whole walk left.
        const ActorDefinition& definition = gunner->GetActorDefinition();
        gunner->m_actionsLeft = definition.m_actionsPerTurn;
        gunner->m_movementLeft = definition.m_walkDistance;
        WorldState& world = m_mission->World();
        test::Turns(world).m_activeActors = {gunner->m_id};
        test::Turns(world).m_currentActorIndex = 0;
        // Nothing scripted runs, and the first update lifts the action rules' start-up block.
        world.m_sequenceQueue.m_sequences.clear();
        simulator.GetActorSimulator().GetActions().Update(FrameTime{});
    }

    AIPlanningShip(const AIPlanningShip&) = delete;
    AIPlanningShip& operator=(const AIPlanningShip&) = delete;

    ActorTestShipMission& Mission() { return *m_mission; }
    Simulator& GetSimulator() { return m_mission->simulator; }
    WorldState& World() { return m_mission->World(); }

    // Valid while the mission lives.
    Actor* gunner = nullptr;
    std::vector<Actor*> crew;

private:
    std::unique_ptr<ActorTestShipMission> m_mission;
};

} // namespace zov::test
