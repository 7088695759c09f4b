/*
 * Keeps the status modifiers on actors, answers what they forbid, and shows their texts,
 * animations and effects. AddModifier stores an instance and has the stats rebuilt; the visible
 * part waits for Update, which passes fresh instances to ShowFresh, where spawned effects leave
 * their ids in the instance. Removal uses those ids to take the effects away, signals the end of
 * the animation, drops the entry and only then rebuilds the stats. All of it works on
 * Actor::m_modifiers, which a stats rebuild may itself change, so references into that map must
 * not be used across one.
 */
#include "ActorModifierSimulator.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorBarkSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "AttachmentSimulator.h"
#include "BehaviorMachine.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "LocalizationHandler.h"
#include "ModifierDefinition.h"
#include "Simulator.h"
#include "TutorialSimulator.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"

#include <cstring>

namespace zov {

namespace {

// Compares whole names character by character, so immunity to one modifier does not extend to
// others whose names begin alike.
bool ModifierIsImmune(const Actor& actor, std::string_view name)
{
    for (const mapped_const_string_ref& immune : actor.GetActorDefinition().m_immuneTo) {
        if (name == immune.c_str()) {
            return true;
        }
    }
    return false;
}

// Stops at the first instance that passes the test; instances without a definition are skipped.
bool ModifierAnyInstance(const Actor& actor, bool (*test)(const ModifierDefinition&))
{
    for (const auto& [name, instances] : actor.m_modifiers) {
        for (const Actor::Modifier& instance : instances) {
            if (instance.definition != nullptr && test(*instance.definition)) {
                return true;
            }
        }
    }
    return false;
}

// The definition's optional names count as given only when they hold at least one character.
bool ModifierHasText(const mapped_const_string_ref& text)
{
    return !text.empty() && text.c_str()[0] != '\0';
}

} // namespace

ActorModifierSimulator::ActorModifierSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

ActorModifierSimulator::Instance* ActorModifierSimulator::AddModifier(Actor& actor, std::string_view name)
{
    // Refusals for immunity and unknown names come before the map is touched, because operator[]
    // below creates an entry for any name it is given.
    if (ModifierIsImmune(actor, name)) {
        return nullptr;
    }
    std::shared_ptr<const ModifierDefinition> definition = ModifierDefinition::GetTable().FindShared(name);
    if (definition == nullptr) {
        return nullptr;
    }
    std::vector<Instance>& instances = actor.m_modifiers[std::string(name)];
    const int32_t maxStack = definition->GetMaxStack();
    // A limit of 3 admits instances while 0, 1 or 2 are there and refuses the fourth; a limit of
    // zero or less means no limit.
    if (maxStack > 0 && instances.size() >= static_cast<size_t>(maxStack)) {
        if (instances.empty()) {
            actor.m_modifiers.erase(std::string(name));
        }
        return nullptr;
    }
    Instance instance;
    // The rounds must be read before the next line, which moves the pointer away and leaves
    // definition null.
    instance.remaining = definition->GetRoundsActive();
    instance.definition = std::move(definition);
    // Needs instance.definition to be set, since the removal time is read from it.
    ApplyOwnTurnExtension(actor, instance);
    instances.push_back(std::move(instance));
    const size_t index = instances.size() - 1;
    RefreshStats(actor);
    // The rebuild may end the actor's turn, whose tick may already have removed the
    // modifier again: look the instance up afresh.
    const auto entry = actor.m_modifiers.find(std::string(name));
    // Null here does not mean the modifier was refused. An instance stored as the second has index
    // 1; if the entry has shrunk to one by now, null is returned although the add took place.
    if (entry == actor.m_modifiers.end() || index >= entry->second.size()) {
        return nullptr;
    }
    return &entry->second[index];
}

// Immunity is checked only on the way through AddModifier; an instance already on the actor is
// re-armed without that test.
ActorModifierSimulator::Instance* ActorModifierSimulator::Refresh(Actor& actor, std::string_view name)
{
    if (ModifierDefinition::GetTable().FindShared(name) == nullptr) {
        return nullptr;
    }
    const auto entry = actor.m_modifiers.find(std::string(name));
    if (entry == actor.m_modifiers.end()) {
        return AddModifier(actor, name);
    }
    // back() needs at least one instance.
    if (entry->second.empty()) {
        return nullptr;
    }
    Instance& last = entry->second.back();
    // The count is set back to full, not added to: with 3 active rounds and 1 remaining it becomes
    // 3, not 4. The stats are not rebuilt, as no instance comes or goes.
    last.remaining = last.definition->GetRoundsActive();
    ApplyOwnTurnExtension(actor, last);
    return &last;
}

// Raises the count by one at most. A modifier of 2 rounds removed at TurnEnd, put on an actor that
// has used up its actions in its own faction's turn, starts with 3. One put on during another
// faction's turn keeps 2.
void ActorModifierSimulator::ApplyOwnTurnExtension(const Actor& actor, Instance& instance) const
{
    if (m_world.GetCurrentFaction() != actor.m_faction.c_str()) {
        return;
    }
    if (actor.m_actionsLeft > 0) {
        // Still acting: only an action being performed now finishes this turn's use.
        const Actor* active = m_simulator != nullptr ? m_simulator->GetActorSimulator().GetActiveActor() : nullptr;
        // Without a simulator active is null, so an actor with actions left gets no extension. A
        // free action does not count as using the turn either.
        if (active != &actor || actor.m_actionState != Actor::kActionPerforming || !actor.m_currentAction ||
            actor.m_currentAction->GetDefinition().m_free) {
            return;
        }
    }
    const ModifierDefinition& definition = *instance.definition;
    const ModifierRemoveTime removeTime = definition.GetRemoveTime();
    // Only counts tied to the end of an actor's turn or actions are extended; other removal times
    // keep the plain number of rounds.
    if (removeTime == ModifierRemoveTime::ActorDone || removeTime == ModifierRemoveTime::TurnEnd ||
        ModifierHasText(definition.GetRemoveOnActionDone())) {
        ++instance.remaining;
    }
}

void ActorModifierSimulator::RemoveModifier(Actor& actor, std::string_view name)
{
    const auto entry = actor.m_modifiers.find(std::string(name));
    if (entry == actor.m_modifiers.end()) {
        return;
    }
    // Effects go first, because their ids exist only inside the instances that the erase destroys.
    for (const Instance& instance : entry->second) {
        RemoveEffects(actor, instance);
    }
    PlayEndAnimation(actor, FindModifierDefinition(name));
    // Neither entry nor name is read after this; name could be a view of the very key being
    // erased. The stats are rebuilt afterwards so that they no longer see the modifier.
    actor.m_modifiers.erase(entry);
    RefreshStats(actor);
}

void ActorModifierSimulator::RemoveAll(Actor& actor)
{
    // An actor without modifiers is spared the stats rebuild.
    if (actor.m_modifiers.empty()) {
        return;
    }
    for (const auto& [name, instances] : actor.m_modifiers) {
        for (const Instance& instance : instances) {
            RemoveEffects(actor, instance);
        }
        PlayEndAnimation(actor, FindModifierDefinition(name));
    }
    // One clear and one rebuild serve all modifiers, where a call of RemoveModifier for each would
    // rebuild every time and change the map during the walk.
    actor.m_modifiers.clear();
    RefreshStats(actor);
}

void ActorModifierSimulator::RemoveAllOfEveryActor()
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        RemoveAll(static_cast<Actor&>(*entity));
    }
}

