#include "ProjectileSimulator.h"

namespace zov {

ProjectileSimulator::ProjectileSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void ProjectileSimulator::Update(const FrameTime& /*time*/) {}

void ProjectileSimulator::OnProjectileRemoved(Projectile& /*projectile*/, int32_t /*mode*/) {}

} // namespace zov
