#pragma once

// A mission world with a fight in it, for the simulators' tests, fuzz seeds and
// benchmarks: TestWorld's two ships, then crew of the player faction "rangers" and
// actors of two enemy factions ("enemy" and "tm_raiders"), all entered through the
// entity simulation. Header-only: the program links GameMission itself.
//
// The simulator is the test's to build (with whatever interface fake it likes) over
// World(); Populate then fills the world through its entity simulation.

#include "Actor.h"
#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FactionDefinition.h"
#include "TestWorld.h"
#include "WorldRecordAccess.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zov::test {

// The second enemy faction and the fixture's actors, loaded again after the tables were
// emptied. The actors have no look, so they need no character set-up.
inline void LoadTestMissionDefinitions()
{
    LoadTestWorldDefinitions();
    static uint64_t loadedIn = kNotLoaded;
    if (StillLoaded(loadedIn)) {
        return;
    }
    pugi::xml_document factions;
    factions.load_string(R"(<FactionDefinitions><Faction><Name>tm_raiders</Name>
        <LocalizedNameId>faction_enemy_name</LocalizedNameId></Faction></FactionDefinitions>)");
    LoadDefinitionEntries(FactionDefinition::GetTable(), factions.document_element(), "factions.xml");
    pugi::xml_document actors;
    actors.load_string(R"(<ActorDefinitions>
        <Actor><Name>tm_ranger</Name><Faction>rangers</Faction><HitPoints>8</HitPoints>
            <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
            <WalkDistance>4</WalkDistance></Actor>
        <Actor><Name>tm_gunner</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
            <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
            <WalkDistance>3</WalkDistance></Actor>
        <Actor><Name>tm_raider</Name><Faction>tm_raiders</Faction><HitPoints>5</HitPoints>
            <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
            <WalkDistance>2</WalkDistance></Actor>
    </ActorDefinitions>)");
    LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "actors.xml");
    loadedIn = DefinitionTablesGeneration();
}

class TestMission
{
public:
    static constexpr const char* kPlayerFaction = "rangers";
    static constexpr const char* kEnemyFaction = "enemy";
    static constexpr const char* kRaiderFaction = "tm_raiders";

    // Cells of the 12 x 6 ship the actors stand in: the crew on the lower floor of the
    // left room, the enemies on the deck and the lower floor of the right room.
    static constexpr iVector2 kCrewCells[] = {{1, 4}, {3, 4}};
    static constexpr iVector2 kEnemyCells[] = {{6, 2}, {8, 2}};
    static constexpr iVector2 kRaiderCell{6, 4};

    TestMission() { LoadTestMissionDefinitions(); }

    TestMission(const TestMission&) = delete;
    TestMission& operator=(const TestMission&) = delete;

    // Enters the ships, ladder, door and zone of TestWorld at once, then spawns the two
    // crew actors (listed as the world's crew, in order), the two "enemy" gunners and
    // the raider, at once unless deferred. The player ship becomes the world's.
    void Populate(EntitySimulator& entities, bool deferred = false)
    {
        for (std::unique_ptr<Entity>& entity : m_base.ReleaseEntities()) {
            entities.AddEntity(std::move(entity), false);
        }
        test::Roster(World()).m_playerShipId = m_base.playerShip->m_id;
        for (const iVector2& cell : kCrewCells) {
            crew.push_back(&SpawnActor(entities, "tm_ranger", cell, deferred));
            test::Roster(World()).m_crew.push_back(crew.back()->m_id);
        }
        for (const iVector2& cell : kEnemyCells) {
            enemies.push_back(&SpawnActor(entities, "tm_gunner", cell, deferred));
        }
        raider = &SpawnActor(entities, "tm_raider", kRaiderCell, deferred);
    }

    // One more actor of that definition on a cell of the 12 x 6 ship, through the
    // entity simulation. Throws std::invalid_argument for an unknown definition.
    Actor& SpawnActor(EntitySimulator& entities, const std::string& definitionName, const iVector2& cell, bool deferred)
    {
        std::shared_ptr<const ActorDefinition> definition = ActorDefinition::GetTable().FindShared(definitionName);
        if (definition == nullptr) {
            throw std::invalid_argument("TestMission: unknown actor " + definitionName);
        }
        auto actor = std::make_unique<Actor>(std::move(definition));
        actor->m_physics.SetPosition(actor->GetTilePosition(TestWorld::ShipTile(cell)));
        entities.AssignId(*actor);
        return static_cast<Actor&>(entities.AddEntity(std::move(actor), deferred));
    }

    TestWorld& Base() { return m_base; }
    WorldState& World() { return m_base.World(); }
    GameContext& Context() { return m_base.Context(); }
    Persistent& Campaign() { return m_base.Campaign(); }

    // Filled by Populate, in spawn order; valid while the world holds them.
    std::vector<Actor*> crew;
    std::vector<Actor*> enemies;
    Actor* raider = nullptr;

private:
    TestWorld m_base;
};

} // namespace zov::test
