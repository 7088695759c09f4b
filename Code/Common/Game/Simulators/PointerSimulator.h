#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// The world pointers: each lives while something asks for it.
// Main thread only.
class PointerSimulator
{
public:
    // Both outlive the member.
    PointerSimulator(Simulator& simulator, WorldState& world);
    PointerSimulator(const PointerSimulator&) = delete;
    PointerSimulator& operator=(const PointerSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
