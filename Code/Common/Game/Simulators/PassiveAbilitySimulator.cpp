/*
 * Runs the actors' perks: their effects, their modifiers and the beam charges. On each update a
 * perk's data object decides whether it switches on or off, and the perk's definition says what
 * ApplyPerk then does and what RemovePerk takes back. Applying is gated by the state of the game,
 * while removing is not, so modifiers can be taken off at any time. Beam charges are a count in
 * the perk data mirrored by a numbered modifier on the actor, and SetBeamCharges keeps the two in
 * step. Removed leaders and changes of game state strip perks outside the update.
 */
#include "PassiveAbilitySimulator.h"

#include "AchievementTracker.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "AttachmentSimulator.h"
#include "Constants.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "PerkDataChargebeam.h"
#include "PerkDataChargeheal.h"
#include "PerkDataLeader.h"
#include "PerkDefinition.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "WorldState.h"
#include "WorldTextDefinition.h"

#include <algorithm>
#include <limits>

namespace zov {

// Shared by all instances and served by the next Update. Several requests before that update add a
// single charge.
bool PassiveAbilitySimulator::s_addOneChargeRequested = false;

PassiveAbilitySimulator::PassiveAbilitySimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    m_connections.push_back(m_world.EntityRemoved.Connect(this, &PassiveAbilitySimulator::OnEntityRemoved));
    // Only a context that exists at construction is listened to; without one, a change of game
    // state does not reset the crew's perks here.
    if (GameContext* context = m_world.GetContext()) {
        m_connections.push_back(context->StateChanged.Connect([this]() { OnGameStateChanged(); }));
    }
}

PassiveAbilitySimulator::~PassiveAbilitySimulator() = default;

void PassiveAbilitySimulator::Update(const FrameTime& /*time*/)
{
    if (s_addOneChargeRequested) {
        s_addOneChargeRequested = false;
        AddOneChargeToCurrentActor();
    }

    std::vector<std::string> on;
    std::vector<std::string> off;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        if (actor.m_perks.empty()) {
            continue;
        }
        on.clear();
        off.clear();
        // A copy of the list: applying a perk may reach code that rebuilds it.
        const std::vector<std::shared_ptr<PerkData>> perks = actor.m_perks;
        // Ask all perks first and act afterwards, so that no perk decides on an actor already
        // changed by another perk in the same pass.
        for (const std::shared_ptr<PerkData>& perk : perks) {
            bool activate = false;
            bool deactivate = false;
            perk->Update(actor, activate, deactivate);
            // Switching off wins when a perk reports both.
            if (deactivate) {
                off.push_back(perk->m_name);
            } else if (activate) {
                on.push_back(perk->m_name);
            }
        }
        for (const std::string& name : on) {
            if (const PerkDefinition* definition = PerkDefinition::GetTable().Find(name)) {
                ApplyPerk(actor, *definition);
            }
        }
        // Removals come after the applications, so a modifier named by both an applied and a
        // removed perk is taken off last.
        for (const std::string& name : off) {
            if (const PerkDefinition* definition = PerkDefinition::GetTable().Find(name)) {
                RemovePerk(actor, *definition);
            }
        }
    }

    // Worked out anew on each update, so the detection ends by itself when the member who brought
    // it leaves the crew list. One such member is enough.
    m_lootDetection = false;
    for (uint32_t id : m_world.GetRosterRecord().m_crew) {
        const Actor* member = m_world.FindActor(id);
        if (member != nullptr && member->GetActorDefinition().m_properties.GetBool("LootDetection", false)) {
            m_lootDetection = true;
            break;
        }
    }
}

bool PassiveAbilitySimulator::IsActive() const
{
    const GameContext* context = m_world.GetContext();
    if (context == nullptr || context->GetState() != GameState::Tactics) {
        return false;
    }
    // The boarding is over and the encounter runs.
    if (m_world.GetEncounterRecord().m_encounterState != EncounterState::Finished) {
        return false;
    }
    // The first unfinished sequence decides and the ones behind it are not looked at. An
    // evacuation at that place blocks perks, another kind does not, and a queue that is empty or
    // all finished leaves them active.
    for (const SequencePtr& sequence : m_world.m_sequenceQueue.m_sequences) {
        if (!sequence->m_finished) {
            return sequence->m_type != SequenceEvac::kTypeName;
        }
    }
    return true;
}

bool PassiveAbilitySimulator::CanApplyPerk(const Actor& actor, const PerkDefinition& definition) const
{
    if (!IsActive()) {
        return false;
    }
    // A perk barred for temporary weapons is refused only while the actor holds one.
    return !definition.IsDisabledForTemporaryWeapons() || !ActorSimulator::HasTemporaryWeapon(actor);
}

