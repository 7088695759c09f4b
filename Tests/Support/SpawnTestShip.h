#pragma once

// A small generated-looking ship for the entity generator's tests: tile rows as
// MakeTestShip reads them, a digit per cell naming its room, the rooms' records and the
// walk graph built as ship spawning builds it; plus a few definitions of its own
// ("egtest_*") entered in the game's tables beside the sample content. Header-only: the
// program links GameMission itself.

#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "EntityGenerator.h"
#include "GameObjectDefinition.h"
#include "PickupDefinition.h"
#include "Random.h"
#include "SpawnEntity.h"
#include "TestWorld.h"
#include "TileMapSimulator.h"

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zov::test {

// egtest_grunt: a ground actor of cost 1; egtest_boss: cost 5; egtest_flyer: flying,
// MinFlyHeight 4; egtest_crate: loot; egtest_cover: cover; egtest_console: an objective
// object; egtest_lamp: spawn group egtest_lamps; egtest_pickup: pickups of egtest_crate, one per four reachable tiles.
inline void LoadSpawnTestDefinitions()
{
    LoadTestWorldDefinitions();
    static uint64_t loadedIn = kNotLoaded;
    if (StillLoaded(loadedIn)) {
        return;
    }
    static pugi::xml_document actors;
    actors.load_string(R"(<ActorDefinitions>
        <Actor><Name>egtest_grunt</Name><CollisionBox>-20;-50;40;50</CollisionBox><SpawnCost>1</SpawnCost>
            <DirectTowardEntrance>front_facing</DirectTowardEntrance></Actor>
        <Actor><Name>egtest_boss</Name><CollisionBox>-20;-50;40;50</CollisionBox><SpawnCost>5</SpawnCost></Actor>
        <Actor><Name>egtest_flyer</Name><CollisionBox>-20;-20;40;40</CollisionBox><IsFlying>true</IsFlying>
            <MinFlyHeight>4</MinFlyHeight><TileAnchor>0.5;0.5</TileAnchor></Actor>
    </ActorDefinitions>)");
    LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "egtest_actors.xml");
    static pugi::xml_document objects;
    objects.load_string(R"(<GameObjectDefinitions>
        <GameObject><Name>egtest_crate</Name><SpecialType>Loot</SpecialType>
            <CollisionBox>-30;-40;60;40</CollisionBox></GameObject>
        <GameObject><Name>egtest_cover</Name><SpecialType>Cover</SpecialType>
            <CollisionBox>-50;-15;100;15</CollisionBox></GameObject>
        <GameObject><Name>egtest_console</Name><CollisionBox>-30;-40;60;40</CollisionBox></GameObject>
        <GameObject><Name>egtest_lamp</Name><SpawnGroup>egtest_lamps</SpawnGroup></GameObject>
    </GameObjectDefinitions>)");
    LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "egtest_objects.xml");
    static pugi::xml_document pickups;
    pickups.load_string(R"(<PickupDefinitions>
        <Pickup><Name>egtest_pickup</Name><GameObject>egtest_crate</GameObject>
            <Amount Constant="0" DensityConstant="0.25" DensityLinear="0" DensityLogarithmic="0"/></Pickup>
    </PickupDefinitions>)");
    LoadDefinitionEntries(PickupDefinition::GetTable(), pickups.document_element(), "egtest_pickups.xml");
    loadedIn = DefinitionTablesGeneration();
}

struct SpawnTestRoom
{
    int32_t tileCount = 0;
    int32_t capacity = -1;
    int32_t forbid = RoomInfo::kForbidNone;
};

class SpawnTestShip
{
public:
    // rooms[i] describes room i (room 0 is the default room); roomRows gives each cell's
    // room as a digit. The entrance is a cell of the map.
    SpawnTestShip(const std::vector<std::string>& rows, const std::vector<std::string>& roomRows,
                  const std::vector<SpawnTestRoom>& rooms, const iVector2& entrance, int32_t seed = 1)
    {
        LoadSpawnTestDefinitions();
        CreateGlobalRandom(seed);
        // Far from the test world's own ships; the graph builder finds neighbours
        // through the world, so the ship is entered in it.
        map = m_world.AddEntity(MakeTestShip(m_world.GetTileset(), {100, 0}, rows));
        m_world.RegisterAll();
        TileMapLayer& layer = map->GetCurrentLayer();
        for (int32_t y = 0; y < layer.m_height; ++y) {
            for (int32_t x = 0; x < layer.m_width; ++x) {
                const auto room =
                    static_cast<uint32_t>(roomRows.at(static_cast<size_t>(y)).at(static_cast<size_t>(x)) - '0');
                if (room >= rooms.size()) {
                    throw std::invalid_argument("SpawnTestShip: a cell names a room that is not listed");
                }
                layer.m_cells[static_cast<size_t>(x + y * layer.m_width)] |= room << TileWord::kRoomShift;
            }
        }
        for (size_t i = 0; i < rooms.size(); ++i) {
            RoomInfo& info = map->m_rooms.emplace_back();
            info.m_roomNumber = static_cast<uint32_t>(i);
            info.m_values[RoomInfo::kTileCount] = static_cast<uint32_t>(rooms[i].tileCount);
            info.m_values[RoomInfo::kCapacity] = static_cast<uint32_t>(rooms[i].capacity);
            info.m_forbidLevel = rooms[i].forbid;
        }
        map->m_originTile = entrance;
        // Nodes per ship, then the edges over all of them, as ship spawning does.
        TileMapSimulator simulator(nullptr, &m_world.World());
        simulator.BuildGraph(*m_world.playerShip);
        simulator.BuildGraph(*m_world.ship);
        simulator.BuildGraph(*map);
        simulator.RebuildGraphs();
    }

    ~SpawnTestShip() { DestroyGlobalRandom(); }
    SpawnTestShip(const SpawnTestShip&) = delete;
    SpawnTestShip& operator=(const SpawnTestShip&) = delete;

    // A patch entity of that definition standing on a cell (its feet at the cell's
    // bottom middle), in a room.
    SpawnEntity& AddEntity(const char* definition, const iVector2& cell, int32_t room)
    {
        auto entity = std::make_shared<Patchset::CustomEntity>();
        entity->name = definition;
        entity->definition = InternString(definition);
        entity->position = fpVector2(120.0f * cell.x + 60.0f, 60.0f * cell.y + 60.0f);
        SpawnEntity& spawn = spawnList.emplace_back();
        spawn.m_entity = std::move(entity);
        spawn.m_roomId = room;
        spawn.m_placementRoomId = room;
        spawn.Resolve();
        return spawn;
    }

    // Spawn entities added by the generator, of that definition when given.
    std::vector<const SpawnEntity*> Generated(const char* definition = nullptr) const
    {
        std::vector<const SpawnEntity*> found;
        for (const SpawnEntity& spawn : spawnList) {
            if (spawn.m_generated && !spawn.m_removed &&
                (definition == nullptr || spawn.m_entity->definition == InternString(definition))) {
                found.push_back(&spawn);
            }
        }
        return found;
    }

    // Owned by the test world; cells, not world tiles, are what the generator uses.
    TileMap* map = nullptr;
    std::vector<SpawnEntity> spawnList;

private:
    TestWorld m_world;
};

} // namespace zov::test
