/*
 * Checks how patches become map layers, first one layer at a time and then for whole levels. The
 * stamp tests call StampLayer and IsLightLayer on patch layers made in memory. The level tests
 * write a level file into a temporary bundle, mount it, and run Generate with either one fixed
 * patch or a small layout of rooms, then read the layers, placements and spawns it filled in. Room
 * templates are loaded once for the suite, while tilesets, the random generator and the map are
 * new for each test, and the loaded patchsets are dropped after it.
 */
#include "LevelGenerator.h"

#include "Assert.h"
#include "DefinitionLoader.h"
#include "GameDefinitionsReset.h"
#include "GeneratorDefinition.h"
#include "LogCapture.h"
#include "PatchsetLibrary.h"
#include "Random.h"
#include "RoomTemplate.h"
#include "TempBundle.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Gives a set of two tiles: number 1 is solid and has the given name, number 2 is "open". Tile
// numbers in the tests below count on this order.
std::shared_ptr<Tileset> LevelGenTileset(const char* firstTile)
{
    const std::string text = std::string("<Tileset><Tiles><Tile Name=\"") + firstTile +
                             "\" Solid=\"true\"/><Tile Name=\"open\"/></Tiles></Tileset>";
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.c_str()));
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/levelgen.xml");
    return tileset;
}

TEST(LevelGeneratorStamp, StopsAtTheFirstCellOutsideTheLayerOnEitherAxis)
{
    // A 2 x 2 patch of tile 1 into a 4 x 3 layer whose cells start as 7.
    Patchset::Layer patch;
    patch.name = "hull";
    patch.mapSize = iVector2(2, 2);
    // Without a palette the bytes are tile numbers of the tileset.
    patch.tiles = SharedByteArray(new uint8_t[4]{1, 1, 1, 1});
    // The stamp goes row by row and ends at the first cell outside, keeping what it has written.
    // At offset (3, 0) it writes cell 3, meets x 4 and gives up, so cell 7 in the next row stays
    // as it was although it lies inside. At (0, 2) the first row fills cells 8 and 9 and the
    // second is outside. With a negative offset the very first cell is outside and nothing is
    // written.
    const struct
    {
        const char* what;
        iVector2 offset;
        bool result;
        std::vector<int> stamped; // cell indices x + 4y holding the tile afterwards
    } cases[] = {
        {"inside", {1, 1}, true, {5, 6, 9, 10}},
        {"at the bottom-right corner", {2, 1}, true, {6, 7, 10, 11}},
        // Past the right edge the stamp must not wrap into the next row.
        {"past the right edge", {3, 0}, false, {3}},
        {"past the bottom", {0, 2}, false, {8, 9}},
        {"left of the layer", {-1, 0}, false, {}},
        {"above the layer", {0, -1}, false, {}},
    };
    const auto tileset = LevelGenTileset("wall");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        TileMapLayer target;
        target.m_tileset = tileset;
        target.Resize(4, 3);
        // A value that differs from the wall's word, so that a cell left alone can be told from a
        // stamped one.
        std::fill(target.m_cells.begin(), target.m_cells.end(), 7u);
        EXPECT_EQ(LevelGenerator::StampLayer(patch, target, test.offset), test.result);
        const uint32_t wall = tileset->ComposeTileWord(1, false, false);
        // All 12 cells are compared, so a stray write anywhere in the layer fails the case too.
        for (int i = 0; i < 12; ++i) {
            const bool expected = std::find(test.stamped.begin(), test.stamped.end(), i) != test.stamped.end();
            EXPECT_EQ(target.m_cells[size_t(i)], expected ? wall : 7u) << "cell " << i;
        }
    }
}

