#include "ProjectileSimulator.h"

namespace zov {

void ProjectileSimulator::HitEntity(Projectile& /*projectile*/, const fpVector2& /*position*/,
                                    const ProjectileEvent& /*event*/, bool /*stops*/)
{
}

void ProjectileSimulator::SurfaceEffect(Projectile& /*projectile*/, const fpVector2& /*position*/,
                                        const ProjectileEvent& /*event*/)
{
}

void ProjectileSimulator::Splash(Projectile& /*projectile*/) {}

void ProjectileSimulator::ObjectsInCircle(const Circle& /*circle*/, std::vector<Entity*>& out)
{
    out.clear();
}

void ProjectileSimulator::OnProjectileRemoved(Projectile& /*projectile*/, int32_t /*mode*/) {}

void ProjectileSimulator::CheckPassThroughs(Projectile& /*projectile*/) {}

void ProjectileSimulator::KnockOffHat(Projectile& /*projectile*/, const fpVector2& /*point*/,
                                      const ProjectileEvent& /*event*/)
{
}

void ProjectileSimulator::CountShotAchievements(Projectile& /*projectile*/, GameObject& /*target*/, bool /*damaged*/) {}

} // namespace zov
