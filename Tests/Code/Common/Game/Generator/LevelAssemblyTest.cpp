/*
 * Draws small one-layer maps as rows of characters and checks what AssembleLevel makes of them:
 * rooms flooded from their markers, doors and the tiles they block, locks, replaced placeholders
 * and script placements. Assemble turns a picture into a patch layer, stamps it into a map layer,
 * registers it there as a placement and runs the assembly; the tests then read m_map and m_spawns.
 * Tests that need damaged entities, script entities or a shifted placement do these steps by hand.
 * The object definitions go into a global table once, while the global random generator is made
 * and destroyed around each test.
 */
#include "LevelGenerator.h"

#include "Assert.h"
#include "DefinitionLoader.h"
#include "GameObjectDefinition.h"
#include "GeneratorDefinition.h"
#include "LogCapture.h"
#include "Random.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Collision boxes are x;y;width;height relative to the entity's position. The door and hatch boxes
// are one tile large, 120 by 60, and reach up from the position, so an entity standing on the
// bottom of a tile covers just that tile. Only the hatch has InLadders, which turns its blocking
// from the sides to the shaft.
constexpr const char* kAssemblyObjects = R"(<GameObjectDefinitions>
    <GameObject>
        <Name>asm_door</Name>
        <SpecialType>Door</SpecialType>
        <CollisionBox>-60;-60;120;60</CollisionBox>
    </GameObject>
    <GameObject>
        <Name>asm_hatch</Name>
        <SpecialType>Door</SpecialType>
        <CollisionBox>-60;-60;120;60</CollisionBox>
        <Interactable Area="-60;-60;120;60" InLadders="true"/>
    </GameObject>
    <GameObject>
        <Name>asm_gate</Name>
        <SpecialType>Door</SpecialType>
        <CollisionBox>-1e9;-1e9;2e9;2e9</CollisionBox>
    </GameObject>
    <GameObject>
        <Name>asm_crate</Name>
    </GameObject>
</GameObjectDefinitions>)";

// Tile numbers follow the order here and start at 1: wall 1, floor 2, ladder 3. AssemblyLayer
// writes 1 and 3 as plain numbers, so a tile inserted or moved here changes what the pictures
// mean. Open cells are 0, no tile at all.
constexpr const char* kAssemblyTileset = R"(<Tileset><Tiles>
    <Tile Name="wall" Solid="true"/>
    <Tile Name="floor"/>
    <Tile Name="ladder" Special="ladder"/>
</Tiles></Tileset>)";

std::shared_ptr<Tileset> AssemblyTileset()
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(kAssemblyTileset));
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/assembly.xml");
    return tileset;
}

// The id has to be unique within a layer only by the caller's care; AssemblyLayer counts up from
// 1.
Patchset::CustomEntity AssemblyEntity(const char* definition, int32_t id, int32_t x, int32_t y)
{
    Patchset::CustomEntity entity;
    entity.id = id;
    entity.definition = InternString(definition);
    // Doors stand on the bottom of their tile; a room_info marks the tile's middle.
    const bool door = std::string_view(definition) != "room_info";
    // Tiles are 120 by 60. A door at tile (3, 1) gets (420, 120), and its box then spans x 360 to
    // 480 and y 60 to 120, which is tile (3, 1) alone. A room_info at (1, 1) gets (180, 90). Every
    // definition other than room_info takes the door's position, placeholders too.
    entity.position = fpVector2(120.0f * float(x) + 60.0f, door ? 60.0f * float(y + 1) : 60.0f * float(y) + 30.0f);
    return entity;
}

