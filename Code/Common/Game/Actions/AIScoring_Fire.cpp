// Lines of fire, exposure and the predicted-shot target search.
#include "AIScoring.h"

#include "AIDefinition.h"
#include "Action.h"
#include "Actor.h"
#include "ActorSimulator.h"
#include "DebugToggles.h"
#include "GameDebugDraw.h"
#include "IDebugDraw.h"
#include "PhysicsSimulator.h"
#include "PhysicsWorld.h"
#include "Projectile.h"
#include "ProjectileSimulator.h"
#include "Random.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldState.h"

#include "Circle.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace zov {

namespace {

// Tile words that stop a line of fire.
constexpr uint32_t kAimScoreTileBlockMask = 1u << 25;
constexpr uint32_t kAimScoreObstacleCategory = 4u;
// Covers within this much of a target's box shield it.
constexpr float kAimScoreNearCoverX = 60.0f;
constexpr float kAimScoreNearCoverY = 30.0f;
// How far a prediction follows a shot whose projectile names no trace distance: as far
// as the fire rules predict a real shot. Without it such a prediction would stop at its
// muzzle and the AI could never aim.
constexpr float kAimScoreAimPredictionLimit = 10000.0f;
constexpr float kAimScoreDebugLifetime = 500.0f;
constexpr uint32_t kAimScoreDebugRed = 0xFF0000FFu;
constexpr uint32_t kAimScoreDebugGreen = 0xFF00FF00u;

// Off unless an unattended run raises it; no menu offers it.
std::atomic<bool>& AimScoreAimDebugToggle()
{
    // The toggle is declared on the first call and the reference kept, so later calls cost no
    // lookup.
    static std::atomic<bool>& flag = DeclareDebugToggle("ai aim");
    return flag;
}

// The centre the entity's box would have if it stood on the tile, which lets a line of fire be
// judged before anyone moves. The bounds are offsets from the position: position 100, offset -20
// and width 40 give a centre of 100.
fpVector2 AimScoreTileCentre(const Entity& entity, const iVector2& tile)
{
    const fpVector2 position = entity.GetTilePosition(tile);
    const fpRect& bounds = entity.m_physics.m_bounds;
    return fpVector2(position.x + bounds.x + bounds.w * 0.5f, position.y + bounds.y + bounds.h * 0.5f);
}

// The outcome of one search over the candidates; the target stays null and the angle 0 when no
// predicted shot hits.
struct AimScorePassResult
{
    Entity* target = nullptr;
    float angle = 0.0f;
};

// Ranks candidates by line of fire, then by distance, but accepts one only when FindAimAngle finds
// a hit. A candidate that ranks higher and can't be hit leaves the best so far in place, so a
// covered target that can be hit wins over a clear one that can't.
AimScorePassResult AimScoreTargetPass(const ActorContext& context, const std::vector<Entity*>& candidates, uint32_t clearMask,
                              float maxRange)
{
    const Actor& actor = *context.actor;
    const fpVector2 pivot = GetAimPivot(context);
    AimScorePassResult result;
    // This equals kLineOfFireOutOfRange, and the best distance starts at the float maximum, so
    // maxRange ranks candidates rather than excluding them: one beyond it is still tried while
    // nothing better has been hit.
    int32_t bestValue = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (Entity* candidate : candidates) {
        // IsActor has to be tested before the cast to Actor at the end of this condition.
        if (candidate->m_id == actor.m_id || !candidate->IsActor() || !CanTarget(actor, *candidate) ||
            static_cast<const Actor*>(candidate)->m_immuneToTargeting) {
            continue;
        }
        const int32_t value = GetLineOfFire(context, actor, context.tile, *candidate, candidate->GetTile(), maxRange);
        const fpVector2 centre = candidate->m_physics.GetBoundsCentre();
        const float distance = std::hypot(centre.x - pivot.x, centre.y - pivot.y);
        // Only a better (value, distance) pair is worth a shot prediction.
        if (value > bestValue || (value == bestValue && distance < bestDistance)) {
            float angle = 0.0f;
            if (FindAimAngle(context, *candidate, clearMask, angle)) {
                bestValue = value;
                bestDistance = distance;
                result.target = candidate;
                result.angle = angle;
            }
        }
    }
    return result;
}

} // namespace