TEST(LevelGeneratorStamp, PaletteNamesTheTilesAndAnIndexBeyondItIsLoggedAndSkipped)
{
    Patchset::Layer patch;
    patch.name = "hull";
    patch.mapSize = iVector2(4, 1);
    // Palette 0 names the empty tile, 1 "open" flipped, 2 a tile the set lacks; 5 is beyond it.
    patch.tileMappings = {
        {InternString(""), false, false}, {InternString("open"), true, false}, {InternString("missing"), false, false}};
    // With a palette each byte is an index into it, counted from 0, and the tile is then found in
    // the tileset by name. Byte 1 therefore gives "open", which is tile 2 of the set, not tile 1.
    patch.tiles = SharedByteArray(new uint8_t[4]{0, 1, 2, 5});
    const auto tileset = LevelGenTileset("wall");
    TileMapLayer target;
    target.m_tileset = tileset;
    target.Resize(4, 1);
    std::fill(target.m_cells.begin(), target.m_cells.end(), 7u);

    test::LogCapture log;
    // The result is true because every cell lies inside the layer; skipped tiles do not count as a
    // failure.
    EXPECT_TRUE(LevelGenerator::StampLayer(patch, target, iVector2(0, 0), "patch_with_palette"));

    // Only the second cell changes. The skipped ones keep their old 7 rather than being cleared.
    EXPECT_EQ(target.m_cells, (std::vector<uint32_t>{7u, tileset->ComposeTileWord(2, true, false), 7u, 7u}));
    // Just one line: the index 5 is reported, while the name the tileset lacks is passed over
    // silently. The line carries the patch name given to StampLayer.
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("patch_with_palette"), std::string::npos);
}

TEST(LevelGeneratorStamp, LightLayersAreNamedLight)
{
    // The name has to begin with "Light", in this case and in full: "LightWarm" counts, while
    // "light", "Ligh" and "HullLight" do not.
    const struct
    {
        const char* name;
        bool light;
    } cases[] = {{"Light", true},  {"LightWarm", true}, {"Ligh", false},
                 {"light", false}, {"", false},         {"HullLight", false}};
    for (const auto& test : cases) {
        Patchset::Layer layer;
        layer.name = test.name;
        EXPECT_EQ(LevelGenerator::IsLightLayer(layer), test.light) << test.name;
    }
}

// Level files of a test's own ----------------------------------------------------------

struct LevelGenLayerXml
{
    std::string name;
    const char* tileset; // "" for a layer without tiles
    // Layers at depth 0 with tiles are the candidates for the map's current layer.
    float depth;
    iVector2 size;
    // In tiles, also for a layer that has no tiles of its own.
    iVector2 offset;
    const char* portal = "";
    const char* deck = "";
    // Definition of the one entity on the layer; "" for none.
    const char* entity = "";
};

// Writes one area of a level file. The room value is the name of the room template that the patch
// belongs to; a fixed patch is looked up by its area name instead and can leave it empty.
std::string LevelGenAreaXml(const std::string& name, const std::string& room,
                            const std::vector<LevelGenLayerXml>& layers)
{
    std::string text = "<Area><Name>" + name + "</Name><Properties><Property><Name>Room</Name><Value>" + room +
                       "</Value></Property></Properties><Layers>";
    int id = 1;
    for (const LevelGenLayerXml& layer : layers) {
        // The tileset alone decides the kind of layer. Without one the size is ignored and only
        // the offset and the entity are written.
        const bool tiles = *layer.tileset != '\0';
        text += tiles ? "<TileLayer>" : "<ObjectLayer>";
        text += "<Name>" + layer.name + "</Name><Depth>" + std::to_string(layer.depth) + "</Depth>";
        text += "<Properties>";
        if (*layer.portal) {
            text += std::string("<Property><Name>Portal</Name><Value>") + layer.portal + "</Value></Property>";
        }
        if (*layer.deck) {
            text += std::string("<Property><Name>Deck</Name><Value>") + layer.deck + "</Value></Property>";
        }
        text += "</Properties>";
        const std::string offset = std::to_string(layer.offset.x) + ";" + std::to_string(layer.offset.y);
        if (tiles) {
            text += std::string("<Tileset>") + layer.tileset + "</Tileset><TileMapSize>" +
                    std::to_string(layer.size.x) + ";" + std::to_string(layer.size.y) +
                    "</TileMapSize><TileSize>120;60</TileSize><TileOffset>" + offset + "</TileOffset><Tiles>";
            for (int y = 0; y < layer.size.y; ++y) {
                text += "<Row>";
                for (int x = 0; x < layer.size.x; ++x) {
                    // Every cell is 1, the solid first tile of its set, so a layer covers its
                    // whole size. The space goes before each number but the first: a width of 3
                    // gives "1 1 1".
                    text += x ? " 1" : "1";
                }
                text += "</Row>";
            }
            text += "</Tiles>";
        } else {
            text += "<TileOffset>" + offset + "</TileOffset>";
        }
        text += "<Entities>";
        if (*layer.entity) {
            // Ids count across the whole area, so they are unique within the patch. The position
            // 180;90 is the middle of tile (1, 1).
            text += "<CustomEntity><Id>" + std::to_string(id++) + "</Id><Name>" + layer.name + "</Name><Definition>" +
                    layer.entity + "</Definition><Position>180;90</Position></CustomEntity>";
        }
        text += "</Entities>";
        text += tiles ? "</TileLayer>" : "</ObjectLayer>";
    }
    return text + "</Layers></Area>";
}

