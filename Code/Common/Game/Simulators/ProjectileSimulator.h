#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// Projectile flight and hits.
// Main thread only.
class ProjectileSimulator
{
public:
    // Both outlive the member.
    ProjectileSimulator(Simulator& simulator, WorldState& world);
    ProjectileSimulator(const ProjectileSimulator&) = delete;
    ProjectileSimulator& operator=(const ProjectileSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
