/*
 * Runs the room generator on small grids with hand-made templates and compares the rooms and cells
 * it produces. The templates are loaded once for the suite into the shared RoomTemplate table;
 * each test then fills a GeneratorDefinition, builds a RoomGenerator from it and calls Generate.
 * Results are read from the room vector, from GetCell, which gives the index of the room in a cell
 * or a marker for empty or reserved, and from GetFailures. Doors and grid sizes are chosen so
 * tightly that the expected positions hold whatever the random order.
 */
#include "DefinitionLoader.h"
#include "GameDefinitionsReset.h"
#include "GeneratorDefinition.h"
#include "Random.h"
#include "ReleaseErrorText.h"
#include "RoomGenerator.h"
#include "RoomTemplate.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <vector>

namespace zov {
namespace {

// Doors join only portals of one name: "ns" on horizontal walls, "we" on vertical ones,
// so a room can only attach on the side facing its parent.
constexpr const char* kRoomGeneratorTemplates = R"(<RoomTemplates>
  <RoomTemplate><Name>rg.hub</Name>
    <Form><Row>   a</Row><Row> b x c</Row><Row>   d</Row></Form>
    <Portals><Portal Name="ns" Id="a"/><Portal Name="we" Id="b"/><Portal Name="we" Id="c"/><Portal Name="ns" Id="d"/></Portals>
  </RoomTemplate>
  <RoomTemplate><Name>rg.eastSouth</Name>
    <Form><Row>    </Row><Row>   x c</Row><Row>   d</Row></Form>
    <Portals><Portal Name="we" Id="c"/><Portal Name="ns" Id="d"/></Portals>
  </RoomTemplate>
  <RoomTemplate><Name>rg.westSouth</Name>
    <Form><Row>    </Row><Row> b x  </Row><Row>   d</Row></Form>
    <Portals><Portal Name="we" Id="b"/><Portal Name="ns" Id="d"/></Portals>
  </RoomTemplate>
  <RoomTemplate><Name>rg.westOnly</Name>
    <Form><Row>    </Row><Row> b x  </Row><Row>    </Row></Form>
    <Portals><Portal Name="we" Id="b"/></Portals>
  </RoomTemplate>
  <RoomTemplate><Name>rg.pair</Name>
    <Form><Row>   a   b</Row><Row>   x   x  </Row></Form>
    <Portals><Portal Name="ns" Id="a"/><Portal Name="ns" Id="b"/></Portals>
  </RoomTemplate>
  <RoomTemplate><Name>rg.gappedWide</Name>
    <Form><Row></Row><Row>   x       x  </Row></Form>
  </RoomTemplate>
  <RoomTemplate><Name>rg.gappedTall</Name>
    <Form><Row></Row><Row>   x  </Row><Row></Row><Row> 0   0</Row><Row></Row><Row>   x  </Row></Form>
  </RoomTemplate>
  <RoomTemplate><Name>filler</Name>
    <Form><Row></Row><Row>   x  </Row></Form>
  </RoomTemplate>
</RoomTemplates>)";

// Holds the helpers for definitions and the random source. The templates are shared by the whole
// suite, so a test must not change the table.
class RoomGeneratorTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The generator reads the program's rooms table, which the suite has to itself.
        test::ClearGameDefinitions();
        // A form gives each compartment four characters across and two rows down, with its x at
        // the fourth character of the second row. In rg.gappedWide the x stand at characters 3 and
        // 11, counted from 0, which are columns 0 and 2 with a gap at column 1.
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(kRoomGeneratorTemplates));
        LoadDefinitionEntries(RoomTemplate::GetTable(), document.document_element(), "room_generator_test.xml");
    }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    // Makes the inner area as large as the outer one and aligns the start to the top left, so a
    // start room lands on 0,0 and reserved areas can be read as plain grid coordinates.
    static GeneratorDefinition Grid(int32_t width, int32_t height)
    {
        GeneratorDefinition definition;
        definition.m_outerSize = iVector2(width, height);
        definition.m_innerSize = iVector2(width, height);
        definition.m_startAlignment = fpVector2(0.0f, 0.0f);
        return definition;
    }

    // Interns the names, the form in which definitions hold their room lists. A name needs no
    // matching template, which the tests with rg.absent make use of.
    static std::vector<mapped_const_string_ref> Names(std::initializer_list<const char*> names)
    {
        std::vector<mapped_const_string_ref> result;
        for (const char* name : names) {
            result.push_back(InternString(name));
        }
        return result;
    }

    static int32_t CountOfType(const std::vector<GeneratedRoom>& rooms, int32_t type)
    {
        return static_cast<int32_t>(
            std::count_if(rooms.begin(), rooms.end(), [type](const GeneratedRoom& room) { return room.type == type; }));
    }

    // Fixed seeds and a new fixture for each test make every run repeat the same choices.
    Random m_random{1234, 5678};
};

