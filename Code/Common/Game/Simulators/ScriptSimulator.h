#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// The script graphs of the world's objects.
// Main thread only.
class ScriptSimulator
{
public:
    // Both outlive the member.
    ScriptSimulator(Simulator& simulator, WorldState& world);
    ScriptSimulator(const ScriptSimulator&) = delete;
    ScriptSimulator& operator=(const ScriptSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
