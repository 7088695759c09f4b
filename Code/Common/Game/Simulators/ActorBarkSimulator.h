#pragma once

namespace zov {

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

private:
    Simulator* m_simulator;
    WorldState& m_world;
};

} // namespace zov
