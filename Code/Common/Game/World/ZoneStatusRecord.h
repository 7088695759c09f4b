#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>

namespace zov {

class InputArchive;
class OutputArchive;

// The value of one entry of the world state's zone statuses; the map writes the count
// and each entry's entity id itself.
struct ZoneStatusRecord
{
    uint32_t m_value = 0;
    mapped_const_string_ref m_name;

    // Version 0, the value as 4 raw bytes, the name as an interned text.
    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData.
    void Load(InputArchive& archive);

    bool operator==(const ZoneStatusRecord&) const = default;
};

} // namespace zov
