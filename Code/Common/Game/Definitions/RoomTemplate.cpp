/*
 * Turns the text picture of a room into a compartment grid and a sorted list of portals. Read
 * gathers the rows, ScanRows splits them into markers and cells, and the cells give the size and
 * the grid. The two Find functions then join equal neighbouring markers into slots, Read gives
 * each slot an outward normal, and the Portal elements merge slots into portals. The order is
 * fixed: slot finding needs the width, normals need the filled grid, and portals need slots with
 * normals. All steps share one FormScratch.
 */
#include "RoomTemplate.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "PortalIds.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

namespace zov {

namespace {

// A straight run of equal markers on one grid line, stored at the index of its id's lowest set
// bit.
struct Slot
{
    uint64_t id = 0;
    iVector2 start;
    iVector2 end;
    iVector2 normal;
};

// Kept between reads so that loading many templates reuses the same storage.
struct FormScratch
{
    // Views into the XML document's text, so they are valid only while that document lives.
    std::vector<std::string_view> rows;
    std::vector<std::vector<char>> edgeMarkers;
    std::vector<std::vector<char>> rowMarkers;
    std::vector<iVector2> cells;
    std::array<Slot, 64> slots;
    // Bit n is set when slots[n] belongs to the current picture. Clear resets only this mask, so
    // entries without their bit are stale and must not be read.
    uint64_t registered = 0;

    void Clear()
    {
        rows.clear();
        // The inner lists are emptied but the outer one keeps its length, which may exceed the
        // current picture. That is why ScanRows reports its own row counts.
        for (std::vector<char>& markers : edgeMarkers) {
            markers.clear();
        }
        for (std::vector<char>& markers : rowMarkers) {
            markers.clear();
        }
        cells.clear();
        registered = 0;
    }

