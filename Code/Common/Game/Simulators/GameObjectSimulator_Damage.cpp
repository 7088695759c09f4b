/*
 * Resolves hits on game objects and carries them out. ResolveHit turns a hit into whole damage and
 * flags in a HitResult without changing hit points; PreviewHit stops there, while ApplyDamage goes
 * on to change the world. ApplyDamage works in a fixed order: hit points, reaction, sound, death,
 * damage number, counters, on-hit modifiers. Later steps read what earlier ones left in the
 * target's hit points and in the shared HitResult, so they cannot be reordered freely. Critical
 * rolls come from seeds, so preview and impact agree on them, while modifier chances draw from the
 * global generator.
 */
#include "GameObjectSimulator.h"

#include "AchievementTracker.h"
#include "Actor.h"
#include "ActorBarkSimulator.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "BehaviorMachine.h"
#include "BodyPartDefinition.h"
#include "DamageInfo.h"
#include "DamageTypeDefinition.h"
#include "EntitySimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HitResult.h"
#include "InteractionSimulator.h"
#include "PassiveAbilitySimulator.h"
#include "PerkDefinition.h"
#include "Random.h"
#include "RigidCharacterSimulator.h"
#include "SettingsHandler.h"
#include "ShakeSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TurnSimulator.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace zov {

namespace {

// Stands in for a zero generator word: a multiply-with-carry word of 0 stays 0 for ever,
// which would make every roll 0 and every critable hit a crit.
constexpr uint32_t kDamageCritZeroWord = 0x2545F491u;

// Seconds of the hit timer a damaged entity gets.
constexpr float kDamageHitTimer = 0.4f;

// What a hit sends to the target's behaviour machine, and the states (by name
// prefix) in which an aiming actor takes it anyway.
constexpr const char* kDamageHitSignal = "hit";
constexpr std::string_view kDamageFiringStatePrefix = "Fire";
// The sound of a critical hit that does not kill.
constexpr const char* kCriticalHitSound = "crit_hit";
// World-text styles of the damage number, and the icon beside a critical one.
constexpr const char* kDamageNoneText = "damage_none";
constexpr const char* kDamageBonusText = "damage_actor_bonus";
constexpr const char* kCriticalHitIcon = "Icons/Symbols/hit_critical";
// Modifiers of the attacker that show its damage in the bonus style; the first
// only on a kill.
constexpr const char* kKillBonusModifier = "killer";
constexpr const char* kDamageBonusModifiers[] = {"camper", "leader", "soaker"};
// Achievement counters of the player's damage, and the perk class whose kills count.
constexpr const char* kDealDamageCounter = "cntr_deal_damage";
constexpr const char* kFlankerKillCounter = "cntr_flanker_kill";
constexpr const char* kFlankerPerkClass = "flanker";

bool DamageIsPlayerFaction(const WorldState& world, mapped_const_string_ref faction)
{
    // An empty faction is not the player's, even if the world's player faction is empty as well.
    return !faction.empty() && world.GetPlayerFaction() == faction.c_str();
}

// Half away from zero, then into the int range (NaN gives 0).
int32_t DamageRound(float d)
{
    // The sum is done in double because a float near the int limit cannot hold the added half
    // exactly. 2.5 becomes 3 and 2.4 becomes 2.
    const double rounded =
        d > 0.0f ? std::floor(static_cast<double>(d) + 0.5) : std::ceil(static_cast<double>(d) - 0.5);
    // Negative results end here too, so a hit cannot come out as healing. The test is written
    // negated so that NaN, which fails every comparison, also gives 0.
    if (!(rounded > 0.0)) {
        return 0;
    }
    // Converting a double beyond the int range is undefined, so large values are capped before the
    // cast.
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(rounded);
}

bool DamageShowNumbers()
{
    // Without a settings handler, or before the key exists, no numbers are shown.
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->HasKey("Game.ShowDamage") && settings->GetBool("Game.ShowDamage");
}

bool HasDamageBonusModifier(const Actor& attacker, bool killed)
{
    // The kill-only modifier is tested apart from the list, so a hit that leaves its target alive
    // does not get the bonus style from it.
    if (killed && ActorModifierSimulator::HasModifier(attacker, kKillBonusModifier)) {
        return true;
    }
    return std::any_of(std::begin(kDamageBonusModifiers), std::end(kDamageBonusModifiers),
                       [&attacker](const char* name) { return ActorModifierSimulator::HasModifier(attacker, name); });
}

} // namespace

