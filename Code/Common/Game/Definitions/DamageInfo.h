#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

// A status modifier that a hit may put on its target, with its chance.
struct OnHitModifier
{
    mapped_const_string_ref m_modifier;
    float m_chance = 1.0f;

    bool operator==(const OnHitModifier&) const = default;
};

// The damage block carried by weapons, projectiles, actions, actors and stat changes.
// A plain value; names are not looked up while reading. The damage formula that
// applies it to a target lives with the damage rules, not here.
struct DamageInfo
{
    int32_t m_amount = 0;
    int32_t m_amountExtra = 0;
    float m_damageMultiplier = 1.0f;
    mapped_const_string_ref m_damageType;
    mapped_const_string_ref m_damageMaterialType;
    float m_damageRadius = 0.0f;
    bool m_damageRadiusFalloff = true;
    bool m_canDirectKill = false;
    bool m_canCrit = true;
    float m_critFactor = 1.0f;
    int32_t m_critAmount = 0;
    float m_modifierFactor = 1.0f;
    bool m_displaySeparately = true;
    std::vector<OnHitModifier> m_onHit;

    // Reads the children of the block's element (Damage, ShootDamage, ...) over the
    // current values; every OnHit child appends an entry. A null element changes nothing.
    //
    // CritFactor is stored as one minus the value given, unless the value equals the
    // current factor, which is then kept: so reading a template's stored factor again
    // does not flip it back.
    void Read(const pugi::xml_node& element);

    // Adds a bonus block. baseAmount and baseExtraAmount are this block's amounts from
    // before any bonus, so the multipliers of several bonuses add up instead of
    // compounding. The amounts saturate at the int range.
    void AddBonus(const DamageInfo& bonus, int32_t baseAmount, int32_t baseExtraAmount);

    bool operator==(const DamageInfo&) const = default;
};

} // namespace zov