// The start room is one cell in a grid of 4 by 4. Aligned at 0 across and 0.5 down it belongs at
// 0,1, since the halfway row 1.5 comes out as 1. The areas that cover that cell must make Generate
// fail, not push the room elsewhere.
TEST_F(RoomGeneratorTest, ReservedAreaUnderTheAlignedStartFailsWithoutMovingTheStart)
{
    const struct
    {
        // Given as x, y, width, height. {0, 0, 2, 3} covers rows 0 to 2 and so the start cell,
        // while {0, 0, 4, 1} covers row 0 alone and leaves it free.
        iRect reserved;
        bool fails;
    } cases[] = {
        {{0, 1, 1, 1}, true},
        {{0, 0, 2, 3}, true},
        {{1, 1, 1, 1}, false},
        {{0, 0, 4, 1}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.reserved.x << " " << test.reserved.y << " " << test.reserved.w << " "
                                        << test.reserved.h);
        GeneratorDefinition definition = Grid(4, 4);
        definition.m_startAlignment = fpVector2(0.0f, 0.5f);
        definition.m_startRooms = Names({"rg.hub"});
        definition.m_mainRouteRooms = Names({"rg.hub"});
        definition.m_reservedAreas = {test.reserved};
        RoomGenerator generator(definition, m_random);
        std::vector<GeneratedRoom> rooms;
        // Turns the generator's error into text that can be compared; a run without an error gives
        // an empty string.
        const std::string error = test::ReleaseErrorText([&] { generator.Generate(rooms); });
        if (test.fails) {
            EXPECT_EQ(error, "Could not fit starting template into tile map.");
            EXPECT_TRUE(rooms.empty());
        } else {
            EXPECT_EQ(error, "");
            ASSERT_FALSE(rooms.empty());
            EXPECT_EQ(rooms[0].position, iVector2(0, 1));
            // The cell holds 0, the index of the start room in the vector.
            EXPECT_EQ(generator.GetCell(0, 1), 0);
        }
    }
}

// A start name without a template gives the same error as a start room that finds no space, so the
// text does not tell the two apart.
TEST_F(RoomGeneratorTest, UnknownStartTemplateFails)
{
    GeneratorDefinition definition = Grid(4, 4);
    definition.m_startRooms = Names({"rg.absent"});
    definition.m_mainRouteRooms = Names({"rg.hub"});
    RoomGenerator generator(definition, m_random);
    std::vector<GeneratedRoom> rooms;
    EXPECT_EQ(test::ReleaseErrorText([&] { generator.Generate(rooms); }),
              "Could not fit starting template into tile map.");
}

// Reserved areas come from data: parts outside the grid are dropped, not written.
TEST_F(RoomGeneratorTest, EmptyMainRouteLeavesOnlyReservedAreasClampedToTheGrid)
{
    GeneratorDefinition definition = Grid(6, 5);
    // The inner area is smaller than the grid and centred: (6 - 4) / 2 = 1 and (5 - 3) / 2 = 1,
    // hence its origin at 1,1.
    definition.m_innerSize = iVector2(4, 3);
    definition.m_innerAreaAlignment = fpVector2(0.5f, 0.5f);
    definition.m_connectorRooms = Names({"rg.hub"});
    definition.m_connectorCount = 2;
    definition.m_annexRooms = Names({"rg.hub"});
    definition.m_annexCount = 2;
    // Reserved areas are relative to the inner area, so each moves by 1,1. The third then spans
    // columns -99 and -98 and the fourth starts at row 41, so neither touches the grid.
    definition.m_reservedAreas = {{-3, -3, 5, 4}, {3, 2, 100, 100}, {-100, 0, 2, 1}, {0, 40, 3, 3}};
    RoomGenerator generator(definition, m_random);
    ASSERT_EQ(generator.GetInnerArea(), iRect(1, 1, 4, 3));

    // Starts with three entries to show that Generate empties the vector instead of adding to it.
    std::vector<GeneratedRoom> rooms(3);
    generator.Generate(rooms);
    EXPECT_TRUE(rooms.empty());
    // With no room to attach to, each attempt fails, and both loops give up after ten failures
    // although just two rooms of each kind were asked for.
    EXPECT_EQ(generator.GetFailures().connectors, 10);
    EXPECT_EQ(generator.GetFailures().annexes, 10);

    // Absolute: {-2, -2, 5, 4} and {4, 3, 100, 100}.
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            // The first area covers columns -2 to 2 and rows -2 to 1, which leaves x below 3 and y
            // below 2 inside the grid. The second starts at 4,3 and runs past both far edges.
            const bool reserved = (x < 3 && y < 2) || (x >= 4 && y >= 3);
            EXPECT_EQ(generator.GetCell(x, y), reserved ? RoomGenerator::kReservedCell : RoomGenerator::kEmptyCell)
                << x << ", " << y;
        }
    }
}

