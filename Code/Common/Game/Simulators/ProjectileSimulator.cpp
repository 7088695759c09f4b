#include "ProjectileSimulator.h"

namespace zov {

ProjectileIntegrator::ProjectileIntegrator(const Projectile& projectile, const fpVector2& gravity)
    : m_projectile(projectile), m_gravity(gravity)
{
}

ProjectileIntegrator::~ProjectileIntegrator() = default;

fpVector2 ProjectileIntegrator::Acceleration(const State& state) const
{
    // A fixed pseudo-step, whatever the integration step, so drag and the speed cap act
    // the same in predictions and live flights.
    constexpr float kPseudoStep = 0.05f;
    const ProjectileDefinition& def = *m_projectile.GetDefinition();
    const fpVector2& v = state.velocity;
    fpVector2 w = v + (m_gravity * def.m_gravityFactor - v * def.m_airResistance) * kPseudoStep;
    const float speed = w.Length();
    if (speed > def.m_maxSpeed && speed > 0.0f) {
        w *= def.m_maxSpeed / speed;
    }
    return (w - v) / kPseudoStep;
}

ProjectileSimulator::ProjectileSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

ProjectileSimulator::~ProjectileSimulator() = default;

void ProjectileSimulator::Update(const FrameTime& /*time*/) {}

void ProjectileSimulator::Step(Projectile& /*projectile*/, fpVector2& /*position*/, float /*dt*/) {}

void ProjectileSimulator::PredictPath(Projectile& /*projectile*/, const fpVector2& /*start*/) {}

void ProjectileSimulator::PredictImpactPoint(Actor& /*actor*/, fpVector2& /*position*/, float /*angle*/) {}

void ProjectileSimulator::ResetRicochetKill()
{
    m_ricochetKillCounted = false;
}

bool ProjectileSimulator::RayCastProjectile(Projectile& /*projectile*/, const fpVector2& /*start*/,
                                            const fpVector2& /*delta*/, uint32_t /*mask*/, ProjectileTraceHit& /*hit*/)
{
    return false;
}

void ProjectileSimulator::QueryObjectsAlongSegment(const Segment& /*segment*/, uint32_t /*mask*/, bool /*predicting*/,
                                                   std::vector<ObjectTrace>& out)
{
    out.clear();
}

} // namespace zov
