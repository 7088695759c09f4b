#pragma once

#include "DefinitionTable.h"
#include "ItemDefinition.h"
#include "mapped_const_string_ref.h"

#include <vector>

namespace zov {

// A hat an actor wears. A rare hat names the ordinary hat it stands for.
class HatDefinition : public ItemDefinition
{
public:
    // Definitions/hats.xml, entries Hat keyed by their Name child, group 3.
    static DefinitionTable<HatDefinition>& GetTable();

    // CommonHat defaults to the hat's own name on every Read, never the template's.
    void Read(const pugi::xml_node& node) override;

    const mapped_const_string_ref& GetCommonHat() const { return m_commonHat; }
    // Progress counters advanced by wearing the hat, and by owning it.
    const std::vector<mapped_const_string_ref>& GetAchievementWearCounters() const { return m_wearCounters; }
    const std::vector<mapped_const_string_ref>& GetAchievementGetCounters() const { return m_getCounters; }

private:
    mapped_const_string_ref m_commonHat;
    std::vector<mapped_const_string_ref> m_wearCounters;
    std::vector<mapped_const_string_ref> m_getCounters;
};

} // namespace zov