void PassiveAbilitySimulator::ApplyPerk(Actor& actor, const PerkDefinition& definition)
{
    // A refusal is silent. Callers that do more than apply the perk have to ask CanApplyPerk
    // themselves, as SetBeamCharges does for the reserve battery.
    if (!CanApplyPerk(actor, definition)) {
        return;
    }
    const PropertyMap& properties = definition.GetProperties();

    // Stays null when the perk has no world text or no step could be pushed. The sound and the
    // restored hit points then act at once; otherwise they travel with the step.
    SequenceActorEffect* step = nullptr;
    const mapped_const_string_ref& worldText = definition.GetWorldTextDefinition();
    if (!worldText.empty()) {
        step = m_simulator.GetSequenceSimulator().PushActorEffect(actor, std::string());
    }
    if (step != nullptr) {
        const WorldTextDefinition* textDefinition = WorldTextDefinition::GetTable().Find(worldText.c_str());
        // The text definition's own string comes first; without one the perk's name is shown.
        const bool ownKey = textDefinition != nullptr && !textDefinition->m_textStringId.empty();
        step->m_text =
            LocalizationHandler::GetTextOrKey(ownKey ? textDefinition->m_textStringId : definition.GetLocalizedNameId());
        step->m_worldText = worldText.c_str();
        const mapped_const_string_ref& tutorial = definition.GetTickTutorial();
        GameContext* context = m_world.GetContext();
        // Marked as shown as soon as it is attached to the step, so another perk applied before
        // the step plays does not bring the same popup again. Without a step the popup is neither
        // shown nor marked.
        if (!tutorial.empty() && context != nullptr && context->ShouldShowTutorialPopup(tutorial.c_str())) {
            step->m_tutorialPopup = tutorial.c_str();
            context->MarkTutorialPopupShown(tutorial.c_str());
        }
    }

    const mapped_const_string_ref& sound = definition.GetSound();
    if (!sound.empty()) {
        if (step != nullptr) {
            step->m_sound = sound.c_str();
        } else {
            m_world.PlaySoundAtEntity(sound, actor, 1.0f, 1.0f);
        }
    }

    const mapped_const_string_ref& effectName = definition.GetApplyEffect();
    if (!effectName.empty()) {
        const fpVector2 centre = actor.m_physics.GetBoundsCentre();
        if (Effect* effect = m_simulator.GetEntitySimulator().SpawnEffect(centre, effectName.c_str(), false, 0.0f, 0.0f)) {
            // Spawned at the centre of the actor's bounds and then tied to the actor's bone.
            m_simulator.GetAttachmentSimulator().AttachEffect(*effect, actor.m_id, definition.GetApplyEffectBone());
        }
    }

    // RemovePerk reads the same property, which is how an application and its removal find the
    // same modifier. The other properties act once and are not taken back.
    const std::string modifier = properties.GetString("AddModifier", std::string());
    if (!modifier.empty()) {
        m_simulator.GetActorSimulator().GetModifiers().AddModifier(actor, modifier);
    }
    if (properties.GetBool("ResetDamageAmountOverflow", false)) {
        actor.m_aim.m_shot.remainderPointsGiven = 0;
        actor.m_aim.m_shot.critPointsGiven = 0;
    }
    if (properties.GetBool("ResetActions", false)) {
        actor.m_actionsLeft = actor.GetActorDefinition().m_actionsPerTurn;
        actor.m_movementLeft = actor.GetActorDefinition().m_walkDistance;
    }
    if (properties.GetBool("AbortAction", false)) {
        actor.m_abortAction = true;
    }
    const int32_t maxHitPoints = actor.GetActorDefinition().m_hitPoints;
    // An actor at or above the maximum is left out, so the missing amount below is always
    // positive.
    if (actor.m_hitPoints < maxHitPoints) {
        // Healing stops at the maximum: the refund only makes up what is missing.
        const int64_t missing = int64_t{maxHitPoints} - actor.m_hitPoints;
        // With a maximum of 10, 7 hit points and a refund of 5, only 3 are restored. The 64-bit
        // difference cannot overflow, whatever the hit points are.
        const auto restore =
            static_cast<int32_t>(std::min<int64_t>(properties.GetInt("RestoreHitPoints", 0), missing));
        if (restore != 0) {
            // With a step the actor's hit points are not changed here, so code that reads them
            // right after ApplyPerk still sees the old value.
            if (step != nullptr) {
                step->m_hitPointChange = restore;
            } else {
                actor.m_hitPoints += restore;
            }
        }
    }

    const mapped_const_string_ref& counter = definition.GetAchievementCounter();
    if (!counter.empty()) {
        AchievementTracker::UpdateCounter(counter.c_str(), 1, false, true);
    }
}

