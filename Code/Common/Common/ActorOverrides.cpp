/*
 * Computes the effective definition of an actor: a private copy of its table entry with bonuses
 * and difficulty worked in. Perk, utility and extra stat blocks are first collected into one list
 * of sources, ApplySources folds that list into the copy, and ApplyDifficulty runs last on the
 * result. The list goes back to the caller and is what HasPropertyOverride searches. Its entries
 * point at stat blocks owned elsewhere, so it must not outlive them.
 */
#include "ActorOverrides.h"

#include "ActorDefinition.h"
#include "ActorStatChanges.h"
#include "CrewRoster.h"
#include "DifficultyDefinition.h"
#include "Inventory.h"
#include "LiveActorView.h"
#include "PerkDefinition.h"
#include "PersonaDefinition.h"
#include "UtilityDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zov {

namespace {

// Held as 64-bit values so that sums are compared with the int32_t range before they are narrowed.
constexpr int64_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();

// Takes perk names from the live actor when there is one, otherwise from the entries the crew
// member has unlocked; an actor with neither adds nothing.
void AddPerkSources(std::string_view actorName, const CrewRoster& roster, const LiveActorView* liveActor,
                    std::vector<ModifierSource>& sources)
{
    std::vector<mapped_const_string_ref> perkNames;
    if (liveActor) {
        liveActor->CollectPerkNames(perkNames);
    } else if (const CrewMember* member = roster.Find(actorName)) {
        std::vector<const PersonaLevel*> entries;
        member->CollectAllEntries(entries);
        for (const PersonaLevel* entry : entries) {
            perkNames.push_back(entry->m_perk);
        }
    }
    for (const mapped_const_string_ref name : perkNames) {
        const PerkDefinition& perk = PerkDefinition::GetTable().Get(name);
        if (perk.IsManual()) {
            continue;
        }
        // A perk without a use modifier applies once. One with a use modifier applies once per
        // instance on the live actor, so three instances of +2 HitPoints give +6; without a live
        // actor there is nothing to count and it is skipped.
        if (perk.GetUseModifier().empty()) {
            sources.push_back({perk.GetName(), &perk.GetStatChanges()});
        } else if (liveActor) {
            const int32_t instances = liveActor->CountModifierInstances(perk.GetUseModifier());
            for (int32_t i = 0; i < instances; ++i) {
                sources.push_back({perk.GetName(), &perk.GetStatChanges()});
            }
        }
    }
}

// The two slots are resolved separately, so two ids that lead to the same utility add its changes
// twice.
void AddUtilitySources(std::string_view actorName, const Inventory& inventory, std::vector<ModifierSource>& sources)
{
    const Loadout* loadout = inventory.FindLoadout(std::string(actorName));
    if (!loadout) {
        return;
    }
    for (const int32_t id : {loadout->m_utilityId1, loadout->m_utilityId2}) {
        if (id == 0) {
            continue;
        }
        // A slot may still hold an id whose item is gone or is no utility.
        if (const UtilityDefinition* utility =
                UtilityDefinition::GetTable().Find(inventory.GetItemList().GetName(id))) {
            sources.push_back({utility->GetName(), &utility->GetStatChanges()});
        }
    }
}

// Adds in 64 bits and clamps once at the end, so large values of opposite sign cancel instead of
// overflowing midway.
int32_t SumInt(const std::vector<ModifierSource>& sources, std::string_view property)
{
    int64_t sum = 0;
    for (const ModifierSource& source : sources) {
        sum += source.m_changes->m_properties.GetInt(property, 0);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(sum, kMinInt, kMaxInt));
}

float SumFloat(const std::vector<ModifierSource>& sources, std::string_view property)
{
    float sum = 0.0f;
    for (const ModifierSource& source : sources) {
        sum += source.m_changes->m_properties.GetFloat(property, 0.0f);
    }
    return sum;
}

// A missing property reads as 1, so sources that do not mention it change nothing: 1.5, 0.5 and a
// silent third source give 0.75.
float Product(const std::vector<ModifierSource>& sources, std::string_view property)
{
    float product = 1.0f;
    for (const ModifierSource& source : sources) {
        product *= source.m_changes->m_properties.GetFloat(property, 1.0f);
    }
    return product;
}

// Base plus a sum of ints, clamped below, without overflowing on the way.
int32_t AddAtLeast(int32_t base, int32_t sum, int32_t least)
{
    const int64_t value = static_cast<int64_t>(base) + sum;
    return static_cast<int32_t>(std::clamp<int64_t>(value, least, kMaxInt));
}

// Hit points are floored at 1 and the other numbers at 0, after the whole list is totalled: a base
// of 4 with a total of -10 ends at 1.
void ApplySources(ActorDefinition& actor, const std::vector<ModifierSource>& sources)
{
    actor.m_hitPoints = AddAtLeast(actor.m_hitPoints, SumInt(sources, "HitPoints"), 1);
    actor.m_expMultiplier = std::max(0.0f, actor.m_expMultiplier * Product(sources, "ExpMultiplier"));
    actor.m_damageShrug = AddAtLeast(actor.m_damageShrug, SumInt(sources, "DamageShrug"), 0);
    actor.m_hurtMultiplier = std::max(0.0f, actor.m_hurtMultiplier * Product(sources, "HurtMultiplier"));
    actor.m_jumpHeight = AddAtLeast(actor.m_jumpHeight, SumInt(sources, "JumpHeight"), 0);
    actor.m_runDistance = std::max(0.0f, actor.m_runDistance + SumFloat(sources, "RunDistance"));
    actor.m_walkDistance = std::max(0.0f, actor.m_walkDistance + SumFloat(sources, "WalkDistance"));
    actor.m_dodgeMelee = std::max(0.0f, actor.m_dodgeMelee + SumFloat(sources, "DodgeMelee"));
    actor.m_meleeReturnDamage = AddAtLeast(actor.m_meleeReturnDamage, SumInt(sources, "MeleeReturnDamage"), 0);
    actor.m_aimShakeAmplitude = std::max(0.0f, actor.m_aimShakeAmplitude * Product(sources, "AimShakeAmplitude"));
    actor.m_walkSpeed = std::max(0.0f, actor.m_walkSpeed + SumFloat(sources, "WalkSpeed"));
    for (const ModifierSource& source : sources) {
        const std::string immunity = source.m_changes->m_properties.GetString("ImmuneTo", std::string());
        if (!immunity.empty()) {
            actor.m_immuneTo.insert(InternString(immunity));
        }
    }
    for (const ModifierSource& source : sources) {
        actor.m_weaponClasses.insert(actor.m_weaponClasses.end(), source.m_changes->m_weaponClasses.begin(),
                                     source.m_changes->m_weaponClasses.end());
    }
}

// The list's entry for the difficulty, or its last one past the end; the base
// value when the list is empty.
int32_t ForDifficulty(const std::vector<int32_t>& values, size_t index, int32_t base)
{
    if (values.empty()) {
        return base;
    }
    return index < values.size() ? values[index] : values.back();
}

// A filled per-difficulty list replaces the value computed so far, and the health multiplier then
// scales the result. Fractions are dropped for the player's side and rounded up for the other: 5
// hit points at 0.5 become 2 or 3.
void ApplyDifficulty(ActorDefinition& actor, std::string_view difficultyName, bool playerSide)
{
    const DifficultyDefinition& difficulty = GetDifficultyDefinition(difficultyName);
    const size_t index = static_cast<size_t>(DifficultyDefinition::GetTable().FindIndex(difficultyName));
    actor.m_hitPoints = ForDifficulty(actor.m_hitPointsPerDifficulty, index, actor.m_hitPoints);
    actor.m_weaponDamageOverride =
        ForDifficulty(actor.m_weaponDamageOverridePerDifficulty, index, actor.m_weaponDamageOverride);
    actor.m_meleeDamageOverride =
        ForDifficulty(actor.m_meleeDamageOverridePerDifficulty, index, actor.m_meleeDamageOverride);
    const double hitPoints = actor.m_hitPoints;
    const double scaled = playerSide ? std::trunc(hitPoints * difficulty.m_playerHealthMultiplier)
                                     : std::ceil(hitPoints * difficulty.m_enemyHealthMultiplier);
    // Clamped while still a double, because converting an out-of-range double to int32_t is
    // undefined. The lower bound keeps 1 hit point when truncation gives 0.
    actor.m_hitPoints = static_cast<int32_t>(std::clamp(scaled, 1.0, static_cast<double>(kMaxInt)));
}

} // namespace

