/*
 * Reads a damage block from XML and merges bonus blocks into it. Read lays the given values over
 * the current ones, and AddBonus combines two blocks field by field: amounts and radius add,
 * factors multiply, and on-hit modifiers are appended. Integer amounts go through SaturatingSum,
 * which works in double and clamps before converting back.
 */
#include "DamageInfo.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zov {

namespace {

// Nearest integer, halves away from zero, in the wide type so that no data value can
// overflow before the sum is clamped.
double RoundHalfAway(double value)
{
    // 2.5 becomes 3 and -2.5 becomes -3, so a penalty rounds as far as a bonus of the same size.
    return value > 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
}

int32_t SaturatingSum(int32_t current, int32_t bonus, double scaled)
{
    // A NaN multiplier scales to nothing rather than poisoning the amount.
    const double rounded = std::isnan(scaled) ? 0.0 : RoundHalfAway(scaled);
    const double sum = static_cast<double>(current) + static_cast<double>(bonus) + rounded;
    // The limits are tested before the cast because converting an out-of-range double to int32_t
    // is undefined behaviour. An infinite multiplier result ends up here or at the lower limit
    // too.
    if (sum >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (sum <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(sum);
}

} // namespace

void DamageInfo::Read(const pugi::xml_node& element)
{
    m_amount = Xml::ReadChildInt(element, "Amount", m_amount);
    m_amountExtra = Xml::ReadChildInt(element, "AmountExtra", m_amountExtra);
    m_damageMultiplier = Xml::ReadChildFloat(element, "DamageMultiplier", m_damageMultiplier);
    m_damageType = Xml::ReadChildName(element, "DamageType", m_damageType);
    m_damageMaterialType = Xml::ReadChildName(element, "DamageMaterialType", m_damageMaterialType);
    m_damageRadius = Xml::ReadChildFloat(element, "DamageRadius", m_damageRadius);
    m_damageRadiusFalloff = Xml::ReadChildBool(element, "DamageRadiusFalloff", m_damageRadiusFalloff);
    m_canDirectKill = Xml::ReadChildBool(element, "CanDirectKill", m_canDirectKill);
    m_canCrit = Xml::ReadChildBool(element, "CanCrit", m_canCrit);
    const float critFactor = Xml::ReadChildFloat(element, "CritFactor", m_critFactor);
    // With the factor at 1.0, a given 0.25 is stored as 0.75. Reading 0.75 next leaves it alone,
    // where a second inversion would give 0.25. A missing child returns the current factor and so
    // also lands in the unchanged case.
    if (critFactor != m_critFactor) {
        m_critFactor = 1.0f - critFactor;
    }
    m_critAmount = Xml::ReadChildInt(element, "CritAmount", m_critAmount);
    m_modifierFactor = Xml::ReadChildFloat(element, "ModifierFactor", m_modifierFactor);
    m_displaySeparately = Xml::ReadChildBool(element, "DisplaySeparately", m_displaySeparately);
    for (const pugi::xml_node onHit : element.children("OnHit")) {
        OnHitModifier entry;
        entry.m_modifier = Xml::ReadAttributeName(onHit, "ApplyModifier", entry.m_modifier);
        entry.m_chance = Xml::ReadAttributeFloat(onHit, "ApplyModifierChance", entry.m_chance);
        m_onHit.push_back(entry);
    }
}

void DamageInfo::AddBonus(const DamageInfo& bonus, int32_t baseAmount, int32_t baseExtraAmount)
{
    // Only the part above 1 is added. With a base of 10, two bonuses of 1.5 add 5 each and give
    // 20, not the 22.5 of compounding.
    const double multiplier = static_cast<double>(bonus.m_damageMultiplier - 1.0f);
    m_amount = SaturatingSum(m_amount, bonus.m_amount, baseAmount * multiplier);
    m_amountExtra = SaturatingSum(m_amountExtra, bonus.m_amountExtra, baseExtraAmount * multiplier);
    m_damageRadius += bonus.m_damageRadius;
    // One block that forbids crits is enough to forbid them in the result, and no later bonus can
    // allow them again.
    m_canCrit = m_canCrit && bonus.m_canCrit;
    m_critFactor *= bonus.m_critFactor;
    // The zero means that the damage multiplier does not scale the crit amount; the two values are
    // simply added.
    m_critAmount = SaturatingSum(m_critAmount, bonus.m_critAmount, 0.0);
    m_modifierFactor *= bonus.m_modifierFactor;
    // Copied first: the bonus may be this very block.
    const std::vector<OnHitModifier> bonusOnHit = bonus.m_onHit;
    m_onHit.insert(m_onHit.end(), bonusOnHit.begin(), bonusOnHit.end());
}

} // namespace zov
