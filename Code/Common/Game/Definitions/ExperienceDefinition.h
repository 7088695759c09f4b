#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <cstdint>
#include <vector>

namespace zov {

// One upgrade track: the amount for each level a crew member has reached on it.
class ExperienceDefinition : public DefinitionBase_AutoDecl<ExperienceDefinition>
{
public:
    // Definitions/experience.xml, entries Experience keyed by their Name child, group 3.
    static DefinitionTable<ExperienceDefinition>& GetTable();

    // Amounts append to a template's. Tokens are split at ';', ':', ',' and ' ' (runs
    // count once); each must be exactly a signed decimal int32. The first that is not
    // throws AssertReleaseError "Invalid integer '<token>' in <path>/Amounts", keeping
    // the values before it.
    void Read(const pugi::xml_node& node) override;

    // Index 0 is the first level.
    std::vector<int32_t> m_amounts;
};

} // namespace zov
