#pragma once

// One headless mission world for the world's tests, fuzz seeds and benchmarks: the
// sample campaign and its game context, a world state, the test tileset, and two
// hand-built ships side by side: the player's small box and a 12 x 6 ship with walls,
// a deck, a FloorUp slope, a ladder, a door and a "NoFlyZone" rectangle. Header-only:
// the program links GameMission itself.
//
// The entities are made but not entered in the world: RegisterAll enters them in the
// registry directly (for tests without the entity simulation), ReleaseEntities hands
// them over to whoever adds them through the entity simulation instead.

#include "AnimationDefinition.h"
#include "Door.h"
#include "FilledCampaign.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HullDefinition.h"
#include "Ladder.h"
#include "Persistent.h"
#include "SequenceKinds.h"
#include "ShapeObject.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zov::test {

// Tile numbers of TestWorldTileset.
enum TestTile : int32_t
{
    TestTile_Empty = 0,
    TestTile_Wall = 1,
    TestTile_Floor = 2,
    TestTile_FloorUp = 3,
    TestTile_Ladder = 4,
    TestTile_Hole = 5,
    TestTile_FloorDown = 6,
};

// The test tileset: walls and floors are solid, the two slopes are solid, the ladder
// and the hole are not. No tile names a material, so a solid tile stops projectiles.
inline std::shared_ptr<Tileset> TestWorldTileset()
{
    pugi::xml_document document;
    document.load_string(R"(<Tileset><TileSize>120;60</TileSize><Tiles>
        <Tile Name="wall" File="test/wall.png" Solid="true"/>
        <Tile Name="floor" File="test/floor.png" Solid="true"/>
        <Tile Name="ramp_up" File="test/ramp.png" Slope="FloorUp" Solid="true"/>
        <Tile Name="ladder" File="test/ladder.png" Special="ladder"/>
        <Tile Name="hole" Special="hole"/>
        <Tile Name="ramp_down" File="test/ramp.png" Slope="FloorDown" Solid="true"/>
    </Tiles></Tileset>)");
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/world_test.xml");
    return tileset;
}

// The tile word the level generator composes for a tile of a tileset (no room, not
// flipped).
inline uint32_t TestTileWord(const Tileset& tileset, int32_t index)
{
    return tileset.ComposeTileWord(index, false, false);
}

// The hull every test ship carries.
inline std::shared_ptr<const HullDefinition> TestWorldHull()
{
    static pugi::xml_document document;
    if (HullDefinition::GetTable().Find("hull_world_test") == nullptr) {
        document.load_string("<HullDefinitions><Hull><Name>hull_world_test</Name></Hull></HullDefinitions>");
        LoadDefinitionEntries(HullDefinition::GetTable(), document.document_element(), "hulls.xml");
    }
    return HullDefinition::GetTable().FindShared("hull_world_test");
}

// A ship from rows of characters, its tile (0, 0) at the world tile origin:
// 'W' wall, 'F' floor, '/' FloorUp slope, '\' FloorDown slope, 'H' ladder tile,
// 'o' hole, '.' empty inside, ' ' empty and already marked outside.
// Throws std::invalid_argument for ragged rows or an unknown character.
inline std::unique_ptr<TileMap> MakeTestShip(const std::shared_ptr<Tileset>& tileset, const iVector2& origin,
                                             const std::vector<std::string>& rows)
{
    const auto height = static_cast<int32_t>(rows.size());
    const auto width = height > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
    std::shared_ptr<TileMapLayer> layer = TileMapLayer::Create();
    layer->m_tileset = tileset;
    layer->Resize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const std::string& row = rows[static_cast<size_t>(y)];
        if (static_cast<int32_t>(row.size()) != width) {
            throw std::invalid_argument("MakeTestShip: ragged rows");
        }
        for (int32_t x = 0; x < width; ++x) {
            uint32_t word = 0;
            switch (row[static_cast<size_t>(x)]) {
            case 'W':
                word = TestTileWord(*tileset, TestTile_Wall);
                break;
            case 'F':
                word = TestTileWord(*tileset, TestTile_Floor);
                break;
            case '/':
                word = TestTileWord(*tileset, TestTile_FloorUp);
                break;
            case '\\':
                word = TestTileWord(*tileset, TestTile_FloorDown);
                break;
            case 'H':
                word = TestTileWord(*tileset, TestTile_Ladder);
                break;
            case 'o':
                word = TestTileWord(*tileset, TestTile_Hole);
                break;
            case '.':
                word = 0;
                break;
            case ' ':
                word = TileWord::kOutside;
                break;
            default:
                throw std::invalid_argument("MakeTestShip: unknown tile character");
            }
            layer->m_cells[static_cast<size_t>(x + y * width)] = word;
        }
    }
    auto ship = std::make_unique<TileMap>();
    ship->m_hull = TestWorldHull();
    ship->m_layers = {layer};
    ship->m_currentLayer = 0;
    ship->m_physics.SetPosition(
        fpVector2(static_cast<float>(origin.x) * kTileWidth, static_cast<float>(origin.y) * kTileHeight));
    ship->m_referencePosition = ship->m_physics.m_position;
    ship->BuildGraph(true);
    return ship;
}