void ActorModifierSimulator::RemoveEffects(const Actor& actor, const Instance& instance)
{
    if (m_simulator == nullptr) {
        return;
    }
    for (uint32_t id : instance.effectIds) {
        Entity* entity = m_world.FindEntity(id);
        if (entity == nullptr) {
            // ShowFresh spawns effects deferred, so one removed soon after may still be waiting
            // among the additions.
            entity = m_world.FindPendingEntity(id);
        }
        // The type has to be tested before the cast, as the id alone does not prove that the
        // entity is an Effect.
        if (entity != nullptr && entity->GetType() == EntityType::Effect &&
            static_cast<const Effect*>(entity)->m_target == actor.m_id) {
            m_simulator->GetEntitySimulator().RemoveEntity(*entity, EntitySimulator::kRemoveDestroy);
        }
    }
}

// Counterpart of PlayModifierAnimation: that one signals the animation's name, this one "done".
// Modifiers without an animation send nothing.
void ActorModifierSimulator::PlayEndAnimation(Actor& actor, const ModifierDefinition* definition)
{
    if (definition == nullptr || !ModifierHasText(definition->GetAnimation())) {
        return;
    }
    if (BehaviorMachine* machine = actor.GetBehaviorMachine()) {
        machine->Signal("done");
    }
}

void ActorModifierSimulator::RefreshStats(Actor& actor)
{
    if (m_simulator != nullptr) {
        m_simulator->GetActorSimulator().RefreshActorStats(actor);
    }
}

bool ActorModifierSimulator::HasModifier(const Actor& actor, std::string_view name)
{
    return GetFirstInstance(actor, name) != nullptr;
}

const ActorModifierSimulator::Instance* ActorModifierSimulator::GetFirstInstance(const Actor& actor,
                                                                                 std::string_view name)
{
    const auto entry = actor.m_modifiers.find(std::string(name));
    // An empty entry counts as no modifier, and HasModifier relies on that. The instance returned
    // is the oldest.
    if (entry == actor.m_modifiers.end() || entry->second.empty()) {
        return nullptr;
    }
    return &entry->second.front();
}