// A patch layer from a picture: '#' wall, '.' open, 'R' a room_info, 'D' a door, 'W' two
// doors on one tile, 'P' a placeholder, 'L' a ladder, 'H' a hatch (a door in a ladder). Entities follow in reading order.
std::shared_ptr<Patchset::Layer> AssemblyLayer(const std::vector<std::string>& rows)
{
    auto layer = std::make_shared<Patchset::Layer>();
    layer->name = "hull";
    layer->tileset = "Tilesets/assembly.xml";
    // The first row sets the width for all of them, so the rows must be equally long; a shorter
    // one would be read past its end below.
    layer->mapSize = iVector2(int32_t(rows[0].size()), int32_t(rows.size()));
    // The trailing parentheses zero the bytes.
    layer->tiles = SharedByteArray(new uint8_t[rows.size() * rows[0].size()]());
    int32_t id = 1;
    for (int32_t y = 0; y < layer->mapSize.y; ++y) {
        for (int32_t x = 0; x < layer->mapSize.x; ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            // The layer has no palette, so each byte is a tile number of the tileset itself. A
            // hatch writes its ladder tile here and adds its entity below; the letters for
            // markers, doors and placeholders leave the cell open.
            layer->tiles.get()[size_t(y * layer->mapSize.x + x)] = c == '#' ? 1 : (c == 'L' || c == 'H') ? 3 : 0;
            if (c == 'R') {
                layer->customEntities.push_back(AssemblyEntity("room_info", id++, x, y));
            } else if (c == 'D' || c == 'W') {
                layer->customEntities.push_back(AssemblyEntity("asm_door", id++, x, y));
                // The second door has the same position and the next id, so the two boxes cover
                // the same tile and only their order tells them apart.
                if (c == 'W') {
                    layer->customEntities.push_back(AssemblyEntity("asm_door", id++, x, y));
                }
            } else if (c == 'H') {
                layer->customEntities.push_back(AssemblyEntity("asm_hatch", id++, x, y));
            } else if (c == 'P') {
                layer->customEntities.push_back(AssemblyEntity("asm_placeholder", id++, x, y));
            }
        }
    }
    return layer;
}

class LevelAssemblyTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static pugi::xml_document objects;
        // The table outlives the suite, so when the suite runs again in the same process the
        // entries are still there. asm_door stands for all four, as they are loaded together.
        if (GameObjectDefinition::GetTable().Find("asm_door")) {
            return;
        }
        ASSERT_TRUE(objects.load_string(kAssemblyObjects));
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "assembly.xml");
    }

    void SetUp() override { CreateGlobalRandom(7); }
    void TearDown() override { DestroyGlobalRandom(); }

    // Stamps the picture as the one layer of the map, placed as one room of that type,
    // and assembles the level.
    void Assemble(const std::vector<std::string>& rows, int32_t roomType = RoomType_MainRoute)
    {
        // Kept in a member so that a test can look at the patch after the assembly, for example to
        // see that it was not changed.
        m_layer = AssemblyLayer(rows);
        auto target = TileMapLayer::Create();
        target->m_tileset = m_tileset;
        target->Resize(m_layer->mapSize.x, m_layer->mapSize.y);
        ASSERT_TRUE(LevelGenerator::StampLayer(*m_layer, *target, iVector2(0, 0)));
        // The assembly finds the entities through this record, not through the stamped cells. Its
        // stamp index of 1 comes back as m_placementRoomId of the spawns, and its room type
        // decides whether doors may be locked.
        target->m_sources.push_back(SourceLayer{m_layer, 1, iVector2(0, 0), roomType});
        m_map.m_layers.push_back(target);
        // The new layer is appended but layer 0 is made current, so a test that calls this more
        // than once must clear m_layers first or it assembles the old picture again. Rooms and
        // spawns need clearing as well.
        m_map.m_currentLayer = 0;
        LevelGenerator::AssembleLevel(m_map, m_definition, m_spawns);
    }

    // The room id is packed into the tile word of the current layer; 0 means that no flooded room
    // holds the tile.
    uint32_t RoomAt(int32_t x, int32_t y) const
    {
        return TileWord::GetRoomIndex(TileMap::GetTile(m_map.GetCurrentLayer(), x, y));
    }

    // Lists removed doors too, in spawn order, but no hatches or gates. The pointers lead into
    // m_spawns and are good only until that vector changes.
    std::vector<const SpawnEntity*> Doors() const
    {
        std::vector<const SpawnEntity*> doors;
        for (const SpawnEntity& spawn : m_spawns) {
            if (spawn.m_entity != nullptr && std::string_view(spawn.m_entity->definition.c_str()) == "asm_door") {
                doors.push_back(&spawn);
            }
        }
        return doors;
    }

    std::shared_ptr<Tileset> m_tileset = AssemblyTileset();
    std::shared_ptr<Patchset::Layer> m_layer;
    TileMap m_map;
    GeneratorDefinition m_definition;
    std::vector<SpawnEntity> m_spawns;
};

