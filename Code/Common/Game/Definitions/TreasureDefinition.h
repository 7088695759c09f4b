#pragma once

#include "DefinitionTable.h"
#include "ItemDefinition.h"

namespace zov {

// An item that is only worth owning or selling; it has no fields of its own.
class TreasureDefinition : public ItemDefinition
{
public:
    // Definitions/treasure.xml, entries Treasure keyed by their Name child, group 3.
    static DefinitionTable<TreasureDefinition>& GetTable();
};

} // namespace zov
