#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

// The actors, or groups of actors, that an encounter or a generator may spawn, in
// document order. Names are looked up only when spawning.
struct SpawnEntryList
{
    struct Entry
    {
        // An actor definition, or a group whose entries are actor definitions.
        mapped_const_string_ref m_name;
        bool m_preplaced = false;
        int32_t m_priority = 0;
        int32_t m_min = 0;
        int32_t m_max = 0;
        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> m_entries;

    // Appends one entry per Entry child of element (attributes Name, Preplaced, Priority,
    // Min, Max, each optional), so a list taken over from a template keeps its entries
    // and gets the new ones after them. A null element changes nothing; never fails.
    void Read(const pugi::xml_node& element);
};

} // namespace zov
