/*
 * Converts the charges of one perk into hit points through the amount table of another. CanUse
 * refuses when there is nothing to heal or to spend; Perform repeats the charge test, limits the
 * amount to the missing hit points, shows the heal and finally empties the charges through the
 * passive ability simulator.
 */
#include "ActionChargeHeal.h"

#include "ActionDefinition.h"
#include "ActionHeal.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "LocalizationHandler.h"
#include "PassiveAbilitySimulator.h"
#include "PerkDataChargebeam.h"
#include "PerkDataChargeheal.h"
#include "Simulator.h"

#include <algorithm>
#include <string>

namespace zov {

ActionChargeHeal::ActionChargeHeal(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
}

ActionChargeHeal::~ActionChargeHeal() = default;

bool ActionChargeHeal::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    const Actor& actor = *context.actor;
    // Tested before the charges, so an unhurt actor without charges is told about its health.
    if (actor.m_hitPoints >= actor.GetActorDefinition().m_hitPoints) {
        m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_no_injured_feedback");
        return false;
    }
    const PerkDataChargebeam* beam = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    // A missing beam perk does not refuse the action here; Perform then ends without healing.
    if (beam == nullptr || beam->m_charges > 0) {
        return true;
    }
    m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_no_charges");
    return false;
}

void ActionChargeHeal::Perform(const FrameTime& /*time*/, ActionContext& context)
{
    context.done = true;
    Actor& actor = *context.actor;
    const PerkDataChargebeam* beam = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    if (beam == nullptr || beam->m_charges <= 0) {
        return;
    }
    const PerkDataChargeheal* heal = FindPerkData<PerkDataChargeheal>(actor, PerkDataChargeheal::kClassKey);
    // Without the heal perk the amount is 0: nothing is healed, but the charges are still spent
    // below.
    const int32_t amount = heal != nullptr ? heal->GetHealAmount(beam->m_charges) : 0;
    // Wide arithmetic: both values come from data.
    const int64_t missing =
        static_cast<int64_t>(actor.GetActorDefinition().m_hitPoints) - static_cast<int64_t>(actor.m_hitPoints);
    // With 7 of 10 hit points and an amount of 5, missing is 3 and 3 are healed. An actor above
    // its maximum has a negative missing value, which the clamp turns into 0 rather than a loss.
    const int32_t healed = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(missing, amount), 0, INT32_MAX));
    if (healed > 0) {
        actor.m_hitPoints += healed;
        if (context.simulator != nullptr) {
            const PropertyMap& properties = GetDefinition().m_properties;
            ActionHeal::ShowHeal(*context.simulator, actor, healed,
                                 properties.GetString("HealEffect", std::string()),
                                 properties.GetString("HealEffectBone", std::string()));
        }
    }
    // Spent whether or not anything was healed.
    if (context.simulator != nullptr) {
        // Comes last, since the amount above was computed from the charge count this clears.
        context.simulator->GetPassiveAbilitySimulator().SetBeamCharges(actor, 0);
    }
}

} // namespace zov
