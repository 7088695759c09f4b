#pragma once

#include "DefinitionTableBase.h"

#include <cstdint>
#include <limits>

namespace zov::test {

// How many times ClearDefinitionTables has emptied the tables in this program. A
// helper that loads its definitions once notes the count it loaded under and loads
// again when the count has moved on (see StillLoaded).
inline uint64_t& DefinitionTablesGeneration()
{
    static uint64_t generation = 0;
    return generation;
}

// The count of a helper that has not loaded yet.
constexpr uint64_t kNotLoaded = std::numeric_limits<uint64_t>::max();

// Whether what a helper loaded under generation loadedIn is still in the tables.
inline bool StillLoaded(uint64_t loadedIn)
{
    return loadedIn == DefinitionTablesGeneration();
}

// Empties every registered definition table (whatever group it loads with).
// Header-only: the test links the definition library itself.
inline void ClearDefinitionTables()
{
    for (const DefinitionTableRecord& record : GetDefinitionTableRegistry()) {
        record.table->Clear();
    }
    ++DefinitionTablesGeneration();
}

// Empty tables for one test: the registered definition tables are emptied when it is
// made and again when it goes, so what a test loads into the program's tables never
// reaches the next test, whatever order they run in. A fixture holds it before
// anything that points into definitions (its first member), so those go first.
// clear may empty more (the caches built over the tables) as long as it empties them.
class ScopedDefinitionTables
{
public:
    explicit ScopedDefinitionTables(void (*clear)() = ClearDefinitionTables) : m_clear(clear) { m_clear(); }
    ~ScopedDefinitionTables() { m_clear(); }

    ScopedDefinitionTables(const ScopedDefinitionTables&) = delete;
    ScopedDefinitionTables& operator=(const ScopedDefinitionTables&) = delete;

private:
    void (*m_clear)();
};

} // namespace zov::test
