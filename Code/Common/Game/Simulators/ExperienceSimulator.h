#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// The crew's level-ups.
// Main thread only.
class ExperienceSimulator
{
public:
    // Both outlive the member.
    ExperienceSimulator(Simulator& simulator, WorldState& world);
    ExperienceSimulator(const ExperienceSimulator&) = delete;
    ExperienceSimulator& operator=(const ExperienceSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
