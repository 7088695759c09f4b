/*
 * Turns one use of the heal action into changed hit points within a single call. GatherTargets
 * builds a list of actor ids, which the availability check scans for one hurt actor and Perform
 * walks to heal. Both look the ids up in the world again, so an id whose actor is gone is passed
 * over. The world is changed directly, while text and effects go through the simulator and are
 * left out when there is none.
 */
#include "ActionHeal.h"

#include "AchievementTracker.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "AttachmentSimulator.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "LocalizationHandler.h"
#include "PassiveAbilitySimulator.h"
#include "Simulator.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace zov {

namespace {

// What the heal may add to actor: its missing hit points, capped by amount unless
// healing to the maximum. Wide arithmetic: both come from data.
int32_t HealAmountFor(const Actor& actor, int32_t amount, bool toMaximum)
{
    // With 100 hit points in the definition and 70 left, 30 are missing: an amount of 50 heals 30,
    // an amount of 20 heals 20.
    const int64_t missing =
        static_cast<int64_t>(actor.GetActorDefinition().m_hitPoints) - static_cast<int64_t>(actor.m_hitPoints);
    const int64_t heal = toMaximum ? missing : std::min(missing, static_cast<int64_t>(amount));
    // An actor above its definition's hit points, or a negative amount, gives a negative value
    // here. Clamping it to 0 keeps a heal from taking hit points away.
    return static_cast<int32_t>(std::clamp<int64_t>(heal, 0, INT32_MAX));
}

} // namespace

ActionHeal::ActionHeal(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionHeal::~ActionHeal() = default;

void ActionHeal::ShowHeal(Simulator& simulator, Actor& target, int32_t heal, const std::string& effectName,
                          const std::string& effectBone)
{
    simulator.GetWorldTextSimulator().ShowAboveEntity(target, "modifier_positive", "+ " + std::to_string(heal));
    // The number has been shown by now; an empty effect name skips just the effect.
    if (effectName.empty()) {
        return;
    }
    const fpVector2 centre = target.m_physics.GetBoundsCentre();
    // Spawning may yield no effect, and then there is nothing to attach.
    if (Effect* effect = simulator.GetEntitySimulator().SpawnEffect(centre, effectName, false, 0.0f, 0.0f)) {
        simulator.GetAttachmentSimulator().AttachEffect(
            *effect, target.m_id, effectBone.empty() ? mapped_const_string_ref() : InternString(effectBone));
    }
}

void ActionHeal::GatherTargets(const WorldState& world, Simulator* simulator, const Actor& actor,
                               std::vector<uint32_t>& ids, bool* leader) const
{
    const PropertyMap& properties = GetDefinition().m_properties;
    if (properties.GetBool("UseLeader", false) && simulator != nullptr) {
        simulator->GetPassiveAbilitySimulator().AppendLeaderFollowers(actor, ids);
        // The test looks at the whole list, so it means "followers were found" only if ids came in
        // empty, as Perform passes it.
        if (leader != nullptr && !ids.empty()) {
            *leader = true;
        }
    }
    if (properties.GetBool("FullTeam", false)) {
        // Factions are compared by their characters, and the actor matches its own faction too.
        // That is why this branch returns without appending the actor again below.
        const std::string_view faction = actor.m_faction.c_str();
        for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
            if (std::string_view(static_cast<const Actor&>(*entity).m_faction.c_str()) == faction) {
                ids.push_back(id);
            }
        }
        return;
    }
    ids.push_back(actor.m_id);
}

bool ActionHeal::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    std::vector<uint32_t> ids;
    if (context.world != nullptr) {
        GatherTargets(*context.world, context.simulator, *context.actor, ids, nullptr);
    } else {
        // Without a world no id can be looked up, so the list holds the actor itself and the loop
        // below uses the context's pointer for it.
        ids.push_back(context.actor->m_id);
    }
    for (const uint32_t id : ids) {
        const Actor* target = context.world != nullptr ? context.world->FindActor(id) : context.actor;
        if (target != nullptr && target->m_hitPoints < target->GetActorDefinition().m_hitPoints) {
            return true;
        }
    }
    // Reached when the base check passed but nobody listed is hurt; a refusal by the base check
    // returns earlier and leaves this text unset.
    m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_no_injured_feedback");
    return false;
}

void ActionHeal::Perform(const FrameTime& /*time*/, ActionContext& context)
{
    context.done = true;
    const PropertyMap& properties = GetDefinition().m_properties;
    const int32_t amount = properties.GetInt("HealAmount", 0);
    const bool toMaximum = properties.GetBool("HealMax", false);
    const std::string effectName = properties.GetString("HealEffect", std::string());
    const std::string effectBone = properties.GetString("HealEffectBone", std::string());
    WorldState& world = *context.world;
    // Without a simulator (tools) the hit points still change; nothing is shown.
    Simulator* simulator = context.simulator;
    const Actor& healer = *context.actor;

    std::vector<uint32_t> ids;
    bool leader = false;
    GatherTargets(world, simulator, healer, ids, &leader);
    const std::string& playerFaction = world.GetPlayerFaction();
    for (const uint32_t id : ids) {
        Actor* target = world.FindActor(id);
        if (target == nullptr) {
            continue;
        }
        // Worked out afresh for each id from the current hit points, so an actor listed twice
        // cannot pass its maximum: at 60 of 100 with an amount of 30 it gains 30, then 10.
        const int32_t heal = HealAmountFor(*target, amount, toMaximum);
        if (heal <= 0) {
            continue;
        }
        target->m_hitPoints += heal;
        if (simulator != nullptr) {
            ShowHeal(*simulator, *target, heal, effectName, effectBone);
        }
        // Counted per healed target, not per use: a captain who heals three followers of the
        // player's faction adds 3. Targets at full health were skipped above and add nothing.
        if (leader && healer.m_id == world.GetRosterRecord().m_captainId &&
            target->m_id != world.GetRosterRecord().m_captainId &&
            std::string_view(healer.m_faction.c_str()) == playerFaction &&
            std::string_view(target->m_faction.c_str()) == playerFaction) {
            AchievementTracker::UpdateCounter("cntr_area_heal", 1, false, true);
        }
    }
}

} // namespace zov