// Undoes the lasting part of ApplyPerk, the modifier. It asks neither IsActive nor the weapon
// rule, so a perk can be taken off after the mission state has changed.
void PassiveAbilitySimulator::RemovePerk(Actor& actor, const PerkDefinition& definition)
{
    const std::string modifier = definition.GetProperties().GetString("AddModifier", std::string());
    if (!modifier.empty()) {
        m_simulator.GetActorSimulator().GetModifiers().RemoveModifier(actor, modifier);
    }
}

void PassiveAbilitySimulator::RemovePerks(Actor& actor, const std::vector<std::shared_ptr<PerkData>>& perks)
{
    for (const std::shared_ptr<PerkData>& perk : perks) {
        if (const PerkDefinition* definition = perk->FindDefinition()) {
            RemovePerk(actor, *definition);
        }
    }
}

void PassiveAbilitySimulator::OnFactionTurnEnd(std::string_view factionName)
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        // Only perks of the faction whose turn ends are told. This does not depend on IsActive.
        if (std::string_view(actor.m_faction.c_str()) != factionName) {
            continue;
        }
        for (const std::shared_ptr<PerkData>& perk : actor.m_perks) {
            perk->OnTurnEnd();
        }
    }
}

// When an actor with a leader perk leaves the world, its followers lose the modifiers that perk
// gave them. The perk data is read from the removed actor, so the signal has to come while that
// actor is still intact.
void PassiveAbilitySimulator::OnEntityRemoved(Entity& entity)
{
    if (!entity.IsActor()) {
        return;
    }
    const auto* removed = static_cast<const Actor*>(&entity);
    const auto* leader = FindPerkData<PerkDataLeader>(*removed, PerkDataLeader::kClassKey);
    if (leader == nullptr) {
        return;
    }
    // Only perks of the leader class are collected: the actor's other perks gave nothing to the
    // followers.
    const std::vector<std::shared_ptr<PerkData>> leaderPerks =
        CollectPerksOfClass(*removed, PerkDataLeader::kClassKey);
    // Copied so that the loop does not depend on the leader's own list while modifiers are being
    // removed.
    const std::vector<uint32_t> followers = leader->m_followers;
    for (uint32_t id : followers) {
        // A follower that has already left the world is skipped.
        if (Actor* follower = m_world.FindActor(id)) {
            RemovePerks(*follower, leaderPerks);
        }
    }
}

// Runs on every change of state, whichever state comes next, so crew members carry no perk
// modifier or perk progress from one into the other.
void PassiveAbilitySimulator::OnGameStateChanged()
{
    for (uint32_t id : m_world.GetRosterRecord().m_crew) {
        Actor* member = m_world.FindActor(id);
        if (member == nullptr) {
            continue;
        }
        for (const std::shared_ptr<PerkData>& perk : member->m_perks) {
            if (const PerkDefinition* definition = perk->FindDefinition()) {
                RemovePerk(*member, *definition);
            }
            // Also done for a perk without a definition, whose data would otherwise keep its old
            // progress.
            perk->Reset();
        }
    }
}

std::vector<std::shared_ptr<PerkData>> PassiveAbilitySimulator::CollectPerksOfClass(const Actor& actor,
                                                                                    std::string_view classKey)
{
    std::vector<std::shared_ptr<PerkData>> perks;
    for (const std::shared_ptr<PerkData>& perk : actor.m_perks) {
        // Null entries and perks without a definition are dropped, so callers such as RemovePerks
        // can use each result without checking it.
        const PerkDefinition* definition = perk != nullptr ? perk->FindDefinition() : nullptr;
        if (definition != nullptr && std::string_view(definition->GetClass().c_str()) == classKey) {
            perks.push_back(perk);
        }
    }
    return perks;
}

// Beam charges

bool PassiveAbilitySimulator::GetChargeStepDamage(const Actor& actor, std::vector<int32_t>& steps) const
{
    const auto* beam = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    // On false the caller's list is left untouched, not emptied.
    if (beam == nullptr || beam->m_damageSteps.empty()) {
        return false;
    }
    steps = beam->m_damageSteps;
    return true;
}

bool PassiveAbilitySimulator::GetChargeStepHeal(const Actor& actor, std::vector<int32_t>& steps) const
{
    const auto* heal = FindPerkData<PerkDataChargeheal>(actor, PerkDataChargeheal::kClassKey);
    if (heal == nullptr || heal->m_healSteps.empty()) {
        return false;
    }
    steps = heal->m_healSteps;
    return true;
}