// The result depends on nothing but the two seeds, and no shared generator is advanced. A preview
// can therefore be repeated without changing the roll the impact will get.
float GameObjectSimulator::RollCritical(int32_t seed, int32_t targetSeed)
{
    // Unsigned words: shifting a negative signed seed is undefined.
    const auto s = static_cast<uint32_t>(seed);
    const auto t = static_cast<uint32_t>(targetSeed);
    // The seeds are mixed crosswise so that swapping them gives a different pair of words: seeds 1
    // and 2 give z = 65538 and w = 131073. Sums that pass 32 bits wrap, which is well defined for
    // unsigned words.
    uint32_t z = (s << 16) + t;
    uint32_t w = (t << 16) + s;
    // Two zero seeds make both words 0, but other pairs can cancel out as well, such as s = 1 with
    // t = 0xFFFF0000, which is why each word is checked on its own.
    if (z == 0) {
        z = kDamageCritZeroWord;
    }
    if (w == 0) {
        w = kDamageCritZeroWord;
    }
    Random random(z, w);
    return random.NextFloat();
}

float GameObjectSimulator::GetDamageTypeMultiplier(const DamageInfo& info, mapped_const_string_ref armorType,
                                                   bool friendly)
{
    auto& table = DamageTypeDefinition::GetTable();
    // An empty type name and one the table does not know both fall back to the "Default" entry,
    // which therefore has to exist.
    const DamageTypeDefinition* type = info.m_damageType.empty() ? nullptr : table.Find(info.m_damageType);
    if (type == nullptr) {
        type = &table.Get("Default");
    }
    float multiplier = type->GetMultiplier(armorType);
    // The friendly-fire factor comes on top of the armour factor: 1.5 against the armour and 0.5
    // for friendly fire leave 0.75.
    if (friendly) {
        multiplier *= type->GetFriendlyFireMultiplier();
    }
    return multiplier;
}

const BodyPartDefinition* GameObjectSimulator::GetHitBodyPart(const GameObject& target, const std::string& bodyPart)
{
    auto& table = BodyPartDefinition::GetTable();
    // The exact name is tried before the stem, so a table entry for "head_2" takes precedence over
    // the one for "head".
    if (!bodyPart.empty()) {
        if (const BodyPartDefinition* exact = table.Find(std::string_view(bodyPart))) {
            return exact;
        }
        // A shape name with a suffix ("head_2", "arm.L") uses the entry of its stem.
        const size_t cut = bodyPart.find_first_of("._");
        // A name that begins with a separator has no stem, so it goes straight to the default
        // entry. The cut is made at the first separator: "arm.L_2" is looked up as "arm".
        if (cut != std::string::npos && cut > 0) {
            if (const BodyPartDefinition* stem = table.Find(std::string_view(bodyPart).substr(0, cut))) {
                return stem;
            }
        }
    }
    return &table.Get(target.IsActor() ? "actor_default" : "object_default");
}

