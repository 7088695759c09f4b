#pragma once

#include <cstdint>
#include <string_view>

// Keywords of encounters and space locations that the front-end menus and the HUD
// interpret. They live with the definitions that read them, so the menus link these
// rather than the definitions linking the menus.

namespace zov {

enum MissionType : int32_t
{
    MissionType_None = 0,
    MissionType_Tarvo = 1,
    MissionType_Bar = 2, // no master loot is set up at mission start
};

// "none" (and the empty text) 0, "tarvo" 1, "bar" 2; any other text 0.
int32_t ParseMissionType(std::string_view text);

// Corner of a space-map marker where a label sits (screen y grows down): bit 0 set puts
// it left of the marker, bit 1 above it.
enum Corner : int32_t
{
    Corner_BottomRight = 0,
    Corner_BottomLeft = 1,
    Corner_TopRight = 2,
    Corner_TopLeft = 3,
};

// "BottomLeft" 1, "TopRight" 2, "TopLeft" 3; "BottomRight", the empty text and any other
// text 0.
int32_t ParseCorner(std::string_view text);

} // namespace zov
