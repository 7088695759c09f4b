/*
 * Reads rooms drawn as rows of text and checks the compartments, wall slots and portals that come
 * out, along with the messages for malformed drawings. TemplateXml wraps the rows and the portal
 * elements in XML, ReadTemplate parses that into a RoomTemplate, and PortalNamed picks a portal
 * out of the result. Markers in the drawing name slots, and a Portal element joins slots by
 * listing their ids with a plus sign. The ids are kept as bits of one 64-bit number, whose parsing
 * and printing are tested separately. The last test reads the sample rooms file from the source
 * tree.
 */
#include "LooseTable.h"
#include "PortalIds.h"
#include "ReleaseErrorText.h"
#include "RoomTemplate.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <initializer_list>
#include <string>

namespace zov {
namespace {

// Rows go in unchanged, leading blanks included, because the column of a character decides what it
// marks. Nothing is escaped, so the rows and portals must already be valid XML text.
std::string TemplateXml(std::initializer_list<const char*> rows, const std::string& portals)
{
    std::string text = "<RoomTemplate><Form>";
    for (const char* row : rows) {
        text += std::string("<Row>") + row + "</Row>";
    }
    return text + "</Form><Portals>" + portals + "</Portals></RoomTemplate>";
}

RoomTemplate ReadTemplate(const std::string& xml)
{
    // The document ends with this function, so the returned room must not depend on its nodes.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    RoomTemplate room;
    room.Read(document.document_element());
    return room;
}

// The room must hold at least one portal: an unknown name is recorded as a failure and the first
// portal is returned so that the test can go on. The reference points into the room and is valid
// as long as the room is.
const RoomPortal& PortalNamed(const RoomTemplate& room, const char* name)
{
    for (const RoomPortal& portal : room.m_portals) {
        if (std::string(portal.m_name.c_str()) == name) {
            return portal;
        }
    }
    ADD_FAILURE() << "no portal " << name;
    return room.m_portals.front();
}

// The L of three compartments: (0, 0), (0, 1) and (1, 1).
const std::initializer_list<const char*> kCorner = {"   a   0", " b x c   0", "   0   d", " e x   x f", "   g   h"};

TEST(RoomTemplate, SingleCompartmentGivesFourSlotsWithOutwardNormals)
{
    // A compartment spans four characters across and two lines down. Its x stands at column 3 of
    // the middle line, the side markers at columns 1 and 5, and the top and bottom markers at
    // column 3 of the lines above and below.
    const RoomTemplate room = ReadTemplate(TemplateXml(
        {"   a", " b x c", "   d"},
        R"(<Portal Name="n" Id="a"/><Portal Name="w" Id="b"/><Portal Name="e" Id="c"/><Portal Name="s" Id="d"/>)"));
    EXPECT_EQ(room.m_size, iVector2(1, 1));
    EXPECT_EQ(room.m_compartments, std::vector<bool>{true});

    // Points are corners of the compartment grid with y growing downwards, so the top edge runs
    // from (0, 0) to (1, 0) and its outward normal is (0, -1). The start is the end with the
    // smaller coordinates.
    const struct
    {
        const char* name;
        iVector2 start, end, normal;
    } expected[] = {
        {"n", {0, 0}, {1, 0}, {0, -1}},
        {"s", {0, 1}, {1, 1}, {0, 1}},
        {"w", {0, 0}, {0, 1}, {-1, 0}},
        {"e", {1, 0}, {1, 1}, {1, 0}},
    };
    for (const auto& want : expected) {
        SCOPED_TRACE(want.name);
        const RoomPortal& portal = PortalNamed(room, want.name);
        EXPECT_EQ(portal.m_start, want.start);
        EXPECT_EQ(portal.m_end, want.end);
        EXPECT_EQ(portal.m_normal, want.normal);
    }
}

TEST(RoomTemplate, PortalsJoinAdjacentSlotsAndKeepConnectAndNameOrder)
{
    const RoomTemplate room = ReadTemplate(
        TemplateXml(kCorner, R"(<Portal Name="west" Id="e+b" Connect="none"/><Portal Name="top" Id="a" Connect="in"/>
                                <Portal Name="bottom" Id="g+h" Connect="out"/><Portal Name="east" Id="f" Connect="up"/>
                                <Portal Name="inner" Id="d"/>)"));
    EXPECT_EQ(room.m_size, iVector2(2, 2));
    // Compartments are stored row by row, at index y * width + x, so the one false value is (1,
    // 0).
    EXPECT_EQ(room.m_compartments, (std::vector<bool>{true, false, true, true}));
    EXPECT_FALSE(room.HasCompartment(1, 0));
    // Column 2 is outside the room and must read as false. Its plain index would be 1 * 2 + 2 = 4,
    // past the four stored values.
    EXPECT_FALSE(room.HasCompartment(2, 1));

    // The elements come as west, top, bottom, east, inner; the room keeps its portals sorted by
    // name.
    std::string order;
    for (const RoomPortal& portal : room.m_portals) {
        order += std::string(portal.m_name.c_str()) + " ";
    }
    EXPECT_EQ(order, "bottom east inner top west ");

    // The element lists e before b, but the order of ids does not matter. Slot b runs from (0, 0)
    // to (0, 1) and e from (0, 1) to (0, 2), which joins to one edge two units long.
    const RoomPortal& west = PortalNamed(room, "west");
    EXPECT_EQ(west.m_ids, ParsePortalIds("b+e"));
    EXPECT_EQ(west.m_start, iVector2(0, 0));
    EXPECT_EQ(west.m_end, iVector2(0, 2));
    EXPECT_EQ(west.m_normal, iVector2(-1, 0));
    const RoomPortal& bottom = PortalNamed(room, "bottom");
    EXPECT_EQ(bottom.m_start, iVector2(0, 2));
    EXPECT_EQ(bottom.m_end, iVector2(2, 2));
    // The inner corner edge faces up, out of the lower right compartment.
    EXPECT_EQ(PortalNamed(room, "inner").m_normal, iVector2(0, -1));

    EXPECT_EQ(west.m_connect, RoomPortal::Connect_None);
    EXPECT_EQ(PortalNamed(room, "top").m_connect, RoomPortal::Connect_In);
    EXPECT_EQ(bottom.m_connect, RoomPortal::Connect_Out);
    // Both the unknown word "up" and a missing Connect attribute fall back to connecting both
    // ways.
    EXPECT_EQ(PortalNamed(room, "east").m_connect, RoomPortal::Connect_Both);
    EXPECT_EQ(PortalNamed(room, "inner").m_connect, RoomPortal::Connect_Both);
}

// Here two markers a stand over adjacent compartments and merge into one edge from (0, 0) to (2,
// 0). With a gap between them the same id is refused as a repeated slot, as the table of malformed
// pictures shows.
TEST(RoomTemplate, NeighbouringMarkersOfOneIdAreOneSlot)
{
    const RoomTemplate room =
        ReadTemplate(TemplateXml({"   a   a", " 0 x   x 0", "        "}, R"(<Portal Name="top" Id="a"/>)"));
    ASSERT_EQ(room.m_portals.size(), 1u);
    EXPECT_EQ(room.m_portals[0].m_start, iVector2(0, 0));
    EXPECT_EQ(room.m_portals[0].m_end, iVector2(2, 0));
}

TEST(RoomTemplate, MalformedPicturesAndPortalsFailWithTheirTexts)
{
    // The row numbers in the messages are counted in two ways. A stray character is reported by
    // its text line from zero, while an uneven row is reported by compartment row: the blank
    // fourth line belongs to compartment row 1. The portal a+d has equal normals but lies at y = 0
    // and y = 1, so it counts as separated; a+g is apart as well, yet its differing normals are
    // what is reported.
    const struct
    {
        const char* what;
        std::string xml;
        const char* error;
    } cases[] = {
        {"no form", "<RoomTemplate><Priority>2</Priority></RoomTemplate>", "No form specified for template."},
        {"no compartment", TemplateXml({"   a", " b   c"}, ""), "No compartments found! (Use the 'x' character)"},
        {"stray character", TemplateXml({"   a", "qb x c"}, ""), "Unexpected character at row 1: q"},
        {"long edge row", TemplateXml({"   a   b", " 0 x 0"}, ""), "Uneven row: 0"},
        {"blank compartment row", TemplateXml({"   a", " 0 x 0", "   0", "      "}, ""), "Uneven row: 1"},
        {"repeated slot", TemplateXml({"   a   0   a", " 0 x   x   x 0"}, ""), "Slot already registered: a"},
        {"bad marker", TemplateXml({"   -", " 0 x 0"}, ""),
         "Invalid portal id: -. Must be a sequence of character 1-9, a-z, A-Z."},
        {"zero portal", TemplateXml({"   a", " 0 x 0"}, R"(<Portal Id="0"/>)"), "Zero portal id: 0"},
        {"absent portal id", TemplateXml({"   a", " 0 x 0"}, R"(<Portal/>)"), "Zero portal id: "},
        {"unknown slot", TemplateXml({"   a", " 0 x 0"}, R"(<Portal Id="a+z"/>)"),
         "Slot z defined in portal a+z not found."},
        {"slots on different lines", TemplateXml(kCorner, R"(<Portal Id="a+d"/>)"), "Portal a+d has separated slots."},
        {"slots facing apart", TemplateXml(kCorner, R"(<Portal Id="a+g"/>)"),
         "Portal a+g has slots with mismatching normals."},
        // Cells are placed by absolute position but the size is measured from the first
        // one: such a picture would set bits outside the room.
        {"not from column 0", TemplateXml({"   0   0", " 0   0 x 0", "   0   0"}, ""),
         "Room form must have a compartment in column 0 and in row 0 (first at 1, 0)"},
        {"not from row 0", TemplateXml({"   0", " 0   0", "   0", " 0 x 0", "   0"}, ""),
         "Room form must have a compartment in column 0 and in row 0 (first at 0, 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::ReleaseErrorText([&] { ReadTemplate(c.xml); }), c.error);
    }
}

TEST(RoomTemplate, BlankEdgeRowGivesNoSlots)
{
    // With its default options pugixml drops text made of blanks alone, so the first row arrives
    // empty. An edge row may be that short, while a blank compartment row is an error.
    const RoomTemplate room = ReadTemplate(TemplateXml({"    ", " 0 x 0", "   d"}, R"(<Portal Id="d"/>)"));
    ASSERT_EQ(room.m_portals.size(), 1u);
    EXPECT_EQ(room.m_portals[0].m_normal, iVector2(0, 1));
}

TEST(PortalIds, ParseAndPrint)
{
    // Digits 1 to 9 take bits 0 to 8, a to z bits 9 to 34 and A to Z bits 35 to 60, which is why
    // the higher values are shifted as uint64_t. Zero stands for no id, and a repeated id sets the
    // same bit again.
    const struct
    {
        const char* text;
        uint64_t ids;
    } good[] = {
        {"", 0},
        {"0", 0},
        {" ", 0},
        {"1", 1},
        {"9", 1u << 8},
        {"a", 1u << 9},
        {"z", uint64_t(1) << 34},
        {"A", uint64_t(1) << 35},
        {"Z", uint64_t(1) << 60},
        {"a+b+3", (1u << 9) | (1u << 10) | (1u << 2)},
        {"a+a", 1u << 9},
    };
    for (const auto& c : good) {
        EXPECT_EQ(ParsePortalIds(c.text), c.ids) << c.text;
    }
    // Printing follows the bit order, not the order of the input: digits, then small letters, then
    // capitals.
    EXPECT_EQ(PortalIdsToString(ParsePortalIds("A+a+3")), "3+a+A");
    EXPECT_EQ(PortalIdsToString(0), "0");
    EXPECT_EQ(PortalIdsToString(ParsePortalIds("Z")), "Z");

    // Two messages tell a wrong shape from a wrong character. The shape is single characters with
    // a plus sign between them: a+- has that shape, so its last character is blamed, and a lone +
    // is judged as an id.
    const std::string stringError = ". Must be a sequence of character 1-9, a-z, A-Z, separated by a '+'.";
    const std::string idError = ". Must be a sequence of character 1-9, a-z, A-Z.";
    const struct
    {
        const char* text;
        std::string error;
    } bad[] = {
        {"a+", "Invalid portal string: a+" + stringError}, {"ab", "Invalid portal string: ab" + stringError},
        {"+a", "Invalid portal string: +a" + stringError}, {"+", "Invalid portal id: +" + idError},
        {"a+-", "Invalid portal id: -" + idError},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(test::ReleaseErrorText([&] { ParsePortalIds(c.text); }), c.error) << c.text;
    }
}

TEST(RoomTemplate, SampleRoomsLoad)
{
    const std::string xml = test::ReadFileBytes(test::SourceDir() / "Resources/Bundle/Definitions/rooms.xml");
    test::LooseTable<RoomTemplate> rooms("RoomTemplate", "Name", "RoomTemplates");
    DefinitionTable<RoomTemplate>& table = rooms.Load(xml.c_str());
    // The count is exact, so a room added to or removed from the sample file needs a change here
    // and in the table below.
    ASSERT_EQ(table.GetCount(), 6u);
    const struct
    {
        const char* name;
        iVector2 size;
        size_t compartments;
        size_t portals;
    } expected[] = {{"room_start", {2, 1}, 2, 2},  {"room_single", {1, 1}, 1, 4}, {"room_double", {2, 1}, 2, 5},
                    {"room_corner", {2, 2}, 3, 6}, {"room_hall", {2, 2}, 4, 6},   {"filler", {1, 1}, 1, 0}};
    for (const auto& want : expected) {
        SCOPED_TRACE(want.name);
        const RoomTemplate* room = table.Find(InternString(want.name));
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->m_size, want.size);
        // The grid also holds false cells, so its size would not do: room_corner covers 2 by 2
        // cells but has 3 compartments.
        EXPECT_EQ(static_cast<size_t>(std::count(room->m_compartments.begin(), room->m_compartments.end(), true)),
                  want.compartments);
        EXPECT_EQ(room->m_portals.size(), want.portals);
    }
}

} // namespace
} // namespace zov