TEST_F(LevelAssemblyTest, RoomsFloodUpToTheirDoorAndMeetThroughIt)
{
    Assemble({"#######", //
              "#R.D.R#", //
              "#######"});

    ASSERT_EQ(m_map.m_rooms.size(), 3u);
    const RoomInfo& outside = m_map.m_rooms[0];
    EXPECT_EQ(outside.m_rect, iRect(0, 0, 7, 3));
    EXPECT_TRUE(outside.m_pairs.empty());

    const RoomInfo& left = m_map.m_rooms[1];
    const RoomInfo& right = m_map.m_rooms[2];
    EXPECT_EQ(left.m_roomNumber, 1u);
    EXPECT_EQ(right.m_roomNumber, 2u);
    // Walls take the room's id but neither count nor spread; the door tile goes to the
    // first room that reaches it.
    EXPECT_EQ(left.m_rect, iRect(0, 0, 4, 3));
    EXPECT_EQ(right.m_rect, iRect(4, 0, 3, 3));
    // Only the open tiles count: x 1 and 2 on the left, x 4 and 5 on the right. The door tile at x
    // 3 carries the left room's id and lies in its rectangle, yet adds nothing to its count.
    EXPECT_EQ(left.m_values[RoomInfo::kTileCount], 2u);
    EXPECT_EQ(right.m_values[RoomInfo::kTileCount], 2u);
    EXPECT_EQ(RoomAt(2, 1), 1u);
    EXPECT_EQ(RoomAt(3, 1), 1u);
    EXPECT_EQ(RoomAt(4, 1), 2u);

    // Both rooms list the door tile, although only the left one holds it; this shared tile is what
    // makes them neighbours.
    EXPECT_EQ(left.m_pairs, std::vector<iVector2>{iVector2(3, 1)});
    EXPECT_EQ(right.m_pairs, std::vector<iVector2>{iVector2(3, 1)});
    EXPECT_EQ(left.m_lists[RoomInfo::kNeighbours], std::vector<uint32_t>{2});
    EXPECT_EQ(right.m_lists[RoomInfo::kNeighbours], std::vector<uint32_t>{1});

    // A door blocks its own tile and one tile on either side: x 2, 3 and 4. The tile at x 1 is
    // already free.
    EXPECT_TRUE(m_map.IsBlockedTile(iVector2(3, 1)));
    EXPECT_TRUE(m_map.IsBlockedTile(iVector2(2, 1)));
    EXPECT_TRUE(m_map.IsBlockedTile(iVector2(4, 1)));
    EXPECT_FALSE(m_map.IsBlockedTile(iVector2(1, 1)));

    // room_info records are only markers; every spawn takes the room under it.
    for (const SpawnEntity& spawn : m_spawns) {
        const bool marker = std::string_view(spawn.m_entity->definition.c_str()) == "room_info";
        EXPECT_EQ(spawn.m_removed, marker);
        EXPECT_EQ(spawn.m_placementRoomId, 1);
        EXPECT_EQ(spawn.m_placement, &m_map.GetCurrentLayer().m_sources[0]);
    }
    ASSERT_EQ(Doors().size(), 1u);
    // The flooded room under the door, which is the left one because that room claimed the door
    // tile. This id is separate from m_placementRoomId, which is the stamp index.
    EXPECT_EQ(Doors()[0]->m_roomId, 1);
}

TEST_F(LevelAssemblyTest, OfTwoOverlappingDoorsTheLaterOwnsTheTile)
{
    Assemble({"#######", //
              "#R.W.R#", //
              "#######"});

    const std::vector<const SpawnEntity*> doors = Doors();
    ASSERT_EQ(doors.size(), 2u);
    // Both doors stay in the list in the order of their entities; the earlier one is only marked
    // as removed.
    EXPECT_TRUE(doors[0]->m_removed);
    EXPECT_FALSE(doors[1]->m_removed);
    // Had the removed door kept the tile, the flood would pass it and make one room.
    ASSERT_EQ(m_map.m_rooms.size(), 3u);
    EXPECT_EQ(m_map.m_rooms[1].m_lists[RoomInfo::kNeighbours], std::vector<uint32_t>{2});
}