std::shared_ptr<ActorDefinition> MakeActorDefinitionWithOverrides(
    std::string_view actorName, const Inventory& inventory, std::string_view difficultyName, const CrewRoster& roster,
    std::vector<ModifierSource>& sources, const LiveActorView* liveActor, bool skipPerks, bool playerSide)
{
    return MakeActorDefinitionWithOverrides(actorName, inventory, difficultyName, roster, sources, {}, liveActor,
                                            skipPerks, playerSide);
}

std::shared_ptr<ActorDefinition> MakeActorDefinitionWithOverrides(
    std::string_view actorName, const Inventory& inventory, std::string_view difficultyName, const CrewRoster& roster,
    std::vector<ModifierSource>& sources, const std::vector<const ActorStatChanges*>& extraBlocks,
    const LiveActorView* liveActor, bool skipPerks, bool playerSide)
{
    const ActorDefinition* base = ActorDefinition::GetTable().Find(actorName);
    // Returns before sources is cleared, so the caller's list keeps its old contents for an
    // unknown actor.
    if (!base) {
        return nullptr;
    }
    auto actor = std::make_shared<ActorDefinition>(*base);
    sources.clear();
    if (!skipPerks) {
        AddPerkSources(actorName, roster, liveActor, sources);
    }
    AddUtilitySources(actorName, inventory, sources);
    // The pointers must not be null, since ApplySources reads through them.
    for (const ActorStatChanges* block : extraBlocks) {
        sources.push_back({mapped_const_string_ref(), block});
    }
    ApplySources(*actor, sources);
    // Runs after the sources so that the multiplier scales their hit points too: without a
    // per-difficulty list, 10 plus 2 at 1.5 gives 18 on the player's side.
    ApplyDifficulty(*actor, difficultyName, playerSide);
    return actor;
}

// One true is enough, and a source holding false cannot cancel it.
bool HasPropertyOverride(bool ownFlag, const std::vector<ModifierSource>& sources, const char* property)
{
    return ownFlag || std::any_of(sources.begin(), sources.end(), [property](const ModifierSource& source) {
               return source.m_changes->m_properties.GetBool(property, false);
           });
}

} // namespace zov
