#pragma once

#include <cstdint>
#include <string>

namespace zov {

// One pick-up noted during a mission, turned into rewards when the mission is complete:
// the loot definition (empty when the object named none) or the hat, and the index into
// the encounter's master loot list (-1 for none).
struct CollectedLoot
{
    std::string m_name;
    int32_t m_masterLootIndex = -1;

    bool operator==(const CollectedLoot&) const = default;
};

} // namespace zov
