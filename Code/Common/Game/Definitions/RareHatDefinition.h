#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <vector>

namespace zov {

// A set of rare hats that actors naming it may spawn wearing, with the chance of that.
class RareHatDefinition : public DefinitionBase_AutoDecl<RareHatDefinition>
{
public:
    // Definitions/rare_hats.xml, entries RareHat keyed by their Name child, group 3.
    static DefinitionTable<RareHatDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    float GetProbability() const { return m_probability; }
    // Hat names; not looked up while reading.
    const std::vector<mapped_const_string_ref>& GetHats() const { return m_hats; }

private:
    float m_probability = 0.0f;
    std::vector<mapped_const_string_ref> m_hats;
};

} // namespace zov
