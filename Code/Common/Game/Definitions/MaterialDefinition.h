#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <unordered_map>

namespace zov {

// What a surface does when it is hit, bounced off, walked or landed on, and whether it
// stops projectiles. Hit and bounce effects are chosen by the damage material type of
// the damage block that struck it.
class MaterialDefinition : public DefinitionBase_AutoDecl<MaterialDefinition>
{
public:
    // Definitions/materials.xml, entries Material keyed by their Name child, group 3.
    static DefinitionTable<MaterialDefinition>& GetTable();

    // Every HitEffect/BounceEffect child sets its DamageMaterialType's effect (both
    // attributes required: "Missing attribute: ..." otherwise), replacing an inherited
    // one; types the entry does not name keep the template's effect.
    void Read(const pugi::xml_node& node) override;

    // The effect for that damage material type; the empty name when none is listed.
    mapped_const_string_ref GetHitEffect(const mapped_const_string_ref& damageMaterialType) const;
    mapped_const_string_ref GetBounceEffect(const mapped_const_string_ref& damageMaterialType) const;

    bool m_stopsProjectiles = true;
    mapped_const_string_ref m_destroyedEffect;
    mapped_const_string_ref m_walkEffect;
    mapped_const_string_ref m_walkSound;
    mapped_const_string_ref m_landEffect;

private:
    using EffectMap = std::unordered_map<mapped_const_string_ref, mapped_const_string_ref>;

    EffectMap m_hitEffects;
    EffectMap m_bounceEffects;
};

} // namespace zov
