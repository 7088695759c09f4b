#pragma once

#include <cstdint>

namespace zov {

class Actor;
class Simulator;
class UserInput;
struct FrameTime;
class WorldState;

// Makes the non-player actors act on their turns. So far only the sharing of known
// targets exists; each actor keeps its own set (Actor::m_knownTargets).
class ActorAISimulator
{
public:
    ActorAISimulator(Simulator* simulator, WorldState& world);

    ActorAISimulator(const ActorAISimulator&) = delete;
    ActorAISimulator& operator=(const ActorAISimulator&) = delete;

    // When id names an actor, every activated actor not of the player's faction learns
    // it as a known target. Nothing for other ids.
    void ShareKnownTarget(uint32_t id);

    // The least forms until the order planner comes: the AI plans nothing, so an AI
    // actor without usable actions is done at once.
    void Update(const FrameTime& time);
    void UpdateActor(Actor& actor);
    // Hands the input to the order planner; never consumes it.
    void HandleInput(UserInput& input);
    void ResetPlanner();
    // The actor's escape actions once it is exhausted; none yet.
    void TryEscapeActions(Actor& actor);
    // A flip-direction actor faces its nearest target; nothing yet.
    void FaceNearestTarget(Actor& actor);
    // A player actor did something loud: the enemies learn it as a target, as with
    // ShareKnownTarget.
    void RevealActor(uint32_t id) { ShareKnownTarget(id); }

private:
    Simulator* m_simulator;
    WorldState& m_world;
};

} // namespace zov