    // The marker list of row index, grown when the picture has more rows than any before.
    static std::vector<char>& Markers(std::vector<std::vector<char>>& lists, size_t index)
    {
        if (lists.size() <= index) {
            lists.resize(index + 1);
        }
        return lists[index];
    }
};

constexpr Keyword kConnects[] = {
    {"none", RoomPortal::Connect_None},
    {"in", RoomPortal::Connect_In},
    {"out", RoomPortal::Connect_Out},
};

void RegisterSlot(FormScratch& scratch, uint64_t id, iVector2 start, iVector2 end)
{
    const int bit = std::countr_zero(id);
    // One id may form only one run: the same marker again after a gap, or on another grid line,
    // throws here.
    ASSERT_RELEASE((scratch.registered & id) == 0, "Slot already registered: " << PortalIdsToString(id));
    scratch.registered |= id;
    scratch.slots[static_cast<size_t>(bit)] = Slot{id, start, end, iVector2()};
}

void ScanRows(FormScratch& scratch, size_t& edgeRows, size_t& compartmentRows)
{
    edgeRows = 0;
    compartmentRows = 0;
    for (size_t r = 0; r < scratch.rows.size(); ++r) {
        const std::string_view row = scratch.rows[r];
        const int32_t k = static_cast<int32_t>(r / 2);
        const bool edgeRow = r % 2 == 0;
        std::vector<char>& markers =
            FormScratch::Markers(edgeRow ? scratch.edgeMarkers : scratch.rowMarkers, static_cast<size_t>(k));
        (edgeRow ? edgeRows : compartmentRows) = static_cast<size_t>(k) + 1;
        for (size_t c = 0; c < row.size(); ++c) {
            const char character = row[c];
            const int32_t j = static_cast<int32_t>(c / 4);
            if (c % 4 == 3) {
                if (edgeRow) {
                    markers.push_back(character);
                } else if (character == 'x') {
                    // Any other character at this place passes without an assert and means there
                    // is no compartment.
                    scratch.cells.push_back(iVector2(j, k));
                }
                continue;
            }
            if (!edgeRow && c % 4 == 1) {
                markers.push_back(character);
                continue;
            }
            ASSERT_RELEASE(character == ' ', "Unexpected character at row " << r << ": " << character);
        }
    }
}

void FindHorizontalSlots(FormScratch& scratch, size_t edgeRows, int32_t width)
{
    for (size_t k = 0; k < edgeRows; ++k) {
        const std::vector<char>& markers = scratch.edgeMarkers[k];
        // A line too short to hold a marker is allowed and has no slots; otherwise it needs
        // exactly one marker per column, blanks included. For width 3 that means 12 to 15
        // characters.
        if (markers.empty()) {
            continue;
        }
        ASSERT_RELEASE(markers.size() == static_cast<size_t>(width), "Uneven row: " << k);
        size_t j = 0;
        while (j < markers.size()) {
            const uint64_t id = PortalIdFromChar(markers[j]);
            if (id == 0) {
                ++j;
                continue;
            }
            size_t run = 1;
            while (j + run < markers.size() && PortalIdFromChar(markers[j + run]) == id) {
                ++run;
            }
            const int32_t line = static_cast<int32_t>(k);
            RegisterSlot(scratch, id, iVector2(static_cast<int32_t>(j), line),
                         iVector2(static_cast<int32_t>(j + run), line));
            j += run;
        }
    }
}

// Walks down each vertical line, since a run here spans several picture rows. Unlike edge rows, a
// compartment row without markers is rejected.
void FindVerticalSlots(FormScratch& scratch, size_t compartmentRows, int32_t width)
{
    // A room 3 compartments wide has 4 vertical lines, so trailing spaces count: the last marker
    // is at character 13.
    const size_t expected = static_cast<size_t>(width) + 1;
    auto checkedRow = [&](size_t k) -> const std::vector<char>& {
        const std::vector<char>& markers = scratch.rowMarkers[k];
        ASSERT_RELEASE(markers.size() == expected, "Uneven row: " << k);
        return markers;
    };
    for (size_t j = 0; j <= static_cast<size_t>(width); ++j) {
        size_t k = 0;
        while (k < compartmentRows) {
            const uint64_t id = PortalIdFromChar(checkedRow(k)[j]);
            if (id == 0) {
                ++k;
                continue;
            }
            size_t run = 1;
            while (k + run < compartmentRows && PortalIdFromChar(checkedRow(k + run)[j]) == id) {
                ++run;
            }
            const int32_t line = static_cast<int32_t>(j);
            RegisterSlot(scratch, id, iVector2(line, static_cast<int32_t>(k)),
                         iVector2(line, static_cast<int32_t>(k + run)));
            k += run;
        }
    }
}

} // namespace

DefinitionTable<RoomTemplate>& RoomTemplate::GetTable()
{
    static DefinitionTable<RoomTemplate> table("RoomTemplates", "RoomTemplate", "Name", "Definitions/rooms.xml", 3);
    return table;
}

// The bounds test is also relied on by Read, which asks about slot starts on the far border, where
// x or y equals the size.
bool RoomTemplate::HasCompartment(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_size.x || y >= m_size.y) {
        return false;
    }
    return m_compartments[static_cast<size_t>(x + y * m_size.x)];
}