bool GameObjectSimulator::ResolveHit(int32_t targetId, GameObject*& target, const DamageInfo& info,
                                     const DamageSource& source, int32_t seed, bool predicted, HitResult& result)
{
    // The caller's pointer is filled before the checks, so a false result can still come with a
    // non-null target. Callers must go by the return value.
    target = m_world.FindGameObject(static_cast<uint32_t>(targetId));
    if (target == nullptr || target->GetRemovalState() != 0 || target->m_noHitPoints) {
        return false;
    }
    GameObject& object = *target;
    const GameObjectDefinition& definition = object.GetDefinition();
    Actor* targetActor = object.IsActor() ? static_cast<Actor*>(&object) : nullptr;

    // An object on a hidden tile cannot be hit unless it is an actor that has already been
    // activated.
    if (m_world.IsTileHiddenUnder(object, false) && (targetActor == nullptr || !targetActor->m_activated)) {
        return false;
    }
    // A turret only takes hits while raised; one without a machine always does.
    if (definition.m_specialType == GameObjectType::Turret && object.CheckAnimationState("Aim") == 0) {
        return false;
    }
    if (s_debug.invincible && DamageIsPlayerFaction(m_world, object.m_faction)) {
        return false;
    }
    // An object with a damage interaction loses no hit points. The hit runs the interaction
    // instead and false is returned, so ApplyDamage does nothing further. A prediction must not
    // trigger it, or the interaction would run before the impact.
    if ((definition.m_interactable.m_type & InteractionType::kDamage) != 0) {
        if (!predicted) {
            m_simulator.GetInteractionSimulator().InteractById(static_cast<uint32_t>(source.attackerId),
                                                               static_cast<uint32_t>(targetId),
                                                               InteractionType::kDamage, true, false);
        }
        return false;
    }

    Actor* attacker = source.attackerId != 0 ? m_world.FindActor(static_cast<uint32_t>(source.attackerId)) : nullptr;
    // Friendly fire is limited to the player's side: two actors of one enemy faction hitting each
    // other get no friendly factor.
    const bool friendly = attacker != nullptr && attacker->m_faction == object.m_faction &&
                          DamageIsPlayerFaction(m_world, object.m_faction);

    // The damage stays a float until the end, and the order of the steps decides the result. For
    // example, 4 with a type factor of 1.5 is 6, a remainder point makes 7, a body part factor of
    // 2 makes 14, a critical 3 makes 17, a scale of 0.5 makes 8.5, and rounding gives 9.
    float d = static_cast<float>(info.m_amount) * GetDamageTypeMultiplier(info, object.m_armorType, friendly);

    bool forcedCritical = false;
    if (attacker != nullptr) {
        // At most one remainder point goes into a result, and just while the shot has some left.
        // The shot's own counter is not advanced here; the flag in the result tells that a point
        // was used.
        if (predicted && !result.overflowUsed &&
            attacker->m_aim.m_shot.remainderPointsGiven < attacker->m_aim.m_shot.damageRemainder) {
            result.overflowUsed = true;
            d += 1.0f;
        }
        int32_t bonus = 0;
        m_simulator.GetPassiveAbilitySimulator().ApplyFlankerBonus(*attacker, object, info, source, predicted, bonus,
                                                                   forcedCritical, result.perkNames);
        // The bonus is added before the body part factor, so it is scaled along with the base
        // damage.
        if (bonus != 0) {
            d += static_cast<float>(bonus);
            result.bonus = true;
        }
    }

    const BodyPartDefinition& part = *GetHitBodyPart(object, source.bodyPart);
    d *= part.m_damageModifier;

    // Both the damage and the body part must allow a critical hit. A critical forced by a passive
    // ability is still refused when one of them does not.
    const bool canCrit = info.m_canCrit && part.m_canCrit;
    bool critical = false;
    if (canCrit && forcedCritical) {
        critical = true;
    } else if (canCrit) {
        const float c = info.m_critFactor * part.m_critFactor;
        // The product is the share of hits that are not critical, so smaller factors mean more
        // critical hits. Factors of 0.8 and 0.5 give 0.4, and rolls below 0.6 are critical. At 1
        // or more no roll is needed.
        if (c < 1.0f) {
            critical = 1.0f - c > RollCritical(seed, static_cast<int32_t>(object.m_randomValue));
        }
    }
    if (critical) {
        // The remainder point is added before the amount is tested, so it can turn a critical
        // amount of 0 into 1 and keep the hit critical.
        int32_t critAmount = info.m_critAmount;
        bool tookCritPoint = false;
        if (predicted && !result.critOverflowUsed && attacker != nullptr &&
            attacker->m_aim.m_shot.critPointsGiven < attacker->m_aim.m_shot.critRemainder) {
            tookCritPoint = true;
            critAmount = critAmount < std::numeric_limits<int32_t>::max() ? critAmount + 1 : critAmount;
        }
        // A critical that would add nothing is dropped, so it gets neither the critical sound nor
        // the icon. The point is marked as used just when the critical stands.
        if (critAmount >= 1) {
            d += static_cast<float>(critAmount);
            result.critOverflowUsed = result.critOverflowUsed || tookCritPoint;
        } else {
            critical = false;
        }
    }
    result.critical = critical;

    if (source.damageScale != 1.0f) {
        // A scaled hit keeps at least 1 damage unless it had less.
        d = std::max(source.damageScale * d, std::min(d, 1.0f));
    }

    if (targetActor != nullptr) {
        // This factor comes after the minimum of 1 for scaled hits, so it can still bring the
        // damage down to 0. A factor of exactly 0 marks the hit as having no effect, which later
        // blocks modifiers and direct kills.
        const float hurt = targetActor->GetActorDefinition().m_hurtMultiplier;
        d *= hurt;
        result.noEffect = hurt == 0.0f;
    } else {
        result.noEffect = false;
    }

    // A direct kill replaces everything computed so far with the hit points the target has now.
    if (definition.m_canBeDirectKilled && info.m_canDirectKill && !result.noEffect) {
        d = static_cast<float>(object.m_hitPoints);
    }

    result.damage = DamageRound(d);
    return true;
}

