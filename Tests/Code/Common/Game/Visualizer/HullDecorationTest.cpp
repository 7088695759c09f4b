#include "HullDecoration.h"

#include "DefinitionLoader.h"
#include "HullDecalDefinition.h"
#include "HullGeometry.h"
#include "HullTestBundle.h"
#include "Polygon.h"
#include "Random.h"
#include "ScopedDefinitionTables.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

// Decals on hand-made surface lines of a 20 x 20 ship. Surface-line normals point into
// the ship, so a line running +x faces north (-y).
class HullDecoration : public ::testing::Test
{
protected:
    void SetUp() override { m_art.Mount(); }

    // Loads the decal entries and gives the ship a hull allowing all of them.
    void Decals(const std::string& entries)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(("<HullDecalDefinitions>" + entries + "</HullDecalDefinitions>").c_str()));
        LoadDefinitionEntries(HullDecalDefinition::GetTable(), document.document_element(), "hull_decals.xml");
        auto hull = test::MakeTestHull();
        for (size_t i = 0; i < HullDecalDefinition::GetTable().GetCount(); ++i) {
            hull->m_decals.push_back(&HullDecalDefinition::GetTable().GetAt(i));
        }
        m_map = test::MakeHullMap(std::vector<std::string>(20, std::string(20, '.')), hull);
    }

    // Decorates the lines; the decals placed, front and back.
    std::vector<PlacedHullDecal> Decorate(const std::vector<std::vector<fpVector2>>& lines)
    {
        std::vector<Polygon> polygons;
        for (const auto& line : lines) {
            polygons.emplace_back(line);
        }
        const std::vector<fpVector2> uvGrid(400, fpVector2(0.5f, 0.5f));
        m_geometry.Clear();
        DecorateHull(*m_map, polygons, m_geometry, m_art.GetAssets(), GetHullDecalIndex(), uvGrid, m_random);
        std::vector<PlacedHullDecal> all = m_geometry.backDecals;
        all.insert(all.end(), m_geometry.frontDecals.begin(), m_geometry.frontDecals.end());
        return all;
    }

    test::ScopedDefinitionTables m_tables;
    test::HullArtBundle m_art{"HullDecoration"};
    std::unique_ptr<TileMap> m_map;
    HullGeometry m_geometry;
    Random m_random{4242u, 99u};
};

// decal_small is 40 wide (outward) and 80 high (along the slot).
const char* const kSmall = "<Texture>Hull/decal_small</Texture>";

TEST_F(HullDecoration, SlotsNeedOpenSpaceAndTheirDirection)
{
    Decals(std::string("<HullDecal><Name>north</Name><AllowedDirections>n</AllowedDirections>") + kSmall +
           "</HullDecal><HullDecal><Name>diagonal</Name><AllowedDirections>ne</AllowedDirections>" + kSmall +
           "</HullDecal>");
    const struct
    {
        const char* name;
        std::vector<std::vector<fpVector2>> lines;
        size_t north;
        size_t diagonal;
    } cases[] = {
        // A north face 100 below a south face of the same line: no room in front.
        {"facing its own line at 100", {{{600, -100}, {0, -100}, {0, 0}, {600, 0}}}, 0, 0},
        {"facing its own line at 120", {{{600, -120}, {0, -120}, {0, 0}, {600, 0}}}, 0, 0},
        {"facing open space", {{{0, 0}, {200, 0}}}, 1, 0},
        // Facing north-east: only a decal listing "ne" goes there.
        {"at 45 degrees", {{{0, 0}, {141.5f, 141.5f}}}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t north = 0, diagonal = 0;
        for (const PlacedHullDecal& decal : Decorate(c.lines)) {
            const std::string name = decal.definition->GetName().c_str();
            north += name == "north" ? 1 : 0;
            diagonal += name == "diagonal" ? 1 : 0;
        }
        EXPECT_EQ(north, c.north);
        EXPECT_EQ(diagonal, c.diagonal);
    }
}

TEST_F(HullDecoration, MaxAllowedCapsTheDecalsOfOneShip)
{
    const struct
    {
        int maxAllowed;
        size_t expected; // unlimited: more than two
    } cases[] = {{2, 2}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxAllowed);
        test::ClearDefinitionTables();
        Decals(std::string("<HullDecal><Name>capped</Name><AllowedDirections>n</AllowedDirections>") + kSmall +
               "<FillEdge>1</FillEdge><MaxAllowed>" + std::to_string(c.maxAllowed) + "</MaxAllowed></HullDecal>");
        // 960 long: room for up to twelve decals of 80.
        const std::vector<PlacedHullDecal> placed = Decorate({{{0, 0}, {960, 0}}});
        if (c.maxAllowed > 0) {
            EXPECT_EQ(placed.size(), c.expected);
        } else {
            EXPECT_GT(placed.size(), 2u);
        }
        for (size_t i = 0; i < placed.size(); ++i) {
            for (size_t j = i + 1; j < placed.size(); ++j) {
                EXPECT_FALSE(fpRect::Overlaps(placed[i].collisionBounds, placed[j].collisionBounds));
            }
        }
    }
}

