/*
 * Checks hull building on small ships drawn as rows of text. Each test turns its rows into a tile
 * map, builds the hull into geometry held by the fixture, then judges the result by piece counts
 * per texture, by corner coordinates or by a hash. Builds also share the fixture's art and random
 * generator, so the art has to be mounted first, and a test that needs repeatable output sets the
 * generator's state just before building.
 */
#include "HullBuilder.h"

#include "DefinitionLoader.h"
#include "HullDecalDefinition.h"

#include "HullGeometry.h"
#include "HullTestBundle.h"
#include "Random.h"
#include "ScopedDefinitionTables.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace zov {
namespace {

class HullBuilder : public ::testing::Test
{
protected:
    void SetUp() override { m_art.Mount(); }

    // Pieces by the texture they took ("border", "corner_in", ...).
    std::map<std::string, int> CountByTexture(const HullGeometry& geometry)
    {
        // Only textures that occur get a key, so comparing this map with an expected one also
        // fails on an extra kind of piece. A piece whose texture matches none of the listed images
        // adds nothing.
        std::map<std::string, int> counts;
        for (const HullPiece& piece : geometry.pieces) {
            for (const test::HullArtImage& image : test::HullArtImages()) {
                if (piece.texture.texture == m_art.Get(std::string("Hull/") + image.name).texture) {
                    ++counts[image.name];
                }
            }
        }
        return counts;
    }

    // Replaces the map and passes on BuildHull's result; the pieces are left in m_geometry. The
    // generator is not reset here, so a later build in the same test starts from whatever state
    // the earlier one left.
    bool Build(const std::vector<std::string>& rows, std::shared_ptr<const HullDefinition> hull)
    {
        m_map = test::MakeHullMap(rows, std::move(hull));
        return BuildHull(*m_map, m_geometry, m_art.GetAssets(), m_random);
    }

