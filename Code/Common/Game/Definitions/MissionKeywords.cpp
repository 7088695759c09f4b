/*
 * Turns mission-type and marker-corner keywords into their enum values through two constant
 * tables, each parser passing the enumerator with value 0 as the result for text that its table
 * does not hold.
 */
#include "MissionKeywords.h"

#include "DefinitionReaders.h"

namespace zov {

namespace {

constexpr Keyword kMissionTypes[] = {
    {"none", MissionType_None},
    {"tarvo", MissionType_Tarvo},
    {"bar", MissionType_Bar},
};

constexpr Keyword kCorners[] = {
    {"BottomRight", Corner_BottomRight},
    {"BottomLeft", Corner_BottomLeft},
    {"TopRight", Corner_TopRight},
    {"TopLeft", Corner_TopLeft},
};

} // namespace

int32_t ParseMissionType(std::string_view text)
{
    return ParseKeyword(text, kMissionTypes, MissionType_None);
}

int32_t ParseCorner(std::string_view text)
{
    return ParseKeyword(text, kCorners, Corner_BottomRight);
}

} // namespace zov
