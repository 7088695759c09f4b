/*
 * Turns the keyword text of a definition into a mask of movement bits by passing its table to
 * ParseKeywordSet: "door_closed;enemy" gives 0x1 | 0x10 = 0x11. A flag without a row in the table
 * cannot come from text.
 */
#include "NavigationFlags.h"

#include "DefinitionReaders.h"

namespace zov {

namespace {

const Keyword kNavigationKeywords[] = {
    {"none", NavigationFlags::kNone},
    {"door_closed", NavigationFlags::kDoorClosed},
    {"door_locked", NavigationFlags::kDoorLocked},
    {"fow", NavigationFlags::kFogOfWar},
    {"enemy", NavigationFlags::kEnemy},
    {"ladder", NavigationFlags::kLadder},
    {"fall", NavigationFlags::kFall},
    {"air", NavigationFlags::kAir},
    {"ladder_step", NavigationFlags::kLadder},
};

} // namespace

uint32_t NavigationFlags::Parse(std::string_view text)
{
    return static_cast<uint32_t>(ParseKeywordSet(text, kNavigationKeywords));
}

} // namespace zov