TEST_F(LevelAssemblyTest, AMarkerInAClaimedRoomAddsNoRoom)
{
    Assemble({"######", //
              "#R.R.#", //
              "######"});

    EXPECT_EQ(m_map.m_rooms.size(), 2u);
    // The first marker floods x 1 to 4, which covers the second marker at x 3. With the outside as
    // room 0 that leaves two rooms, and the second marker is still marked as removed.
    EXPECT_EQ(m_map.m_rooms[1].m_values[RoomInfo::kTileCount], 4u);
    EXPECT_TRUE(std::all_of(m_spawns.begin(), m_spawns.end(), [](const SpawnEntity& s) { return s.m_removed; }));
}

TEST_F(LevelAssemblyTest, AHatchBlocksItsLadderShaftInsteadOfItsSides)
{
    Assemble({"#.#", //
              "###", //
              "#L#", //
              "#H#", //
              "#L#", //
              "###"});

    // The hatch is at (1, 3). Going up, the ladder at (1, 2) is blocked and then the wall at (1,
    // 1), where it stops, so (1, 0) stays free. Going down, (1, 4) is blocked and the wall at (1,
    // 5) is not. The comparison counts on the tiles coming ordered by x, then y.
    std::vector<iVector2> blocked;
    for (const auto& [x, y] : m_map.m_blockedTiles) {
        blocked.emplace_back(x, y);
    }
    // Up through the ladder and the first tile past it; down while the ladder lasts.
    EXPECT_EQ(blocked, (std::vector<iVector2>{{1, 1}, {1, 2}, {1, 3}, {1, 4}}));
}

TEST_F(LevelAssemblyTest, DamagedPositionsAndHugeDoorsStayInsideTheLayer)
{
    m_layer = AssemblyLayer({"####", "#R.#", "####"});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // None of these values can be converted to int32_t directly: 3e9 already exceeds its maximum
    // of about 2.1e9, and for such a value or NaN the C++ conversion is undefined. Each position
    // is tried with each of the four definitions, which adds twelve entities.
    for (const fpVector2 position : {fpVector2(1e30f, -1e30f), fpVector2(nan, nan), fpVector2(-3e9f, 3e9f)}) {
        for (const char* definition : {"asm_door", "asm_hatch", "asm_crate", "room_info"}) {
            Patchset::CustomEntity entity;
            entity.definition = InternString(definition);
            entity.position = position;
            m_layer->customEntities.push_back(entity);
        }
    }
    // A door whose box covers far more than the ship.
    m_layer->customEntities.push_back(AssemblyEntity("asm_gate", 50, 2, 1));
    // Assemble would build a new layer from a picture and lose the damaged entities, so its steps
    // are repeated here.
    auto target = TileMapLayer::Create();
    target->m_tileset = m_tileset;
    target->Resize(4, 3);
    ASSERT_TRUE(LevelGenerator::StampLayer(*m_layer, *target, iVector2(0, 0)));
    target->m_sources.push_back(SourceLayer{m_layer, 1, iVector2(0, 0), RoomType_Annex});
    m_map.m_layers.push_back(target);
    m_map.m_currentLayer = 0;

    LevelGenerator::AssembleLevel(m_map, m_definition, m_spawns);

    // The gate owns every tile, so the room of the good marker stops at its first tile.
    // (Markers off the layer still make rooms, without tiles.)
    ASSERT_GE(m_map.m_rooms.size(), 2u);
    // The good marker comes first in the layer, so its room is number 1. The gate is the last door
    // and takes every tile from the others; the marker's own tile is then a door tile, which is
    // not counted.
    EXPECT_EQ(m_map.m_rooms[1].m_values[RoomInfo::kTileCount], 0u);
    for (const SpawnEntity& spawn : m_spawns) {
        EXPECT_LT(spawn.m_roomId, int32_t(m_map.m_rooms.size()));
    }
}