int32_t PassiveAbilitySimulator::GetBeamCharges(const Actor& actor) const
{
    const auto* beam = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    return beam != nullptr ? beam->m_charges : 0;
}

int32_t PassiveAbilitySimulator::GetChargeBeamDamage(const Actor& actor) const
{
    const auto* beam = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    return beam != nullptr ? beam->GetChargeDamage() : 0;
}

int32_t PassiveAbilitySimulator::GetChargeHealAmount(const Actor& actor) const
{
    const auto* heal = FindPerkData<PerkDataChargeheal>(actor, PerkDataChargeheal::kClassKey);
    // The healing grows with the beam's charges, which belong to a different perk. An actor with
    // the heal perk but no beam perk is asked for the amount at 0 charges.
    return heal != nullptr ? heal->GetHealAmount(GetBeamCharges(actor)) : 0;
}

int32_t PassiveAbilitySimulator::GetMaxBeamCharges(const Actor& actor) const
{
    const auto* beam = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    return beam != nullptr ? beam->GetMaxCharges() : 0;
}

void PassiveAbilitySimulator::AddBeamCharge(Actor& actor, const PerkDefinition& definition)
{
    const auto* beam = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    // The upper limit is enforced here and not in SetBeamCharges.
    if (beam == nullptr || beam->m_charges >= beam->GetMaxCharges()) {
        return;
    }
    ApplyPerk(actor, definition);
    // SetBeamCharges checks again, against the beam perk's own definition, so the count stays as
    // it is while that perk cannot be applied.
    SetBeamCharges(actor, beam->m_charges + 1);
}

// Sets the count and swaps the matching modifier. It does not limit the count to the maximum, so
// the caller has to.
void PassiveAbilitySimulator::SetBeamCharges(Actor& actor, int32_t count)
{
    auto* beam = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
    const PerkDefinition* definition = beam != nullptr ? beam->FindDefinition() : nullptr;
    // An unchanged count ends here, so setting 0 on an empty beam does not trigger the reserve
    // battery below.
    if (definition == nullptr || !CanApplyPerk(actor, *definition) || count == beam->m_charges) {
        return;
    }
    const std::string prefix = definition->GetProperties().GetString("IncrementalModifier", std::string());
    // Without a prefix no modifier can stand for the charges, so the count is not changed either.
    if (prefix.empty()) {
        return;
    }
    ActorModifierSimulator& modifiers = m_simulator.GetActorSimulator().GetModifiers();
    // Going from 2 to 3 adds the prefix with 3 and then removes the prefix with 2. Adding first
    // means the actor is not without a charge modifier in between.
    if (count > 0) {
        modifiers.AddModifier(actor, prefix + std::to_string(count));
    }
    if (beam->m_charges > 0) {
        // Has to come before the battery: when the last charge is spent, this removes the modifier
        // ending in 1 that the battery may add again below.
        modifiers.RemoveModifier(actor, prefix + std::to_string(beam->m_charges));
    }
    beam->m_charges = count;
    // An emptied beam goes straight back to one charge when the actor has the reserve battery
    // perk. A drop from 2 to 0 then ends with a count of 1 and the matching modifier.
    if (count <= 0) {
        const PerkData* battery = FindPerkByName(actor, Constants::GetDefault().m_perkRules.m_reserveBatteryPerk.c_str());
        const PerkDefinition* batteryDefinition = battery != nullptr ? battery->FindDefinition() : nullptr;
        // Asked here because ApplyPerk does not report a refusal, and the free charge must not be
        // given without the perk.
        if (batteryDefinition != nullptr && CanApplyPerk(actor, *batteryDefinition)) {
            ApplyPerk(actor, *batteryDefinition);
            beam->m_charges = 1;
            modifiers.AddModifier(actor, prefix + "1");
        }
    }
}

void PassiveAbilitySimulator::AddOneChargeToCurrentActor()
{
    Actor* actor = m_world.GetCurrentActor();
    // An actor already on its way out of the world gets no charge.
    if (actor == nullptr || actor->GetRemovalState() != 0) {
        return;
    }
    const auto* beam = FindPerkData<PerkDataChargebeam>(*actor, PerkDataChargebeam::kClassKey);
    const PerkDefinition* definition = beam != nullptr ? beam->FindDefinition() : nullptr;
    if (definition != nullptr && CanApplyPerk(*actor, *definition)) {
        AddBeamCharge(*actor, *definition);
    }
}

} // namespace zov
