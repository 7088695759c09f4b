/*
 * Checks how level XML becomes a Patchset of named patches holding layers, and how layers, decals
 * and source layers pass through the binary archive. Small helpers build XML text in memory, and
 * one test reads a whole fixture through a mounted bundle. Reading has two kinds of failure:
 * malformed tile rows and repeated areas are logged and the rest is kept, while bad sizes, missing
 * elements and bad portals stop with an error text. The archive tests save and load records, then
 * damage single bytes to check each refusal.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "LogCapture.h"
#include "ParsedXml.h"
#include "Patchset.h"
#include "PortalIds.h"
#include "ReleaseErrorText.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "Tileset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::Bytes;

// One single line must contain all the parts, in any order; parts spread over several lines do not
// count. That ties the file, the area and the row to the same warning.
bool Logged(const test::LogCapture& log, std::initializer_list<const char*> parts)
{
    return std::any_of(log.m_lines.begin(), log.m_lines.end(), [&](const std::string& line) {
        return std::all_of(parts.begin(), parts.end(),
                           [&](const char* part) { return line.find(part) != std::string::npos; });
    });
}

// The path is not opened here; it only gives the patchset a name for its messages. Patches point
// back to their patchset, so it lives on the heap, where its address stays the same when the
// unique_ptr moves. The XML document ends with this call, before the tests look at the result.
std::unique_ptr<Patchset> ReadPatchsetText(const std::string& text, const std::string& path = "Patchsets/memory.le")
{
    Xml::FileInputDocument document;
    test::ParseXmlText(document, text);
    return std::make_unique<Patchset>(document.GetRoot(), path);
}

// The arguments are pasted in unescaped, so layers can be any XML and a case can leave out
// elements at will.
std::string AreaXml(const std::string& name, const std::string& layers)
{
    return "<Area><Name>" + name + "</Name><Layers>" + layers + "</Layers></Area>";
}

std::string LevelXml(const std::string& areas)
{
    return "<Level><Name>memory</Name><Areas>" + areas + "</Areas></Level>";
}

// The size is text in the form width;height, so 3;2 means three columns and two rows. Nothing here
// compares it with the rows given, which lets a case pass too few, too many or malformed rows.
std::string TileLayerXml(const char* size, std::initializer_list<const char*> rows)
{
    std::string text = std::string("<TileLayer><Name>grid</Name><TileMapSize>") + size + "</TileMapSize><Tiles>";
    for (const char* row : rows) {
        text += std::string("<Row>") + row + "</Row>";
    }
    return text + "</Tiles></TileLayer>";
}

// Flattens the grid row by row, so cell (x, y) ends up at index y * width + x. In a map of 3 by 2,
// the first cell of the second row is element 3.
std::vector<int> Cells(const Patchset::Layer& layer)
{
    std::vector<int> cells;
    for (int32_t y = 0; y < layer.mapSize.y; ++y) {
        for (int32_t x = 0; x < layer.mapSize.x; ++x) {
            cells.push_back(layer.GetTile(x, y));
        }
    }
    return cells;
}

TEST(Patchset, ReadsTheFixtureShip)
{
    test::LogCapture log;
    // The bundle must be written and mounted before the Patchset is built, since the constructor
    // opens the file by its path inside the bundle. The log capture starts earlier still, to catch
    // the warnings of that read.
    test::TempBundle bundle("PatchsetFixture");
    bundle.Write("Patchsets/ship.le", test::ReadFileBytes(test::SourceDir() / "Tests/Fixtures/Levels/ship.le"));
    bundle.Mount();
    const Patchset ship("Patchsets/ship.le");

    EXPECT_EQ(ship.GetName(), "test_ship");
    EXPECT_EQ(ship.GetPatches().size(), 2u);
    // Patch names match whole: a longer name that merely begins with wip finds nothing.
    EXPECT_EQ(ship.FindPatch("wip_corridor"), nullptr);
    ASSERT_NE(ship.FindPatch("wip"), nullptr);
    EXPECT_STREQ(ship.FindPatch("wip")->environment.c_str(), "default");
    EXPECT_TRUE(ship.FindPatch("wip")->room.empty());

    const Patchset::Patch* deck = ship.FindPatch("deck");
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->patchset, &ship);
    EXPECT_STREQ(deck->environment.c_str(), "vacuum");
    EXPECT_STREQ(deck->room.c_str(), "room_single");
    EXPECT_EQ(deck->playerProxyIds, std::vector<int32_t>{7});
    ASSERT_EQ(deck->layers.size(), 2u);

    const Patchset::Layer& floor = *deck->layers[0];
    EXPECT_EQ(floor.name, "floor");
    EXPECT_EQ(floor.tileset, "Tilesets/test.xml");
    EXPECT_EQ(floor.depth, 0.5f);
    EXPECT_EQ(floor.portalIds, ParsePortalIds("a+3"));
    EXPECT_EQ(floor.deck, "deck_crates");
    EXPECT_EQ(floor.mapSize, iVector2(3, 3));
    EXPECT_EQ(floor.tileSize, iVector2(120, 60));
    EXPECT_EQ(floor.tileOffset, iVector2(2, 1));
    ASSERT_EQ(floor.tileMappings.size(), 2u);
    EXPECT_TRUE(floor.tileMappings[1].flipX);
    EXPECT_FALSE(floor.tileMappings[1].flipY);
    // Reading ends at the short row: it and the rows after it stay empty, and the log says where.
    EXPECT_EQ(Cells(floor), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Logged(log, {"Patchsets/ship.le", "deck", "row 1"}));

    // Tile offset (2, 1) shifts every position by (-240, -60).
    ASSERT_EQ(floor.customEntities.size(), 1u);
    const Patchset::CustomEntity& door = floor.customEntities[0];
    EXPECT_EQ(door.name, "door_a");
    EXPECT_EQ(door.id, 1);
    // With the shift of (-240, -60), a result of (260, 240) stands for (500, 300) in the file.
    EXPECT_EQ(door.position.x, 260.0f);
    EXPECT_EQ(door.position.y, 240.0f);
    EXPECT_EQ(door.scale.x, 2.0f);
    EXPECT_EQ(door.depth, 0.5f);
    EXPECT_EQ(door.rotation, 0.5f);
    EXPECT_STREQ(door.definition.c_str(), "door_basic");
    EXPECT_EQ(door.properties.GetString("Locked", ""), "true");

    ASSERT_EQ(floor.shapeEntities.size(), 2u);
    const Patchset::ShapeEntity& zone = floor.shapeEntities[0];
    EXPECT_EQ(zone.shape, Patchset::ShapeEntity::Shape_Rectangle);
    EXPECT_EQ(zone.position.x, 0.0f);
    EXPECT_EQ(zone.position.y, 0.0f);
    // Only positions move with the tile offset; a size is a distance and keeps its value.
    EXPECT_EQ(zone.size.x, 360.0f);
    EXPECT_EQ(floor.shapeEntities[1].shape, Patchset::ShapeEntity::Shape_Point);
    EXPECT_EQ(floor.shapeEntities[1].id, 0); // not a number

    ASSERT_EQ(floor.scriptEntities.size(), 1u);
    const Patchset::ScriptEntity& script = floor.scriptEntities[0];
    EXPECT_EQ(script.area.x, 60.0f);
    EXPECT_EQ(script.area.y, 60.0f);
    EXPECT_EQ(script.area.w, 60.0f);
    EXPECT_EQ(script.properties.GetString("Text", ""), "hello");
    ASSERT_EQ(script.connections.size(), 2u);
    EXPECT_EQ(script.connections[0].targetId, -1); // the player proxy
    EXPECT_EQ(script.connections[0].targetContact, "Say");
    EXPECT_EQ(script.connections[1].targetId, 1);

    ASSERT_EQ(floor.decals.size(), 2u);
    const Patchset::Decal& texture = floor.decals[0];
    EXPECT_EQ(texture.kind, Patchset::Decal::Kind_Texture);
    EXPECT_EQ(texture.id, 0);
    EXPECT_STREQ(texture.name.c_str(), "Decals/hull/scratch");
    EXPECT_EQ(texture.pivot.x, 20.5f);
    EXPECT_EQ(texture.pivot.y, 81.0f);
    // The four components are packed lowest byte first: 10, 20, 30 and 40 give 0x281E140A. Shifts
    // bind tighter than the bitwise or, so no brackets are needed.
    EXPECT_EQ(texture.colour, 10u | 20u << 8 | 30u << 16 | 40u << 24);
    const Patchset::Decal& character = floor.decals[1];
    EXPECT_EQ(character.kind, Patchset::Decal::Kind_Character);
    // A character decal has id -1 instead of a running number, which keeps it apart from the
    // texture decal numbered 0.
    EXPECT_EQ(character.id, -1);
    EXPECT_STREQ(character.name.c_str(), "Characters/lamp.xml");
    EXPECT_STREQ(character.animation.c_str(), "Idle");
    EXPECT_EQ(character.timeScale, 0.5f);
    EXPECT_EQ(character.colour, 0xFFFFFFFFu);

    // A layer that is not a tile layer has no grid and no offset; its decals count from 0 again.
    const Patchset::Layer& decor = *deck->layers[1];
    EXPECT_EQ(decor.tiles, nullptr);
    EXPECT_EQ(decor.tileOffset, iVector2(0, 0));
    ASSERT_EQ(decor.decals.size(), 1u);
    EXPECT_EQ(decor.decals[0].id, 0);
    EXPECT_EQ(decor.decals[0].position.x, 10.0f);
}

// A malformed number ends the reading, but the cells before it stay: "1 2 x" leaves 1, 2 and then
// zeros. A row with too many numbers leaves nothing at all. A number above 255 is no such error;
// it keeps its low byte, so 300 becomes 300 - 256 = 44 and 256 becomes 0, and the next row is
// still read. A second space in a row, or one at its start, counts as malformed.
TEST(Patchset, TileRowsReadUntilTheFirstMalformedRow)
{
    const struct
    {
        const char* what;
        std::initializer_list<const char*> rows;
        // The expected grid of three columns and two rows, flattened in the order Cells uses.
        std::vector<int> cells;
        const char* logged; // part of the warning, or null for none
    } cases[] = {
        {"whole", {"1 2 3", "4 5 6"}, {1, 2, 3, 4, 5, 6}, nullptr},
        {"two spaces", {"1  2 3", "4 5 6"}, {1, 0, 0, 0, 0, 0}, "row 0"},
        {"letter", {"1 2 x", "4 5 6"}, {1, 2, 0, 0, 0, 0}, "row 0"},
        {"leading space", {"7 8 9", " 1 2 3"}, {7, 8, 9, 0, 0, 0}, "row 1"},
        {"too many", {"1 2 3 4", "4 5 6"}, {0, 0, 0, 0, 0, 0}, "row 0"},
        {"wrapped", {"300 255 256", "4 5 6"}, {44, 255, 0, 4, 5, 6}, "above 255"},
        {"fewer rows", {"1 2 3"}, {1, 2, 3, 0, 0, 0}, nullptr},
        {"extra rows", {"1 2 3", "4 5 6", "7 8 9"}, {1, 2, 3, 4, 5, 6}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that a warning from an earlier one cannot satisfy or
        // spoil this check.
        test::LogCapture log;
        const auto patchset =
            ReadPatchsetText(LevelXml(AreaXml("hold", TileLayerXml("3;2", c.rows))), "Patchsets/rows.le");
        const Patchset::Layer& layer = *patchset->FindPatch("hold")->layers.at(0);
        EXPECT_EQ(Cells(layer), c.cells);
        if (c.logged) {
            EXPECT_TRUE(Logged(log, {"Patchsets/rows.le", "hold", c.logged}));
        } else {
            // A wrong number of rows draws no warning: absent rows stay zero and surplus rows are
            // ignored.
            EXPECT_TRUE(log.m_lines.empty());
        }
    }
}

// Areas with the same name become one patch, with the layers appended in file order, so layer
// "two" follows the first. Nothing is lost, but the log names the file and the area.
TEST(Patchset, RepeatedAreaJoinsTheEarlierPatchAndIsLogged)
{
    test::LogCapture log;
    const auto patchset = ReadPatchsetText(LevelXml(AreaXml("hold", "<Layer><Name>one</Name></Layer>") +
                                                    AreaXml("hold", "<Layer><Name>two</Name></Layer>")),
                                           "Patchsets/twice.le");
    ASSERT_EQ(patchset->GetPatches().size(), 1u);
    const Patchset::Patch* hold = patchset->FindPatch("hold");
    ASSERT_EQ(hold->layers.size(), 2u);
    EXPECT_EQ(hold->layers[1]->name, "two");
    EXPECT_TRUE(Logged(log, {"Patchsets/twice.le", "hold"}));
}

// The level generator lists a room's patches in this order and draws from the
// list by the mission's seed: the order earlier builds gave must hold.
TEST(Patchset, PatchesKeepTheOrderEarlierBuildsGave)
{
    // The order of insertion matters as input here, but it is not the order expected back: hold
    // goes in first and comes out fifth. The result is not alphabetical either.
    std::string areas;
    for (const char* name :
         {"hold", "bridge", "engine", "cargo_a", "cargo_b", "corridor_long_name_01", "lab", "airlock"}) {
        areas += AreaXml(name, "<Layer><Name>floor</Name></Layer>");
    }
    const auto patchset = ReadPatchsetText(LevelXml(areas));
    std::vector<std::string> order;
    // Walks the container itself rather than looking names up, so replacing it with one that
    // iterates differently fails here even if FindPatch still works.
    for (const auto& entry : patchset->GetPatches()) {
        order.push_back(entry.first);
    }
    const std::vector<std::string> expected = {
        "engine", "corridor_long_name_01", "lab", "airlock", "hold", "bridge", "cargo_b", "cargo_a"};
    EXPECT_EQ(order, expected);
}

// These faults stop the read instead of being logged. The size errors name the file and the area,
// a missing node is given by its path from the root, and a bad portal quotes the string. The huge
// size asks for 100000 * 100000 = 10,000,000,000 cells, more than a 32-bit count can hold, so a
// check on the product must not overflow.
TEST(Patchset, RefusesBadSizesAndMissingElements)
{
    const struct
    {
        const char* what;
        std::string xml;
        const char* error;
    } cases[] = {
        {"negative size", LevelXml(AreaXml("hold", TileLayerXml("-1;2", {}))),
         "Patchsets/bad.le: area hold has an invalid TileMapSize -1;2"},
        {"huge size", LevelXml(AreaXml("hold", TileLayerXml("100000;100000", {}))),
         "Patchsets/bad.le: area hold has an invalid TileMapSize 100000;100000"},
        {"no name", "<Level><Areas/></Level>", "Missing node: /Level/Name"},
        {"area without name", "<Level><Name>n</Name><Areas><Area/></Areas></Level>",
         "Missing node: /Level/Areas/Area/Name"},
        {"object without position",
         LevelXml(AreaXml("hold", "<Layer><Entities><CustomEntity><Id>1</Id><Definition>crate</Definition>"
                                  "<Name>c</Name></CustomEntity></Entities></Layer>")),
         "Missing node: /Level/Areas/Area/Layers/Layer/Entities/CustomEntity/Position"},
        {"bad portal",
         LevelXml(AreaXml("hold", "<Layer><Properties><Property><Name>Portal</Name><Value>a+</Value>"
                                  "</Property></Properties></Layer>")),
         "Invalid portal string: a+. Must be a sequence of character 1-9, a-z, A-Z, separated by a '+'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::ReleaseErrorText([&] { ReadPatchsetText(c.xml, "Patchsets/bad.le"); }), c.error);
    }
    // Zero is the smallest size accepted. The one row given has no cell to go to, yet the layer
    // itself must still be kept.
    EXPECT_EQ(ReadPatchsetText(LevelXml(AreaXml("hold", TileLayerXml("0;0", {"1"}))))->FindPatch("hold")->layers.size(),
              1u);
}

// Fills the fields the archive record keeps and also several it drops: deck, tile mappings, custom
// entities and tiles. Without values in the dropped ones, the round trip could not show that they
// were left out.
Patchset::Layer SampleLayer()
{
    Patchset::Layer layer;
    layer.name = "floor";
    layer.tileset = "Tilesets/plain.xml";
    layer.depth = 0.25f;
    layer.mapSize = iVector2(4, 3);
    layer.tileSize = iVector2(120, 60);
    layer.tileOffset = iVector2(-1, 2);
    layer.portalIds = ParsePortalIds("a+Z");
    layer.deck = "deck";
    layer.tileMappings.push_back({InternString("floor"), true, false});
    layer.customEntities.emplace_back();
    // Twelve zeroed bytes, one for each cell of the 4 by 3 map.
    layer.tiles = SharedByteArray(new uint8_t[12]());
    Patchset::Decal texture;
    texture.name = InternString("Decals/scratch");
    texture.pivot = fpVector2(3.0f, 4.0f);
    // Four different bytes, so a change of byte order in the record would show.
    texture.colour = 0x11223344u;
    Patchset::Decal character;
    character.kind = Patchset::Decal::Kind_Character;
    character.id = -1;
    character.animation = InternString("Idle");
    character.timeScale = 2.0f;
    layer.decals = {texture, character};
    return layer;
}

// Saves a layer, loads it into an empty one and compares. The fields used only while reading a
// level must come back empty, so code that works on a loaded layer cannot count on its tiles or
// entities.
TEST(Patchset, LayerRecordKeepsOnlyWhatAStampedLayerNeeds)
{
    const Patchset::Layer original = SampleLayer();
    OutputArchive out(64);
    original.Save(out);
    InputArchive in = test::ArchiveOver(test::WrittenBytes(out));
    Patchset::Layer loaded;
    loaded.Load(in);
    // Load must consume exactly what Save wrote. A byte too many or too few would shift every
    // record that follows in the same archive.
    EXPECT_EQ(in.Remaining(), 0u);

    EXPECT_EQ(loaded.name, original.name);
    EXPECT_EQ(loaded.tileset, original.tileset);
    EXPECT_EQ(loaded.depth, original.depth);
    EXPECT_EQ(loaded.mapSize, original.mapSize);
    EXPECT_EQ(loaded.tileSize, original.tileSize);
    EXPECT_EQ(loaded.tileOffset, original.tileOffset);
    EXPECT_EQ(loaded.portalIds, original.portalIds);
    ASSERT_EQ(loaded.decals.size(), 2u);
    EXPECT_EQ(loaded.decals[0].name, original.decals[0].name);
    EXPECT_EQ(loaded.decals[0].pivot.y, 4.0f);
    EXPECT_EQ(loaded.decals[0].colour, 0x11223344u);
    EXPECT_EQ(loaded.decals[1].kind, Patchset::Decal::Kind_Character);
    EXPECT_EQ(loaded.decals[1].id, -1);
    EXPECT_EQ(loaded.decals[1].animation, original.decals[1].animation);
    EXPECT_EQ(loaded.decals[1].timeScale, 2.0f);
    EXPECT_EQ(loaded.tiles, nullptr);
    EXPECT_TRUE(loaded.tileMappings.empty());
    EXPECT_TRUE(loaded.customEntities.empty());
    EXPECT_TRUE(loaded.deck.empty());
}

// Two source layers that share one layer must share one again after loading, not get a copy each.
// Both go through the same archive, in the same order for saving and loading, because the second
// record refers to an object entered by the first.
TEST(Patchset, SourceLayersShareTheirLayerThroughASave)
{
    const auto layer = std::make_shared<Patchset::Layer>(SampleLayer());
    const SourceLayer first{layer, 1, iVector2(3, 4), RoomType_Annex};
    const SourceLayer second{layer, 2, iVector2(9, 0), RoomType_Reserved};
    OutputArchive out(64);
    first.Save(out);
    second.Save(out);

    InputArchive in = test::ArchiveOver(test::WrittenBytes(out));
    SourceLayer a;
    SourceLayer b;
    a.Load(in);
    b.Load(in);
    ASSERT_NE(a.layer, nullptr);
    // Compares the pointers, not the contents: two equal copies would fail.
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(a.layer->name, "floor");
    EXPECT_EQ(a.stampIndex, 1);
    EXPECT_EQ(a.tilePosition, iVector2(3, 4));
    EXPECT_EQ(a.roomType, RoomType_Annex);
    EXPECT_EQ(b.stampIndex, 2);
    EXPECT_EQ(b.roomType, RoomType_Reserved);
}

// Starts from valid records and changes one thing in each, so the error text belongs to that
// change alone. The cases depend on the byte layout, so a changed record format means changing the
// offsets here too.
TEST(Patchset, DamagedRecordsFailWithTheirTexts)
{
    // A decal record starts with its version byte, followed by its kind; the rest stays as Save
    // wrote it.
    auto decalBytes = [](uint8_t version, uint8_t kind) {
        OutputArchive out(64);
        Patchset::Decal decal;
        decal.Save(out);
        Bytes bytes = test::WrittenBytes(out);
        bytes[0] = version;
        bytes[1] = kind;
        return bytes;
    };
    // In a source layer record the version is the first byte and the room type the last, whatever
    // the size of the layer between them.
    auto sourceBytes = [](uint8_t version, uint8_t roomType) {
        OutputArchive out(64);
        SourceLayer source{std::make_shared<Patchset::Layer>(), 0, iVector2(), RoomType_MainRoute};
        source.Save(out);
        Bytes bytes = test::WrittenBytes(out);
        bytes.front() = version;
        bytes.back() = roomType;
        return bytes;
    };
    // A tileset entered as shared object 1, then a source layer naming object 1.
    OutputArchive wrongType(64);
    const auto tileset = std::make_shared<Tileset>();
    // A second owner, held while the tileset is written.
    const auto keep = tileset;
    ArchiveWriteShared(wrongType, tileset, [](OutputArchive& out, const Tileset& body) { body.Save(out); });
    // Only the start of a source layer record is written by hand. The load must stop at the type
    // of the object, before it needs the remaining fields.
    ArchiveWriteVersion(wrongType, 0);
    ArchiveWriteByte(wrongType, 3);
    ArchiveWriteVarint(wrongType, 1);
    // A layer whose decal count passes the bytes left.
    Bytes manyDecals = test::WrittenBytes([] {
        OutputArchive out(64);
        Patchset::Layer().Save(out);
        return out;
    }());
    // Cuts the end of an empty layer's record from its decal count onwards, then puts in a count
    // of 100 with no bytes behind it. A field added or resized in that tail changes the nine.
    manyDecals.resize(manyDecals.size() - 9);
    manyDecals.push_back(100);

    // Drops the last byte, which is the room type, so the load runs out of data at its final
    // field.
    Bytes truncatedSource = sourceBytes(0, 0);
    truncatedSource.pop_back();

    const auto readDecal = [](InputArchive& archive) { Patchset::Decal().Load(archive); };
    const auto readSource = [](InputArchive& archive) { SourceLayer().Load(archive); };
    const auto readLayer = [](InputArchive& archive) { Patchset::Layer().Load(archive); };
    // The tileset must be read first, through the same archive: that enters it as object 1, which
    // the source layer then asks for as a layer.
    const auto readTilesetThenSource = [](InputArchive& archive) {
        std::shared_ptr<Tileset> read;
        ArchiveReadShared(archive, read, [](InputArchive& in, Tileset& body) { body.Load(in); });
        SourceLayer().Load(archive);
    };
    const struct
    {
        const char* what;
        Bytes bytes;
        std::function<void(InputArchive&)> read;
        // An empty text means the load succeeds. Those cases hold the highest accepted values,
        // kind 1 and room type 5, next to the first refused ones, 2 and 6.
        const char* error;
    } cases[] = {
        {"decal", decalBytes(0, 1), readDecal, ""},
        {"decal kind 2", decalBytes(0, 2), readDecal, "Invalid decal type"},
        {"decal version 1", decalBytes(1, 0), readDecal, "Invalid version"},
        {"room type 5", sourceBytes(0, 5), readSource, ""},
        {"room type 6", sourceBytes(0, 6), readSource, "Invalid SourceLayer room type"},
        {"source version 1", sourceBytes(1, 0), readSource, "Invalid version"},
        {"layer of another type", test::WrittenBytes(wrongType), readTilesetThenSource, "Wrong type for smart object"},
        {"decal count past the end", manyDecals, readLayer, "Unexpected end of stream"},
        {"truncated source", truncatedSource, readSource, "Unexpected end of stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::CorruptDataText(c.bytes, c.read), c.error);
    }
}

// The array index is the room type value, so reordering the types breaks the names. The range of 0
// to 5 is the same one the archive accepts for a source layer.
TEST(Patchset, RoomTypeNames)
{
    const char* const expected[] = {"main_route", "connector", "annex", "instance", "filler", "reserved"};
    for (int32_t type = 0; type < 6; ++type) {
        EXPECT_STREQ(RoomTypeName(type), expected[type]);
    }
    // Values on either side of the range give an empty string and not null; EXPECT_STREQ treats
    // the two as different.
    EXPECT_STREQ(RoomTypeName(6), "");
    EXPECT_STREQ(RoomTypeName(-1), "");
}

} // namespace
} // namespace zov