bool GameObjectSimulator::PreviewHit(int32_t targetId, const DamageInfo& info, const DamageSource& source, int32_t seed,
                                     HitResult& result)
{
    GameObject* target = nullptr;
    if (!ResolveHit(targetId, target, info, source, seed, true, result)) {
        return false;
    }
    // The hit points of such a target are held at its floor, so the hit cannot kill it. The
    // predicted damage itself is left as it is.
    if (target->GetDefinition().m_hitPointsMin > 0) {
        result.noEffect = true;
    }
    return true;
}

bool GameObjectSimulator::ApplyDamage(int32_t targetId, const DamageInfo& info, const DamageSource& source,
                                      int32_t seed)
{
    // A fresh result is resolved at impact, so flags from an earlier preview do not carry over.
    HitResult result;
    GameObject* found = nullptr;
    if (!ResolveHit(targetId, found, info, source, seed, false, result)) {
        return false;
    }
    GameObject& target = *found;
    Actor* targetActor = target.IsActor() ? static_cast<Actor*>(&target) : nullptr;

    // This may change result.damage through the passive abilities, so the steps below must read
    // the damage after this call.
    TakeHitPoints(target, targetActor, source, result);
    if (result.damage > 0) {
        ReactToHit(target, targetActor, result.damage);
    }
    PlayHitSound(target, result.critical);
    // KillIfDead removes the entity, yet the steps below still use target. They rely on the
    // removal being scheduled, with the object staying in the world until later.
    const bool killed = KillIfDead(target, result.damage, info.m_damageRadius > 0.0f, source);
    if (killed && targetActor != nullptr) {
        EndCombatIfNoEnemyLeft(*targetActor);
    }

    const BodyPartDefinition& part = *GetHitBodyPart(target, source.bodyPart);
    Actor* attacker = source.attackerId != 0 ? m_world.FindActor(static_cast<uint32_t>(source.attackerId)) : nullptr;
    // A flank hit adds its perks and bonus before the number shows them.
    if (attacker != nullptr) {
        m_simulator.GetPassiveAbilitySimulator().OnFlankHit(*attacker, target, result.perkNames, result.bonus);
    }
    ShowDamageNumber(target, part, attacker, source, result, killed);

    // A hit without an attacker, or whose attacker is gone, may still apply modifiers.
    bool canApply = true;
    if (attacker != nullptr) {
        canApply = attacker->GetActorDefinition().m_canApplyModifiers;
        CountDamageDealt(*attacker, target, info, source, result, killed);
    }
    // Damage is not required here: a hit of 0 may still apply its modifiers, as long as it was not
    // marked as having no effect. Each chance is scaled by the hit's factor, so 0.5 with a factor
    // of 0.5 becomes 0.25.
    if (!killed && canApply && !result.noEffect) {
        for (const OnHitModifier& onHit : info.m_onHit) {
            TryApplyModifier(target, onHit.m_modifier, attacker, onHit.m_chance * info.m_modifierFactor);
        }
        TryApplyModifier(target, part.m_applyModifier, attacker, part.m_applyModifierChance * info.m_modifierFactor);
    }
    return true;
}