void RoomTemplate::Read(const pugi::xml_node& node)
{
    // Each thread has its own scratch. Clearing at the start rather than the end also discards
    // what a read that threw left behind.
    static thread_local FormScratch scratch;
    scratch.Clear();

    m_priority = Xml::ReadChildInt(node, "Priority", m_priority);

    for (const pugi::xml_node row : Xml::Child(node, "Form").children("Row")) {
        // An empty Row is kept too, because dropping it would swap the even and odd roles of the
        // rows after it.
        scratch.rows.emplace_back(row.child_value());
    }
    ASSERT_RELEASE(!scratch.rows.empty(), "No form specified for template.");

    size_t edgeRows = 0;
    size_t compartmentRows = 0;
    ScanRows(scratch, edgeRows, compartmentRows);
    ASSERT_RELEASE(!scratch.cells.empty(), "No compartments found! (Use the '"
                                               << "x"
                                               << "' character)");

    iVector2 low = scratch.cells.front();
    iVector2 high = low;
    for (const iVector2& cell : scratch.cells) {
        low = iVector2(std::min(low.x, cell.x), std::min(low.y, cell.y));
        high = iVector2(std::max(high.x, cell.x), std::max(high.y, cell.y));
    }
    // Cells and markers are addressed from the picture's origin while the size is
    // measured from the first compartment: a picture that does not start at the origin
    // would set bits outside the room and misplace its slots.
    ASSERT_RELEASE(low.x == 0 && low.y == 0, "Room form must have a compartment in column 0 and in row 0 (first at "
                                                 << low.x << ", " << low.y << ")");
    // Since the lowest cell is at 0, a highest cell of (2, 1) gives a size of 3 by 2.
    m_size = iVector2(high.x + 1, high.y + 1);
    m_compartments.assign(static_cast<size_t>(m_size.x) * static_cast<size_t>(m_size.y), false);
    for (const iVector2& cell : scratch.cells) {
        m_compartments[static_cast<size_t>(cell.x + cell.y * m_size.x)] = true;
    }

    FindHorizontalSlots(scratch, edgeRows, m_size.x);
    FindVerticalSlots(scratch, compartmentRows, m_size.x);

    // Visits the set bits from lowest to highest; remaining & (remaining - 1) removes the lowest,
    // as in 12 to 8 to 0.
    for (uint64_t remaining = scratch.registered; remaining != 0; remaining &= remaining - 1) {
        Slot& slot = scratch.slots[static_cast<size_t>(std::countr_zero(remaining))];
        ASSERT_RELEASE(!(slot.start == slot.end), "Invalid slot placement: " << slot.id);
        const int32_t sign = HasCompartment(slot.start.x, slot.start.y) ? -1 : 1;
        slot.normal = slot.start.x != slot.end.x ? iVector2(0, sign) : iVector2(sign, 0);
    }

    for (const pugi::xml_node element : Xml::Child(node, "Portals").children("Portal")) {
        const char* idText = element.attribute("Id").value();
        RoomPortal portal;
        portal.m_ids = ParsePortalIds(idText);
        ASSERT_RELEASE(portal.m_ids != 0, "Zero portal id: " << idText);
        portal.m_name = Xml::ReadAttributeName(element, "Name", portal.m_name);
        portal.m_connect = Xml::ReadAttributeKeyword(element, "Connect", kConnects, RoomPortal::Connect_Both,
                                                     RoomPortal::Connect_Both);
        const std::string idsText = PortalIdsToString(portal.m_ids);
        bool first = true;
        for (uint64_t remaining = portal.m_ids; remaining != 0; remaining &= remaining - 1) {
            // Isolates the lowest set bit: 12 gives 4.
            const uint64_t bit = remaining & (~remaining + 1);
            ASSERT_RELEASE((scratch.registered & bit) != 0,
                           "Slot " << PortalIdsToString(bit) << " defined in portal " << idsText << " not found.");
            const Slot& slot = scratch.slots[static_cast<size_t>(std::countr_zero(bit))];
            if (first) {
                portal.m_start = slot.start;
                portal.m_end = slot.end;
                portal.m_normal = slot.normal;
                first = false;
                continue;
            }
            // Equal normals mean equal orientation, so slots that also share an end point lie on
            // one straight line.
            ASSERT_RELEASE(slot.normal == portal.m_normal,
                           "Portal " << idsText << " has slots with mismatching normals.");
            // Slots come in rising bit order and each must touch the span joined so far. (0,
            // 0)-(1, 0) followed by (1, 0)-(2, 0) becomes (0, 0)-(2, 0); two outer slots with a
            // higher-numbered middle one would throw.
            if (slot.start == portal.m_end) {
                portal.m_end = slot.end;
            } else if (slot.end == portal.m_start) {
                portal.m_start = slot.start;
            } else {
                ASSERT_RELEASE(false, "Portal " << idsText << " has separated slots.");
            }
        }
        m_portals.push_back(portal);
    }

    // Compares the characters of the names; portals with equal names end up in no particular
    // order.
    std::sort(m_portals.begin(), m_portals.end(), [](const RoomPortal& a, const RoomPortal& b) {
        return std::strcmp(a.m_name.c_str(), b.m_name.c_str()) < 0;
    });
}

} // namespace zov
