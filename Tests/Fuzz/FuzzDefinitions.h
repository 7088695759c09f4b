#pragma once

#include "Assert.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "FuzzInput.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace zov::fuzz {

// Parses the bytes as an XML definition file into document; false when they are none
// (a data error, which such input is expected to give).
inline bool ParseDefinitionFile(Xml::FileInputDocument& document, SharedByteArray bytes, size_t size)
{
    try {
        ParseXmlData(document, std::move(bytes), size, DefinitionParseOptions());
    } catch (const AssertReleaseError&) {
        return false;
    }
    return true;
}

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

// The entries of the input, taken as a definition file, loaded into table as above;
// false, with nothing loaded, when the bytes are no XML document.
template <class T>
bool LoadDefinitionInput(DefinitionTable<T>& table, const uint8_t* data, size_t size)
{
    Xml::FileInputDocument document;
    if (!ParseDefinitionFile(document, CopyInput(data, size), size)) {
        return false;
    }
    LoadDefinitionsLeniently(table, document.GetRoot());
    return true;
}

} // namespace zov::fuzz