void GameObjectSimulator::TakeHitPoints(GameObject& target, Actor* targetActor, const DamageSource& source,
                                        HitResult& result)
{
    // Passive abilities may change the damage before the actor reacts to it.
    if (targetActor != nullptr) {
        m_simulator.GetPassiveAbilitySimulator().OnActorDamaged(*targetActor, source, result);
        // A passive ability may push the damage below 0. Clamping it keeps the subtraction below
        // from raising the hit points.
        result.damage = std::max(result.damage, 0);
        if (result.damage > 0) {
            m_simulator.GetActorSimulator().OnActorDamaged(*targetActor, result.damage);
        }
    }
    const GameObjectDefinition& definition = target.GetDefinition();
    target.m_hitPoints = std::max(target.m_hitPoints - result.damage, 0);
    // The floor is applied after the clamp to 0: with 3 hit points, 5 damage and a floor of 1, the
    // target ends at 1 and survives KillIfDead.
    if (definition.m_hitPointsMin > 0) {
        target.m_hitPoints = std::max(target.m_hitPoints, definition.m_hitPointsMin);
    }
    // The bark reads the hit points the hit left, so a killing hit speaks "death".
    if (targetActor != nullptr) {
        m_simulator.GetActorSimulator().GetBarks().OnDamaged(*targetActor, result.damage);
    }
}

void GameObjectSimulator::ReactToHit(GameObject& target, const Actor* targetActor, int32_t damage)
{
    if (BehaviorMachine* machine = target.GetBehaviorMachine()) {
        // An aiming actor keeps its aim pose unless it is in a firing state.
        const bool keepAim = targetActor != nullptr && targetActor->m_aim.m_aiming &&
                             !machine->GetCurrentStateName().starts_with(kDamageFiringStatePrefix);
        if (!keepAim) {
            machine->Signal(kDamageHitSignal);
        }
    }
    if (targetActor == nullptr) {
        target.m_animationRefresh = true;
    }
    const GameObjectDefinition& definition = target.GetDefinition();
    ShakeSimulator& shakes = m_simulator.GetShakeSimulator();
    shakes.SetTimer(target.m_id, kDamageHitTimer);
    if (definition.m_shakeOnDamageAmplitude > 0.0f) {
        // Strength and duration both follow the share of the full hit points lost: 5 damage on a
        // definition with 20 gives a quarter of each. A definition without hit points shakes in
        // full, which also avoids the division by 0.
        const float share =
            definition.m_hitPoints > 0
                ? std::clamp(static_cast<float>(damage) / static_cast<float>(definition.m_hitPoints), 0.0f, 1.0f)
                : 1.0f;
        shakes.AddShake(target.m_id, CurveType::Quadratic, definition.m_shakeOnDamageAmplitude * share,
                        definition.m_shakeOnDamageDuration * share);
    }
    m_simulator.GetTacticsCamera().OnObjectHit(target);
}

void GameObjectSimulator::PlayHitSound(GameObject& target, bool critical)
{
    const GameObjectDefinition& definition = target.GetDefinition();
    mapped_const_string_ref sound;
    // The hit points left decide first, so a critical hit that kills plays the death sound. This
    // must run after TakeHitPoints. A hit of 0 damage still plays the hurt sound.
    if (target.m_hitPoints == 0) {
        sound = definition.m_deathSound;
    } else if (critical) {
        sound = InternString(kCriticalHitSound);
    } else {
        sound = definition.m_hurtSound;
    }
    if (!sound.empty()) {
        m_world.PlaySoundAtEntity(sound, target, 1.0f, 1.0f);
    }
}

void GameObjectSimulator::EndCombatIfNoEnemyLeft(const Actor& killed)
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const auto& other = static_cast<const Actor&>(*entity);
        // The killed actor is still listed at this point, so it is left out by address. Enemies
        // that were never activated do not keep combat going.
        if (&other != &killed && !DamageIsPlayerFaction(m_world, other.m_faction) && other.m_activated) {
            return;
        }
    }
    m_world.m_missionFlags[MissionFlag_Combat] = false;
}

void GameObjectSimulator::ShowDamageNumber(GameObject& target, const BodyPartDefinition& part, const Actor* attacker,
                                           const DamageSource& source, const HitResult& result, bool killed)
{
    const GameObjectDefinition& definition = target.GetDefinition();
    if (!definition.m_showDamageOnHit || !DamageShowNumbers()) {
        return;
    }
    // The text style: none for a hit that did nothing, the bonus style when the
    // attacker's bonus or one of its damage modifiers counted, else the body part's.
    std::string key;
    if (result.damage == 0) {
        key = kDamageNoneText;
    } else if (attacker != nullptr && (result.bonus || HasDamageBonusModifier(*attacker, killed))) {
        key = kDamageBonusText;
    }
    if (key.empty()) {
        key = part.m_worldTextDefinition.c_str();
    }
    if (key.empty()) {
        return;
    }
    const std::string text = std::to_string(result.damage);
    const std::string icon = result.critical ? kCriticalHitIcon : "";
    WorldTextSimulator& texts = m_simulator.GetWorldTextSimulator();
    // Some objects show the number where the hit landed, which helps when their centre is far from
    // it.
    if (definition.m_showDamageAtPosition) {
        texts.ShowAt(source.position, key, text, icon);
    } else {
        texts.ShowAboveEntity(target, key, text, icon);
    }
}