// Disabled actions also stop movement, but not the reverse: a modifier that only disables moving
// leaves AreActionsDisabled false.
bool ActorModifierSimulator::IsMovementDisabled(const Actor& actor) const
{
    return ModifierAnyInstance(actor, [](const ModifierDefinition& definition) {
        return definition.IsMoveDisabled() || definition.IsActionDisabled();
    });
}

bool ActorModifierSimulator::AreActionsDisabled(const Actor& actor) const
{
    return ModifierAnyInstance(actor,
                               [](const ModifierDefinition& definition) { return definition.IsActionDisabled(); });
}

bool ActorModifierSimulator::DisablesCover(const Actor& actor) const
{
    return ModifierAnyInstance(actor,
                               [](const ModifierDefinition& definition) { return definition.IsCoverDisabled(); });
}

bool ActorModifierSimulator::PlayModifierAnimation(Actor& actor)
{
    for (const auto& [name, instances] : actor.m_modifiers) {
        if (instances.empty() || !ModifierHasText(instances.front().definition->GetAnimation())) {
            continue;
        }
        if (BehaviorMachine* machine = actor.GetBehaviorMachine()) {
            machine->Signal(instances.front().definition->GetAnimation().c_str());
        }
        // True means that a modifier names an animation, even when the actor has no behavior
        // machine to take the signal.
        return true;
    }
    return false;
}

void ActorModifierSimulator::ShowWorldText(Actor& actor, const ModifierDefinition& definition)
{
    // Both the name to show and the world text definition are required; the icon is optional and
    // passed as an empty string when not given.
    if (m_simulator == nullptr || !ModifierHasText(definition.GetLocalizedNameId()) ||
        !ModifierHasText(definition.GetWorldTextDefinition())) {
        return;
    }
    const std::string text = LocalizationHandler::GetTextOrKey(definition.GetLocalizedNameId());
    const std::string icon = definition.GetIcon().empty() ? std::string() : definition.GetIcon().c_str();
    m_simulator->GetWorldTextSimulator().ShowAboveEntity(actor, definition.GetWorldTextDefinition().c_str(), text,
                                                         icon);
}

void ActorModifierSimulator::ShowAttackTexts(Actor& actor)
{
    for (const auto& [name, instances] : actor.m_modifiers) {
        // Asks only the oldest instance, so a stack of three shows its text once.
        if (!instances.empty() && instances.front().definition->ShowsWorldTextOnAttack()) {
            ShowWorldText(actor, *instances.front().definition);
        }
    }
}

void ActorModifierSimulator::Update(const FrameTime& /*time*/)
{
    bool spawned = false;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        for (auto& [name, instances] : actor.m_modifiers) {
            for (Instance& instance : instances) {
                if (instance.fresh) {
                    // The call stands left of the || on purpose: the other way round, the first
                    // spawned effect would short-circuit it and the remaining fresh instances
                    // would not be shown.
                    spawned = ShowFresh(actor, name, instance) || spawned;
                }
            }
        }
    }
    // Flushed once after the walk, because adding entities during it would change the tables being
    // iterated.
    if (spawned && m_simulator != nullptr) {
        m_simulator->GetEntitySimulator().FlushAdds();
    }
}

bool ActorModifierSimulator::ShowFresh(Actor& actor, const std::string& name, Instance& instance)
{
    // Cleared before anything can return, so an instance is handled once, also when there is no
    // simulator to show it.
    instance.fresh = false;
    if (m_simulator == nullptr) {
        return false;
    }
    const ModifierDefinition& definition = *instance.definition;
    if (definition.ShowsWorldTextOnAdded()) {
        ShowWorldText(actor, definition);
    }
    m_simulator->GetActorSimulator().GetBarks().BarkModifier(actor, name);

    bool spawned = false;
    const fpVector2 centre = actor.m_physics.GetBoundsCentre();
    for (const ModifierEffect& ongoing : definition.GetEffects()) {
        // Deferred: the actor table is being walked.
        Effect* effect =
            m_simulator->GetEntitySimulator().SpawnEffect(centre, ongoing.m_effect.c_str(), true, 0.0f, 0.0f);
        // An effect that cannot be spawned is skipped alone; the modifier's other effects still
        // appear.
        if (effect == nullptr) {
            continue;
        }
        spawned = true;
        // RemoveEffects finds the effect by this id, so one not noted here would outlive its
        // modifier.
        instance.effectIds.push_back(effect->m_id);
        effect->m_scale = actor.GetActorDefinition().m_effectScale;
        effect->m_saved = true;
        effect->m_keptWhenEnded = true;
        m_simulator->GetAttachmentSimulator().AttachEffect(*effect, actor.m_id, ongoing.m_bone);
    }
    // Only tutorials marked as instant pop up at this point.
    if (ModifierHasText(definition.GetActivateTutorial()) && definition.IsActivateTutorialInstant()) {
        m_simulator->GetTutorialSimulator().TryShowActorPopup(actor, definition.GetActivateTutorial().c_str());
    }
    return spawned;
}

} // namespace zov
