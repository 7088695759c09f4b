#pragma once

#include <cstdint>

namespace zov {

class InputArchive;
class OutputArchive;

// What one crew member takes on a mission: inventory ids, 0 meaning none.
struct Loadout
{
    int32_t m_crewId = 0;
    int32_t m_weaponId = 0;
    int32_t m_utilityId1 = 0;
    int32_t m_utilityId2 = 0;
    int32_t m_hatId = 0;

    void Save(OutputArchive& archive) const;
    void Load(InputArchive& archive);

    friend bool operator==(const Loadout&, const Loadout&) = default;
};

} // namespace zov
