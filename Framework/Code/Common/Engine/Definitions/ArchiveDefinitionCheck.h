#pragma once

#include "DefinitionTable.h"
#include "InputArchive.h"

#include <string_view>

namespace zov {

// Saves store a definition's name; the content may have lost it since, or the file may
// be damaged. Every reader checks each name it meets here, so that a missing definition
// ends the load as damaged input (InputArchive::CorruptData, the only error a save
// reader lets out) and never as a failed assertion later, when the name is looked up.

// Throws InputArchive::CorruptData "Missing definition '<name>' in <where>".
[[noreturn]] void ArchiveMissingDefinition(std::string_view name, std::string_view where);

// The definition of a saved name, which must be in table.
template <class T>
T& ArchiveCheckDefinition(const DefinitionTable<T>& table, std::string_view name)
{
    T* definition = table.Find(name);
    if (definition == nullptr) {
        ArchiveMissingDefinition(name, table.GetRootTag());
    }
    return *definition;
}

// The same for a name that may be empty (nothing named): null for the empty name.
template <class T>
T* ArchiveCheckOptionalDefinition(const DefinitionTable<T>& table, std::string_view name)
{
    return name.empty() ? nullptr : &ArchiveCheckDefinition(table, name);
}

} // namespace zov