// The areas are passed as one string, so several can be joined before the call.
std::string LevelGenLevelXml(const std::string& name, const std::string& areas)
{
    return "<Level><Name>" + name + "</Name><Areas>" + areas + "</Areas></Level>";
}

// The start room has one door east; the next room one door west, where it joins the
// start, and a spare one east that nothing joins.
constexpr const char* kLevelGenTemplates = R"(<RoomTemplates>
  <RoomTemplate><Name>lg.start</Name><Priority>1</Priority>
    <Form><Row></Row><Row>   x c</Row></Form>
    <Portals><Portal Name="link" Id="c"/></Portals>
  </RoomTemplate>
  <RoomTemplate><Name>lg.gapped</Name>
    <Form><Row></Row><Row>   x       x  </Row></Form>
  </RoomTemplate>
  <RoomTemplate><Name>filler</Name>
    <Form><Row></Row><Row>   x  </Row></Form>
  </RoomTemplate>
  <RoomTemplate><Name>lg.next</Name><Priority>0</Priority>
    <Form><Row></Row><Row> b x d</Row></Form>
    <Portals><Portal Name="link" Id="b"/><Portal Name="spare" Id="d"/></Portals>
  </RoomTemplate>
</RoomTemplates>)";

class LevelGeneratorTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The definition tables are global and may hold entries of suites that ran earlier in the
        // process; they are emptied again at the end for the suites that follow.
        test::ClearGameDefinitions();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(kLevelGenTemplates));
        LoadDefinitionEntries(RoomTemplate::GetTable(), document.document_element(), "level_generator_test.xml");
    }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    void SetUp() override
    {
        CreateGlobalRandom(3);
        // The keys are the tileset paths written in the level files. A path that is not in this
        // table stands for a tileset that was not loaded.
        m_tilesets["Tilesets/a.xml"] = LevelGenTileset("a_wall");
        m_tilesets["Tilesets/b.xml"] = LevelGenTileset("b_wall");
    }

    void TearDown() override
    {
        // The library is global and the tests below all write to the same "lg" group, so patchsets
        // left in it could be picked by the next test.
        PatchsetLibrary::Clear();
        DestroyGlobalRandom();
    }

    // Every placement of the map, as (layer index, placement).
    std::vector<std::pair<size_t, const SourceLayer*>> Placements() const
    {
        // The pointers lead into the layers of the current m_map and end with it, so the list is
        // built anew for every use.
        std::vector<std::pair<size_t, const SourceLayer*>> all;
        for (size_t i = 0; i < m_map->m_layers.size(); ++i) {
            for (const SourceLayer& source : m_map->m_layers[i]->m_sources) {
                all.emplace_back(i, &source);
            }
        }
        return all;
    }

    // Counts by the name of the patch layer and the id of the room it was stamped for.
    size_t CountPlacements(const std::string& layerName, int32_t roomId) const
    {
        size_t count = 0;
        for (const auto& [index, source] : Placements()) {
            count += source->layer->name == layerName && source->stampIndex == roomId ? 1 : 0;
        }
        return count;
    }

    TilesetTable m_tilesets;
    // Held by pointer so that a test can replace it with an empty map between two runs.
    std::unique_ptr<TileMap> m_map = std::make_unique<TileMap>();
    std::vector<SpawnEntity> m_spawns;
};

