/*
 * Checks tile maps and their layers in three ways: the saved byte record, the cell, room and graph
 * lookups, and the ray and box tests against solid cells. Small helpers build the input: a tileset
 * goes into a layer, SetCell writes words into it, and MakeMap puts the layer under a map and
 * builds the graph. The record tests save such a map, sometimes alter the bytes, and load them
 * again to compare values or the error text. Map and test share the layer by pointer, so a cell
 * changed after the map is built still reaches its lookups and casts.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "HullDefinition.h"
#include "Patchset.h"
#include "ScriptSystem.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace zov {
namespace {

using test::AppendRaw;
using test::Bytes;

// Solid bit of a cell word. The tests combine it with a tile index in the low bits, a room number
// shifted by kRoomShift, or a slope shape.
constexpr uint32_t kSolid = TileWord::kSolid;

// The hull table outlives a single test, so the entry is added on the first call and found again
// later. Loading a map resolves the saved hull name to the same object, which lets the round trip
// compare hull pointers.
std::shared_ptr<const HullDefinition> TestHull()
{
    static pugi::xml_document document;
    if (HullDefinition::GetTable().Find("hull_test") == nullptr) {
        document.load_string("<HullDefinitions><Hull><Name>hull_test</Name></Hull></HullDefinitions>");
        LoadDefinitionEntries(HullDefinition::GetTable(), document.document_element(), "hulls.xml");
    }
    return HullDefinition::GetTable().FindShared("hull_test");
}

// A tileset of the empty tile and three more.
std::shared_ptr<Tileset> TestTileset()
{
    // Behind the empty tile at index 0 come floor 1, wall 2 and ramp 3. Index 3 is therefore the
    // last one a cell may hold, and the layer record test uses 4 as an index that must be refused.
    pugi::xml_document document;
    document.load_string(R"(<Tileset><Tiles>
        <Tile Name="floor" Solid="true"/><Tile Name="wall" Solid="true"/><Tile Name="ramp" Slope="CeilingUp"/>
    </Tiles></Tileset>)");
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/test.xml");
    return tileset;
}

// The tileset is set before the resize, since a layer that has a size but no tileset holds no
// cells. The new cells count as empty until SetCell fills them.
std::shared_ptr<TileMapLayer> MakeLayer(const std::shared_ptr<Tileset>& tileset, int32_t width, int32_t height)
{
    std::shared_ptr<TileMapLayer> layer = TileMapLayer::Create();
    layer->m_tileset = tileset;
    layer->Resize(width, height);
    return layer;
}

// Cells lie row by row, so (2, 1) in a layer 6 wide is index 2 + 1 * 6 = 8. There is no range
// check here: x and y must lie inside the layer.
void SetCell(TileMapLayer& layer, int32_t x, int32_t y, uint32_t word)
{
    layer.m_cells[static_cast<size_t>(x + y * layer.m_width)] = word;
}

// A map at the origin over one 6 x 4 layer.
std::unique_ptr<TileMap> MakeMap(const std::shared_ptr<TileMapLayer>& layer)
{
    // The graph is built last because it is made from the current layer. Cells that should show up
    // in graph nodes, such as room numbers, must be set before this call. One caller passes a null
    // layer to get a map whose record fails to load.
    auto map = std::make_unique<TileMap>();
    map->m_hull = TestHull();
    map->m_layers = {layer};
    map->m_currentLayer = 0;
    map->BuildGraph(true);
    return map;
}

// A new archive per call means that shared objects are tracked afresh, so saving equal maps gives
// equal bytes and two results can be compared directly.
Bytes Saved(const TileMap& map)
{
    OutputArchive out(256);
    map.Save(out);
    return test::WrittenBytes(out);
}

// Gives the text of the error raised while loading a map from the bytes, or an empty string when
// the load succeeds; the "good" case depends on the latter.
std::string LoadError(const Bytes& bytes)
{
    return test::CorruptDataText(bytes, [](InputArchive& in) {
        TileMap map;
        map.Load(in);
    });
}

// The offset of a byte pattern in bytes, or npos.
size_t Find(const Bytes& bytes, const Bytes& pattern)
{
    // The first match wins, so callers search for values that are unlikely to occur elsewhere in
    // the record, such as 0x11223344 or 1234.5.
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return found == bytes.end() ? std::string::npos : static_cast<size_t>(found - bytes.begin());
}

// Fills a map with values that differ from a fresh one, saves it, and loads it twice: from the
// bytes as written and from a copy with altered padding. Both must give the same map and the same
// bytes when saved again.
TEST(TileMapRecord, RoundTripsAndKeepsTheSideBlockClean)
{
    const std::shared_ptr<Tileset> tileset = TestTileset();
    std::shared_ptr<TileMapLayer> ground = MakeLayer(tileset, 6, 4);
    // Room 1 goes into the word of cell (2, 1), so after loading a room lookup at that tile has to
    // return the second entry of m_rooms.
    SetCell(*ground, 2, 1, kSolid | 1 | (1u << TileWord::kRoomShift));
    ground->m_depth = 0.5f;
    ground->m_flag = true;
    // Two stamps of one patch layer.
    auto patchLayer = std::make_shared<Patchset::Layer>();
    patchLayer->name = "floor";
    ground->m_sources.resize(2);
    ground->m_sources[0].layer = patchLayer;
    ground->m_sources[1].layer = patchLayer;
    ground->m_sources[1].stampIndex = 1;
    std::shared_ptr<TileMapLayer> backdrop = TileMapLayer::Create();
    backdrop->m_width = 3; // sized, but without a tileset it has no cells
    backdrop->m_height = 2;
    std::unique_ptr<TileMap> map = MakeMap(ground);
    map->m_layers.push_back(backdrop);
    map->m_scriptSystem = MakeScriptSystem();
    map->m_dockingState = TileMap::DockingState::Leaving;
    // Written low byte first, so the search below looks for 44 33 22 11 and from there reaches the
    // four bytes that follow m_side.
    map->m_side = 0x11223344;
    map->m_originTile = {3, 4};
    map->m_names["alarm"] = 5;
    map->m_rooms.resize(2);
    map->m_rooms[1].m_environmentName = "hold";
    map->m_zones.resize(1);
    map->m_zones[0].m_tiles = {{1, 1}};
    map->m_ids = {9, 8};
    map->m_markers.resize(1);
    map->m_markers[0].m_name = "exit";
    const Bytes bytes = Saved(*map);

    const size_t side = Find(bytes, {0x44, 0x33, 0x22, 0x11});
    // Stops the test here if the pattern is not found, as the iterator arithmetic below would
    // otherwise start from npos.
    ASSERT_NE(side, std::string::npos);
    EXPECT_EQ(Bytes(bytes.begin() + side + 4, bytes.begin() + side + 8), (Bytes{0, 0, 0, 0}));
    // Older saves hold garbage there; it is skipped.
    const Bytes garbage = [&] {
        Bytes damaged = bytes;
        std::fill(damaged.begin() + side + 4, damaged.begin() + side + 8, 0xCD);
        return damaged;
    }();

    for (const Bytes* input : {&bytes, &garbage}) {
        TileMap read;
        InputArchive in = test::ArchiveOver(*input);
        read.Load(in);
        // Nothing may be left over: a field read with the wrong width would leave bytes behind or
        // run past the end.
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(read.m_side, 0x11223344u);
        EXPECT_EQ(read.m_dockingState, TileMap::DockingState::Leaving);
        EXPECT_EQ(read.m_hull, map->m_hull);
        EXPECT_EQ(read.GetSize(), iVector2(6, 4));
        // The tile is looked up from the map's position, which is still the origin. The
        // m_originTile of (3, 4) set above does not shift it.
        EXPECT_EQ(read.GetRoomAt({2, 1}), &read.m_rooms[1]);
        ASSERT_EQ(read.m_layers.size(), 2u);
        EXPECT_TRUE(read.m_layers[1]->m_cells.empty());
        EXPECT_EQ(read.m_layers[1]->m_width, 3);
        const std::vector<SourceLayer>& sources = read.m_layers[0]->m_sources;
        ASSERT_EQ(sources.size(), 2u);
        // Compares pointers, not contents: the two stamps must refer to one patch layer object
        // after loading, as they did before saving.
        EXPECT_EQ(sources[0].layer, sources[1].layer);
        EXPECT_EQ(sources[0].layer->name, "floor");
        EXPECT_TRUE(read.m_layers[0]->m_flag);
        // For the altered input this also shows that the garbage is not carried along: saving
        // writes zeros there again.
        EXPECT_EQ(Saved(read), bytes);
    }
}

// Objects used by two maps in one archive must come back as single objects. The maps hold the
// layers {shared} and {own, shared}, so index 0 of the first must equal index 1 of the second.
TEST(TileMapRecord, SharedLayersAndTilesetsStayShared)
{
    const std::shared_ptr<Tileset> tileset = TestTileset();
    const std::shared_ptr<TileMapLayer> shared = MakeLayer(tileset, 2, 2);
    std::unique_ptr<TileMap> first = MakeMap(shared);
    std::unique_ptr<TileMap> second = MakeMap(MakeLayer(tileset, 3, 3));
    second->m_layers.push_back(shared);
    second->m_scriptSystem = MakeScriptSystem();
    first->m_scriptSystem = second->m_scriptSystem;

    OutputArchive out(256);
    first->Save(out);
    second->Save(out);
    // Both maps are read from one archive, in the order they were written. The second record can
    // refer back to objects that the first one brought in, so separate archives would not do.
    InputArchive in = test::ArchiveOver(test::WrittenBytes(out));
    TileMap firstRead;
    TileMap secondRead;
    firstRead.Load(in);
    secondRead.Load(in);

    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(firstRead.m_layers[0], secondRead.m_layers[1]);
    EXPECT_NE(secondRead.m_layers[0], secondRead.m_layers[1]);
    // The two layers compared here are different objects, yet they were made with the same tileset
    // and must still point to one.
    EXPECT_EQ(firstRead.m_layers[0]->m_tileset, secondRead.m_layers[0]->m_tileset);
    EXPECT_EQ(firstRead.m_scriptSystem, secondRead.m_scriptSystem);
    // Two null pointers would pass the comparison above, so this makes sure a script system was
    // really loaded.
    EXPECT_NE(firstRead.m_scriptSystem, nullptr);
}

TEST(TileMapRecord, SavingWithoutHullFails)
{
    std::unique_ptr<TileMap> map = MakeMap(MakeLayer(TestTileset(), 1, 1));
    // MakeMap gives the map a hull, so it has to be taken away again. The record stores the hull
    // by name, and without one Save throws instead of writing a record.
    map->m_hull.reset();
    OutputArchive out(64);
    EXPECT_THROW(map->Save(out), std::runtime_error);
}

// Takes one good record, changes single bytes at known offsets, and checks the error text for each
// kind of damage. The offsets are confirmed by asserts first, so a change of the record layout
// fails there and not in a misleading case.
TEST(TileMapRecord, DamagedRecordsFailWithTheirTexts)
{
    std::unique_ptr<TileMap> map = MakeMap(MakeLayer(TestTileset(), 2, 1));
    map->m_dockingState = TileMap::DockingState::Docked;
    map->m_dockingDuration = 1234.5f;
    const Bytes good = Saved(*map);
    // The tail: blocking mask, two values, marker count 0, hull name.
    const size_t hullName = good.size() - 1 - 9;
    // Counted back from the end: the name is a length byte plus the 9 characters of hull_test,
    // before it stands one byte for the marker count, and before that three values of 4 bytes, the
    // first being the mask.
    const size_t tail = hullName - 1 - 12;
    const Bytes mask = {0x00, 0x00, 0x03, 0x06};
    ASSERT_EQ(Bytes(good.begin() + tail, good.begin() + tail + 4), mask);
    // The docking state byte follows the docking duration.
    Bytes duration;
    AppendRaw(duration, 1234.5f);
    // The odd duration serves as a landmark; adding the 4 bytes of the float leads to the state
    // byte, which is 1 for Docked.
    const size_t dockingState = Find(good, duration) + 4;
    ASSERT_EQ(good[dockingState], 1);

    Bytes unknownHull = good;
    // Index hullName is the length byte, so the byte after it is the first letter. The name
    // becomes Xull_test, keeps its length, and is not in the hull table.
    unknownHull[hullName + 1] = 'X';
    Bytes docking = good;
    docking[dockingState] = 3;
    // Save does not check the foreground index, so these records can be made from maps with a bad
    // index. With one layer, 0 is the valid index, and even that is refused when the entry is
    // null.
    std::unique_ptr<TileMap> beyond = MakeMap(MakeLayer(TestTileset(), 2, 1));
    beyond->m_currentLayer = 1;
    std::unique_ptr<TileMap> none = MakeMap(MakeLayer(TestTileset(), 2, 1));
    none->m_currentLayer = -1;
    std::unique_ptr<TileMap> nullLayer = MakeMap(nullptr);

    struct Case
    {
        const char* what;
        std::string error;
        const char* expected;
    };
    const Case cases[] = {
        {"good", LoadError(good), ""},
        {"unknown hull", LoadError(unknownHull), "Invalid hull definition"},
        {"docking state 3", LoadError(docking), "Invalid DockingState"},
        {"foreground index past the layers", LoadError(Saved(*beyond)), "Invalid tile map foreground layer index"},
        {"foreground index -1", LoadError(Saved(*none)), "Invalid tile map foreground layer index"},
        {"foreground layer null", LoadError(Saved(*nullLayer)), "Invalid tile map foreground layer index"},
        {"truncated", LoadError(Bytes(good.begin(), good.end() - 1)), "Invalid string value"},
    };
    // The truncated case lacks the final letter of the hull name: the length byte promises 9
    // characters and 8 are left.
    for (const Case& c : cases) {
        EXPECT_EQ(c.error, c.expected) << c.what;
    }
}

// A layer record by hand: version, depth, offset, tile offset, size, then the rest.
Bytes LayerRecord(int32_t width, int32_t height, const Bytes& rest)
{
    // The fields must stay in the order in which the layer reads them. Width and height go in
    // unchecked, so a test can write sizes that a real layer would not have.
    Bytes bytes = {0};
    AppendRaw(bytes, 0.0f);
    AppendRaw(bytes, fpVector2());
    AppendRaw(bytes, iVector2());
    AppendRaw(bytes, width);
    AppendRaw(bytes, height);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Reads the layer as a shared object, so the bytes must begin with a tag: 1 for a sole owner
// followed by the body, or 2 for a numbered object followed by its id and then the body.
std::string LayerError(const Bytes& bytes)
{
    return test::CorruptDataText(bytes, [](InputArchive& in) {
        std::shared_ptr<TileMapLayer> layer;
        ArchiveReadShared(in, layer, &TileMapLayer::Create,
                          [](InputArchive& archive, TileMapLayer& body) { body.Load(archive); });
    });
}

// Builds layer records byte by byte to reach states that saving a layer would not give. Apart from
// the valid one-cell record, each must stop with its own error text.
TEST(TileMapLayerRecord, RefusesBadSizesCellsAndReferences)
{
    OutputArchive tilesetOut(64);
    TestTileset()->Save(tilesetOut);
    Bytes tileset = {1}; // sole-owner tag, then the body
    const Bytes tilesetBody = test::WrittenBytes(tilesetOut);
    tileset.insert(tileset.end(), tilesetBody.begin(), tilesetBody.end());

    const auto sole = [](const Bytes& body) {
        Bytes bytes = {1};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    // The valid record: tileset, one cell word with the highest index 3, the flag and an empty
    // source list. It shows that the refusals below come from the changed value and not from the
    // hand-made layout.
    Bytes oneCell = tileset;
    AppendRaw(oneCell, uint32_t{kSolid | 3});
    oneCell.push_back(0); // flag
    oneCell.push_back(0); // no sources
    Bytes pastTileset = tileset;
    AppendRaw(pastTileset, uint32_t{kSolid | 4});
    pastTileset.push_back(0);
    // Numbered layer (tag 2, id 1) whose tileset reference names the layer itself.
    Bytes wrongType = {2, 1};
    // Tag 3 refers to an object already numbered, here id 1. That id belongs to the layer being
    // read, so the lookup finds an object, but not a tileset.
    const Bytes selfReference = LayerRecord(1, 1, {3, 1});
    wrongType.insert(wrongType.end(), selfReference.begin(), selfReference.end());

    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* expected;
    };
    // A size of 0x10000 by 0x10000 asks for 2^32 cells, a count that becomes 0 in 32 bits. The
    // data holds a single cell, and the load must report the end of the stream.
    const Case cases[] = {
        {"one cell", sole(LayerRecord(1, 1, oneCell)), ""},
        {"negative width", sole(LayerRecord(-1, 1, {0})), "Invalid TileMapLayer size"},
        {"negative height", sole(LayerRecord(1, -5, {0})), "Invalid TileMapLayer size"},
        {"cells past the end", sole(LayerRecord(0x10000, 0x10000, oneCell)), "Unexpected end of stream"},
        {"cell past the tileset", sole(LayerRecord(1, 1, pastTileset)), "Invalid TileMapLayer tile"},
        {"tileset reference to a layer", wrongType, "Wrong type for smart object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayerError(c.bytes), c.expected) << c.what;
    }
}

// The map stands at (240, 120), which is tile (2, 2) with cells of 120 by 60. A map tile therefore
// becomes a layer cell by subtracting (2, 2), and the lookups must also cope with tiles that land
// outside the 4 by 3 grid.
TEST(TileMap, CellQueriesAnswerOutsideTheGrid)
{
    std::shared_ptr<TileMapLayer> layer = MakeLayer(TestTileset(), 4, 3);
    SetCell(*layer, 3, 2, 0x1234);
    SetCell(*layer, 1, 1, 2u << TileWord::kRoomShift);
    SetCell(*layer, 2, 1, 31u << TileWord::kRoomShift); // a room the map does not have
    std::unique_ptr<TileMap> map = MakeMap(layer);
    map->m_physics.SetPosition({240.0f, 120.0f}); // its own tile is (2, 2)
    map->m_rooms.resize(3);

    EXPECT_EQ(TileMap::GetTile(*layer, 3, 2), 0x1234u);
    // One step beyond each of the four sides. GetTile answers 0 there, while GetTileWordAt below
    // gives kTileWordOutside, so its callers can tell outside from an empty cell.
    for (const iVector2 outside : {iVector2(-1, 0), iVector2(0, -1), iVector2(4, 0), iVector2(0, 3)}) {
        EXPECT_EQ(TileMap::GetTile(*layer, outside.x, outside.y), 0u);
    }
    // The local point is (365, 179): 365 / 120 gives column 3 and 179 / 60 gives row 2, one unit
    // above the lower edge of the cell.
    EXPECT_EQ(map->GetTileWordAt(fpVector2(240.0f + 3 * 120 + 5, 120.0f + 2 * 60 + 59)), 0x1234u);
    EXPECT_EQ(map->GetTileWordAt(iVector2(5, 4)), 0x1234u);
    // The local x is -1. Cutting -1 / 120 down to 0 would wrongly land in column 0, so the value
    // has to be rounded downwards.
    EXPECT_EQ(map->GetTileWordAt(fpVector2(239.0f, 130.0f)), kTileWordOutside);
    EXPECT_EQ(map->GetTileWordAt(iVector2(6, 4)), kTileWordOutside);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(map->GetTileWordAt(fpVector2(nan, 130.0f)), kTileWordOutside);

    // Tile (3, 3) is cell (1, 1) with room 2. Tile (4, 3) is cell (2, 1) with room 31, but the map
    // has three rooms, so the answer is null.
    EXPECT_EQ(map->GetRoomAt({3, 3}), &map->m_rooms[2]);
    EXPECT_EQ(map->GetRoomAt({4, 3}), nullptr);
    // Takes a cell, not a map tile: 240 + 1 * 120 = 360 and 120 + 2 * 60 = 240.
    EXPECT_EQ(map->GetCellPosition({1, 2}), fpVector2(360.0f, 240.0f));
    ASSERT_NE(map->GetNodeAt({5, 4}), nullptr);
    EXPECT_EQ(map->GetNodeAt({5, 4})->m_cell, iVector2(3, 2));
    EXPECT_EQ(map->GetNodeAt({3, 3})->m_area, 2);
    EXPECT_EQ(map->GetNodeAt({6, 4}), nullptr);
    // Far tiles do not wrap around onto the grid.
    const int32_t far = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(map->GetTileWordAt(iVector2(far, 4)), kTileWordOutside);
    EXPECT_EQ(map->GetNodeAt({far, 4}), nullptr);
    EXPECT_EQ(map->GetNodeAt({far, 4}, true, -1), nullptr);
    EXPECT_EQ(map->GetRoomAt({far, far}), &map->m_rooms[0]); // word 0 outside the grid

    // A sized layer without tileset has no cells, and the map no graph.
    layer->m_tileset.reset();
    // Width and height stay 4 and 3 while the cells are gone, so a lookup that checks the size
    // alone would read past the empty list.
    layer->m_cells.clear();
    map->BuildGraph(true);
    EXPECT_EQ(TileMap::GetTile(*layer, 3, 2), 0u);
    EXPECT_EQ(map->GetTileWordAt(iVector2(5, 4)), kTileWordOutside);
    EXPECT_EQ(map->GetSize(), iVector2());
    EXPECT_EQ(map->GetNodeAt({5, 4}), nullptr);
}

// Looks down column 1 from row 0. The node in row 2 has kind 0x4 and an edge to the one below it,
// and counts when the flag is true; with false the search goes on to row 5.
TEST(TileMap, NodeBelowPassesLadderTopsUnlessAnyIsAsked)
{
    std::unique_ptr<TileMap> map = MakeMap(MakeLayer(TestTileset(), 3, 6));
    Graph& graph = map->GetGraph();
    GraphNode* top = graph.GetNode({1, 2});
    GraphNode* below = graph.GetNode({1, 3});
    GraphNode* floor = graph.GetNode({1, 5});
    top->m_kind = 0x4;
    floor->m_kind = 0x10;
    top->m_edges.push_back(PathEdge{top, below, 1, 0});

    EXPECT_EQ(map->GetNodeAt({1, 0}, true, -1), top);
    EXPECT_EQ(map->GetNodeAt({1, 0}, false, -1), floor);
    // The last argument limits how many rows the search may go down, and -1 sets no limit. The
    // floor is 5 rows below the start, so 4 falls short and 5 finds it.
    EXPECT_EQ(map->GetNodeAt({1, 0}, false, 4), nullptr);
    EXPECT_EQ(map->GetNodeAt({1, 0}, false, 5), floor);
    // With a limit of 0 just the start tile is tried, and the node there has no kind set. In the
    // next line, column 3 lies beside a map 3 wide.
    EXPECT_EQ(map->GetNodeAt({1, 3}, true, 0), nullptr);
    EXPECT_EQ(map->GetNodeAt({3, 0}, true, -1), nullptr);
}

// A map whose cells are 120 x 60 world units, at the origin.
class TileMapRayCast : public ::testing::Test
{
protected:
    TileMapRayCast() : m_layer(MakeLayer(TestTileset(), 6, 4)), m_map(MakeMap(m_layer)) {}

    // Casts against solid cells and leaves the result in m_hit. Read m_hit only after a cast that
    // returned true.
    bool Cast(fpVector2 start, fpVector2 direction, float length = 1000.0f)
    {
        return m_map->RayCast(start, direction, kSolid, m_hit, length);
    }

    // Must stay declared before m_map: members are initialised in this order, and the constructor
    // makes the map from m_layer.
    std::shared_ptr<TileMapLayer> m_layer;
    std::unique_ptr<TileMap> m_map;
    TileRayHit m_hit;
};

// x = 240 is the line between columns 1 and 2. For a ray going left the cell ahead is column 1, so
// it is hit at once, at the start point. A solid column 2 lies behind the ray and must not count.
TEST_F(TileMapRayCast, StartOnAVerticalGridLineGoingLeftTestsTheLeftCell)
{
    SetCell(*m_layer, 1, 1, kSolid);
    ASSERT_TRUE(Cast({240.0f, 90.0f}, {-1.0f, 0.0f}));
    EXPECT_EQ(m_hit.m_cell, iVector2(1, 1));
    EXPECT_EQ(m_hit.m_point, fpVector2(240.0f, 90.0f));
    EXPECT_EQ(m_hit.m_normal, fpVector2(1.0f, 0.0f));

    SetCell(*m_layer, 1, 1, 0);
    SetCell(*m_layer, 2, 1, kSolid);
    EXPECT_FALSE(Cast({240.0f, 90.0f}, {-1.0f, 0.0f}));
}

// Cell (3, 1) covers x 360 to 480 and y 60 to 120. Rays from four sides must stop on the edge they
// reach first, with the normal pointing back at them.
TEST_F(TileMapRayCast, FullCellsReportTheFaceTheyWereEnteredBy)
{
    SetCell(*m_layer, 3, 1, kSolid | 2);
    struct Case
    {
        fpVector2 start;
        fpVector2 direction;
        fpVector2 point;
        fpVector2 normal;
    };
    // In the last case the ray starts inside the cell, 10 units from the left face and 30 from the
    // top. The hit is the start itself and the normal is that of the nearest face, whatever the
    // direction.
    const Case cases[] = {
        {{30.0f, 90.0f}, {1.0f, 0.0f}, {360.0f, 90.0f}, {-1.0f, 0.0f}},
        {{700.0f, 90.0f}, {-1.0f, 0.0f}, {480.0f, 90.0f}, {1.0f, 0.0f}},
        {{420.0f, 10.0f}, {0.0f, 1.0f}, {420.0f, 60.0f}, {0.0f, -1.0f}},
        {{420.0f, 230.0f}, {0.0f, -1.0f}, {420.0f, 120.0f}, {0.0f, 1.0f}},
        {{370.0f, 90.0f}, {0.0f, 1.0f}, {370.0f, 90.0f}, {-1.0f, 0.0f}}, // inside, near the left face
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Cast(c.start, c.direction)) << c.start.x << ", " << c.start.y;
        EXPECT_EQ(m_hit.m_cell, iVector2(3, 1));
        EXPECT_NEAR(m_hit.m_point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(m_hit.m_point.y, c.point.y, 1e-3f);
        EXPECT_EQ(m_hit.m_normal, c.normal);
        // The hit carries the whole cell word including tile index 2, not just the bits that
        // matched the mask.
        EXPECT_EQ(m_hit.m_word, kSolid | 2);
    }
    // The length ends the cast short of the cell, and a length of 0 casts nothing.
    EXPECT_TRUE(Cast({30.0f, 90.0f}, {1.0f, 0.0f}, 331.0f));
    // The face is 360 - 30 = 330 units away, so a length of 331 leaves 1 and a length of 329 ends
    // too early.
    EXPECT_NEAR(m_hit.m_remaining, 1.0f, 1e-3f);
    EXPECT_FALSE(Cast({30.0f, 90.0f}, {1.0f, 0.0f}, 329.0f));
    // A face exactly at the end is met, with nothing left.
    ASSERT_TRUE(Cast({30.0f, 90.0f}, {1.0f, 0.0f}, 330.0f));
    EXPECT_EQ(m_hit.m_point, fpVector2(360.0f, 90.0f));
    EXPECT_EQ(m_hit.m_normal, fpVector2(-1.0f, 0.0f));
    EXPECT_EQ(m_hit.m_remaining, 0.0f);
    EXPECT_FALSE(Cast({370.0f, 90.0f}, {1.0f, 0.0f}, 0.0f));
}

TEST_F(TileMapRayCast, DiagonalCellsStopRaysAtTheirSolidHalf)
{
    // Shape 0x20000000: the diagonal from the top-right to the bottom-left corner, solid
    // above it.
    SetCell(*m_layer, 2, 2, kSolid | TileWord::kCeilingUp);
    // Cell (2, 2) covers x 240 to 360 and y 120 to 180. At x = 300, halfway across, the diagonal
    // is at y = 150, so the ray going up from 230 travels 80 units through the open half.
    ASSERT_TRUE(Cast({300.0f, 230.0f}, {0.0f, -1.0f}));
    EXPECT_EQ(m_hit.m_cell, iVector2(2, 2));
    EXPECT_NEAR(m_hit.m_point.x, 300.0f, 1e-3f);
    EXPECT_NEAR(m_hit.m_point.y, 150.0f, 1e-3f);
    // The diagonal runs along (-120, 60), so its normal is along (60, 120), or (1, 2) / sqrt(5) at
    // unit length. It points down and right, into the open half.
    EXPECT_NEAR(m_hit.m_normal.x, 0.447214f, 1e-6f);
    EXPECT_NEAR(m_hit.m_normal.y, 0.894427f, 1e-6f);
    EXPECT_NEAR(m_hit.m_remaining, 1000.0f - 80.0f, 1e-3f);

    // Along the open half under the diagonal the ray passes.
    EXPECT_FALSE(Cast({239.0f, 179.0f}, {1.0f, 0.0f}));
    // The normals of the other shapes.
    EXPECT_NEAR(TileMap::GetShapeNormal(TileWord::kFloorDown).y, -0.894427f, 1e-6f);
    EXPECT_NEAR(TileMap::GetShapeNormal(TileWord::kCeilingDown).x, -0.447214f, 1e-6f);
    // A value that is none of the slope shapes gives the zero vector.
    EXPECT_EQ(TileMap::GetShapeNormal(0x40000000u), fpVector2());
}

TEST_F(TileMapRayCast, ZeroOrNonFiniteDirectionsGiveNoHit)
{
    // With all cells solid the start point lies inside a solid cell, so any cast that got as far
    // as testing cells would report a hit.
    std::fill(m_layer->m_cells.begin(), m_layer->m_cells.end(), kSolid);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const fpVector2 direction : {fpVector2(0.0f, 0.0f), fpVector2(nan, 1.0f), fpVector2(1.0f, inf)}) {
        EXPECT_FALSE(Cast({300.0f, 90.0f}, direction)) << direction.x << ", " << direction.y;
    }
    EXPECT_FALSE(Cast({nan, 90.0f}, {1.0f, 0.0f}));
    // An endless ray that leaves the grid ends there.
    std::fill(m_layer->m_cells.begin(), m_layer->m_cells.end(), 0u);
    // The length is infinite and no cell is solid, so leaving the grid is what has to end the
    // walk.
    EXPECT_FALSE(Cast({300.0f, 90.0f}, {1.0f, 0.5f}, inf));
}

// The map stands at x = -120, so world x is local x minus 120. The solid cell (1, 1) covers x 0 to
// 120 and y 60 to 120, and the sloped cell (2, 2) covers x 120 to 240 and y 120 to 180.
TEST(TileMapOverlaps, PreciseTestsCountOnlyTheSolidHalf)
{
    std::shared_ptr<TileMapLayer> layer = MakeLayer(TestTileset(), 4, 4);
    SetCell(*layer, 1, 1, kSolid);
    SetCell(*layer, 2, 2, kSolid | TileWord::kCeilingUp);
    std::unique_ptr<TileMap> map = MakeMap(layer);
    map->m_physics.SetPosition({-120.0f, 0.0f});

    struct Case
    {
        fpRect box;
        bool precise;
        bool expected;
    };
    // The world diagonal runs from (240, 120) to (120, 180). At x = 230 it is at y = 125, so the
    // box at y 170 lies in the open half; at x = 125 it is at 177.5, so the box at y 125 lies in
    // the solid half. Without the precise flag the whole cell counts.
    const Case cases[] = {
        {{10.0f, 70.0f, 20.0f, 20.0f}, false, true},   // inside the full cell
        {{-90.0f, 10.0f, 20.0f, 20.0f}, false, false}, // an empty cell
        {{-10.0f, 70.0f, 10.0f, 9.0f}, false, true},   // a box touching the cell's left edge counts
        {{-10.0f, 70.0f, 9.0f, 9.0f}, false, false},
        {{230.0f, 170.0f, 5.0f, 5.0f}, false, true},  // under the diagonal, imprecise
        {{230.0f, 170.0f, 5.0f, 5.0f}, true, false},  // under the diagonal, precise
        {{125.0f, 125.0f, 5.0f, 5.0f}, true, true},   // above the diagonal
        {{900.0f, 900.0f, 5.0f, 5.0f}, false, false}, // outside the grid
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map->Overlaps(c.box, kSolid, c.precise), c.expected) << c.box.x << ", " << c.box.y;
    }
    // The same box hits the solid cell in the first case, but the cell lacks the door bit, so the
    // mask decides the result.
    EXPECT_FALSE(map->Overlaps({10.0f, 70.0f, 20.0f, 20.0f}, TileWord::kClosedDoor, false));
}

} // namespace
} // namespace zov