    // Members are destroyed in reverse order, so the map and geometry go before the art and these
    // tables.
    test::ScopedDefinitionTables m_tables;
    test::HullArtBundle m_art{"HullBuilder"};
    std::unique_ptr<TileMap> m_map;
    HullGeometry m_geometry;
    Random m_random{12345u, 678u};
};

TEST_F(HullBuilder, OutlinesGetTheirCornersStepsAndCaps)
{
    // The outer corners come to one fewer than the outline has, alongside two end caps: the box
    // has four and expects three, the L has five and expects four. In the step case the diagonal
    // also takes the place of the inner corner and one outer corner, leaving three of five.
    const struct
    {
        const char* name;
        std::vector<std::string> rows;
        std::map<std::string, int> expected; // pieces other than plain border
        bool innerFirst;                     // an inner corner heads the list
    } cases[] = {
        {"box",
         {"######", //
          "#....#", //
          "#....#", //
          "######"},
         {{"border_end", 2}, {"corner_out", 3}},
         false},
        {"L with a deep inner corner",
         {"#######", //
          "#..####", //
          "#..####", //
          "#.....#", //
          "#.....#", //
          "#######"},
         {{"border_end", 2}, {"corner_out", 4}, {"corner_in", 1}},
         true},
        {"one-tile step",
         {"#######", //
          "#...###", //
          "#.....#", //
          "#.....#", //
          "#######"},
         {{"border_end", 2}, {"corner_out", 3}, {"diag_swne", 1}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Build(c.rows, test::MakeTestHull()));
        std::map<std::string, int> counts = CountByTexture(m_geometry);
        // Indexing adds "border" with 0 if it is absent, so the key is erased below either way
        // before the maps are compared.
        EXPECT_GT(counts["border"], 0);
        counts.erase("border");
        std::map<std::string, int> expected = c.expected;
        // Either diagonal texture may serve a step, by its facing.
        if (expected.count("diag_swne") != 0 && counts.count("diag_senw") != 0) {
            // Moves the count to the other key, as {diag_swne: 1} becomes {diag_senw: 1}. A build
            // that used both textures for the one step would still fail the comparison.
            expected["diag_senw"] = expected["diag_swne"];
            expected.erase("diag_swne");
        }
        EXPECT_EQ(counts, expected);
        EXPECT_EQ(m_geometry.pieces.front().texture.texture == m_art.Get("Hull/corner_in").texture, c.innerFirst);
    }
}

// Every piece lies in a band around the ship's cells: the strip reaches from 5 inside
// the outline to its height outside.
TEST_F(HullBuilder, PiecesHugTheOutlineFromOutside)
{
    ASSERT_TRUE(Build({"######", "#....#", "#....#", "######"}, test::MakeTestHull()));
    // Ship cells fill columns 1 to 4 and rows 1 to 2. With tiles 120 wide and 60 high that gives x
    // from 120 to 600 and y from 60 to 180.
    const fpRect ship(120.0f, 60.0f, 480.0f, 120.0f);
    for (const HullPiece& piece : m_geometry.pieces) {
        for (const fpVector2& corner : piece.corners) {
            EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
            EXPECT_GE(corner.x, ship.x - 100.0f);
            EXPECT_LE(corner.x, ship.x + ship.w + 100.0f);
            EXPECT_GE(corner.y, ship.y - 100.0f);
            EXPECT_LE(corner.y, ship.y + ship.h + 100.0f);
        }
        // No piece lies wholly inside the ship's cells.
        const bool inside = piece.bounds.x > ship.x + 6.0f && piece.bounds.x + piece.bounds.w < ship.x + ship.w - 6.0f &&
                            piece.bounds.y > ship.y + 6.0f && piece.bounds.y + piece.bounds.h < ship.y + ship.h - 6.0f;
        // The margin of 6 is just over the 5 that the strip reaches inside, so a piece lying along
        // the outline does not count as inside.
        EXPECT_FALSE(inside);
    }
}

TEST_F(HullBuilder, BorderRunsFollowTheBorderWidth)
{
    const struct
    {
        const char* border;
        int expected;
    } cases[] = {
        // Runs of 480 + 60 take exactly one piece; the 120-long sides none.
        {"Hull/border_run", 2},
        // No wider than the overlap: it cannot advance, so no border at all.
        {"Hull/border_narrow", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.border);
        // The build must succeed in both cases: a border too narrow to lay still leaves a valid
        // hull.
        ASSERT_TRUE(Build({"######", "#....#", "#....#", "######"}, test::MakeTestHull(c.border, "")));
        int borders = 0;
        for (const HullPiece& piece : m_geometry.pieces) {
            if (piece.texture.texture == m_art.Get(c.border).texture) {
                ++borders;
                // One piece, starting 30 before the run's start, 5 inside the outline.
                const fpVector2 along = piece.corners[2] - piece.corners[3];
                // Corners 3 and 2 are the near and far ends along the run: 480 + 60 = 540. The top
                // run starts at 120 - 30 = 90, and the bottom one, running the other way, at 600 +
                // 30 = 630.
                EXPECT_FLOAT_EQ(along.Length(), 540.0f);
                EXPECT_TRUE(std::fabs(piece.corners[3].x - 90.0f) < 1e-3f || std::fabs(piece.corners[3].x - 630.0f) < 1e-3f)
                    << piece.corners[3].x;
            }
        }
        EXPECT_EQ(borders, c.expected);
    }
}

TEST_F(HullBuilder, NothingIsBuiltOrDrawnWithoutWhatAHullNeeds)
{
    auto missingCorner = test::MakeTestHull();
    // Changed before the cases take the hull as a pointer to const. The name is absent from the
    // test art, so the lookup of a required texture fails.
    missingCorner->m_cornerInTexture = InternString("Hull/not_there");
    const struct
    {
        const char* name;
        std::vector<std::string> rows;
        std::shared_ptr<const HullDefinition> hull;
    } cases[] = {
        {"no hull definition", {"####", "#..#", "####"}, nullptr},
        {"no cell of the ship", {"####", "####"}, test::MakeTestHull()},
        {"a required texture missing", {"####", "#..#", "####"}, missingCorner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale pieces stand in for an earlier hull, so the check below proves that a failed build
        // empties the geometry rather than leaving it as it was.
        m_geometry.pieces.resize(3);
        uint32_t z0 = 0, w0 = 0, z1 = 0, w1 = 0;
        // Both halves of the state are compared, so a refused build may not draw a single random
        // number.
        m_random.GetState(z0, w0);
        EXPECT_FALSE(Build(c.rows, c.hull));
        m_random.GetState(z1, w1);
        EXPECT_TRUE(m_geometry.IsEmpty());
        EXPECT_EQ(z0, z1);
        EXPECT_EQ(w0, w1);
    }
}

// A hole beside open space counts as filled for its neighbours but gives no edge of its
// own: the outline opens there and end caps mark the break.
TEST_F(HullBuilder, AHoleBesideOpenSpaceOpensTheOutlineWithCaps)
{
    ASSERT_TRUE(Build({"######", "#....#", "#....h", "######"}, test::MakeTestHull()));
    const std::map<std::string, int> counts = CountByTexture(m_geometry);
    // Stops the test if there are no caps, since at() throws on a missing key.
    ASSERT_EQ(counts.count("border_end"), 1u);
    EXPECT_EQ(counts.at("border_end"), 2);
}

// Rounded to hundredths so the hash names the layout, not the last bits of the float maths.
uint64_t HashGeometry(const HullGeometry& geometry)
{
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&](float value) {
        // Hundredths: 1.234 and 1.2349 both give 123. Going through int64_t gives negative values
        // the same 64-bit pattern whatever the width of long, and the unsigned product simply
        // wraps. Each step feeds the next, so the order of values matters as well.
        hash = (hash ^ static_cast<uint64_t>(static_cast<int64_t>(std::lround(value * 100.0f)))) * 1099511628211ull;
    };
    for (const HullPiece& piece : geometry.pieces) {
        for (const fpVector2& corner : piece.corners) {
            mix(corner.x);
            mix(corner.y);
        }
        // Of the texture coordinates only these two enter the hash, and of a decal's scale only x;
        // a change confined to the others leaves it the same.
        mix(piece.uA);
        mix(piece.vB);
    }
    // Pointers avoid copying the lists. Back decals are mixed in before front ones, so a decal
    // moving between the lists can change the hash.
    for (const auto* list : {&geometry.backDecals, &geometry.frontDecals}) {
        for (const PlacedHullDecal& decal : *list) {
            mix(decal.position.x);
            mix(decal.position.y);
            mix(decal.angle);
            mix(decal.scale.x);
        }
    }
    return hash;
}

// One generator state and one ship give one hull, decals and all.
TEST_F(HullBuilder, AnLShapedShipFromAFixedStateMatchesItsStoredHash)
{
    pugi::xml_document decals;
    ASSERT_TRUE(decals.load_string(R"(<HullDecalDefinitions><HullDecal><Name>vent</Name>
        <Texture>Hull/decal_small</Texture><AllowedDirections>n;s;e;w</AllowedDirections>
        <Scale Min="0.5" Max="1.5"/><Rotation Min="-10" Max="10"/></HullDecal></HullDecalDefinitions>)"));
    // The table must be filled before "vent" is looked up below; the hull then keeps a plain
    // pointer to that entry.
    LoadDefinitionEntries(HullDecalDefinition::GetTable(), decals.document_element(), "hull_decals.xml");
    auto hull = test::MakeTestHull();
    hull->m_decals.push_back(&HullDecalDefinition::GetTable().Get("vent"));
    // Replaces the fixture's starting state right before the build, so nothing else draws from the
    // generator in between.
    m_random.SetState(0x1234u, 0x5678u);
    ASSERT_TRUE(Build({"##########", "#..#######", "#..#######", "#........#", "#........#", "##########"}, hull));
    // Makes sure decals take part, and tells their loss apart from a mere shift in layout.
    EXPECT_FALSE(m_geometry.frontDecals.empty());
    // Changes with the order of pieces or decals and with the sequence of random draws, not just
    // with visible positions.
    EXPECT_EQ(HashGeometry(m_geometry), 7686664651925913701ull);
}

} // namespace
} // namespace zov