TEST_F(LevelGeneratorTest, FixedPatchTakesItsLastDepthZeroLayerAsCurrentAndRebasesOnIt)
{
    test::TempBundle bundle("LevelGeneratorFixed");
    bundle.Write("Patchsets/lg/fixed.le",
                 LevelGenLevelXml("fixed", LevelGenAreaXml("ship", "",
                                                           {{"Light", "Tilesets/a.xml", 0.0f, {1, 1}, {1, 1}},
                                                            {"outer", "Tilesets/a.xml", 0.0f, {3, 3}, {0, 0}},
                                                            {"inner", "Tilesets/b.xml", 0.0f, {2, 2}, {2, 1}},
                                                            {"props", "", 1.0f, {0, 0}, {0, 0}, "", "", "asm_none"},
                                                            {"unloaded", "Tilesets/none.xml", 0.0f, {1, 1}, {0, 0}}})));
    bundle.Mount();
    GeneratorDefinition definition;
    // The path of the level file below Patchsets, without its extension; the patch is the name of
    // an area in that file.
    definition.m_specificPatchset = InternString("lg/fixed");
    definition.m_specificPatch = InternString("ship");

    LevelGenerator::Generate(m_tilesets, *m_map, definition, m_spawns);

    // The layer of an unloaded tileset is dropped.
    ASSERT_EQ(m_map->m_layers.size(), 4u);
    // Index 2 is "inner", the last tile layer at depth 0 that was kept. "props" does not qualify,
    // as it has depth 1 and no tiles.
    EXPECT_EQ(m_map->m_currentLayer, 2);
    // The current layer's offset of (2, 1) tiles in world units: 2 * 120 and 1 * 60. All layers
    // are then shifted by it, which puts the current one at zero.
    EXPECT_EQ(m_map->m_origin, fpVector2(240.0f, 60.0f));
    EXPECT_TRUE(m_map->m_layers[0]->m_flag);
    // The light layer was at tile (1, 1); less (2, 1) that is (-1, 0), or -120 and 0 in world
    // units. "outer" at (0, 0) becomes (-2, -1) in the same way.
    EXPECT_EQ(m_map->m_layers[0]->m_offset, fpVector2(-120.0f, 0.0f));
    EXPECT_EQ(m_map->m_layers[0]->m_tileOffset, iVector2(-1, 0));
    EXPECT_EQ(m_map->m_layers[1]->m_offset, fpVector2(-240.0f, -60.0f));
    EXPECT_EQ(m_map->m_layers[1]->m_tileOffset, iVector2(-2, -1));
    EXPECT_EQ(m_map->m_layers[2]->m_offset, fpVector2(0.0f, 0.0f));
    EXPECT_EQ(m_map->m_layers[2]->m_tileOffset, iVector2(0, 0));
    EXPECT_EQ(m_map->m_layers[2]->m_cells.size(), 4u);
    // Every layer holds its placement, the one without tiles included, and its entity spawns.
    for (const auto& [index, source] : Placements()) {
        // A fixed patch belongs to no generated room, so its placements have id 0, but they still
        // count as main route.
        EXPECT_EQ(source->stampIndex, 0);
        EXPECT_EQ(source->roomType, RoomType_MainRoute);
    }
    EXPECT_EQ(Placements().size(), 4u);
    ASSERT_EQ(m_spawns.size(), 1u);
    EXPECT_STREQ(m_spawns[0].m_entity->definition.c_str(), "asm_none");
}

