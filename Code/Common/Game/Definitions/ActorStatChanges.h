#pragma once

#include "DamageInfo.h"
#include "HashMapRH.h"
#include "mapped_const_string_ref.h"
#include "PropertyMap.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

// What a holder's use of one action changes.
struct ActionChange
{
    int32_t m_cooldown = 0;
    int32_t m_usesPerMission = 0;
    DamageInfo m_damage;
    // Localization key of the changed description; empty when unchanged.
    mapped_const_string_ref m_localizedDescId;
};

// The stat-change block shared by utilities, modifiers and perks: actions and weapon
// classes gained, damage changes, stat properties and per-action changes. Read from
// the entry element itself by ReadActorStatChanges, the one reader all owners call.
struct ActorStatChanges
{
    std::vector<mapped_const_string_ref> m_actions;
    std::vector<mapped_const_string_ref> m_weaponClasses;
    // ShootDamage under kShootDamageKey, MeleeDamage under kMeleeDamageKey.
    HashMapRH<mapped_const_string_ref, DamageInfo> m_damage;
    PropertyMap m_properties;
    HashMapRH<mapped_const_string_ref, ActionChange> m_actionChanges;

    static constexpr const char* kShootDamageKey = "Default";
    static constexpr const char* kMeleeDamageKey = "Melee";

    // The damage change stored under key, or null.
    const DamageInfo* FindDamage(const char* key) const;
    // The change of the named action, or null.
    const ActionChange* FindActionChange(const char* action) const;
};

// Reads the block from an entry element over what it holds: name lists append (or
// restart with Inherit="false"), damage changes read over the stored ones, properties
// overwrite by name, and an action already changed keeps its first ActionChange, so a
// template's or an earlier element's change wins. ActionChange elements without an
// action name are skipped. Never throws.
void ReadActorStatChanges(ActorStatChanges& block, const pugi::xml_node& node);

} // namespace zov
