#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <unordered_map>

namespace zov {

// A kind of damage and how much of it each armour type takes. The damage rules look up
// the damage type named by a damage block; "Default" must exist.
class DamageTypeDefinition : public DefinitionBase_AutoDecl<DamageTypeDefinition>
{
public:
    // Definitions/damagetypes.xml, entries DamageType keyed by their Name child, group 3.
    static DefinitionTable<DamageTypeDefinition>& GetTable();

    // Every Multiplier child sets the factor of its AgainstArmorType (both attributes
    // required; "Missing attribute: ..." otherwise), replacing an inherited one; armour
    // types the entry does not name keep the template's factor.
    void Read(const pugi::xml_node& node) override;

    // The factor for damage against that armour type; 1.0 for a type not listed.
    float GetMultiplier(const mapped_const_string_ref& armorType) const;
    float GetFriendlyFireMultiplier() const { return m_friendlyFireMultiplier; }

private:
    std::unordered_map<mapped_const_string_ref, float> m_multipliers;
    float m_friendlyFireMultiplier = 1.0f;
};

} // namespace zov