TEST_F(LevelGeneratorTest, GeneratedRoomsStampTheirPatchesByPriorityDeckPortalAndLight)
{
    test::TempBundle bundle("LevelGeneratorRooms");
    const std::string start = LevelGenAreaXml("start", "lg.start",
                                              {{"Light", "Tilesets/a.xml", 0.0f, {4, 4}, {0, 0}},
                                               {"hull", "Tilesets/a.xml", 0.0f, {4, 4}, {0, 0}},
                                               {"east", "", 0.0f, {0, 0}, {0, 0}, "c", "", "lg_east"},
                                               {"crate_a", "", 0.5f, {0, 0}, {0, 0}, "", "crates", "lg_crate"},
                                               {"crate_b", "", 0.5f, {0, 0}, {0, 0}, "", "crates", "lg_crate"}});
    // Stamped last to first, its hull makes the first depth-0 tile layer, before the overlay.
    const std::string next = LevelGenAreaXml("next", "lg.next",
                                             {{"Light", "Tilesets/a.xml", 0.0f, {4, 4}, {0, 0}},
                                              {"overlay", "Tilesets/b.xml", 0.0f, {2, 2}, {1, 1}},
                                              {"hull", "Tilesets/a.xml", 0.0f, {4, 4}, {0, 0}},
                                              {"west", "", 0.0f, {0, 0}, {0, 0}, "b", "", "lg_west"},
                                              {"spare", "", 0.0f, {0, 0}, {0, 0}, "d", "", "lg_spare"}});
    // Both areas go into one file, and the generator picks between them by their room template.
    bundle.Write("Patchsets/lg/rooms.le", LevelGenLevelXml("rooms", start + next));
    bundle.Mount();

    GeneratorDefinition definition;
    definition.m_outerSize = iVector2(3, 1);
    definition.m_innerSize = iVector2(3, 1);
    definition.m_startAlignment = fpVector2(0.0f, 0.0f);
    // The group is the folder below Patchsets from which the patches are taken.
    definition.m_patchsetGroup = InternString("lg");
    definition.m_startRooms = {InternString("lg.start")};
    definition.m_mainRouteRooms = {InternString("lg.next")};
    // One main-route room besides the start gives the two rooms expected below.
    definition.m_mainRouteCount = 1;

    // The draws differ from seed to seed, among them which crate layer is taken, so the checks
    // below name only what has to hold for any of them.
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        GetGlobalRandom()->SetState(seed, seed * 7);
        // A fresh map for each seed; otherwise the layers of the previous run would be counted
        // too.
        m_map = std::make_unique<TileMap>();
        m_spawns.clear();
        LevelLayout layout;
        LevelGenerator::Generate(m_tilesets, *m_map, definition, m_spawns, &layout);

        ASSERT_EQ(layout.rooms.size(), 2u);
        EXPECT_EQ(layout.rooms[1].position, iVector2(1, 0));
        ASSERT_GE(m_map->m_currentLayer, 0);
        const TileMapLayer& current = m_map->GetCurrentLayer();
        EXPECT_EQ(current.m_tileset, m_tilesets["Tilesets/a.xml"]);
        // A layout cell is 3 tiles wide and rooms share their border column, so three cells need 3
        // * 3 + 1 = 10 tiles, and one row needs 3 + 1 = 4. The patches are 4 by 4 for the same
        // reason.
        EXPECT_EQ(current.m_width, 10);
        EXPECT_EQ(current.m_height, 4);

        // The Priority-0 room (id 2) draws and stamps before the start room (id 1).
        const TileMapLayer* hull = &current;
        // Both rooms use the same tileset at the same depth, so their hulls share one layer, with
        // the placements in the order of stamping.
        ASSERT_EQ(hull->m_sources.size(), 2u);
        EXPECT_EQ(hull->m_sources[0].stampIndex, 2);
        EXPECT_EQ(hull->m_sources[1].stampIndex, 1);
        EXPECT_EQ(hull->m_sources[1].tilePosition, iVector2(0, 0));
        // Layout cell (1, 0) times 3 tiles. The second room's first column thus falls on the start
        // room's last one.
        EXPECT_EQ(hull->m_sources[0].tilePosition, iVector2(3, 0));

        // One light layer per stamped light layer.
        EXPECT_EQ(
            std::count_if(m_map->m_layers.begin(), m_map->m_layers.end(), [](const auto& l) { return l->m_flag; }), 2);
        // One crate layer of the deck per room; connected portals only.
        EXPECT_EQ(CountPlacements("crate_a", 1) + CountPlacements("crate_b", 1), 1u);
        EXPECT_EQ(CountPlacements("east", 1), 1u);
        EXPECT_EQ(CountPlacements("west", 2), 1u);
        EXPECT_EQ(CountPlacements("spare", 2), 0u);
        // A portal layer that is left out must not leave its entity behind either.
        EXPECT_FALSE(std::any_of(m_spawns.begin(), m_spawns.end(), [](const SpawnEntity& s) {
            return std::string_view(s.m_entity->definition.c_str()) == "lg_spare";
        }));
    }
}

