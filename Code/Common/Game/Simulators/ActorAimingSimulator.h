#pragma once

#include "fpVector2.h"

namespace zov {

class Actor;
class Simulator;
class WorldState;
struct FrameTime;

// Aims and fires the actors' weapons. So far only the aim angle's smoothing toward its
// target exists; idle aiming and firing come with the aiming rules.
class ActorAimingSimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it.
    ActorAimingSimulator(Simulator* simulator, WorldState& world);

    ActorAimingSimulator(const ActorAimingSimulator&) = delete;
    ActorAimingSimulator& operator=(const ActorAimingSimulator&) = delete;

    void Update(const FrameTime& time);
    // The look of an actor that is not aiming.
    void UpdateIdleAim(Actor& actor);
    // One step of the aim angle toward its target, at most kAimTurnSpeed per second.
    void SmoothAim(Actor& actor, float frameTime);
    // Turns the actor's aim toward a world position.
    void AimAt(Actor& actor, const fpVector2& position);

    static constexpr float kAimTurnSpeed = 6.0f;

private:
    Simulator* m_simulator;
    WorldState& m_world;
};

} // namespace zov
