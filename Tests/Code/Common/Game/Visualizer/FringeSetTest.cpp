/*
 * Checks how numbered images in a folder become the piece lists of a fringe set, and how the black
 * edge tiles share one diagonal image. Each test fills or mounts a bundle first and only then
 * loads through the bundle's asset handler. The numbering rules are tried on made-up folders,
 * while the "plain" set and the edge tiles come from the Resources folder.
 */
#include "FringeSet.h"

#include "FileHandler.h"
#include "PhysicalTexture.h"
#include "TileArtBundle.h"
#include "TileVisuals.h"
#include "mapped_const_string_ref.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace zov {
namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one. A null set is passed on, and the callers stop on it with their own
// ASSERT.
std::shared_ptr<FringeSet> LoadFringeSet(AssetHandler& assets, const std::string& folder)
{
    std::shared_ptr<FringeSet> set = assets.Get<FringeSet>(InternString(folder));
    EXPECT_NE(set, nullptr);
    if (set) {
        EXPECT_EQ(set->GetState(), Asset::kLoaded);
    }
    return set;
}

// The fixture folder has wall pieces 01, 02 and 04, a floor piece 02 without 01, one
// ceiling piece and an edge piece 100.
TEST(FringeSet, ListsStopAtTheFirstMissingNumber)
{
    test::TileArtBundle art("FringeSetGaps");
    // Directory iteration has no fixed order, so the pieces' order in a list has to come from
    // their numbers.
    for (const auto& entry : std::filesystem::directory_iterator(test::SourceDir() / "Tests/Fixtures/Fringe")) {
        art.GetBundle().Write("Tiles/fixture/" + entry.path().filename().string(), test::ReadFileBytes(entry.path()));
    }
    art.Mount();
    std::shared_ptr<FringeSet> set = LoadFringeSet(art.GetAssets(), "Tiles/fixture");
    ASSERT_NE(set, nullptr);

    // Wall 04 is left out because 03 is missing, and floor 02 because 01 is, which leaves two
    // walls and no floor.
    ASSERT_EQ(set->GetList(FringeSet::kWall).size(), 2u);
    EXPECT_EQ(std::string(std::string_view(set->GetList(FringeSet::kWall)[1].name)), "Tiles/fixture/wall_02");
    EXPECT_TRUE(set->GetList(FringeSet::kFloor).empty());
    EXPECT_EQ(set->GetList(FringeSet::kCeiling).size(), 1u);
    EXPECT_TRUE(set->GetList(FringeSet::kEdge).empty());
}

TEST(FringeSet, AListHoldsAtMostNinetyNinePieces)
{
    test::TileArtBundle art("FringeSetCap");
    for (int number = 1; number <= 100; ++number) {
        char name[32];
        // "%02d" sets only a least width, so the last file is edge_100.png. The run has no gap,
        // which means the list ends at 99 because of the cap and not because of a missing number.
        std::snprintf(name, sizeof(name), "Tiles/many/edge_%02d.png", number);
        art.GetBundle().Write(name, test::PngTestFile::Grey(2, 2, 0x40));
    }
    art.Mount();
    std::shared_ptr<FringeSet> set = LoadFringeSet(art.GetAssets(), "Tiles/many");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetList(FringeSet::kEdge).size(), 99u);
    EXPECT_EQ(std::string(std::string_view(set->GetList(FringeSet::kEdge).back().name)), "Tiles/many/edge_99");
}

// What the ship tilesets name: every list of "plain" has a piece, and the tile images
// beside them (no number) are in none.
TEST(FringeSet, ThePlainSetOfTheBundleFillsEveryList)
{
    test::TileArtBundle art("FringeSetPlain");
    art.Mount();
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", art.GetBundle().UserFolder());
    std::shared_ptr<FringeSet> set = LoadFringeSet(art.GetAssets(), "Tiles/plain");
    ASSERT_NE(set, nullptr);
    // The upper limit of two would catch unnumbered tile images that slipped into a list.
    for (size_t list = 0; list < FringeSet::kListCount; ++list) {
        const auto& pieces = set->GetList(static_cast<FringeSet::List>(list));
        EXPECT_GE(pieces.size(), 1u) << FringeSet::GetPrefix(static_cast<FringeSet::List>(list));
        EXPECT_LE(pieces.size(), 2u) << FringeSet::GetPrefix(static_cast<FringeSet::List>(list));
    }
    EXPECT_EQ(set->GetList(FringeSet::kFloor).size(), 2u);
}

TEST(BlackEdgeTiles, TheDiagonalsShareOneImageWithMirroredCorners)
{
    test::TileArtBundle art("BlackEdgeTiles");
    art.Mount();
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", art.GetBundle().UserFolder());
    BlackEdgeTiles tiles;
    LoadBlackEdgeTiles(tiles, art.GetAssets());
    for (const TileCoordinate& tile : tiles) {
        ASSERT_FALSE(tile.IsEmpty());
    }
    // The soft and diagonal images must differ, or the shared-texture checks below would hold even
    // if every tile had the same texture.
    EXPECT_NE(tiles[kBlackSoft].texture.texture, tiles[kBlackDiagonal].texture.texture);
    const TileCoordinate& d = tiles[kBlackDiagonal];
    EXPECT_EQ(d.left, 0.0f);
    EXPECT_EQ(d.bottom, 1.0f);
    struct Mirror
    {
        BlackEdgeTile tile;
        bool x;
        bool y;
    };
    // Mirroring swaps opposite edges and leaves the image alone: with mirrored x, left takes the
    // diagonal's right and right takes its left, so left ends up greater than right.
    for (const Mirror& m : {Mirror{kBlackDiagonalMirrorX, true, false}, Mirror{kBlackDiagonalMirrorY, false, true},
                            Mirror{kBlackDiagonalMirrorXY, true, true}}) {
        const TileCoordinate& t = tiles[m.tile];
        EXPECT_EQ(t.texture.texture, d.texture.texture);
        EXPECT_EQ(t.left, m.x ? d.right : d.left);
        EXPECT_EQ(t.right, m.x ? d.left : d.right);
        EXPECT_EQ(t.top, m.y ? d.bottom : d.top);
        EXPECT_EQ(t.bottom, m.y ? d.top : d.bottom);
    }
}

} // namespace
} // namespace zov