// The sample campaign's definitions, loaded again only after the tables were emptied
// (ClearGameDefinitions), and the sequence kinds
// the game registers at start-up (again on every call: some tests empty the registry).
inline void LoadTestWorldDefinitions()
{
    static uint64_t loadedIn = kNotLoaded;
    if (!StillLoaded(loadedIn)) {
        LoadSampleCampaignDefinitions("TestWorld");
        // The sample door's animation.
        BuildAnimationMachines();
        loadedIn = DefinitionTablesGeneration();
    }
    RegisterSequenceKinds();
}

class TestWorld
{
public:
    // World tiles of the two ships' tile (0, 0).
    static constexpr iVector2 kPlayerShipOrigin{0, 0};
    static constexpr iVector2 kShipOrigin{8, 0};

    // The 12 x 6 ship. The door (4, 2) parts the left room from the right one, whose
    // floor is the deck of row 3; the ladder climbs from (2, 4) through the deck gap
    // (2, 3); the slope (10, 4) rises to the right under the deck.
    static std::vector<std::string> ShipRows()
    {
        return {
            "WWWWWWWWWWWW", //
            "W...W......W", //
            "W..........W", //
            "W.HFFFFFFFFW", //
            "W.H......./W", //
            "WWWWWWWWWWWW", //
        };
    }

    // The player's ship: one room of 4 x 2 tiles.
    static std::vector<std::string> PlayerShipRows()
    {
        return {
            "WWWWWW", //
            "W....W", //
            "W....W", //
            "WWWWWW", //
        };
    }

    // Cells of the ship (local) that matter to tests.
    static constexpr iVector2 kDoorCell{4, 2};
    static constexpr iVector2 kLadderBottomCell{2, 4};
    static constexpr uint32_t kLadderHeight = 2;
    static constexpr iVector2 kSlopeCell{10, 4};
    // The no-fly rectangle covers these cells of the right room's air.
    static constexpr iVector2 kNoFlyFirstCell{6, 1};
    static constexpr iVector2 kNoFlySize{2, 1};