TEST_F(LevelAssemblyTest, LockedDoorsDrawOnlyForAUsableRange)
{
    // A range with min and max of 1 asks for exactly one locked door. The main-route and instance
    // cases still advance the generator although no door may be locked, so what is drawn does not
    // depend on the room type.
    const struct
    {
        const char* what;
        int32_t min;
        int32_t max;
        int32_t roomType;
        bool draws;
        bool locks;
    } cases[] = {
        {"max below min", 2, 1, RoomType_Annex, false, false},
        {"max 0", 0, 0, RoomType_Annex, false, false},
        {"one of the annexes", 1, 1, RoomType_Annex, true, true},
        {"main-route rooms are never locked", 1, 1, RoomType_MainRoute, true, false},
        {"instance rooms are never locked", 1, 1, RoomType_Instance, true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        m_map.m_layers.clear();
        m_map.m_rooms.clear();
        m_spawns.clear();
        m_definition.m_lockedDoorsMin = test.min;
        m_definition.m_lockedDoorsMax = test.max;
        // A known state, so that any draw during the assembly shows as a change in one of the two
        // words.
        GetGlobalRandom()->SetState(12, 34);

        Assemble({"#######", //
                  "#R.D.R#", //
                  "#######"},
                 test.roomType);

        uint32_t z = 0;
        uint32_t w = 0;
        GetGlobalRandom()->GetState(z, w);
        EXPECT_EQ(z != 12 || w != 34, test.draws);
        ASSERT_EQ(Doors().size(), 1u);
        EXPECT_EQ(Doors()[0]->m_locked, test.locks);
        const int32_t forbidden =
            int32_t(std::count_if(m_map.m_rooms.begin(), m_map.m_rooms.end(),
                                  [](const RoomInfo& r) { return r.m_forbidLevel >= RoomInfo::kForbidObjectives; }));
        // Locking the door also forbids objectives in just one of the two rooms it joins; without
        // a lock no room is touched.
        EXPECT_EQ(forbidden, test.locks ? 1 : 0);
    }
}

TEST_F(LevelAssemblyTest, NoRoomIdBeyond31)
{
    m_definition.m_name = "encounter_crowded";
    std::string walls = "#";
    std::string cells = "#";
    // Adds 33 one-tile cells with walls between them. Cell i lies at x = 1 + 2 * i, so the 31st is
    // at x 61 and the two that get no room are at 63 and 65.
    for (int i = 0; i < 33; ++i) {
        walls += "##";
        cells += "R#";
    }
    // Must exist before the assembly runs to catch its message, which is recognised by the
    // encounter name set above.
    test::LogCapture log;
    Assemble({walls, cells, walls});

    // The outside is room 0, and rooms 1 to 31 follow.
    ASSERT_EQ(m_map.m_rooms.size(), 32u);
    EXPECT_EQ(m_map.m_rooms.back().m_roomNumber, 31u);
    EXPECT_EQ(RoomAt(1 + 2 * 30, 1), 31u);
    EXPECT_EQ(RoomAt(1 + 2 * 31, 1), 0u);
    EXPECT_EQ(RoomAt(1 + 2 * 32, 1), 0u);
    for (const uint32_t word : m_map.GetCurrentLayer().m_cells) {
        // Neither flag may be set in any cell, including those of the two markers that were
        // refused a room.
        EXPECT_EQ(word & (TileWord::kOutside | TileWord::kRevealed), 0u);
    }
    EXPECT_TRUE(std::any_of(log.m_lines.begin(), log.m_lines.end(), [](const std::string& line) {
        return line.find("encounter_crowded") != std::string::npos;
    }));
    // Every marker is still taken out of the spawn list.
    EXPECT_TRUE(std::all_of(m_spawns.begin(), m_spawns.end(), [](const SpawnEntity& s) { return s.m_removed; }));
}

TEST_F(LevelAssemblyTest, PlaceholdersTakeACardOrTheirReplacementName)
{
    const struct
    {
        const char* what;
        const char* replaceWith;
        const char* expected;
    } cases[] = {
        {"a deck of that name", "asm_deck", "asm_crate"},
        {"no such deck", "asm_literal", "asm_literal"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        m_map.m_layers.clear();
        m_map.m_rooms.clear();
        m_spawns.clear();
        // The replacement name is looked up among the decks first. asm_deck exists and holds a
        // single card, so the draw can only give asm_crate; asm_literal is no deck and becomes the
        // definition itself.
        m_definition.m_placeholders = {{InternString("asm_placeholder"), InternString(test.replaceWith)}};
        m_definition.m_placeholderDecks = {{InternString("asm_deck"), {InternString("asm_crate")}}};

        Assemble({"###", "#P#", "###"});

        ASSERT_EQ(m_spawns.size(), 1u);
        EXPECT_STREQ(m_spawns[0].m_entity->definition.c_str(), test.expected);
        // The copy is the record's own; the patch keeps its placeholder.
        EXPECT_STREQ(m_layer->customEntities[0].definition.c_str(), "asm_placeholder");
    }
}

TEST_F(LevelAssemblyTest, ScriptEntitiesBecomeSpawnsAndPlacementsKeyedByRoomAndId)
{
    m_layer = AssemblyLayer({"###", "#.#", "###"});
    Patchset::ScriptEntity script;
    script.id = 9;
    script.definition = InternString("OnEnter");
    m_layer->scriptEntities.push_back(script);
    auto target = TileMapLayer::Create();
    target->m_tileset = m_tileset;
    target->Resize(3, 3);
    // Stamp index 4 and tile (2, 1) are picked to be told apart in the results. Nothing is
    // stamped, because script entities are taken from the placement and need no tiles.
    target->m_sources.push_back(SourceLayer{m_layer, 4, iVector2(2, 1), RoomType_Annex});
    m_map.m_layers.push_back(target);
    m_map.m_currentLayer = 0;

    LevelGenerator::AssembleLevel(m_map, m_definition, m_spawns);

    ASSERT_EQ(m_spawns.size(), 1u);
    EXPECT_EQ(m_spawns[0].m_entity, nullptr);
    ASSERT_NE(m_spawns[0].m_scriptEntity, nullptr);
    EXPECT_EQ(m_spawns[0].m_scriptEntity->id, 9);
    ASSERT_EQ(m_map.m_scriptPlacements.size(), 1u);
    const ScriptPlacement& placement = m_map.m_scriptPlacements[0];
    // The stamp index, not a flooded room: this map has no marker at all. The offset below is the
    // tile position in world units, 2 * 120 and 1 * 60.
    EXPECT_EQ(placement.m_roomId, 4);
    EXPECT_EQ(placement.m_levelId, 9);
    EXPECT_EQ(placement.m_offset, fpVector2(240.0f, 60.0f));
    // The placement keeps the layer alive on its own.
    m_map.m_layers.clear();
    m_layer.reset();
    EXPECT_EQ(placement.m_entity->id, 9);
}

TEST_F(LevelAssemblyTest, CreateRoomInfoReadsTheMarkerAndRefusesARecordWithoutOne)
{
    auto marker = std::make_shared<Patchset::CustomEntity>(AssemblyEntity("room_info", 1, 2, 3));
    // The values are given as text, and CreateRoomInfo has to turn them into a level, a number and
    // a flag.
    marker->properties.GetOrAdd("ForbidAll") = Variant(std::string("true"));
    marker->properties.GetOrAdd("Capacity") = Variant(std::string("4"));
    marker->properties.GetOrAdd("NoFoW") = Variant(std::string("true"));
    const SourceLayer source{nullptr, 3, iVector2(), RoomType_Connector};
    // The spawn points to the source, so the source must live as long as the spawn is used.
    const SpawnEntity spawn = LevelGenerator::MakeSpawnEntity(marker, fpVector2(), 3, &source);

    const RoomInfo& room = LevelGenerator::CreateRoomInfo(m_map, spawn);
    EXPECT_EQ(room.m_roomNumber, 0u);
    // The marker's position (300, 210) divided by 120 and 60 gives tile (2, 3). The size is zero
    // because nothing has been flooded yet, and the number is 0 because the map had no rooms
    // before.
    EXPECT_EQ(room.m_rect, iRect(2, 3, 0, 0));
    EXPECT_EQ(room.m_environmentName, "default");
    EXPECT_EQ(room.m_forbidLevel, RoomInfo::kForbidAll);
    EXPECT_EQ(int32_t(room.m_values[RoomInfo::kCapacity]), 4);
    EXPECT_TRUE(room.m_flags[RoomInfo::kNoFoW]);
    EXPECT_EQ(room.m_roomType, RoomType_Connector);

    const SpawnEntity script = LevelGenerator::MakeScriptSpawnEntity(nullptr, fpVector2(), 0, nullptr);
    try {
        LevelGenerator::CreateRoomInfo(m_map, script);
        FAIL() << "no error";
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "Invalid spawn entity.");
    }
    // The refused record must not leave a half-made room behind.
    EXPECT_EQ(m_map.m_rooms.size(), 1u);
}

} // namespace
} // namespace zov