// Runs the tests in a fixed order: range, tiles, obstacles, then the cover at the target's tile.
// The first one that fails decides, so Covered implies that the line itself is free. Both ends are
// box centres placed on the given tiles, which need not be the tiles the entities occupy.
LineOfFire GetLineOfFire(const ActorContext& context, const Entity& shooter, const iVector2& shooterTile,
                         const Entity& target, const iVector2& targetTile, float maxRange)
{
    const fpVector2 from = AimScoreTileCentre(shooter, shooterTile);
    const fpVector2 to = AimScoreTileCentre(target, targetTile);
    const fpVector2 delta(to.x - from.x, to.y - from.y);
    const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    if (distance > maxRange) {
        return kLineOfFireOutOfRange;
    }
    // Coinciding centres give a zero direction instead of a division by zero.
    const fpVector2 direction =
        distance > 0.0f ? fpVector2(delta.x / distance, delta.y / distance) : fpVector2(0.0f, 0.0f);
    // The line may cross more than one tile map, so one hit in any of them blocks it.
    for (const auto& [id, entity] : context.world->GetRegistry().GetView(EntityType::TileMap)) {
        TileRayHit hit;
        if (static_cast<const TileMap*>(entity)->RayCast(from, direction, kAimScoreTileBlockMask, hit, distance)) {
            return kLineOfFireBlocked;
        }
    }
    TraceHit trace;
    // The category traced here is not one of those in kCoverCollisionMask. Cover is judged
    // separately below, and lowers the result to Covered rather than Blocked.
    if (context.world->m_physicsWorld.TraceFirst(TraceSegment{from, to}, kAimScoreObstacleCategory, trace)) {
        return kLineOfFireBlocked;
    }
    // Tile cover protects actors only; any other target with a free line is Clear.
    if (!target.IsActor()) {
        return kLineOfFireClear;
    }
    // Bit 1 stands for cover on the target's right and bit 2 for cover on its left. With the
    // target in column 5 and the shooter in column 8, dx is -3, so bit 1 makes the target Covered
    // and bit 2 has no effect.
    const int32_t cover = context.simulator->GetActorSimulator().GetMovement().GetCover(targetTile, 2);
    const int32_t dx = targetTile.x - shooterTile.x;
    // Cover on the right shields from shooters to the right, and the other way round; a
    // shooter in the same column sees past both.
    if (((cover & 1) != 0 && dx < 0) || ((cover & 2) != 0 && dx > 0)) {
        return kLineOfFireCovered;
    }
    return kLineOfFireClear;
}

// The roles are reversed here: each candidate is the shooter from its own tile, and the context's
// actor is the target on the context's tile. Candidates come from the actor's own target list, so
// an enemy it does not know adds no exposure, and under a taunt only the taunter counts.
LineOfFire GetExposure(const ActorContext& context, float maxRange)
{
    std::vector<Entity*> candidates;
    GatherTargetCandidates(context, candidates);
    const Actor& actor = *context.actor;
    LineOfFire best = kLineOfFireOutOfRange;
    for (const Entity* candidate : candidates) {
        if (candidate->m_id == actor.m_id || !candidate->IsActor() ||
            !CanTarget(static_cast<const Actor&>(*candidate), actor)) {
            continue;
        }
        const LineOfFire value =
            GetLineOfFire(context, *candidate, candidate->GetTile(), actor, context.tile, maxRange);
        // The enum values rise with the quality of the shot, so one clear line outweighs any
        // number of blocked or covered ones.
        best = std::max(best, value);
    }
    return best;
}

void GatherCoversNearTarget(const ActorContext& context, const Entity& target, std::vector<Entity*>& covers)
{
    const fpVector2 position = target.m_physics.GetPosition();
    const fpRect& bounds = target.m_physics.m_bounds;
    // The margin is added on both sides, hence the doubling in the size: a box 40 wide gives an
    // area 160 wide.
    const fpRect area(position.x + bounds.x - kAimScoreNearCoverX, position.y + bounds.y - kAimScoreNearCoverY,
                      bounds.w + 2.0f * kAimScoreNearCoverX, bounds.h + 2.0f * kAimScoreNearCoverY);
    context.simulator->GetPhysicsSimulator().GetEntitiesInRect(area, kCoverCollisionMask, covers);
}