void GameObjectSimulator::CountDamageDealt(Actor& attacker, GameObject& target, const DamageInfo& info,
                                           const DamageSource& source, const HitResult& result, bool killed)
{
    // This runs for attackers of every faction and for hits of 0 damage; the filter for the
    // player's counters comes after it.
    m_simulator.GetPassiveAbilitySimulator().OnDamageDealt(attacker, target, result.damage, info, source, killed);
    // The player's counters count damage to actors of another faction only.
    if (!DamageIsPlayerFaction(m_world, attacker.m_faction) || !target.IsActor() ||
        target.m_faction == attacker.m_faction) {
        return;
    }
    AchievementTracker::UpdateCounter(kDealDamageCounter, result.damage, false, true);
    if (!killed) {
        return;
    }
    for (const std::string& perkName : result.perkNames) {
        const PerkDefinition* perk = PerkDefinition::GetTable().Find(std::string_view(perkName));
        if (perk != nullptr && std::strcmp(perk->GetClass().c_str(), kFlankerPerkClass) == 0) {
            AchievementTracker::UpdateCounter(kFlankerKillCounter, 1, false, true);
            // One kill counts once, even when several flanker perks took part.
            return;
        }
    }
}

bool GameObjectSimulator::KillIfDead(GameObject& target, int32_t damage, bool explosive, const DamageSource& source)
{
    if (target.m_hitPoints > 0) {
        return false;
    }
    if (target.IsActor() && DamageIsPlayerFaction(m_world, target.m_faction)) {
        m_simulator.GetTurnSimulator().RequestAutosave(3);
    }
    if (target.GetDefinition().m_createDebrisOnDeath && m_world.m_characterSimulator != nullptr) {
        // A blast breaks the body from the part nearest to it rather than the shape it named.
        BodyPartHit hit;
        hit.shapeName = explosive ? mapped_const_string_ref() : InternString(source.bodyPart);
        hit.point = source.position;
        hit.baseForce = source.impulse;
        hit.forcePerUnit = source.damageImpulse;
        m_world.m_characterSimulator->SpawnBodyParts(target, damage, false, hit);
    }
    // The body parts are made from the target first, before its removal is requested.
    m_simulator.GetEntitySimulator().RemoveEntity(target, 0);
    return true;
}

void GameObjectSimulator::TryApplyModifier(GameObject& target, mapped_const_string_ref modifier, Actor* attacker,
                                           float chance)
{
    // Everything that rules the modifier out is checked before the roll, so such calls do not use
    // up a number of the global generator.
    if (modifier.empty() || !target.IsActor() || target.m_hitPoints <= 0) {
        return;
    }
    Random* random = GetGlobalRandom();
    // A chance of 0 never succeeds, since no roll is below it, and a NaN chance fails as well
    // because the test is negated.
    if (random == nullptr || !(random->NextFloat() < chance)) {
        return;
    }
    auto& actor = static_cast<Actor&>(target);
    // This must be read before AddModifier, since afterwards a new stun could not be told from one
    // the actor already had. Only a new stun counts for the achievement.
    const bool carried = ActorModifierSimulator::HasModifier(actor, modifier.c_str());
    const bool applied = m_simulator.GetActorSimulator().GetModifiers().AddModifier(actor, modifier.c_str()) != nullptr;
    if (applied && attacker != nullptr && std::strcmp(modifier.c_str(), "stun") == 0 && !carried &&
        DamageIsPlayerFaction(m_world, attacker->m_faction) && !DamageIsPlayerFaction(m_world, actor.m_faction)) {
        AchievementTracker::UpdateCounter("cntr_cause_stun", 1, false, true);
    }
}

} // namespace zov
