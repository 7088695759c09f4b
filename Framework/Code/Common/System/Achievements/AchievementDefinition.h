#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

// An achievement: the set of counter targets that completes it.
class AchievementDefinition : public DefinitionBase_AutoDecl<AchievementDefinition>
{
public:
    struct CounterTarget
    {
        mapped_const_string_ref counter;
        int32_t target = 1;
    };

    // The Achievement entries of Definitions/achievements.dat (scrambled),
    // keyed by their Name child, group 1.
    static DefinitionTable<AchievementDefinition>& GetTable();

    // Counters/Counter children append to the inherited targets.
    void Read(const pugi::xml_node& node) override;

    // The platform's own id of the achievement; -1 when it has none.
    int32_t GetPlatformId() const { return m_platformId; }
    const std::vector<CounterTarget>& GetCounters() const { return m_counters; }
    bool IsHidden() const { return m_hidden; }

private:
    int32_t m_platformId = -1;
    std::vector<CounterTarget> m_counters;
    bool m_hidden = false;
};

} // namespace zov
