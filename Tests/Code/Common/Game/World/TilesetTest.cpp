/*
 * Checks how a Tileset is filled from XML and from its binary record, and which input it refuses.
 * The XML tests read either a fixture in a mounted temporary bundle or text parsed in memory by
 * ReadText; the record tests use the bytes Save wrote or bytes laid out by hand in TilesetRecord.
 * In both forms tile 0 is the empty tile: reading XML adds it in front of the listed tiles, while
 * a record has to hold it. Lookups by name go through an index in which a later tile replaces an
 * earlier one of the same name.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "ParsedXml.h"
#include "ReleaseErrorText.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "Tileset.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::Bytes;

// Names the tiles t0, t1 and so on, so no two share a name and the count alone decides the result.
// The empty tile is not among them: TilesXml(2) gives a tileset of three.
std::string TilesXml(int count)
{
    std::string text = "<Tileset><Tiles>";
    for (int i = 0; i < count; ++i) {
        text += "<Tile Name=\"t" + std::to_string(i) + "\"/>";
    }
    return text + "</Tiles></Tileset>";
}

// Parses the text without a file, so the path serves only as the name the tileset carries and
// reports in errors. The document ends with this call, and the tileset is used after it.
Tileset ReadText(const std::string& text, const std::string& path = "Tilesets/memory.xml")
{
    Xml::FileInputDocument document;
    test::ParseXmlText(document, text);
    Tileset tileset;
    tileset.Read(document.GetRoot(), path);
    return tileset;
}

TEST(Tileset, ReadsTheFixtureBehindTheEmptyTile)
{
    test::TempBundle bundle("TilesetFixture");
    // The fixture goes into the bundle before Mount, and the tileset is built after it, because
    // the constructor loads by the path inside the bundle.
    bundle.Write("Tilesets/test.xml", test::ReadFileBytes(test::SourceDir() / "Tests/Fixtures/Levels/tileset.xml"));
    bundle.Mount();
    const Tileset tileset("Tilesets/test.xml");

    EXPECT_EQ(tileset.GetPath(), "Tilesets/test.xml");
    EXPECT_EQ(tileset.GetFringeSet(), "fringe_test");
    EXPECT_EQ(tileset.GetTileSize().x, 120.0f);
    EXPECT_EQ(tileset.GetTileSize().y, 60.0f);
    EXPECT_EQ(tileset.GetLadderAnimation(), "Climb");
    EXPECT_EQ(tileset.GetLadderEffect(), "ladder_rattle");
    EXPECT_EQ(tileset.GetLadderClimbSpeed(), 2.5f);
    // The empty tile and the seven rows of the table below. This is an ASSERT because the loop
    // takes the tile count as its bound, and a larger count would read past the table.
    ASSERT_EQ(tileset.GetTileCount(), 8);

    const TilesetTile& empty = tileset.GetTile(0);
    EXPECT_TRUE(empty.name.empty());
    EXPECT_TRUE(empty.file.empty());
    EXPECT_FALSE(empty.solid);
    // A default-made name is empty, as is the name of tile 0, so it finds that tile and not the
    // fallback of -1.
    EXPECT_EQ(tileset.FindTileIndex(mapped_const_string_ref(), -1), 0);

    struct Expected
    {
        const char* name;
        const char* file;
        int32_t slope;
        int32_t special;
        bool solid;
    };
    const Expected expected[] = {
        {"floor", "Tiles/test/floor.png", TileSlope_None, TileSpecial_None, true},
        {"ramp", "Tiles/test/ramp.png", TileSlope_CeilingDown, TileSpecial_None, true},
        {"odd", "Tiles/test/odd.png", TileSlope_None, TileSpecial_None, false}, // unknown keywords
        {"cut", "", TileSlope_None, TileSpecial_Remove, false},
        {"ladder", "Tiles/test/wall.png", TileSlope_None, TileSpecial_Ladder, false},
        {"pit", "", TileSlope_None, TileSpecial_Hole, false},
        {"floor", "Tiles/test/floor_worn.png", TileSlope_None, TileSpecial_None, true},
    };
    // Starts at 1 because tile 0 was checked above; row i - 1 of the table belongs to tile i.
    for (int32_t i = 1; i < tileset.GetTileCount(); ++i) {
        SCOPED_TRACE(i);
        const TilesetTile& tile = tileset.GetTile(i);
        const Expected& want = expected[i - 1];
        EXPECT_STREQ(tile.name.c_str(), want.name);
        EXPECT_EQ(tile.file, want.file);
        EXPECT_EQ(tile.slope, want.slope);
        EXPECT_EQ(tile.special, want.special);
        EXPECT_EQ(tile.solid, want.solid);
        EXPECT_EQ(tile.index, i);
    }
    EXPECT_STREQ(tileset.GetTile(1).material.c_str(), "metal");
    // The later of two tiles of one name takes the name over.
    EXPECT_EQ(tileset.FindTileIndex(InternString("floor"), -1), 7);
    int32_t index = -1;
    EXPECT_TRUE(tileset.TryGetTileIndex(InternString("pit"), index));
    EXPECT_EQ(index, 6);
    EXPECT_FALSE(tileset.TryGetTileIndex(InternString("nothing"), index));
    EXPECT_EQ(tileset.FindTileIndex(InternString("nothing"), 42), 42);
}

// The limit counts the empty tile too, so XML may list at most kMaxTiles - 1 tiles.
TEST(Tileset, CountsTilesUpToWhatATileWordIndexes)
{
    EXPECT_EQ(ReadText("<Tileset/>").GetTileCount(), 1);
    EXPECT_EQ(ReadText(TilesXml(2)).GetTileCount(), 3);
    EXPECT_EQ(ReadText(TilesXml(Tileset::kMaxTiles - 1)).GetTileCount(), Tileset::kMaxTiles);

    // One listed tile more than the largest accepted text: with the empty tile in front the total
    // is kMaxTiles + 1. The text is built inside the lambda so that the failure is caught there
    // and its message returned.
    const std::string refused =
        test::ReleaseErrorText([] { ReadText(TilesXml(Tileset::kMaxTiles), "Tilesets/huge.xml"); });
    EXPECT_NE(refused.find("Tilesets/huge.xml"), std::string::npos) << refused;
    EXPECT_NE(refused.find("1025"), std::string::npos) << refused;
}

// The path in the message is that of the attribute within the XML, not the file path given to
// Read.
TEST(Tileset, TileWithoutNameFailsWithItsPath)
{
    EXPECT_EQ(test::ReleaseErrorText([] { ReadText("<Tileset><Tiles><Tile File=\"a.png\"/></Tiles></Tileset>"); }),
              "Missing attribute: /Tileset/Tiles/Tile/@Name");
}

TEST(Tileset, RecordRoundTripsAndRebuildsTheIndex)
{
    // The tiles differ in which attributes they leave out, so defaults make the round trip as well
    // as set values. The name "a" appears twice, at 1 and 3, to show which one the rebuilt lookup
    // gives.
    const Tileset original =
        ReadText("<Tileset TileSize=\"60;30\"><FringeSet>f</FringeSet><LadderClimbSpeed>3</LadderClimbSpeed><Tiles>"
                 "<Tile Name=\"a\" File=\"a.png\" Material=\"metal\" Slope=\"FloorUp\" Solid=\"true\"/>"
                 "<Tile Name=\"b\" Special=\"slope_crossing\"/><Tile Name=\"a\" File=\"a2.png\"/></Tiles></Tileset>");
    OutputArchive out(64);
    original.Save(out);
    const Bytes bytes = test::WrittenBytes(out);

    InputArchive in = test::ArchiveOver(bytes);
    Tileset loaded;
    loaded.Load(in);
    // Nothing left over means Load took exactly the bytes Save wrote; a field skipped at the end
    // would show up here.
    EXPECT_EQ(in.Remaining(), 0u);

    EXPECT_EQ(loaded.GetPath(), original.GetPath());
    EXPECT_EQ(loaded.GetFringeSet(), "f");
    EXPECT_EQ(loaded.GetTileSize().x, 60.0f);
    EXPECT_EQ(loaded.GetLadderClimbSpeed(), 3.0f);
    ASSERT_EQ(loaded.GetTileCount(), 4);
    for (int32_t i = 0; i < loaded.GetTileCount(); ++i) {
        const TilesetTile& a = original.GetTile(i);
        const TilesetTile& b = loaded.GetTile(i);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.file, b.file);
        EXPECT_EQ(a.material, b.material);
        EXPECT_EQ(a.slope, b.slope);
        EXPECT_EQ(a.solid, b.solid);
        EXPECT_EQ(a.special, b.special);
        EXPECT_EQ(b.index, i);
    }
    // The record stores neither tile indices nor the lookup, so Load has to make both again, with
    // the same rule for repeated names as Read: "a" gives 3 and not 1.
    EXPECT_EQ(loaded.FindTileIndex(InternString("a"), -1), 3);
    EXPECT_EQ(loaded.FindTileIndex(InternString("b"), -1), 2);
    EXPECT_EQ(loaded.FindTileIndex(mapped_const_string_ref(), -1), 0);
}

// A record of `count` tiles named "t", each with the given slope, solid and special bytes.
Bytes TilesetRecord(uint8_t version, uint64_t count, uint8_t slope, uint8_t solid, uint8_t special)
{
    OutputArchive out(64);
    // The order and width of these writes have to match what Load reads. When the record layout
    // changes, this function changes with it; the "good" case fails if the two drift apart.
    ArchiveWriteByte(out, version);
    ArchiveWriteString(out, "p");
    ArchiveWriteString(out, "");
    ArchiveWriteFixed64(out, fpVector2(120.0f, 60.0f));
    // The count includes the empty tile, so a record written with 0 lacks it and is refused.
    ArchiveWriteVarint(out, count);
    for (uint64_t i = 0; i < count; ++i) {
        ArchiveWriteString(out, "t");
        ArchiveWriteString(out, "");
        ArchiveWriteString(out, "");
        ArchiveWriteByte(out, slope);
        ArchiveWriteByte(out, solid);
        ArchiveWriteByte(out, special);
    }
    // These two strings and the float close the record behind the tiles.
    ArchiveWriteString(out, "");
    ArchiveWriteString(out, "");
    ArchiveWriteFloat(out, 0.0f);
    return test::WrittenBytes(out);
}

TEST(Tileset, DamagedRecordsFailWithTheirTexts)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    Bytes truncated = TilesetRecord(0, 2, 0, 0, 0);
    // The record ends in a four-byte float, so dropping three bytes leaves one and the read fails
    // inside the very last field.
    truncated.resize(truncated.size() - 3);
    // The header of a 1000-tile record and nothing after it.
    Bytes countOnly = TilesetRecord(0, 1, 0, 0, 0);
    // Twelve bytes are the version (1), "p" with its length (2), the empty string (1) and the tile
    // size (8), which is everything before the count.
    countOnly.resize(12);
    // The count as a varint, low seven bits first: 0xE8 gives 104 and 0x07 gives 7 * 128 = 896,
    // together 1000. It has to stay within kMaxTiles so that the missing bytes are the reason for
    // the failure, not the limit.
    countOnly.push_back(0xE8);
    countOnly.push_back(0x07);
    // An empty error text means the record loads. The good row uses slope 4 and special 4, and the
    // rows with 5 show that 4 is the last value accepted for each.
    const Case cases[] = {
        {"good", TilesetRecord(0, 2, 4, 1, 4), ""},
        {"version 1", TilesetRecord(1, 1, 0, 0, 0), "Invalid version"},
        {"slope 5", TilesetRecord(0, 1, 5, 0, 0), "CorruptData"},
        {"special 5", TilesetRecord(0, 1, 0, 0, 5), "CorruptData"},
        {"solid 2", TilesetRecord(0, 1, 0, 2, 0), "Invalid bool value"},
        {"no empty tile", TilesetRecord(0, 0, 0, 0, 0), "CorruptData"},
        {"more tiles than a tile word names", TilesetRecord(0, Tileset::kMaxTiles + 1, 0, 0, 0), "CorruptData"},
        {"count past the end", countOnly, "Unexpected end of stream"},
        {"truncated", truncated, "Unexpected end of stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::CorruptDataText(c.bytes, [](InputArchive& archive) { Tileset().Load(archive); }), c.error);
    }
}

} // namespace
} // namespace zov
