/*
 * Loads surface materials from XML and answers which effect a damage material type produces. Read
 * fills two maps through one helper, and both getters share one lookup, so hits and bounces follow
 * the same rules.
 */
#include "MaterialDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

namespace {

template <class Map>
void ReadEffectMap(const pugi::xml_node& node, const char* name, Map& map)
{
    for (const pugi::xml_node entry : node.children(name)) {
        // Both attributes are fetched before the map is touched, so an entry that throws changes
        // nothing itself, though siblings read earlier stay stored.
        const pugi::xml_attribute type = Xml::RequireAttribute(entry, "DamageMaterialType");
        const pugi::xml_attribute effect = Xml::RequireAttribute(entry, "Effect");
        // Assignment lets the last duplicate win: two HitEffect children for one type leave the
        // second one's effect.
        map[InternString(type.value())] = InternString(effect.value());
    }
}

template <class Map>
mapped_const_string_ref FindEffect(const Map& map, const mapped_const_string_ref& type)
{
    // Uses find because operator[] would insert the missing type, which a const map does not
    // allow.
    const auto found = map.find(type);
    return found == map.end() ? mapped_const_string_ref() : found->second;
}

} // namespace

DefinitionTable<MaterialDefinition>& MaterialDefinition::GetTable()
{
    static DefinitionTable<MaterialDefinition> table("MaterialDefinitions", "Material", "Name",
                                                     "Definitions/materials.xml", 3);
    return table;
}

void MaterialDefinition::Read(const pugi::xml_node& node)
{
    m_stopsProjectiles = Xml::ReadChildBool(node, "StopsProjectiles", m_stopsProjectiles);
    m_destroyedEffect = Xml::ReadChildName(node, "DestroyedEffect", m_destroyedEffect);
    m_walkEffect = Xml::ReadChildName(node, "WalkEffect", m_walkEffect);
    m_walkSound = Xml::ReadChildName(node, "WalkSound", m_walkSound);
    m_landEffect = Xml::ReadChildName(node, "LandEffect", m_landEffect);
    ReadEffectMap(node, "HitEffect", m_hitEffects);
    ReadEffectMap(node, "BounceEffect", m_bounceEffects);
}

mapped_const_string_ref MaterialDefinition::GetHitEffect(const mapped_const_string_ref& damageMaterialType) const
{
    return FindEffect(m_hitEffects, damageMaterialType);
}

mapped_const_string_ref MaterialDefinition::GetBounceEffect(const mapped_const_string_ref& damageMaterialType) const
{
    return FindEffect(m_bounceEffects, damageMaterialType);
}

} // namespace zov