    TestWorld()
    {
        LoadTestWorldDefinitions();
        m_campaign = std::make_shared<Persistent>();
        m_context = std::make_unique<GameContext>(m_campaign);
        m_world = std::make_unique<WorldState>(m_context.get());
        m_tileset = TestWorldTileset();
        m_world->m_tilesets["world_test"] = m_tileset;

        playerShip = AddEntity(MakeTestShip(m_tileset, kPlayerShipOrigin, PlayerShipRows()));
        ship = AddEntity(MakeTestShip(m_tileset, kShipOrigin, ShipRows()));
        ship->m_side = 1;

        auto ladderEntity = std::make_unique<Ladder>();
        ladderEntity->m_height = kLadderHeight;
        ladderEntity->m_physics.SetPosition(ladderEntity->GetTilePosition(ShipTile(kLadderBottomCell)));
        ladder = AddEntity(std::move(ladderEntity));

        std::unique_ptr<GameObject> doorObject =
            CreateGameObject(GameObjectDefinition::GetTable().FindShared("door_plain"));
        if (dynamic_cast<Door*>(doorObject.get()) == nullptr) {
            throw std::logic_error("TestWorld: the sample door is not a door");
        }
        // One cell, so the door covers exactly its tile.
        const fpVector2 anchor = doorObject->m_tileAnchor;
        doorObject->m_physics.m_bounds =
            fpRect(-anchor.x * kTileWidth, -anchor.y * kTileHeight, kTileWidth, kTileHeight);
        doorObject->m_physics.SetPosition(doorObject->GetTilePosition(ShipTile(kDoorCell)));
        door = static_cast<Door*>(AddEntity(std::move(doorObject)));

        auto zone = std::make_unique<ShapeObject>(ShapeObject::kRectangle);
        zone->m_name = "NoFlyZone";
        const iVector2 zoneTile = ShipTile(kNoFlyFirstCell);
        zone->m_physics.SetPosition(
            fpVector2(static_cast<float>(zoneTile.x) * kTileWidth, static_cast<float>(zoneTile.y) * kTileHeight));
        zone->m_size =
            fpVector2(static_cast<float>(kNoFlySize.x) * kTileWidth, static_cast<float>(kNoFlySize.y) * kTileHeight);
        noFlyZone = AddEntity(std::move(zone));
    }

    ~TestWorld()
    {
        // The registry holds no ownership; take out what is still entered before the
        // entities go.
        for (const std::unique_ptr<Entity>& entity : m_entities) {
            if (m_world->FindEntity(entity->m_id) == entity.get()) {
                m_world->GetRegistry().Erase(*entity);
            }
        }
        m_entities.clear();
    }

    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // A world tile of the 12 x 6 ship from its local cell.
    static iVector2 ShipTile(const iVector2& cell) { return {kShipOrigin.x + cell.x, kShipOrigin.y + cell.y}; }
    static iVector2 PlayerShipTile(const iVector2& cell)
    {
        return {kPlayerShipOrigin.x + cell.x, kPlayerShipOrigin.y + cell.y};
    }

    // Gives the entity the next id and keeps it; it stays out of the world until
    // RegisterAll or until it is released. Entities standing on a ship carry the
    // ship's id as their tile map.
    template <typename T>
    T* AddEntity(std::unique_ptr<T> entity)
    {
        T* added = entity.get();
        added->m_id = ++test::EntityIds(*m_world).m_nextEntityId;
        if (added->GetType() != EntityType::TileMap && ship != nullptr) {
            added->m_tileMap = ship->m_id;
            added->m_sourceTileMap = ship->m_id;
        }
        m_entities.push_back(std::move(entity));
        return added;
    }

    // Enters every kept entity in the registry, as the entity simulation's flush does
    // but without bodies or events; the player ship becomes the world's.
    void RegisterAll()
    {
        for (const std::unique_ptr<Entity>& entity : m_entities) {
            if (m_world->FindEntity(entity->m_id) == nullptr) {
                m_world->GetRegistry().Insert(*entity);
                entity->m_lifecycle = Entity::Lifecycle::Added;
            }
        }
        test::Roster(*m_world).m_playerShipId = playerShip->m_id;
    }

    // Hands every kept entity over (none may be registered by RegisterAll); the
    // pointers above stay valid for as long as the new owner keeps them.
    std::vector<std::unique_ptr<Entity>> ReleaseEntities()
    {
        std::vector<std::unique_ptr<Entity>> released = std::move(m_entities);
        m_entities.clear();
        return released;
    }

    WorldState& World() { return *m_world; }
    GameContext& Context() { return *m_context; }
    Persistent& Campaign() { return *m_campaign; }
    const std::shared_ptr<Tileset>& GetTileset() const { return m_tileset; }

    TileMap* playerShip = nullptr;
    TileMap* ship = nullptr;
    Ladder* ladder = nullptr;
    Door* door = nullptr;
    ShapeObject* noFlyZone = nullptr;

private:
    std::shared_ptr<Persistent> m_campaign;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::shared_ptr<Tileset> m_tileset;
    // Declared last: the entities go before the world.
    std::vector<std::unique_ptr<Entity>> m_entities;
};

} // namespace zov::test
