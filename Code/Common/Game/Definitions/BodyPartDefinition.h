#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

namespace zov {

// How a hit on a named body part changes the damage, what it shows and what it may apply.
class BodyPartDefinition : public DefinitionBase_AutoDecl<BodyPartDefinition>
{
public:
    // Definitions/bodyparts.xml, entries BodyPart keyed by their Name child, group 3.
    static DefinitionTable<BodyPartDefinition>& GetTable();

    // Reads over the current values: the attributes of the first OnHit child, then
    // CritFactor and CanCrit. Never fails.
    void Read(const pugi::xml_node& node) override;

    float m_damageModifier = 1.0f;
    mapped_const_string_ref m_worldTextDefinition = InternString("damage_actor");
    mapped_const_string_ref m_applyModifier;
    float m_applyModifierChance = 0.0f;
    // Stored as read (unlike a damage block's factor).
    float m_critFactor = 1.0f;
    bool m_canCrit = true;
};

} // namespace zov
