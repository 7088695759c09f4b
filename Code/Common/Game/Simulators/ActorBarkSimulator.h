#pragma once

#include <string_view>

namespace zov {

class Actor;
class Simulator;
class WorldState;
struct FrameTime;

// Lets actors speak short lines. So far it says nothing; the bark rules come later.
class ActorBarkSimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it.
    ActorBarkSimulator(Simulator* simulator, WorldState& world);

    ActorBarkSimulator(const ActorBarkSimulator&) = delete;
    ActorBarkSimulator& operator=(const ActorBarkSimulator&) = delete;

    void Update(const FrameTime& time);
    // An actor started performing an action ("selected_" and the action's name) and
    // finished one. Silent until the bark rules come.
    void OnActionStarted(Actor& actor, const char* bark);
    void OnActionFinished(Actor& actor);
    // The actor took a hit of that damage (0 included). Silent until the bark rules come.
    void OnDamaged(Actor& actor, int damage);
    // A shot knocked the actor's hat off. Silent until the bark rules come.
    void OnHatLost(Actor& actor);
    // A request to speak the line of the named event ("order_Fire", ...). Silent until the
    // bark rules come.
    void Bark(Actor& actor, std::string_view event);
    // A status modifier of that name was put on the actor ("modifier_" and the name).
    // Silent until the bark rules come.
    void BarkModifier(Actor& actor, std::string_view modifierName);
    // The character answered a recruit offer ("recruited_yes" or "recruited_no").
    // Silent until the bark rules come.
    void BarkRecruited(Actor& actor, bool yes);

private:
    Simulator* m_simulator;
    WorldState& m_world;
};

} // namespace zov
