#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string_view>

namespace zov {

class Actor;
class BarkDefinition;
class Simulator;
class WorldState;
struct FrameTime;

// Lets actors speak short lines ("barks") as "speak_bark" world texts above their heads
// when something happens to them. Every happening is an event name; the actor's
// definition lists the text keys it may say for it, and the bark definitions give the
// event a probability, a delay and a priority. A requested bark waits for its delay and
// gives way only to one of higher priority; actors hidden by the fog never start one,
// and an actor never talks over its own line while that text lives.
//
// An actor's bark: the event waiting to be spoken (it stays set after it played), the
// seconds until it plays (0 or less: none waiting) and the world text showing the line
// (0 for none). Not saved. Written by the ActorBarkSimulator; held by the actor.
struct ActorBarkRecord
{
    mapped_const_string_ref m_event;
    float m_delay = 0.0f;
    uint32_t m_textId = 0;
};

// The per-actor state (event, delay, text id) lives on the actor. Random draws come from
// the program-wide generator, one for the chance and one more to pick among several
// lines. Main thread only.
class ActorBarkSimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it (no
    // texts are shown and no crew is found then).
    ActorBarkSimulator(Simulator* simulator, WorldState& world);

    ActorBarkSimulator(const ActorBarkSimulator&) = delete;
    ActorBarkSimulator& operator=(const ActorBarkSimulator&) = delete;

    // Counts the waiting barks down and plays those whose delay ran out.
    void Update(const FrameTime& time);

    // A request to speak the line of the event; the entry points below build their event
    // names and come here.
    void Bark(Actor& actor, std::string_view event);
    // Shows one of the actor's lines for its pending event, when it has any.
    void PlayBark(Actor& actor);

    // The actor took a hit of that damage (0 included), after its hit points went down.
    void OnDamaged(Actor& actor, int damage);
    void BarkLoseHat(Actor& actor);
    void BarkDodged(Actor& actor);
    void BarkCharging(Actor& actor);
    // The character answered a recruit offer ("recruited_yes" or "recruited_no").
    void BarkRecruited(Actor& actor, bool yes);
    // Every crew actor, unless there is no current encounter or it disables the bark.
    void BarkMissionStart();
    // Every actor of the world.
    void BarkEvac();
    // The actor began performing its current action; nothing without one.
    void BarkActionSelected(Actor& actor);
    // The actor finished its current action: "move_to_cover" when its path ends in cover,
    // else "performed_" and the action's name. Nothing without a current action.
    void BarkActionPerformed(Actor& actor);
    // The AI chose the actor's order ("order_" and the order kind's name).
    void BarkOrder(Actor& actor);
    // A status modifier of that name was put on the actor.
    void BarkModifier(Actor& actor, std::string_view modifierName);

    // The event's entry of the bark definitions; null when it has none.
    static const BarkDefinition* FindBarkDefinition(std::string_view event);

    // Process-wide debug switches that cycle through texts above the current actor;
    // nothing turns them on in a release game.
    struct DebugSwitches
    {
        // The texts whose keys begin with "bark_".
        bool m_testBarks = false;
        // The action, melee, modifier and damage texts (not their "_desc" ones).
        bool m_testOtherWorld = false;
    };
    static DebugSwitches s_debug;

private:
    void UpdateDebugTexts();

    Simulator* m_simulator;
    WorldState& m_world;
};

} // namespace zov
