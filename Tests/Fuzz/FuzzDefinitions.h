#pragma once

#include "Assert.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"

#include <pugixml.hpp>

#include <cstddef>

namespace zov::fuzz {

// Loads fuzzed definition entries into table and runs PostLoad on each; data errors
// (failed release assertions) are what such input is expected to give, and are dropped.
template <class T>
void LoadDefinitionsLeniently(DefinitionTable<T>& table, const pugi::xml_node& root)
{
    try {
        LoadDefinitionEntries(table, root, "fuzz.xml");
    } catch (const AssertReleaseError&) {
    }
    for (size_t i = 0; i < table.GetCount(); ++i) {
        try {
            table.GetAt(i).PostLoad();
        } catch (const AssertReleaseError&) {
        }
    }
}

} // namespace zov::fuzz
