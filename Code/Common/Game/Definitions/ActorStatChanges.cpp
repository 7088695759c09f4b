/*
 * Fills an ActorStatChanges block from an entry element and looks damage and action changes up
 * again by name. The reader interns its map keys and the two Find methods intern their argument,
 * so both sides meet on the same kind of key. Reading works over what the block already holds, and
 * each section has its own rule for a value that is already there.
 */
#include "ActorStatChanges.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

namespace {

void ReadDamageChange(ActorStatChanges& block, const pugi::xml_node& node, const char* elementName, const char* key)
{
    const pugi::xml_node element = Xml::Child(node, elementName);
    // Without this return the operator[] below would add a default DamageInfo for an absent
    // element, and FindDamage would report a change the data never made.
    if (!element) {
        return;
    }
    // Created with the block defaults when new, read over the inherited one otherwise.
    block.m_damage[InternString(key)].Read(element);
}

} // namespace

const DamageInfo* ActorStatChanges::FindDamage(const char* key) const
{
    const auto found = m_damage.find(InternString(key));
    return found == m_damage.end() ? nullptr : &found->second;
}

const ActionChange* ActorStatChanges::FindActionChange(const char* action) const
{
    const auto found = m_actionChanges.find(InternString(action));
    return found == m_actionChanges.end() ? nullptr : &found->second;
}

void ReadActorStatChanges(ActorStatChanges& block, const pugi::xml_node& node)
{
    Xml::ReadNameList(node, block.m_actions, "Actions", "Action");
    Xml::ReadNameList(node, block.m_weaponClasses, "WeaponClasses", "WeaponClass");
    ReadDamageChange(block, node, "ShootDamage", ActorStatChanges::kShootDamageKey);
    ReadDamageChange(block, node, "MeleeDamage", ActorStatChanges::kMeleeDamageKey);
    ReadPropertyMap(block.m_properties, node, "Property");

    const pugi::xml_node changes = Xml::Child(node, "ActionChanges");
    for (const pugi::xml_node element : changes.children("ActionChange")) {
        const mapped_const_string_ref action = Xml::ReadChildName(element, "Action", mapped_const_string_ref());
        // Tested before the rest is read, so the first element for an action stands whole and no
        // field of a later one is merged into it.
        if (action.empty() || block.m_actionChanges.find(action) != block.m_actionChanges.end()) {
            continue;
        }
        // Starts from the defaults for each element: one that gives only a Cooldown of 3 is stored
        // with m_cooldown 3 and m_usesPerMission 0.
        ActionChange change;
        change.m_cooldown = Xml::ReadChildInt(element, "Cooldown", change.m_cooldown);
        change.m_usesPerMission = Xml::ReadChildInt(element, "UsesPerMission", change.m_usesPerMission);
        change.m_damage.Read(element.child("Damage"));
        change.m_localizedDescId = Xml::ReadChildName(element, "LocalizedDescId", change.m_localizedDescId);
        block.m_actionChanges.insert({action, change});
    }
}

} // namespace zov