TEST_F(RoomGeneratorTest, ConnectorOnlyWhereTwoNeighboursConnect)
{
    const struct
    {
        const char* mainRoute;
        bool connects;
    } cases[] = {
        {"rg.westSouth", true},
        {"rg.westOnly", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.mainRoute);
        GeneratorDefinition definition = Grid(2, 2);
        definition.m_startRooms = Names({"rg.eastSouth"});
        definition.m_mainRouteRooms = Names({test.mainRoute});
        definition.m_mainRouteCount = 1;
        definition.m_connectorRooms = Names({"rg.pair"});
        definition.m_connectorCount = 1;
        RoomGenerator generator(definition, m_random);
        std::vector<GeneratedRoom> rooms;
        generator.Generate(rooms);

        ASSERT_GE(rooms.size(), 2u);
        EXPECT_EQ(rooms[1].position, iVector2(1, 0));
        EXPECT_EQ(rooms[1].parent, 0);
        EXPECT_EQ(rooms[1].depth, 1);
        // A connector that could join one door only is refused, so each try counts as a failure
        // and no third room appears.
        if (!test.connects) {
            EXPECT_EQ(rooms.size(), 2u);
            EXPECT_EQ(generator.GetFailures().connectors, 10);
            continue;
        }
        ASSERT_EQ(rooms.size(), 3u);
        EXPECT_EQ(rooms[2].type, RoomType_Connector);
        EXPECT_EQ(rooms[2].position, iVector2(0, 1));
        // A room writes its index into each cell it covers, so both halves of the connector read
        // 2.
        EXPECT_EQ(generator.GetCell(0, 1), 2);
        EXPECT_EQ(generator.GetCell(1, 1), 2);
        // Both top doors of the connector are joined: one by the attachment, one as a side connection.
        const uint64_t south = 1ull << (9 + ('d' - 'a'));
        // Letter portals start at bit 9 of usedMask in the order of the alphabet, so d is bit 9 +
        // 3 = 12.
        EXPECT_EQ(rooms[0].usedMask & south, south);
        EXPECT_EQ(rooms[1].usedMask & south, south);
        EXPECT_EQ(rooms[2].usedPortalIds.size(), 2u);
    }
}

// A one-compartment connector with a west and a south door fills the corner between the
// start room's east door and the door of the room below on its right half.
TEST_F(RoomGeneratorTest, AOneCompartmentConnectorFindsItsRightAndLowerNeighbours)
{
    GeneratorDefinition definition = Grid(2, 2);
    definition.m_startRooms = Names({"rg.eastSouth"});
    definition.m_mainRouteRooms = Names({"rg.pair"});
    definition.m_mainRouteCount = 1;
    definition.m_connectorRooms = Names({"rg.westSouth"});
    definition.m_connectorCount = 1;
    RoomGenerator generator(definition, m_random);
    std::vector<GeneratedRoom> rooms;
    generator.Generate(rooms);

    ASSERT_GE(rooms.size(), 2u);
    // The pair has top doors only, so it can join just the start room's south door. Using its b
    // door would put its left half in column -1, which leaves 0,1 as its place and a free top door
    // under 1,0.
    ASSERT_EQ(rooms[1].position, iVector2(0, 1));
    ASSERT_EQ(rooms.size(), 3u) << "connector failures: " << generator.GetFailures().connectors;
    EXPECT_EQ(rooms[2].type, RoomType_Connector);
    EXPECT_EQ(rooms[2].position, iVector2(1, 0));
    EXPECT_EQ(rooms[2].usedPortalIds.size(), 2u) << "both doors joined";
}

