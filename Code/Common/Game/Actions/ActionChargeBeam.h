#pragma once

#include "ActionFreeFire.h"

#include <memory>
#include <string>
#include <vector>

namespace zov {

// Class "ChargeBeam": a free-fire shot whose weapon and damage grow with the charges of
// the actor's chargebeam perk. The first shot of a use takes the damage step of the
// charge count and spends every charge, so later shots of the same use do no damage.
// The weapon for c charges is the definition's "WeaponCharge<c>"; a count without its
// own weapon keeps whatever weapon the action held before. Main thread only.
class ActionChargeBeam : public ActionFreeFire
{
public:
    explicit ActionChargeBeam(std::shared_ptr<const ActionDefinition> definition);
    ~ActionChargeBeam() override;

    // Refused without charges ("action_disabled_no_charges").
    bool CanUse(ActorContext& context) override;
    void OnSelect(ActionContext& context) override;
    // Spends the charges (see the class comment); the definition's Damage is not used.
    DamageInfo GetShotDamage(ActionContext& context) const override;

    // "WeaponCharge1", "WeaponCharge2", ... up to the first number without a property.
    std::vector<std::string> m_chargeWeapons;

private:
    // Sets the weapon override for the actor's charge count, when there is one for it.
    void ChooseChargeWeapon(const Actor& actor);
};

} // namespace zov
