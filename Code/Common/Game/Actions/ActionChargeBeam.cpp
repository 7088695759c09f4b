/*
 * Turns the charge count of the actor's perk into a weapon and a damage value for the inherited
 * free-fire shot. The constructor loads the weapon list, ChooseChargeWeapon picks from it before
 * the base class looks a weapon up, and GetShotDamage converts the charges into damage and spends
 * them.
 */
#include "ActionChargeBeam.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "LocalizationHandler.h"
#include "PassiveAbilitySimulator.h"
#include "PerkDataChargebeam.h"
#include "Simulator.h"

#include <string>

namespace zov {

namespace {

// An actor without the perk counts as having 0 charges, so callers need no separate test.
int32_t ChargeBeamCharges(const Actor& actor)
{
    const PerkDataChargebeam* perk = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    return perk != nullptr ? perk->m_charges : 0;
}

} // namespace

ActionChargeBeam::ActionChargeBeam(std::shared_ptr<const ActionDefinition> definition)
    : ActionFreeFire(std::move(definition))
{
    const PropertyMap& properties = GetDefinition().m_properties;
    // Numbering must run without a gap: with WeaponCharge1, WeaponCharge2 and WeaponCharge4 only
    // the first two are loaded.
    for (int32_t number = 1;; ++number) {
        const std::string key = "WeaponCharge" + std::to_string(number);
        if (!properties.Contains(key)) {
            break;
        }
        m_chargeWeapons.push_back(properties.GetString(key, std::string()));
    }
}

ActionChargeBeam::~ActionChargeBeam() = default;

void ActionChargeBeam::ChooseChargeWeapon(const Actor& actor)
{
    const int32_t charges = ChargeBeamCharges(actor);
    // Two charges pick index 1; a count above the list's size leaves m_weaponOverride as it was.
    if (charges > 0 && static_cast<size_t>(charges) <= m_chargeWeapons.size()) {
        m_weaponOverride = m_chargeWeapons[static_cast<size_t>(charges) - 1];
    }
}

bool ActionChargeBeam::CanUse(ActorContext& context)
{
    // Must precede the base check, which judges the weapon that m_weaponOverride names.
    ChooseChargeWeapon(*context.actor);
    if (!ActionFreeFire::CanUse(context)) {
        return false;
    }
    if (ChargeBeamCharges(*context.actor) > 0) {
        return true;
    }
    m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_no_charges");
    return false;
}

void ActionChargeBeam::OnSelect(ActionContext& context)
{
    // The base class installs m_weaponOverride as the temporary weapon, so it has to be chosen
    // first.
    ChooseChargeWeapon(*context.actor);
    ActionFreeFire::OnSelect(context);
}

DamageInfo ActionChargeBeam::GetShotDamage(ActionContext& context) const
{
    DamageInfo damage;
    Actor& actor = *context.actor;
    PerkDataChargebeam* perk = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    if (perk == nullptr || perk->m_charges <= 0) {
        return damage;
    }
    // Read before the reset below, because the damage depends on the charges still held.
    damage.m_amount = perk->GetChargeDamage();
    // The first shot of a use takes every charge.
    if (context.simulator != nullptr) {
        context.simulator->GetPassiveAbilitySimulator().SetBeamCharges(actor, 0);
    }
    return damage;
}

} // namespace zov
