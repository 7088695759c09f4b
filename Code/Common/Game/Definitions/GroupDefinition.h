#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <vector>

namespace zov {

// A named list of actor definitions: a spawn entry or the spawn-group action may name a
// group instead of one actor, and then stands for every actor of the group. Names are
// looked up only when spawning.
class GroupDefinition : public DefinitionBase_AutoDecl<GroupDefinition>
{
public:
    // Definitions/groups.xml, entries Group keyed by their Name child, group 3.
    static DefinitionTable<GroupDefinition>& GetTable();

    // Entries/Entry texts, appended to a template's unless Entries has Inherit="false".
    void Read(const pugi::xml_node& node) override;

    std::vector<mapped_const_string_ref> m_entries;
};

} // namespace zov