TEST_F(HullDecoration, FillEdgeTakesTheLargestScaleThatFits)
{
    Decals(std::string("<HullDecal><Name>fill</Name><AllowedDirections>n</AllowedDirections>") + kSmall +
           "<FillEdge>1</FillEdge><MaxAllowed>1</MaxAllowed><Scale Min=\"1\" Max=\"3\"/>"
           "<Origin>0.5;0</Origin></HullDecal>");
    // 200 along / 80 high: 2.5, below the largest scale 3.
    const std::vector<PlacedHullDecal> placed = Decorate({{{0, 0}, {200, 0}}});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0].scale.x, 2.5f);
    // The decal stays within its slot and, with its origin on its inner edge, stands out
    // from it to the north.
    EXPECT_GE(placed[0].collisionBounds.x, -1e-3f);
    EXPECT_LE(placed[0].collisionBounds.x + placed[0].collisionBounds.w, 200.0f + 1e-3f);
    EXPECT_LE(placed[0].collisionBounds.y + placed[0].collisionBounds.h, 1e-3f);
}

TEST_F(HullDecoration, RemaindersOfSixtyOrLessAreDropped)
{
    HullDecalSlot parent;
    parent.start = {0, 0};
    parent.end = {400, 0};
    parent.generation = 1;
    const struct
    {
        fpVector2 from;
        fpVector2 to;
        bool kept;
    } cases[] = {
        {{0, 0}, {60, 0}, false},
        {{0, 0}, {61, 0}, true},
        {{200, 0}, {100, 0}, false}, // runs the other way
    };
    for (const auto& c : cases) {
        std::vector<HullDecalSlot> slots;
        SplitHullDecalSlot(slots, parent, c.from, c.to);
        ASSERT_EQ(slots.size(), c.kept ? 1u : 0u) << c.to.x;
        if (c.kept) {
            EXPECT_EQ(slots[0].generation, 2);
        }
    }
}

// Without rooms a slot has no environment: only decals bound to none are placed.
TEST_F(HullDecoration, AShipWithoutRoomsTakesOnlyDecalsWithoutEnvironment)
{
    Decals(std::string("<HullDecal><Name>dark_only</Name><AllowedDirections>n</AllowedDirections>") + kSmall +
           "<Environment>dark</Environment></HullDecal>");
    EXPECT_TRUE(Decorate({{{0, 0}, {400, 0}}}).empty());

    RoomInfo room;
    room.m_environmentName = "dark";
    room.m_rect = iRect{0, 0, 4, 4};
    m_map->m_rooms.push_back(room);
    EXPECT_FALSE(Decorate({{{0, 0}, {400, 0}}}).empty());
}

// One generator state gives one set of decals.
TEST_F(HullDecoration, TheSameGeneratorStateGivesTheSameDecals)
{
    Decals(std::string("<HullDecal><Name>any</Name><AllowedDirections>n</AllowedDirections>") + kSmall +
           "<Scale Min=\"0.5\" Max=\"1.5\"/><Rotation Min=\"-20\" Max=\"20\"/></HullDecal>");
    m_random.SetState(77u, 88u);
    const std::vector<PlacedHullDecal> first = Decorate({{{0, 0}, {1000, 0}}});
    m_random.SetState(77u, 88u);
    const std::vector<PlacedHullDecal> second = Decorate({{{0, 0}, {1000, 0}}});
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, second[i].position);
        EXPECT_EQ(first[i].angle, second[i].angle);
        EXPECT_EQ(first[i].scale, second[i].scale);
    }
}

} // namespace
} // namespace zov
