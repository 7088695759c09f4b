/*
 * Owns the treasure table; reading is left to ItemDefinition, since treasures add no fields.
 */
#include "TreasureDefinition.h"

namespace zov {

DefinitionTable<TreasureDefinition>& TreasureDefinition::GetTable()
{
    static DefinitionTable<TreasureDefinition> table("TreasureDefinitions", "Treasure", "Name",
                                                     "Definitions/treasure.xml", 3);
    return table;
}

} // namespace zov