// Searches by trial: each try builds a projectile at a slightly different angle, predicts its
// flight and asks DoesShotHitTarget about the result. The first hit ends the search, so the angle
// returned is a working one, not the best one. On failure the angle is left untouched.
bool FindAimAngle(const ActorContext& context, const Entity& target, uint32_t clearMask, float& angle)
{
    const AIDefinition& ai = GetAIDefinition(*context.actor);
    const int32_t tries = ai.m_aimMaxTries;
    if (tries <= 0) {
        return false;
    }
    const fpVector2 origin = GetAimPivot(context);
    const fpVector2 aimPoint = target.m_physics.GetBoundsCentre();
    fpVector2 direction(aimPoint.x - origin.x, aimPoint.y - origin.y);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A target centred exactly on the pivot has no direction, so the search starts from angle 0.
    direction = length > 0.0f ? fpVector2(direction.x / length, direction.y / length) : fpVector2(1.0f, 0.0f);
    const float baseAngle = std::atan2(direction.y, direction.x);

    Simulator& simulator = *context.simulator;
    ActorAimingSimulator& aiming = simulator.GetActorSimulator().GetAiming();
    ProjectileSimulator& flights = simulator.GetProjectileSimulator();
    Random* random = GetGlobalRandom();
    const bool debug = AimScoreAimDebugToggle().load(std::memory_order_relaxed);
    // The target stands still while the tries run: its covers are looked up once.
    std::vector<Entity*> nearCovers;
    if (ai.m_aimIgnoreCoversNearTarget) {
        GatherCoversNearTarget(context, target, nearCovers);
    }
    for (int32_t i = 0; i < tries; ++i) {
        // The spread widens with each try, in radians: with 4 tries the half widths are 0, 0.26,
        // 0.52 and 0.79. The first try therefore goes straight at the target.
        const float spread = static_cast<float>(i) / static_cast<float>(tries) * 1.0471976f;
        // One draw per try, the first included, so a search uses the generator alike
        // whatever it finds.
        const float offset = random != nullptr ? random->NextFloatRange(-spread, spread) : 0.0f;
        const float tryAngle = baseAngle + offset;
        Projectile* shot = aiming.CreateWeaponProjectileScratch(*context.actor, context.position, tryAngle);
        // Without a projectile there is nothing to predict, so the remaining tries are given up
        // too.
        if (shot == nullptr) {
            return false;
        }
        // Only the covers beside the target are ignored by id; a cover elsewhere on the path still
        // acts on the shot, unless clearMask removes its category.
        for (const Entity* cover : nearCovers) {
            shot->m_ignoreIds.push_back(cover->m_id);
        }
        // The flag, the trace limit and the masks have to be set before PredictPath, because the
        // events and path points judged afterwards come from that prediction.
        shot->m_predicting = 1;
        if (shot->m_traceLimit <= 0.0f) {
            shot->m_traceLimit = kAimScoreAimPredictionLimit;
        }
        // A clearMask of 0 changes nothing. With kCoverCollisionMask the bits 64 and 128 go, so a
        // mask of 197 becomes 5.
        shot->m_damageMask &= ~clearMask;
        shot->m_bounceMask &= ~clearMask;
        shot->m_stopMask &= ~clearMask;
        flights.PredictPath(*shot, context.position);
        const bool hit = DoesShotHitTarget(context, *shot, target.m_id, ai.m_aimMinBounce, ai.m_aimMaxBounce);
        if (debug) {
            ActorAimingSimulator::DebugDrawPath(*shot, clearMask != 0 ? kAimScoreDebugRed : kAimScoreDebugGreen,
                                                kAimScoreDebugLifetime);
        }
        if (hit) {
            angle = tryAngle;
            return true;
        }
    }
    return false;
}

// A shot counts in two ways: an event on its path names the target, or the blast at its end
// reaches it. The bounce window restricts only the first; a blast hit counts after any number of
// bounces.
bool DoesShotHitTarget(const ActorContext& context, const Projectile& shot, uint32_t targetId, int32_t minBounces,
                       int32_t maxBounces)
{
    int32_t bounces = 0;
    for (const ProjectileEvent& event : shot.m_events) {
        // The events are read in order and each ricochet raises the count for those after it. With
        // a window of 1 to 2, an event on the target before the first ricochet is passed over,
        // while one after it is a hit.
        if (event.m_kind == ProjectileEventKind::Ricochet) {
            ++bounces;
        } else if (event.m_entityId != 0 && event.m_entityId == targetId && bounces >= minBounces &&
                   bounces <= maxBounces) {
            return true;
        }
    }
    const float radius = shot.m_damage.m_damageRadius;
    if (radius <= 0.0f) {
        return false;
    }
    // The blast is centred on the last predicted point, or on the projectile's own position when
    // the path is empty.
    const fpVector2 end = shot.m_pathPoints.empty() ? shot.m_physics.GetPosition() : shot.m_pathPoints.back().m_position;
    std::vector<Entity*> reached;
    context.simulator->GetProjectileSimulator().ObjectsInCircle(Circle(end, radius), reached);
    if (AimScoreAimDebugToggle().load(std::memory_order_relaxed)) {
        if (IDebugDraw* draw = FindGameDebugDraw()) {
            draw->DrawRectOutline(fpRect(end.x - radius, end.y - radius, 2.0f * radius, 2.0f * radius),
                                  kAimScoreDebugRed, kAimScoreDebugLifetime);
        }
    }
    for (const Entity* entity : reached) {
        if (entity->m_id == targetId) {
            return true;
        }
    }
    return false;
}

// Makes up to two passes over the same candidates. The second removes the cover categories from
// the shots and runs only when the first found nothing and the definition allows it, so a target
// that can be hit past the covers as they stand is preferred to a better placed one that can't.
bool ChooseTargetAndAim(const ActorContext& context, Entity*& target, float& angle, bool& coversIgnored,
                        float maxRange)
{
    std::vector<Entity*> candidates;
    GatherTargetCandidates(context, candidates);
    AimScorePassResult pass = AimScoreTargetPass(context, candidates, 0u, maxRange);
    // Written even when the pass fails, so a false result leaves the target null and the angle 0.
    target = pass.target;
    angle = pass.angle;
    if (pass.target != nullptr) {
        coversIgnored = false;
        return true;
    }
    if (!GetAIDefinition(*context.actor).m_aimIgnoreCoversIfNoHit) {
        return false;
    }
    coversIgnored = true;
    pass = AimScoreTargetPass(context, candidates, kCoverCollisionMask, maxRange);
    target = pass.target;
    angle = pass.angle;
    return pass.target != nullptr;
}

} // namespace zov
