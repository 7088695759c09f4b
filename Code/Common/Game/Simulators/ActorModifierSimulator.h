#pragma once

#include "Actor.h"

#include <string>
#include <string_view>
#include <vector>

namespace zov {

class ModifierDefinition;
class Simulator;
class WorldState;
struct FrameTime;

// When in a faction's turn its actors' modifiers tick.
enum class ModifierTick : int32_t
{
    TurnStart = 1,
    TurnEnd = 3,
};

// Applies, ticks and removes the actors' status modifiers (Actor::m_modifiers). Every
// entry of an actor's map holds the instances of one modifier, oldest first; the rules
// here never leave an entry empty (a loaded one is tolerated). Instances returned by the
// calls stay valid until the actor's modifiers change again. Main thread only.
class ActorModifierSimulator
{
public:
    using Instance = Actor::Modifier;

    // Both outlive the simulator; simulator may be null while nothing needs it (then
    // stats, texts, effects and steps are left alone).
    ActorModifierSimulator(Simulator* simulator, WorldState& world);

    ActorModifierSimulator(const ActorModifierSimulator&) = delete;
    ActorModifierSimulator& operator=(const ActorModifierSimulator&) = delete;

    // A new instance of the named modifier; null when the name is unknown, the actor is
    // immune to it or its stack is full.
    Instance* AddModifier(Actor& actor, std::string_view name);
    // Re-arms the newest instance (its texts and effects are not shown again), or adds
    // one when the actor has none; null as for AddModifier.
    Instance* Refresh(Actor& actor, std::string_view name);
    // Every instance of the name goes; nothing when the actor has none.
    void RemoveModifier(Actor& actor, std::string_view name);
    void RemoveAll(Actor& actor);
    // Every actor of the world, when the game leaves tactics for roaming.
    void RemoveAllOfEveryActor();
    // Refreshes the modifier on the activated actors around source (its own faction with
    // friends, the others without) within the square of half size lineRange; those
    // farther than radius only with a clear line to source. Their source becomes source.
    void ApplyAreaModifier(Actor& source, std::string_view name, bool friends, float radius, float lineRange);

    // The counts at the start or end of faction's turn, for that faction's actors.
    void TickModifiers(std::string_view faction, ModifierTick tick);
    // The actor's turn is done (from ActorSimulator::EndActorTurn).
    void OnTurnEnd(Actor& actor);
    // An action of that Type began to perform.
    void OnActionStarted(Actor& actor, const char* actionType);
    // An action of that Type ended while the actor had no actions left.
    void OnActionsDone(Actor& actor, const char* actionType);

    // Read the actor's own record only, so callers without a simulator at hand ask too.
    static bool HasModifier(const Actor& actor, std::string_view name);
    static const Instance* GetFirstInstance(const Actor& actor, std::string_view name);
    // DisableMove or DisableAction.
    bool IsMovementDisabled(const Actor& actor) const;
    bool AreActionsDisabled(const Actor& actor) const;
    bool DisablesCover(const Actor& actor) const;

    // Plays the Animation of the first modifier that names one; false when none does.
    bool PlayModifierAnimation(Actor& actor);
    // The world texts of the modifiers shown when the actor attacks.
    void ShowAttackTexts(Actor& actor);

    // Runs every update, also while the actors are blocked: shows fresh instances.
    void Update(const FrameTime& time);

private:
    // Adds one to an instance made during the owner's own turn, so that turn's end
    // does not count against it.
    void ApplyOwnTurnExtension(const Actor& actor, Instance& instance) const;
    // The trigger's properties of definition (ModifierDefinition::kActorDoneKey or
    // kMoveDoneKey); a modifier it names to apply is appended to toApply.
    void ApplyTriggerEffects(Actor& actor, const ModifierDefinition& definition, int32_t trigger,
                             std::vector<std::string>& toApply);
    // Only the actor's own attached effects: the ids come from saves too, and must not
    // take other entities with them.
    void RemoveEffects(const Actor& actor, const Instance& instance);
    void PlayEndAnimation(Actor& actor, const ModifierDefinition* definition);
    void ShowWorldText(Actor& actor, const ModifierDefinition& definition);
    void RefreshStats(Actor& actor);
    // The effects of one fresh instance; true when it spawned any.
    bool ShowFresh(Actor& actor, const std::string& name, Instance& instance);
    // Removes the noted names, then applies the collected ones.
    void RemoveThenApply(Actor& actor, const std::vector<std::string>& toRemove,
                         const std::vector<std::string>& toApply);

    Simulator* m_simulator;
    WorldState& m_world;
};

} // namespace zov
