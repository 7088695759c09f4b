#pragma once

#include <cstdint>

namespace zov {

struct FrameTime;
class Projectile;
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
    // A projectile was scheduled for removal with this mode; it is still in the world.
    void OnProjectileRemoved(Projectile& projectile, int32_t mode);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
