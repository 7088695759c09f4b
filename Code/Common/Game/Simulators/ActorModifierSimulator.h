#pragma once

namespace zov {

class Actor;
class Simulator;
class WorldState;
struct FrameTime;

// Applies the actors' status modifiers. So far it only forgets them; their effects and
// round counting come with the modifier rules.
class ActorModifierSimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it.
    ActorModifierSimulator(Simulator* simulator, WorldState& world);

    ActorModifierSimulator(const ActorModifierSimulator&) = delete;
    ActorModifierSimulator& operator=(const ActorModifierSimulator&) = delete;

    // Runs every update, also while the actors are blocked.
    void Update(const FrameTime& time);
    // The tick of an actor whose turn was just ended.
    void OnActorDone(Actor& actor);
    void RemoveAllModifiers(Actor& actor);
    // A modifier keeps the actor out of cover.
    bool DisablesCover(const Actor& actor) const;
    // An action of the given type ended while the actor had no actions left, and an
    // action of that type started: the modifiers that end then go. Nothing yet, as no
    // modifier is applied yet.
    void OnActionsDone(Actor& actor, const char* actionType);
    void OnActionStarted(Actor& actor, const char* actionType);
    // Puts the named status modifier on the actor; true when it was applied. Applies
    // nothing yet: false.
    bool ApplyModifier(Actor& actor, const char* name, Actor* source);

private:
    Simulator* m_simulator;
    WorldState& m_world;
};

} // namespace zov
