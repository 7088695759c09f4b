// The actor's effective numbers: definition, damage bonuses and actions from the campaign
// records and status modifiers, perks, weapons, hats, ammo and hit points.
#include "ActorSimulator.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorOverrides.h"
#include "ActorStatChanges.h"
#include "CrewMember.h"
#include "CrewRoster.h"
#include "DifficultyDefinition.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "HatDefinition.h"
#include "IUserInterface.h"
#include "Inventory.h"
#include "LiveActorView.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "ModifierDefinition.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "Simulator.h"
#include "RigidCharacterSimulator.h"
#include "WeaponDefinition.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zov {

namespace {

// What the override builder needs of a live actor: its perks and modifier instances.
class StatsLiveActor : public LiveActorView
{
public:
    // Keeps only a reference, so this view must not outlive the actor. RefreshActorStats makes one
    // on the stack for a single call of the override builder.
    explicit StatsLiveActor(const Actor& actor) : m_actor(actor) {}

    void CollectPerkNames(std::vector<mapped_const_string_ref>& names) const override
    {
        // Appends in the order of m_perks and does not clear the list first, so names the caller
        // has already collected stay in front.
        for (const std::shared_ptr<PerkData>& perk : m_actor.m_perks) {
            names.push_back(InternString(perk->m_name));
        }
    }