TEST_F(LevelGeneratorTest, AnUncheckedLayoutIsRefusedBeforeTheMapIsTouched)
{
    GeneratorDefinition definition;
    // A width of zero leaves no cell for any room. No bundle is mounted, so the refusal has to
    // come from the layout alone.
    definition.m_outerSize = iVector2(0, 4);
    definition.m_innerSize = iVector2(0, 4);
    definition.m_patchsetGroup = InternString("lg");
    definition.m_mainRouteCount = 1;
    EXPECT_THROW(LevelGenerator::Generate(m_tilesets, *m_map, definition, m_spawns), AssertReleaseError);
    EXPECT_TRUE(m_map->m_layers.empty());
    // -1 is the value of a map that has no current layer yet.
    EXPECT_EQ(m_map->m_currentLayer, -1);
}

TEST_F(LevelGeneratorTest, FillerRoomsGetTilesButNoPlacements)
{
    test::TempBundle bundle("LevelGeneratorFiller");
    // This template takes the first and third cell of the row and leaves the middle one empty. Its
    // patch spans the full 10 tiles of the three cells.
    const std::string gapped =
        LevelGenAreaXml("gapped", "lg.gapped", {{"hull", "Tilesets/a.xml", 0.0f, {10, 4}, {0, 0}}});
    const std::string filler = LevelGenAreaXml("filler", "filler",
                                               {{"props", "", 0.5f, {0, 0}, {0, 0}, "", "", "lg_filler_thing"},
                                                {"hull", "Tilesets/b.xml", 0.0f, {4, 4}, {0, 0}}});
    bundle.Write("Patchsets/lg/filler.le", LevelGenLevelXml("filler", gapped + filler));
    bundle.Mount();
    GeneratorDefinition definition;
    definition.m_outerSize = iVector2(3, 1);
    definition.m_innerSize = iVector2(3, 1);
    definition.m_startAlignment = fpVector2(0.0f, 0.0f);
    definition.m_patchsetGroup = InternString("lg");
    definition.m_startRooms = {InternString("lg.gapped")};
    // The start room leaves only the middle cell free, so a second room of this shape cannot fit
    // and the gap goes to a filler.
    definition.m_mainRouteRooms = {InternString("lg.gapped")};
    definition.m_mainRouteCount = 1;

    LevelLayout layout;
    LevelGenerator::Generate(m_tilesets, *m_map, definition, m_spawns, &layout);

    ASSERT_EQ(layout.rooms.size(), 2u);
    EXPECT_EQ(layout.rooms[1].type, RoomType_Filler);
    const TileMapLayer* fillerLayer = nullptr;
    for (const auto& layer : m_map->m_layers) {
        // Found by its tileset, which only the filler patch uses, because a filler leaves no
        // placement to search for.
        if (layer->m_tileset == m_tilesets["Tilesets/b.xml"]) {
            fillerLayer = layer.get();
        }
    }
    ASSERT_NE(fillerLayer, nullptr);
    // The filler sits in cell 1, so its 4 by 4 patch covers x 3 to 6 and y 0 to 3. Two opposite
    // corners are checked, then the tile just left of it, which must stay empty.
    EXPECT_NE(TileMap::GetTile(*fillerLayer, 3, 0) & TileWord::kTileIndexMask, 0u);
    EXPECT_NE(TileMap::GetTile(*fillerLayer, 6, 3) & TileWord::kTileIndexMask, 0u);
    EXPECT_EQ(TileMap::GetTile(*fillerLayer, 2, 0), 0u);
    EXPECT_TRUE(fillerLayer->m_sources.empty());
    EXPECT_EQ(CountPlacements("props", 2), 0u);
    // The one placement is the start room's hull. The filler's "props" layer is dropped together
    // with its entity, so no spawn is left.
    EXPECT_EQ(Placements().size(), 1u);
    EXPECT_TRUE(m_spawns.empty());
}

} // namespace
} // namespace zov
