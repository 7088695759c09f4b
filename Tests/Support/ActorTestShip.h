#pragma once

// The ship the actor rules are tested on: 12 x 8 tiles with a floor, a ladder from the
// floor to an upper deck, a door on the deck, a drop of 4 rows off the deck's end, a
// slope up to a one-row step with a drop (and jump) of 1 row off its far side, one crew
// actor (the captain) and one enemy. ActorTestShipMission owns everything a test needs:
// the world, a recording interface and the Simulator, in tactics, with both actors on
// the walk graph. Header-only: the program links GameMission itself.

#include "Actor.h"
#include "ActorSimulator.h"
#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "Door.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "Graph.h"
#include "Ladder.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "WorldRecordAccess.h"

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zov::test {

// ats_captain: the crew actor (player faction, flip_x facing, landing sounds, jumps up
// to 4 rows); ats_enemy: an enemy that walks the same way; ats_flyer: a flying enemy.
// All use the sample "actor_basic" animation machine and have no character look.
// ats_crate: a loot crate used by walking up to it ("use"), inside its tile;
// ats_cover_crate: the same crate giving soft cover, as the game's crates do.
inline void LoadActorTestShipDefinitions()
{
    LoadTestWorldDefinitions();
    static uint64_t loadedIn = kNotLoaded;
    if (StillLoaded(loadedIn)) {
        return;
    }
    static pugi::xml_document actors;
    actors.load_string(R"(<ActorDefinitions>
        <Actor><Name>ats_captain</Name><Faction>rangers</Faction><HitPoints>10</HitPoints>
            <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
            <WalkDistance>6</WalkDistance><WalkSpeed>4</WalkSpeed><ClimbSpeed>2</ClimbSpeed>
            <JumpHeight>4</JumpHeight><DirectionMode>flip_x</DirectionMode>
            <LandingSound>ats_land</LandingSound><HeavyLandingSound>ats_land_heavy</HeavyLandingSound>
            <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
        <Actor><Name>ats_enemy</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
            <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
            <WalkDistance>4</WalkDistance><WalkSpeed>4</WalkSpeed><JumpHeight>1</JumpHeight>
            <DirectionMode>flip_x</DirectionMode>
            <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
        <Actor><Name>ats_flyer</Name><Faction>enemy</Faction><HitPoints>3</HitPoints>
            <CollisionBox>-20;-20;40;40</CollisionBox><IsFlying>true</IsFlying><WalkSpeed>4</WalkSpeed>
            <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
    </ActorDefinitions>)");
    LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "ats_actors.xml");
    static pugi::xml_document objects;
    objects.load_string(R"(<GameObjectDefinitions>
        <GameObject><Name>ats_crate</Name><SpecialType>Loot</SpecialType><LootDefinition>ats_coins</LootDefinition>
            <Interactable Type="use" Function="loot"/><CollisionBox>-20;-40;40;40</CollisionBox></GameObject>
        <GameObject><Name>ats_cover_crate</Name><SpecialType>Loot</SpecialType><LootDefinition>ats_coins</LootDefinition>
            <Interactable Type="use" Function="loot"/><CollisionType>cover_soft;interactable</CollisionType>
            <CollisionBox>-20;-40;40;40</CollisionBox></GameObject>
    </GameObjectDefinitions>)");
    LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "ats_objects.xml");
    loadedIn = DefinitionTablesGeneration();
}

class ActorTestShip
{
public:
    // World tile of the ship's cell (0, 0): right of TestWorld's ships, which stay out of
    // the world.
    static constexpr iVector2 kOrigin{40, 0};

    // The deck (row 3) runs from the left wall to column 6 with the ladder's gap at
    // column 2; the door stands on the deck at column 5 under a wall stub; the deck ends
    // over the floor at column 7, 4 rows down; the slope (8, 6) rises to the step (9, 6)
    // whose top (9, 5) drops 1 row to the floor at (10, 6).
    static std::vector<std::string> Rows()
    {
        return {
            "WWWWWWWWWWWW", //
            "W....W.....W", //
            "W..........W", //
            "WFHFFFF....W", //
            "W.H........W", //
            "W.H........W", //
            "W.H...../F.W", //
            "WWWWWWWWWWWW", //
        };
    }

    // Cells (local) where things are.
    static constexpr iVector2 kLadderBottomCell{2, 6};
    static constexpr uint32_t kLadderHeight = 4; // up to the deck's gap (2, 3)
    static constexpr iVector2 kLadderTopCell{2, 2};
    static constexpr iVector2 kDoorCell{5, 2};
    // A drop of 4 rows from the deck's end and the jump back.
    static constexpr iVector2 kDeckEndCell{6, 2};
    static constexpr iVector2 kDropLandingCell{7, 6};
    static constexpr iVector2 kSlopeCell{8, 6};
    // A drop of 1 row from the step and the jump back.
    static constexpr iVector2 kStepCell{9, 5};
    static constexpr iVector2 kStepFloorCell{10, 6};
    static constexpr iVector2 kCaptainCell{1, 6};
    static constexpr iVector2 kEnemyCell{10, 6};

    static iVector2 Tile(const iVector2& cell) { return {kOrigin.x + cell.x, kOrigin.y + cell.y}; }

    ActorTestShip()
    {
        LoadActorTestShipDefinitions();
        // Only the base's campaign, context, world and tileset are used.
        (void)m_base.ReleaseEntities();
    }

    ActorTestShip(const ActorTestShip&) = delete;
    ActorTestShip& operator=(const ActorTestShip&) = delete;

