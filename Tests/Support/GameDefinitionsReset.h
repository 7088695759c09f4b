#pragma once

#include "AnimationDefinition.h"
#include "LootTableLookup.h"
#include "ScopedDefinitionTables.h"

namespace zov::test {

// Empties the game's caches over its tables, then every registered table: the loot
// lookup and the animation machines point into definitions. Header-only: the test
// links the game's definition library itself.
inline void ClearGameDefinitions()
{
    LootTableLookup::Get().Clear();
    ClearAnimationMachines();
    ClearDefinitionTables();
}

// Empty game tables and caches for one test (see ScopedDefinitionTables).
class ScopedGameDefinitions : public ScopedDefinitionTables
{
public:
    ScopedGameDefinitions() : ScopedDefinitionTables(ClearGameDefinitions) {}
};

} // namespace zov::test
