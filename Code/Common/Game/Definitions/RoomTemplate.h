#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

// An opening through which a room connects to a neighbour: a run of grid-line edges
// named by its slot ids.
struct RoomPortal
{
    // Which ways the generator may connect through a portal (attribute Connect).
    enum Connect : int32_t
    {
        Connect_None = 0,
        Connect_In = 1,
        Connect_Out = 2,
        Connect_Both = 3,
    };

    // The slot ids (see PortalIds.h); never 0.
    uint64_t m_ids = 0;
    mapped_const_string_ref m_name;
    // End points on the grid lines: a horizontal portal runs from (x0, y) to (x1, y) with
    // x0 < x1, a vertical one from (x, y0) to (x, y1) with y0 < y1.
    iVector2 m_start;
    iVector2 m_end;
    // The unit step that leads out of the room through the portal.
    iVector2 m_normal;
    int32_t m_connect = Connect_Both;
};

// The shape of one room on the room generator's compartment grid, read from a text
// picture (Form) whose edge markers are slot ids that the Portal elements name.
//
// Picture: even rows 2k describe horizontal grid line k, with a marker for compartment
// column j at character 4j + 3; odd rows 2k + 1 describe compartment row k, "x" at 4j + 3
// for a compartment of the room and the marker of vertical grid line j at 4j + 1. The
// picture must place a compartment in column 0 and in row 0.
class RoomTemplate : public DefinitionBase_AutoDecl<RoomTemplate>
{
public:
    // Definitions/rooms.xml, entries RoomTemplate keyed by their Name child, group 3.
    static DefinitionTable<RoomTemplate>& GetTable();

    // Reads Priority, the picture and the portals (appended to the template's, then all
    // sorted by name). Every fault of the picture or the portals throws AssertReleaseError.
    // Not for two threads at once: the scratch lists are shared between reads.
    void Read(const pugi::xml_node& node) override;

    // Whether the compartment in column x, row y belongs to the room (false outside Size).
    bool HasCompartment(int32_t x, int32_t y) const;

    iVector2 m_size;
    // Size.x * Size.y bits, row-major.
    std::vector<bool> m_compartments;
    int32_t m_priority = 0;
    // Sorted by name.
    std::vector<RoomPortal> m_portals;
};

} // namespace zov