    int32_t CountModifierInstances(mapped_const_string_ref modifierName) const override
    {
        // Adds up instances over all sources: two from one source and one from another count as 3.
        // The modifier's name decides, not who applied it.
        int32_t count = 0;
        for (const auto& [source, instances] : m_actor.m_modifiers) {
            for (const Actor::Modifier& instance : instances) {
                if (instance.definition->GetName() == modifierName) {
                    ++count;
                }
            }
        }
        return count;
    }

private:
    const Actor& m_actor;
};

// Whether the rebuild owns actions of this name: the old or new definition lists it, or
// some status modifier can give it. Actions of any other name came from elsewhere (a
// save, a script, a debug command) and the rebuild leaves them alone.
bool IsStatSourceAction(const ActorDefinition& previous, const ActorDefinition& next, mapped_const_string_ref name)
{
    const auto lists = [name](const std::vector<mapped_const_string_ref>& actions) {
        return std::find(actions.begin(), actions.end(), name) != actions.end();
    };
    if (lists(previous.m_actions) || lists(next.m_actions)) {
        return true;
    }
    // Searches the whole modifier table, not just the actor's current modifiers. An action given
    // by a modifier that has just ended is in no current block any more, and only this search
    // still marks it as one the rebuild may remove.
    const DefinitionTable<ModifierDefinition>& modifiers = ModifierDefinition::GetTable();
    for (size_t i = 0; i < modifiers.GetCount(); ++i) {
        if (lists(modifiers.GetAt(i).GetStatChanges().m_actions)) {
            return true;
        }
    }
    return false;
}

// The kind a property's value counts as when merged: held numbers by their kind, texts
// (as data gives every value) by what they spell.
enum class StatsPropertyKind
{
    Int,
    Float,
    Bool,
    // Anything else, empty text included. MergeProperties replaces such a value because there is
    // nothing to add.
    Other,
};

// Only the output that matches the returned kind has a meaning. A failed parse can still write to
// one: "12x" leaves 12 in asInt but returns Other, so callers must look at the kind first.
StatsPropertyKind GetStatsPropertyKind(const Variant& value, int32_t& asInt, float& asFloat, bool& asBool)
{
    const Variant::Value& held = value.GetValue();
    if (const int32_t* number = std::get_if<int32_t>(&held)) {
        asInt = *number;
        return StatsPropertyKind::Int;
    }
    if (const float* number = std::get_if<float>(&held)) {
        asFloat = *number;
        return StatsPropertyKind::Float;
    }
    const std::string text = value.ToString();
    if (text == "true" || text == "false") {
        asBool = text == "true";
        return StatsPropertyKind::Bool;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (!text.empty()) {
        const auto [intEnd, intError] = std::from_chars(begin, end, asInt);
        // The number has to use up the whole text. "1.5" stops at the point as an integer and is
        // then read as a float. "3000000000" does not fit int32_t, so it also ends up as a float.
        if (intError == std::errc() && intEnd == end) {
            return StatsPropertyKind::Int;
        }
        const auto [floatEnd, floatError] = std::from_chars(begin, end, asFloat);
        // from_chars accepts "inf" and "nan" as floats. The finite check turns them into Other, so
        // they never enter a sum.
        if (floatError == std::errc() && floatEnd == end && std::isfinite(asFloat)) {
            return StatsPropertyKind::Float;
        }
    }
    return StatsPropertyKind::Other;
}

int32_t StatsAddSaturated(int32_t a, int32_t b)
{
    // Added in 64 bits, where two 32-bit values cannot overflow, and clamped afterwards:
    // 2147483000 + 1000 gives 2147483647 instead of wrapping to a negative number.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Halves away from zero.
int32_t StatsRoundHalfAway(double value)
{
    // 2.5 becomes 3 and -2.5 becomes -3, while 2.4 becomes 2. The clamp has to come before the
    // cast, because converting a double outside the range of int32_t is undefined.
    const double rounded = value > 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    return static_cast<int32_t>(
        std::clamp<double>(rounded, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

// Folds one block into the target, property by property. Numbers add up whatever their name says:
// a "MultiplyAmmo" of 1.5 merged with another of 0.5 gives 2.0, not 0.75. Since unlike kinds
// replace each other, the order in which blocks are merged can decide the result.
void ActorSimulator::MergeProperties(PropertyMap& target, const PropertyMap& block)
{
    for (const auto& [name, value] : block) {
        const Variant* present = target.Find(name);
        if (present == nullptr) {
            // A first value is copied as it is, so a number given as text stays text until a
            // second value is merged into it.
            target.GetOrAdd(name) = value;
            continue;
        }
        int32_t presentInt = 0;
        float presentFloat = 0.0f;
        bool presentBool = false;
        int32_t addInt = 0;
        float addFloat = 0.0f;
        bool addBool = false;
        const StatsPropertyKind kind = GetStatsPropertyKind(*present, presentInt, presentFloat, presentBool);
        const StatsPropertyKind addKind = GetStatsPropertyKind(value, addInt, addFloat, addBool);
        if (kind == StatsPropertyKind::Int && addKind == StatsPropertyKind::Int) {
            // Two whole numbers stay whole: "2" and "3" are stored as the integer 5. As soon as
            // one side is a float the sum is a float, and it stays one in later merges.
            target.GetOrAdd(name) = Variant(StatsAddSaturated(presentInt, addInt));
        } else if (kind == StatsPropertyKind::Int && addKind == StatsPropertyKind::Float) {
            target.GetOrAdd(name) = Variant(static_cast<float>(presentInt) + addFloat);
        } else if (kind == StatsPropertyKind::Float &&
                   (addKind == StatsPropertyKind::Float || addKind == StatsPropertyKind::Int)) {
            const float add = addKind == StatsPropertyKind::Int ? static_cast<float>(addInt) : addFloat;
            target.GetOrAdd(name) = Variant(presentFloat + add);
        } else if (kind == StatsPropertyKind::Bool && addKind == StatsPropertyKind::Bool) {
            // Either side being true is enough, so a later block cannot switch a flag off again.
            // The result is stored as text, which GetStatsPropertyKind recognises as a Bool at the
            // next merge.
            target.GetOrAdd(name) = Variant(presentBool || addBool ? "true" : "false");
        } else {
            // Plain texts and mixed kinds, such as a number meeting "true", cannot be combined:
            // the block merged last wins.
            target.GetOrAdd(name) = value;
        }
    }
}

bool ActorSimulator::ShouldApplyDamageBonuses(const Actor& actor)
{
    // An actor without an own weapon gets the bonuses. With one it gets them only if its
    // definition has a secondary weapon or the current action asks for them. The null check
    // matters because an actor may have no action selected.
    return actor.m_weaponOverride.empty() || !actor.GetActorDefinition().m_weaponSecondary.empty() ||
           (actor.m_currentAction != nullptr && actor.m_currentAction->GetDefinition().m_applyDamageBonuses);
}

void ActorSimulator::AddDamageBonuses(const Actor& actor, mapped_const_string_ref name, DamageInfo& damage)
{
    if (!ShouldApplyDamageBonuses(actor)) {
        return;
    }
    // Looked up with find, since the actor is const here and a missing name simply means no bonus.
    // RefreshActorStats fills these lists under the shoot and melee keys.
    const auto bonuses = actor.m_damageBonuses.find(name);
    if (bonuses == actor.m_damageBonuses.end()) {
        return;
    }
    // Taken before the loop because AddBonus changes the damage. Each bonus is handed the same
    // starting amounts, not amounts already raised by the bonuses before it.
    const int32_t baseAmount = damage.m_amount;
    const int32_t baseExtra = damage.m_amountExtra;
    for (const DamageInfo& bonus : bonuses->second) {
        damage.AddBonus(bonus, baseAmount, baseExtra);
    }
}

std::vector<DamageInfo>& ActorSimulator::GetDamageBonusList(Actor& actor, mapped_const_string_ref actionName)
{
    // The index operator creates an empty list on first use, so callers can append without
    // checking whether the name is known.
    return actor.m_damageBonuses[actionName];
}

// Builds a new definition from the base data and all current modifiers instead of adjusting the
// old one, so repeated calls do not pile up bonuses. The old definition stays in place until near
// the end, because action ownership, movement and hit points are all worked out from the
// difference between old and new.
void ActorSimulator::RefreshActorStats(Actor& actor)
{
    const ActorDefinition& previous = actor.GetActorDefinition();
    const bool player = IsPlayerActor(actor);

    // One entry per instance, so a modifier held twice contributes twice below. The list is a
    // member shared between calls and holds pointers into the modifiers' definitions, which is why
    // no other rebuild may start while this one is still reading it.
    m_statBlocks.clear();
    for (const auto& [source, instances] : actor.m_modifiers) {
        for (const Actor::Modifier& instance : instances) {
            m_statBlocks.push_back(&instance.definition->GetStatChanges());
        }
    }

    // A campaign whose difficulty is not chosen yet (a world of a tool or test) gives no
    // overrides; a chosen one must exist.
    GameContext* context = m_world.GetContext();
    const DifficultyDefinition* difficulty = nullptr;
    if (context != nullptr && !context->GetCampaign().GetDifficultyName().empty()) {
        difficulty = &context->GetDifficulty();
    }
    std::shared_ptr<ActorDefinition> definition;
    if (difficulty != nullptr) {
        const Persistent& campaign = context->GetCampaign();
        const StatsLiveActor live(actor);
        definition = MakeActorDefinitionWithOverrides(previous.GetName().c_str(), campaign.GetInventory(),
                                                      difficulty->GetName().c_str(), campaign.GetCrewRoster(),
                                                      m_overrideSources, m_statBlocks, &live, false, player);
    }
    if (definition != nullptr) {
        // The perks' and utilities' properties ("MultiplyAmmo", ...) go into the
        // definition's; the modifiers' follow below with the rest of their blocks.
        const size_t ownSources = m_overrideSources.size() - std::min(m_overrideSources.size(), m_statBlocks.size());
        // Relies on the modifier blocks standing last in m_overrideSources. With 5 sources and 2
        // stat blocks, entries 0 to 2 are merged here. Going further would add the modifiers'
        // properties twice, as the loop over m_statBlocks merges them too. The min in the count
        // keeps the unsigned subtraction from wrapping when there are fewer sources than blocks.
        for (size_t i = 0; i < ownSources; ++i) {
            MergeProperties(definition->m_properties, m_overrideSources[i].m_changes->m_properties);
        }
    } else {
        // The table's entry, else (a private definition) the current one, as the base.
        const ActorDefinition* base = ActorDefinition::GetTable().Find(previous.GetName());
        // A copy, because the code below changes properties, distances and action counts, and the
        // table's entry is the base for later rebuilds.
        definition = std::make_shared<ActorDefinition>(base != nullptr ? *base : previous);
    }

    // A definition with a weapon or melee damage override keeps its own multipliers. Otherwise the
    // difficulty's value replaces the multiplier of each damage entry; it is not multiplied onto
    // it.
    if (difficulty != nullptr && definition->m_weaponDamageOverride <= 0 && definition->m_meleeDamageOverride <= 0) {
        const float multiplier = player ? difficulty->m_playerDamageMultiplier : difficulty->m_enemyDamageMultiplier;
        for (auto& [name, damage] : definition->m_damage) {
            damage.m_damageMultiplier = multiplier;
        }
    }

    actor.m_actionTypeFilter.clear();
    for (const ActorStatChanges* block : m_statBlocks) {
        const std::string filter = block->m_properties.GetString("ActionTypeFilter", std::string());
        if (!filter.empty()) {
            actor.m_actionTypeFilter.insert(filter);
        }
    }

    // Counted by name in the definition's order, so that actions are added in it.
    std::vector<std::pair<mapped_const_string_ref, int32_t>> required;
    // A linear search in a vector keeps the order of first appearance, which a map would lose. The
    // names A, B, A give (A, 2) and (B, 1).
    auto countRequired = [&required](mapped_const_string_ref name) {
        for (auto& entry : required) {
            if (entry.first == name) {
                ++entry.second;
                return;
            }
        }
        required.emplace_back(name, 1);
    };
    for (const mapped_const_string_ref name : definition->m_actions) {
        countRequired(name);
    }

    actor.m_damageBonuses.clear();
    const mapped_const_string_ref shootKey = InternString(ActorStatChanges::kShootDamageKey);
    const mapped_const_string_ref meleeKey = InternString(ActorStatChanges::kMeleeDamageKey);
    for (const ActorStatChanges* block : m_statBlocks) {
        // Modifier properties join after those of perks and utilities, so for texts and mixed
        // kinds a modifier has the last word.
        MergeProperties(definition->m_properties, block->m_properties);
        for (const mapped_const_string_ref name : block->m_actions) {
            countRequired(name);
        }
        // Shoot and melee damage of a modifier are not written into the definition here but kept
        // as separate bonuses, which AddDamageBonuses applies later under its own conditions. Two
        // instances of a modifier give two entries.
        if (const DamageInfo* shoot = block->FindDamage(ActorStatChanges::kShootDamageKey)) {
            GetDamageBonusList(actor, shootKey).push_back(*shoot);
        }
        if (const DamageInfo* melee = block->FindDamage(ActorStatChanges::kMeleeDamageKey)) {
            GetDamageBonusList(actor, meleeKey).push_back(*melee);
        }
    }

    // True for an actor already in the world once the encounter is finished. From then on, actions
    // it already holds keep the definition they have, and only newly added ones get the modifiers'
    // changes.
    const bool settled = m_world.GetEncounterRecord().m_encounterState == EncounterState::Finished &&
                         actor.m_lifecycle == Entity::Lifecycle::Added;
    for (const auto& entry : required) {
        const mapped_const_string_ref name = entry.first;
        const int32_t count = entry.second;
        // Names come from definitions and modifiers: a missing action is a data fault.
        const ActionDefinition& tableDefinition = ActionDefinition::GetTable().Get(name);
        // Counts what the actor already has, so that only the shortfall is added: with 1 present
        // and 3 required, two are added. Existing actions stay the same objects. With more present
        // than required nothing is added, and the surplus goes further down.
        const int32_t present = static_cast<int32_t>(
            std::count_if(actor.m_actions.begin(), actor.m_actions.end(),
                          [name](const ActionHandle& action) { return action->GetDefinition().GetName() == name; }));
        const size_t before = actor.m_actions.size();
        for (int32_t i = present; i < count; ++i) {
            GetActions().AddAction(actor, name.c_str());
        }
        // Judged by the size of the list and not by the number of calls, so it is true only if
        // AddAction really put something in.
        const bool added = actor.m_actions.size() > before;
        if (!added && settled) {
            continue;
        }
        auto first = std::find_if(actor.m_actions.begin(), actor.m_actions.end(), [name](const ActionHandle& action) {
            return action->GetDefinition().GetName() == name;
        });
        if (first == actor.m_actions.end()) {
            continue;
        }
        std::shared_ptr<ActionDefinition> changed;
        for (const ActorStatChanges* block : m_statBlocks) {
            const ActionChange* change = block->FindActionChange(name.c_str());
            if (change == nullptr) {
                continue;
            }
            if (changed == nullptr) {
                // Copied only once a modifier changes this action, and always from the table's
                // definition. Starting from the action's present definition would apply the change
                // again at every rebuild: a cooldown of 3 with a change of -1 has to give 2 each
                // time, not 2, then 1, then 0.
                changed = std::make_shared<ActionDefinition>(tableDefinition);
            }
            changed->m_cooldown = StatsAddSaturated(changed->m_cooldown, change->m_cooldown);
            changed->m_usesPerMission = StatsAddSaturated(changed->m_usesPerMission, change->m_usesPerMission);
            // The base amounts come from the table and not from the copy, so that a second
            // modifier is not measured against damage the first one has already changed.
            changed->m_damage.AddBonus(change->m_damage, tableDefinition.m_damage.m_amount,
                                       tableDefinition.m_damage.m_amountExtra);
            // Descriptions cannot be added up, so the last block that has one wins. An empty one
            // leaves the text alone.
            if (!change->m_localizedDescId.empty()) {
                changed->m_localizedDescId = change->m_localizedDescId;
            }
        }
        if (changed != nullptr) {
            (*first)->SetDefinition(std::move(changed));
        }
    }

    // Actions beyond the counts go, the later ones of a name first.
    std::vector<std::pair<mapped_const_string_ref, int32_t>> left = required;
    std::vector<ActionHandle> kept;
    kept.reserve(actor.m_actions.size());
    for (ActionHandle& action : actor.m_actions) {
        const mapped_const_string_ref name = action->GetDefinition().GetName();
        auto entry = std::find_if(left.begin(), left.end(), [name](const auto& item) { return item.first == name; });
        // Uses up the required count from the front: with three actions of a name and a count of
        // 2, the first two stay and the third goes. The action objects move into the new list with
        // their state.
        if (entry != left.end() && entry->second > 0) {
            --entry->second;
            // A name that is not required stays only if neither definition nor any modifier could
            // have given it. IsStatSourceAction is asked last, as it may have to search the whole
            // modifier table.
            kept.push_back(std::move(action));
        } else if (entry == left.end() && !IsStatSourceAction(previous, *definition, name)) {
            kept.push_back(std::move(action));
        } else if (actor.m_currentAction == action) {
            // The dropped action was the selected one. Clearing the selection and the state
            // together keeps the actor from carrying on with an action that is no longer in its
            // list.
            actor.m_currentAction.reset();
            actor.m_actionState = Actor::kActionNone;
        }
    }
    actor.m_actions = std::move(kept);

    // Read before the blocks below take away movement and actions. Otherwise an actor this rebuild
    // has just exhausted would look as if it had been so before, and its turn would not be ended.
    const bool wasExhausted = IsExhausted(actor);

    // Zeroes both the allowance in the definition and what is left of this turn. With only the
    // first, the actor could still use up its remaining movement. The actions below are handled
    // the same way.
    if (m_modifiers->IsMovementDisabled(actor)) {
        definition->m_jumpHeight = 0;
        definition->m_walkDistance = 0.0f;
        definition->m_runDistance = 0.0f;
        actor.m_movementLeft = 0.0f;
        actor.m_charging = false;
    }
    if (m_modifiers->AreActionsDisabled(actor)) {
        definition->m_actionsPerTurn = 0;
        actor.m_actionsLeft = 0;
    }

    // Only noted here and acted on at the very end. It holds only while the actor's own faction
    // has the turn.
    const bool exhaustedNow =
        !wasExhausted && IsExhausted(actor) && m_world.GetCurrentFaction() == actor.m_faction.c_str();

    const bool active = m_world.GetCurrentActor() == &actor;
    if (active && (definition->m_walkDistance != previous.m_walkDistance ||
                   definition->m_runDistance != previous.m_runDistance)) {
        // The remaining movement shifts by the change in walking distance: with 4 left and a
        // distance going from 10 to 12, 6 are left. An actor that has used up its movement gets
        // none back from a bonus.
        if (actor.m_movementLeft > 0.0f) {
            actor.m_movementLeft += definition->m_walkDistance - previous.m_walkDistance;
        }
        GetMovement().Invalidate();
    }

    actor.m_immuneToTargeting =
        std::any_of(m_statBlocks.begin(), m_statBlocks.end(), [](const ActorStatChanges* block) {
            return block->m_properties.GetBool("ImmuneToTargeting", false);
        });

    // A higher maximum also gives the gained points: 8 of 10 becomes 10 of 12. A lower one only
    // cuts off what lies above it: 8 of 12 becomes 8 of 10. An actor still in the Loaded state
    // keeps its number apart from the clamp. The inner max keeps the upper bound from falling
    // below 0, which std::clamp requires.
    if (definition->m_hitPoints > previous.m_hitPoints && actor.m_lifecycle != Entity::Lifecycle::Loaded) {
        actor.m_hitPoints = StatsAddSaturated(actor.m_hitPoints, definition->m_hitPoints - previous.m_hitPoints);
    }
    actor.m_hitPoints = std::clamp(actor.m_hitPoints, 0, std::max(0, definition->m_hitPoints));

    // Replaces the definition that previous refers to, so everything that compares old and new has
    // to stand above this line. The local pointer is empty afterwards.
    actor.SetActorDefinition(std::move(definition));

    if (active && m_simulator != nullptr) {
        m_simulator->GetUserInterface().RefreshActionBar(false);
    }
    // Last: ending the turn ticks the actor's modifiers, whose removal rebuilds the stats
    // again, which must not happen while this rebuild still reads the old definition
    // and the shared stat-block list.
    if (exhaustedNow) {
        OnActorExhausted(actor);
    }
}

void ActorSimulator::RebuildPerks(Actor& actor)
{
    // Cleared first, so an actor without a campaign, crew member or persona ends up with no perks.
    // The stats are not rebuilt here: RefreshActorStats hands the perk names to the override
    // builder, so it has to run afterwards for a change to take effect.
    actor.m_perks.clear();
    const CrewMember* member = m_world.GetContext() != nullptr ? m_world.GetCrewMember(actor) : nullptr;
    if (member == nullptr || member->GetPersona() == nullptr) {
        return;
    }
    std::vector<mapped_const_string_ref> unlocked;
    for (const PersonaLevelCategory& category : member->GetPersona()->m_levelCategories) {
        // A negative level becomes 0 before the cast, which would otherwise turn it into a huge
        // count. The loop also stops at the end of the category's list: level 5 in a category with
        // 3 levels unlocks 3 perks.
        const size_t level = static_cast<size_t>(std::max(0, member->GetUpgradeLevel(category.m_type.c_str())));
        for (size_t i = 0; i < std::min(level, category.m_levels.size()); ++i) {
            unlocked.push_back(category.m_levels[i].m_perk);
        }
    }
    // Collected in a pass of its own before any perk is created, so the order of categories and
    // levels does not matter. If B names A as obsolete, A is left out whether it comes before or
    // after B.
    std::unordered_set<mapped_const_string_ref> obsolete;
    for (const mapped_const_string_ref name : unlocked) {
        if (const PerkDefinition* perk = PerkDefinition::GetTable().Find(name)) {
            if (!perk->GetObsolete().empty()) {
                obsolete.insert(perk->GetObsolete());
            }
        }
    }
    for (const mapped_const_string_ref name : unlocked) {
        if (obsolete.count(name) != 0) {
            continue;
        }
        if (std::unique_ptr<PerkData> perk = PerkData::Create(name.c_str())) {
            actor.m_perks.push_back(std::move(perk));
        }
    }
}

bool ActorSimulator::HasOwnWeapon(const Actor& actor) const
{
    return !actor.m_weaponOverride.empty();
}

const WeaponDefinition& ActorSimulator::GetWeaponDefinition(const Actor& actor) const
{
    // Loadouts and definitions name the weapon: a missing one is a data fault.
    mapped_const_string_ref name = actor.m_temporaryWeapon;
    // The temporary weapon comes first, then the actor's own, then the one in its definition. An
    // empty name means that the level is not set.
    if (name.empty()) {
        name = HasOwnWeapon(actor) ? actor.m_weaponOverride : actor.GetActorDefinition().m_weapon;
    }
    return WeaponDefinition::GetTable().Get(name);
}

int32_t ActorSimulator::GetAmmoCapacity(const Actor& actor) const
{
    const WeaponDefinition& weapon = GetWeaponDefinition(actor);
    if (HasOwnWeapon(actor)) {
        // An own weapon has its plain ammo: neither the multiplier nor the additions apply.
        return weapon.m_ammo;
    }
    const ActorDefinition& definition = actor.GetActorDefinition();
    const double scaled = static_cast<double>(weapon.m_ammo) * definition.m_properties.GetFloat("MultiplyAmmo", 1.0f);
    // Rounded after the multiplier and before the additions. A weapon with 6 rounds and a factor
    // of 1.25 gives 7.5, so 8; with 2 from the definition and 1 from the actor itself the capacity
    // is 11.
    int32_t ammo = StatsRoundHalfAway(scaled);
    ammo = StatsAddSaturated(ammo, definition.m_properties.GetInt("AddAmmo", 0));
    return StatsAddSaturated(ammo, actor.m_properties.GetInt("AddAmmo", 0));
}

void ActorSimulator::SetHat(Actor& actor, std::string_view hatName)
{
    // The name is stored even without a simulator; only the visible equipment then waits. It has
    // to be set before EquipWeaponAndHat, which receives nothing but the actor.
    actor.m_hat = InternString(std::string(hatName));
    if (m_simulator != nullptr) {
        m_simulator->GetEntitySimulator().EquipWeaponAndHat(actor);
    }
}

void ActorSimulator::RecalibrateAim(Actor& actor)
{
    // Another weapon holds the muzzle elsewhere: the rig is measured again.
    if (m_world.m_characterSimulator != nullptr) {
        m_world.m_characterSimulator->CalibrateAimRig(actor);
    }
}

void ActorSimulator::SetWeapon(Actor& actor, std::string_view weaponName)
{
    // An empty name takes the own weapon away, and the actor falls back to its definition's
    // weapon. The aim is measured last, when the new weapon is already in place.
    actor.m_weaponOverride = InternString(std::string(weaponName));
    if (m_simulator != nullptr) {
        m_simulator->GetEntitySimulator().EquipWeaponAndHat(actor);
    }
    RecalibrateAim(actor);
}

void ActorSimulator::SetTemporaryWeapon(Actor& actor, std::string_view weaponName)
{
    // Leaves m_weaponOverride untouched, so setting an empty name later brings back the weapon the
    // actor had before.
    actor.m_temporaryWeapon = InternString(std::string(weaponName));
    if (m_simulator != nullptr) {
        m_simulator->GetEntitySimulator().EquipWeaponAndHat(actor);
    }
    RecalibrateAim(actor);
}

bool ActorSimulator::HasTemporaryWeapon(const Actor& actor)
{
    return !actor.m_temporaryWeapon.empty();
}

void ActorSimulator::ApplyCrewEquipment()
{
    // Cleared before the check for a campaign, so a request that cannot be met is dropped and not
    // left standing.
    m_crewEquipmentRequested = false;
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    const Persistent& campaign = context->GetCampaign();
    const Inventory& inventory = campaign.GetInventory();
    for (const auto& [name, member] : campaign.GetCrewRoster().GetMembers()) {
        Actor* actor = nullptr;
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            Actor& candidate = static_cast<Actor&>(*entity);
            // Crew members and actors are matched by definition name, and the first match is
            // taken. A member without an actor in the world or without a loadout is skipped.
            if (std::string_view(candidate.GetActorDefinition().GetName().c_str()) == name) {
                actor = &candidate;
                break;
            }
        }
        const Loadout* loadout = actor != nullptr ? inventory.FindLoadout(std::string(name)) : nullptr;
        if (loadout == nullptr) {
            continue;
        }
        // An item that is no weapon (or gone) leaves the definition's weapon, which is not
        // an own weapon: ammo bonuses of the definition still apply to it.
        const std::string& weapon = inventory.GetItemList().GetName(loadout->m_weaponId);
        const bool ownWeapon = !weapon.empty() && WeaponDefinition::GetTable().Find(weapon) != nullptr;
        SetWeapon(*actor, ownWeapon ? std::string_view(weapon) : std::string_view());
        SetHat(*actor, inventory.GetHatList().GetName(loadout->m_hatId));
    }
}

void ActorSimulator::SaveCrewHats()
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    Inventory& inventory = context->GetCampaign().GetInventory();
    // The way back of the hats set by ApplyCrewEquipment: the name on the actor is turned into an
    // id of the hat list again. Weapons are not written back.
    for (const uint32_t id : m_world.GetRosterRecord().m_crew) {
        const Actor* actor = m_world.FindActor(id);
        if (actor == nullptr) {
            continue;
        }
        if (Loadout* loadout = inventory.FindLoadout(actor->GetActorDefinition().GetName().c_str())) {
            loadout->m_hatId = inventory.GetHatList().FindId(actor->m_hat.c_str());
        }
    }
}

bool ActorSimulator::UnlockHatFromLoot(Actor& actor, std::string_view hatName, bool showText)
{
    GameContext* context = m_world.GetContext();
    if (hatName.empty() || context == nullptr) {
        return false;
    }
    const HatDefinition* hat = HatDefinition::GetTable().Find(hatName);
    ItemList& hats = context->GetCampaign().GetInventory().GetHatList();
    const std::string name(hatName);
    // An unknown hat or one already in the list gives false, with no text shown and nothing added.
    // The caller can therefore take true to mean a newly unlocked hat.
    if (hat == nullptr || hats.ContainsName(name)) {
        return false;
    }
    // The text is optional, the unlocking is not: without showText or a simulator the hat is still
    // added below.
    if (showText && m_simulator != nullptr) {
        LocalizedFormat text(InternString("loot_unlocked_hat"));
        text % LocalizationHandler::GetTextOrKey(hat->GetLocalizedNameId());
        m_simulator->GetWorldTextSimulator().ShowAboveEntity(actor, "loot", text.Str());
    }
    hats.Add(name);
    return true;
}

void ActorSimulator::RestoreHitPoints(Actor& actor)
{
    // Fills up to the maximum of the current definition. If modifiers are to count, the stats have
    // to be rebuilt first.
    actor.m_hitPoints = actor.GetActorDefinition().m_hitPoints;
}

} // namespace zov