// The start templates leave one cell open between their two compartments and have no portals, so
// rg.hub cannot attach and the second room must be the filler. No definition here lists the filler
// template.
TEST_F(RoomGeneratorTest, FillerFillsAGapBetweenRoomsEvenWhenReserved)
{
    const struct
    {
        const char* start;
        iVector2 gap;
        bool reserved;
    } cases[] = {
        {"rg.gappedWide", {1, 0}, false},
        {"rg.gappedWide", {1, 0}, true},
        {"rg.gappedTall", {0, 1}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.start << (test.reserved ? " reserved" : ""));
        GeneratorDefinition definition = Grid(3, 3);
        definition.m_startRooms = Names({test.start});
        definition.m_mainRouteRooms = Names({"rg.hub"});
        if (test.reserved) {
            // Marks exactly the gap as reserved. The filler is expected to take the cell all the
            // same and replace the marker with its own index.
            definition.m_reservedAreas = {{test.gap.x, test.gap.y, 1, 1}};
        }
        RoomGenerator generator(definition, m_random);
        std::vector<GeneratedRoom> rooms;
        generator.Generate(rooms);

        ASSERT_EQ(rooms.size(), 2u);
        EXPECT_EQ(rooms[1].type, RoomType_Filler);
        EXPECT_EQ(rooms[1].position, test.gap);
        // A filler is not attached through a door, so it has no parent. Code that indexes rooms by
        // parent has to rule out -1 first.
        EXPECT_EQ(rooms[1].parent, -1);
        EXPECT_EQ(rooms[1].depth, 0);
        EXPECT_EQ(generator.GetCell(test.gap.x, test.gap.y), 1);
    }
}

// During the main route an instance room is placed only on its bias point, against the
// newest room; otherwise it waits for the end and takes the lowest score anywhere.
TEST_F(RoomGeneratorTest, InstanceRoomJoinsTheMainRouteOnlyAtScoreZero)
{
    const struct
    {
        float biasX;
        size_t index;
        iVector2 position;
        int32_t parent;
    } cases[] = {
        {0.5f, 2, {2, 0}, 1},
        {1.0f, 3, {3, 0}, 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.biasX);
        // A grid one row high turns the route into a line from left to right, where room index,
        // column and depth are the same number.
        GeneratorDefinition definition = Grid(6, 1);
        definition.m_startRooms = Names({"rg.hub"});
        definition.m_mainRouteRooms = Names({"rg.hub"});
        // With bias 0.5 the point on columns 0 to 5 is 2.5, cell 2. The instance room can go there
        // once the first main route room stands at 1, and as it has no east door nothing can
        // follow. With bias 1 the point is column 5, which two main route rooms cannot bring
        // within reach, so the instance room waits and ends at 3 behind room 2.
        definition.m_mainRouteCount = 2;
        definition.m_instanceRooms = {{InternString("rg.westOnly"), fpVector2(test.biasX, -1.0f), 0}};
        RoomGenerator generator(definition, m_random);
        std::vector<GeneratedRoom> rooms;
        generator.Generate(rooms);

        ASSERT_EQ(rooms.size(), test.index + 1);
        const GeneratedRoom& instance = rooms[test.index];
        EXPECT_EQ(instance.type, RoomType_Instance);
        EXPECT_EQ(instance.position, test.position);
        EXPECT_EQ(instance.parent, test.parent);
        EXPECT_EQ(instance.depth, test.parent + 1);
    }
}

// Ten failures end the main route even though a success came between every two of them.
TEST_F(RoomGeneratorTest, MainRouteFailuresAddUpOverTheWholeLoop)
{
    // The start room stands near the middle, at 13 or so, and about ten more rooms cannot reach an
    // edge, so failures do not come from a lack of space.
    GeneratorDefinition definition = Grid(28, 28);
    definition.m_startAlignment = fpVector2(0.5f, 0.5f);
    definition.m_startRooms = Names({"rg.hub"});
    definition.m_mainRouteRooms = Names({"rg.absent", "rg.hub"});
    definition.m_mainRouteCount = 100;
    RoomGenerator generator(definition, m_random);
    std::vector<GeneratedRoom> rooms;
    generator.Generate(rooms);

    EXPECT_EQ(generator.GetFailures().mainRoute, 10);
    // The start room plus one success per failure, give or take the first card.
    const int32_t mainRoute = CountOfType(rooms, RoomType_MainRoute) - 1;
    // Taking the names in pairs, each pair gives one failure and one success. The tenth failure
    // falls in the tenth pair, after nine successes if it comes first there and after ten if it
    // comes second.
    EXPECT_GE(mainRoute, 9);
    EXPECT_LE(mainRoute, 10);
    for (size_t i = 1; i < rooms.size(); ++i) {
        // Skips the other room types, as a filler has parent -1, which the cast to size_t would
        // turn into a huge index.
        if (rooms[i].type == RoomType_MainRoute) {
            EXPECT_EQ(rooms[i].depth, rooms[static_cast<size_t>(rooms[i].parent)].depth + 1);
        }
    }
}

} // namespace
} // namespace zov
