#pragma once

#include "ActorStatChanges.h"
#include "DefinitionTable.h"
#include "ItemDefinition.h"

namespace zov {

// Equipment whose stat-change block applies to the actor that wears it.
class UtilityDefinition : public ItemDefinition
{
public:
    // Definitions/utilities.xml, entries Utility keyed by their Name child, group 3.
    static DefinitionTable<UtilityDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    const ActorStatChanges& GetStatChanges() const { return m_statChanges; }

private:
    ActorStatChanges m_statChanges;
};

} // namespace zov