    // Enters the ship (the world's player ship), its ladder and its door, builds the walk
    // graph, then spawns the captain (listed as the crew and captain) and the enemy.
    void Populate(Simulator& simulator)
    {
        EntitySimulator& entities = simulator.GetEntitySimulator();
        std::unique_ptr<TileMap> tileMap = MakeTestShip(m_base.GetTileset(), kOrigin, Rows());
        entities.AssignId(*tileMap);
        ship = &static_cast<TileMap&>(entities.AddEntity(std::move(tileMap), false));
        test::Roster(World()).m_playerShipId = ship->m_id;

        auto ladderEntity = std::make_unique<Ladder>();
        ladderEntity->m_height = kLadderHeight;
        ladderEntity->m_physics.SetPosition(ladderEntity->GetTilePosition(Tile(kLadderBottomCell)));
        ladderEntity->m_tileMap = ship->m_id;
        entities.AssignId(*ladderEntity);
        ladder = &static_cast<Ladder&>(entities.AddEntity(std::move(ladderEntity), false));

        std::unique_ptr<GameObject> doorObject =
            CreateGameObject(GameObjectDefinition::GetTable().FindShared("door_plain"));
        if (dynamic_cast<Door*>(doorObject.get()) == nullptr) {
            throw std::logic_error("ActorTestShip: the sample door is not a door");
        }
        const fpVector2 anchor = doorObject->m_tileAnchor;
        doorObject->m_physics.m_bounds =
            fpRect(-anchor.x * kTileWidth, -anchor.y * kTileHeight, kTileWidth, kTileHeight);
        doorObject->m_physics.SetPosition(doorObject->GetTilePosition(Tile(kDoorCell)));
        doorObject->m_tileMap = ship->m_id;
        entities.AssignId(*doorObject);
        door = &static_cast<Door&>(entities.AddEntity(std::move(doorObject), false));

        TileMapSimulator& tileMaps = simulator.GetTileMapSimulator();
        tileMaps.BuildGraph(*ship);
        tileMaps.RebuildGraphs();

        captain = &SpawnActor(simulator, "ats_captain", kCaptainCell);
        test::Roster(World()).m_crew.push_back(captain->m_id);
        test::Roster(World()).m_captainId = captain->m_id;
        enemy = &SpawnActor(simulator, "ats_enemy", kEnemyCell);
    }

    // One more actor of that definition standing on a cell, on the walk graph. Throws
    // std::invalid_argument for an unknown definition.
    Actor& SpawnActor(Simulator& simulator, const std::string& definitionName, const iVector2& cell)
    {
        std::shared_ptr<const ActorDefinition> definition = ActorDefinition::GetTable().FindShared(definitionName);
        if (definition == nullptr) {
            throw std::invalid_argument("ActorTestShip: unknown actor definition " + definitionName);
        }
        auto actor = std::make_unique<Actor>(std::move(definition));
        actor->m_physics.SetPosition(actor->GetTilePosition(Tile(cell)));
        EntitySimulator& entities = simulator.GetEntitySimulator();
        entities.AssignId(*actor);
        Actor& added = static_cast<Actor&>(entities.AddEntity(std::move(actor), false));
        simulator.GetActorSimulator().GetMovement().PlaceActor(added, added.m_physics.GetPosition());
        return added;
    }

    // A game object of that definition standing on a cell (its feet at the tile's bottom
    // centre). Throws std::invalid_argument for an unknown definition.
    GameObject& PlaceObject(Simulator& simulator, const std::string& definitionName, const iVector2& cell)
    {
        const iVector2 tile = Tile(cell);
        const fpVector2 feet((static_cast<float>(tile.x) + 0.5f) * kTileWidth,
                             (static_cast<float>(tile.y) + 1.0f) * kTileHeight);
        GameObject* object = simulator.GetEntitySimulator().SpawnGameObject(feet, definitionName, false);
        if (object == nullptr) {
            throw std::invalid_argument("ActorTestShip: unknown object definition " + definitionName);
        }
        return *object;
    }

    // The graph node of a cell; throws std::logic_error when the cell has none.
    GraphNode* Node(const iVector2& cell) const
    {
        GraphNode* node = ship->GetNodeAt(Tile(cell));
        if (node == nullptr) {
            throw std::logic_error("ActorTestShip: no graph node at that cell");
        }
        return node;
    }

    // The edge from one cell's node to another's, as a cursor; invalid when none.
    PathCursor Edge(const iVector2& from, const iVector2& to) const
    {
        GraphNode* a = Node(from);
        GraphNode* b = Node(to);
        for (size_t i = 0; i < a->m_edges.size(); ++i) {
            if (a->m_edges[i].m_to == b) {
                return PathCursor{&a->m_edges, static_cast<int32_t>(i)};
            }
        }
        return {};
    }

    TestWorld& Base() { return m_base; }
    WorldState& World() { return m_base.World(); }
    GameContext& Context() { return m_base.Context(); }

    // Filled by Populate; valid while the world holds them.
    TileMap* ship = nullptr;
    Ladder* ladder = nullptr;
    Door* door = nullptr;
    Actor* captain = nullptr;
    Actor* enemy = nullptr;

private:
    TestWorld m_base;
};

// The fixture ship with its simulator, populated and in tactics.
class ActorTestShipMission
{
public:
    ActorTestShipMission()
    {
        simulator.Init();
        fixture.Populate(simulator);
        fixture.Context().SetState(GameState::Tactics);
    }

    ActorTestShipMission(const ActorTestShipMission&) = delete;
    ActorTestShipMission& operator=(const ActorTestShipMission&) = delete;

    WorldState& World() { return fixture.World(); }

    ActorTestShip fixture;
    RecordingUserInterface ui;
    Simulator simulator{fixture.World(), ui};
};

} // namespace zov::test
