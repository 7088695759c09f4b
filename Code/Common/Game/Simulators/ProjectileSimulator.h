#pragma once

#include "Circle.h"
#include "PhysicsWorld.h"
#include "Projectile.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class Actor;
class Entity;
class GameObject;
class PhysicsObject;
class Simulator;
struct CameraShakeInfo;
struct TacticsCameraState;
class WorldState;
struct FrameTime;

// One entry of a segment query against the physics objects (object, point, normal,
// fraction, remaining).
using ObjectTrace = TraceHit;

// Fourth-order Runge-Kutta over a position and a velocity.
template <typename T>
class IntegratorRK4
{
public:
    struct State
    {
        T position;
        T velocity;
    };

    virtual ~IntegratorRK4() = default;
    virtual T Acceleration(const State& state) const = 0;

    void Step(State& state, float dt) const
    {
        const State k1{state.velocity, Acceleration(state)};
        const State s2{state.position + k1.position * (dt * 0.5f), state.velocity + k1.velocity * (dt * 0.5f)};
        const State k2{s2.velocity, Acceleration(s2)};
        const State s3{state.position + k2.position * (dt * 0.5f), state.velocity + k2.velocity * (dt * 0.5f)};
        const State k3{s3.velocity, Acceleration(s3)};
        const State s4{state.position + k3.position * dt, state.velocity + k3.velocity * dt};
        const State k4{s4.velocity, Acceleration(s4)};
        const float sixth = dt / 6.0f;
        state.position += (k1.position + k2.position * 2.0f + k3.position * 2.0f + k4.position) * sixth;
        state.velocity += (k1.velocity + k2.velocity * 2.0f + k3.velocity * 2.0f + k4.velocity) * sixth;
    }
};

// Gravity and air resistance of one projectile, with its speed cap.
class ProjectileIntegrator : public IntegratorRK4<fpVector2>
{
public:
    // Both outlive the integrator.
    ProjectileIntegrator(const Projectile& projectile, const fpVector2& gravity);
    ~ProjectileIntegrator() override;
    fpVector2 Acceleration(const State& state) const override;

private:
    const Projectile& m_projectile;
    fpVector2 m_gravity;
};

// Projectile flight and hits: moves every live projectile each update, traces its path
// against the tile maps and physics objects, and decides for each contact whether it
// passes, damages, ricochets or stops. The same stepping predicts a flight.
// Main thread only.
class ProjectileSimulator
{
public:
    // Every prediction and every live flight ends after this many steps at most.
    static constexpr int32_t kMaxFlightSteps = 4000;
    static constexpr float kPredictionStep = 0.05f;

    // Both outlive the member.
    ProjectileSimulator(Simulator& simulator, WorldState& world);
    ~ProjectileSimulator();
    ProjectileSimulator(const ProjectileSimulator&) = delete;
    ProjectileSimulator& operator=(const ProjectileSimulator&) = delete;

    void Update(const FrameTime& time);
    // Advances one projectile by dt from position, which it updates.
    void Step(Projectile& projectile, fpVector2& position, float dt);
    // Fills the projectile's path points and events with its predicted flight from start.
    void PredictPath(Projectile& projectile, const fpVector2& start);
    // The first contact of a shot of the actor at angle; position is left alone when the
    // prediction has no point at all.
    void PredictImpactPoint(Actor& actor, fpVector2& position, float angle);
    // A new shot may count a ricochet kill again.
    void ResetRicochetKill();

    // Traces the segment start + delta against tile maps and physics objects in mask;
    // false without a contact.
    bool RayCastProjectile(Projectile& projectile, const fpVector2& start, const fpVector2& delta, uint32_t mask,
                           ProjectileTraceHit& hit);
    // The physics objects along the segment, by their padded boxes, nearest first.
    void QueryObjectsAlongSegment(const TraceSegment& segment, uint32_t mask, bool predicting,
                                  std::vector<ObjectTrace>& out);

    const fpVector2& GetGravity() const { return m_gravity; }
    bool IsRicochetKillCounted() const { return m_ricochetKillCounted; }

    // impacts: what contacts and the end of a flight do to the world.
    void HitEntity(Projectile& projectile, const fpVector2& position, const ProjectileEvent& event, bool stops);
    void SurfaceEffect(Projectile& projectile, const fpVector2& position, const ProjectileEvent& event);
    void Splash(Projectile& projectile);
    void ObjectsInCircle(const Circle& circle, std::vector<Entity*>& out);
    // A projectile was scheduled for removal with this mode; it is still in the world.
    void OnProjectileRemoved(Projectile& projectile, int32_t mode);
    void CheckPassThroughs(Projectile& projectile);
    void KnockOffHat(Projectile& projectile, const fpVector2& point, const ProjectileEvent& event);
    void CountShotAchievements(Projectile& projectile, GameObject& target, bool damaged);
    // Adds a shake to the camera's: a longer running shake only takes the larger
    // amplitude; a shake without distance or time changes nothing.
    static void CombineCameraShake(TacticsCameraState& camera, const CameraShakeInfo& shake);
    // The share of a splash at centre that reaches box: 1 inside it, falling with the
    // distance to where the line to the box's centre enters it, never below 0.2.
    static float SplashFalloff(const fpRect& box, const fpVector2& centre, float radius);

private:
    // Pulls position back before a wall between the shooter and it.
    void LaunchCorrection(Projectile& projectile, const fpVector2* start, fpVector2& position);
    bool IsFinished(const Projectile& projectile) const;
    void RecordEvent(Projectile& projectile, ProjectileEvent event, const fpVector2& position);
    void EndFlight(Projectile& projectile, const ProjectileEvent& event, const fpVector2& position);
    void EndWithoutContact(Projectile& projectile, const fpVector2& position);

    Simulator& m_simulator;
    WorldState& m_world;
    fpVector2 m_gravity;
    // The segment query cache, valid while predicting.
    bool m_queryCacheValid = false;
    uint32_t m_queryCacheMask = 0;
    fpRect m_queryCacheBox;
    std::vector<PhysicsObject*> m_queryCacheObjects;
    bool m_ricochetKillCounted = false;
};

} // namespace zov
