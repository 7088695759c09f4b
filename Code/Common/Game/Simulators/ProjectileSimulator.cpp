/*
 * Flies projectiles through the world, either live, once per Update, or as predictions that trace
 * a whole path at once. Both go through Step, which moves a shot in sub-steps, asks
 * RayCastProjectile for the nearest tile or object contact and decides whether the shot passes
 * through, does damage, ricochets or ends. Contacts are recorded as events tied to path points,
 * and m_predicting separates the two modes: a live shot that ends is removed from the world, while
 * a predicted one just keeps its record. Predictions share an object query cache that PredictPath
 * must invalidate before it traces.
 */
#include "ProjectileSimulator.h"

#include "Actor.h"
#include "ActorAimingSimulator.h"
#include "ActorSimulator.h"
#include "AttachmentSimulator.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "LogHandler.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "RigidCharacterSimulator.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>

namespace zov {

namespace {

constexpr const char* kFlightGravityKey = "Game.Gravity";
constexpr int kFlightLogChannel = 0;
constexpr int kFlightLogWarning = 3;
// Traces also meet the pass-through shapes (hats) with this bit.
constexpr uint32_t kFlightPassThroughBit = 0x10000;
// No flight goes further than this, predicted or live.
constexpr float kFlightMaxTravel = 10000.0f;
constexpr int kFlightSubSteps = 5;
// A contact leaves the projectile this far off the surface.
constexpr float kFlightContactOffset = 1.5f;
// Slack for the time and distance limits: sums of clipped float steps can stop just short of a
// limit, and without it a flight could creep on in tiny steps.
constexpr float kFlightEndSlack = 0.01f;
// A launch blocked between the shooter and the muzzle starts this far before the wall.
constexpr float kFlightLaunchBackOff = 0.025f;
constexpr float kFlightQueryGrow = 10.0f;
// Prediction steps shorter than this may reuse the cached object query; longer ones always ask the
// physics world again.
constexpr float kFlightCachedSegmentLength = 100.0f;
// A trace starting on a box face, or this little outside it, counts as touching at fraction 0
// instead of being clipped.
constexpr float kFlightContainmentTolerance = 0.0025f;
constexpr float kFlightRotationEpsilon = 1e-5f;
// Attached characters carry the bit of their attachment kind as their shape group. The
// hat's group is passed through (it is shot off, the shot flies on); it is asked for only
// when the body is missed, so the body-and-gear trace leaves it out, and the weapon's
// (bit 1) and bit 2 are never hit.
constexpr uint32_t kFlightPassThroughGroup = 1u << GameObject::Attachment::kHat;
// In binary -7 has every bit set except those worth 2 and 4. The mask has to stay negative,
// because a negative mask is what makes FlightHasHitShapes count the entity's own shapes besides
// its attachments.
constexpr int32_t kFlightActorShapeMask = -7 & ~static_cast<int32_t>(kFlightPassThroughGroup);

float FlightReadGravity()
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    if (settings == nullptr) {
        return 0.0f;
    }
    const float gravity = settings->GetFloat(kFlightGravityKey);
    // A NaN or infinite setting becomes zero gravity, since it would otherwise spread into each
    // velocity and position integrated from it.
    return std::isfinite(gravity) ? gravity : 0.0f;
}

float FlightDot(const fpVector2& a, const fpVector2& b)
{
    return a.x * b.x + a.y * b.y;
}

// Turns v by angle in radians; a quarter turn takes (1, 0) to (0, 1). The negated angle undoes it,
// which is how traces go into an object's frame and their normals come back.
fpVector2 FlightRotate(const fpVector2& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool FlightContains(const std::vector<uint32_t>& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Lets RayCastProjectile skip a hat this shot has already gone through, so one flight meets each
// entity's pass-through shape at most once.
bool FlightPassedThrough(const Projectile& projectile, uint32_t id)
{
    return std::any_of(projectile.m_passThroughs.begin(), projectile.m_passThroughs.end(),
                       [id](const ProjectilePassThrough& entry) { return entry.m_entityId == id; });
}

// Whether the part shapes a trace with these masks would ask (the entity's own with a
// negative mask, attached characters sharing a bit) include any shape at all.
bool FlightHasHitShapes(const WorldState& world, uint32_t id, std::initializer_list<int32_t> masks)
{
    if (world.m_characterSimulator == nullptr) {
        return false;
    }
    const CharacterState* state = world.m_characterSimulator->FindCharacterState(id);
    if (state == nullptr || !state->character) {
        return false;
    }
    for (const int32_t mask : masks) {
        if (mask < 0 && !state->character->GetDefinition().GetData().shapes.empty()) {
            return true;
        }
        for (const RigidCharacterAttachment& attachment : state->character->GetAttachments()) {
            if (attachment.child && (attachment.mask & static_cast<uint32_t>(mask)) != 0 &&
                !attachment.child->GetDefinition().GetData().shapes.empty()) {
                return true;
            }
        }
    }
    return false;
}

// A popup cover that is not raised lets shots over it.
bool FlightIsLoweredPopup(const GameObject& object)
{
    return object.GetDefinition().m_specialType == GameObjectType::CoverPopup && object.m_state != 0;
}

fpRect FlightBoundsOf(const fpVector2& a, const fpVector2& b)
{
    return fpRect::FromPoints(a, b);
}

// Touching edges count as inside, so a segment that just reaches the border of the cached box can
// still use the cache.
bool FlightRectInside(const fpRect& inner, const fpRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Clips the segment start + d * f against an axis-aligned box; the entry fraction and
// the entry side's outward normal. The start lies outside the box.
bool FlightClipBox(const fpVector2& start, const fpVector2& d, const fpRect& box, float& fraction, fpVector2& normal)
{
    float enter = 0.0f;
    float leave = 1.0f;
    fpVector2 enterNormal;
    const float lo[2] = {box.x, box.y};
    const float hi[2] = {box.x + box.w, box.y + box.h};
    const float s[2] = {start.x, start.y};
    const float dir[2] = {d.x, d.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A segment parallel to this axis can't cross its sides, so it either misses outright or
        // leaves the range unchanged; this also avoids dividing by zero.
        if (dir[axis] == 0.0f) {
            if (s[axis] < lo[axis] || s[axis] > hi[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - s[axis]) / dir[axis];
        float t1 = (hi[axis] - s[axis]) / dir[axis];
        fpVector2 n0 = axis == 0 ? fpVector2(-1.0f, 0.0f) : fpVector2(0.0f, -1.0f);
        // Moving towards negative coordinates enters through the high side, so the fractions swap
        // and the normal flips.
        if (t0 > t1) {
            std::swap(t0, t1);
            n0 = -n0;
        }
        // The comparison is strict, so on an exact corner hit the x side keeps its normal. A box
        // behind the start has a negative exit fraction and is rejected below, because enter never
        // drops under 0.
        if (t0 > enter) {
            enter = t0;
            enterNormal = n0;
        }
        leave = std::min(leave, t1);
        if (enter > leave) {
            return false;
        }
    }
    if (enterNormal == fpVector2()) {
        return false; // the start is inside; handled by the caller
    }
    fraction = enter;
    normal = enterNormal;
    return true;
}

// Gives a trace that begins in a box a usable normal: for (1, 5) in a 10 by 10 box at the origin
// the left side is nearest, so it is (-1, 0). Ties go to left, right, top, then bottom. The exact
// comparisons are fine because nearest is a copy of one of the four values.
fpVector2 FlightNearestSideNormal(const fpVector2& p, const fpRect& box)
{
    const float left = p.x - box.x;
    const float right = box.x + box.w - p.x;
    const float top = p.y - box.y;
    const float bottom = box.y + box.h - p.y;
    const float nearest = std::min({left, right, top, bottom});
    if (nearest == left) {
        return {-1.0f, 0.0f};
    }
    if (nearest == right) {
        return {1.0f, 0.0f};
    }
    if (nearest == top) {
        return {0.0f, -1.0f};
    }
    return {0.0f, 1.0f};
}

void FlightLogBounded(const Projectile& projectile)
{
    std::ostringstream message;
    const ProjectileDefinition* def = projectile.GetDefinition();
    message << "Projectile '" << (def != nullptr ? def->GetName().c_str() : "") << "' (id " << projectile.m_id
            << ") still flew after " << ProjectileSimulator::kMaxFlightSteps << " steps; its flight ends";
    LogMessage(kFlightLogChannel, LogHandler::LevelType(kFlightLogWarning), message, __FILE__, __LINE__, "",
               "ProjectileSimulator");
}

} // namespace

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
    // Takes the velocity one pseudo-step ahead, caps it, and turns the change back into an
    // acceleration. With no gravity, a speed of 100 and a resistance of 0.5, w is 97.5 and the
    // result -50. At speed 1200 with a cap of 1000 and no drag it is -4000, so the cap acts as
    // strong braking rather than a clamp.
    fpVector2 w = v + (m_gravity * def.m_gravityFactor - v * def.m_airResistance) * kPseudoStep;
    const float speed = w.Length();
    if (speed > def.m_maxSpeed && speed > 0.0f) {
        w *= def.m_maxSpeed / speed;
    }
    return (w - v) / kPseudoStep;
}

// Gravity is read from the settings once, here, and the flight code uses the stored vector from
// then on. Positive y points down, as LaunchCorrection also assumes when it subtracts the rig
// height.
ProjectileSimulator::ProjectileSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world), m_gravity(0.0f, FlightReadGravity())
{
}

ProjectileSimulator::~ProjectileSimulator()
{
    m_ricochetKillCounted = false;
}

void ProjectileSimulator::ResetRicochetKill()
{
    m_ricochetKillCounted = false;
}

void ProjectileSimulator::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    // The loop below spawns effects and can remove projectiles, so it walks a copied list instead
    // of the registry's view.
    std::vector<Projectile*> projectiles;
    for (const auto& entry : m_world.GetRegistry().GetView(EntityType::Projectile)) {
        projectiles.push_back(static_cast<Projectile*>(entry.second));
    }
    // The hardest-hitting shots resolve first. Stable, so equal ones keep a fixed order.
    std::stable_sort(projectiles.begin(), projectiles.end(), [](const Projectile* a, const Projectile* b) {
        // Summed in 64 bits because two large 32-bit amounts, such as 2000000000 each, would
        // overflow. Equal sums fall back to the id, so the order doesn't depend on the registry.
        const int64_t sa = int64_t{a->m_damage.m_amount} + a->m_damage.m_critAmount;
        const int64_t sb = int64_t{b->m_damage.m_amount} + b->m_damage.m_critAmount;
        return sa != sb ? sa > sb : a->m_id < b->m_id;
    });
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.0f)) {
        return;
    }
    for (Projectile* projectile : projectiles) {
        // Predicted scratch projectiles are advanced by PredictPath alone. The removal state is
        // checked at each turn because a shot handled earlier in this loop may have changed it.
        if (projectile->m_predicting != 0 || projectile->GetRemovalState() != 0) {
            continue;
        }
        const ProjectileDefinition& def = *projectile->GetDefinition();
        // The flag keeps this to one spawn per projectile, before its first step, so the effects
        // start at the launch position. An effect that fails to spawn is skipped and not retried.
        if (!projectile->m_effectsSpawned) {
            // Trail effects ride along with the shot.
            EntitySimulator& entities = m_simulator.GetEntitySimulator();
            AttachmentSimulator& attachments = m_simulator.GetAttachmentSimulator();
            for (const mapped_const_string_ref& name : def.m_effects) {
                Effect* effect = entities.SpawnEffect(projectile->m_physics.GetPosition(), name.c_str(), false,
                                                      projectile->m_physics.GetAngle(), 0.0f);
                if (effect != nullptr) {
                    attachments.AttachEffect(*effect, projectile->m_id, mapped_const_string_ref());
                }
            }
            projectile->m_effectsSpawned = true;
        }
        // Step moves this local copy through its reference parameter, and the body takes the
        // result before CheckPassThroughs runs.
        fpVector2 position = projectile->m_physics.GetPosition();
        Step(*projectile, position, dt);
        projectile->m_physics.SetPosition(position);
        CheckPassThroughs(*projectile);
        if (def.m_faceDirection) {
            // At a speed of 0.1 or less the direction is mostly noise, so the shot keeps its last
            // angle.
            if (projectile->m_velocity.LengthSquared() > 0.01f) {
                projectile->m_physics.SetAngle(std::atan2(projectile->m_velocity.y, projectile->m_velocity.x));
            }
        } else {
            projectile->m_physics.SetAngle(projectile->m_physics.GetAngle() +
                                           dt * projectile->m_physics.GetAngularVelocity());
        }
    }
}

// A live flight is finished only once its entity is being removed. A prediction also finishes on
// an End event, at the trace time limit (0 means none) or at the trace length limit.
bool ProjectileSimulator::IsFinished(const Projectile& projectile) const
{
    if (projectile.GetRemovalState() != 0) {
        return true;
    }
    if (projectile.m_predicting == 0) {
        return false;
    }
    const ProjectileDefinition& def = *projectile.GetDefinition();
    return (!projectile.m_events.empty() && projectile.m_events.back().m_kind == ProjectileEventKind::End) ||
           (def.m_maxTraceTime != 0.0f && projectile.m_elapsed >= def.m_maxTraceTime - kFlightEndSlack) ||
           projectile.m_travelled >= projectile.m_traceLimit - kFlightEndSlack;
}

// The point goes in before its index is taken: with three points already stored, the event gets
// index 3. Everyone reading an event's position relies on this link into m_pathPoints.
void ProjectileSimulator::RecordEvent(Projectile& projectile, ProjectileEvent event, const fpVector2& position)
{
    projectile.m_pathPoints.push_back({projectile.m_elapsed, position});
    event.m_pointIndex = static_cast<int64_t>(projectile.m_pathPoints.size()) - 1;
    projectile.m_events.push_back(event);
}

// The caller must have set the event's kind to End, because that last event is what IsFinished
// looks for in a prediction. A live shot is also placed at its final position and removed from the
// world.
void ProjectileSimulator::EndFlight(Projectile& projectile, const ProjectileEvent& event, const fpVector2& position)
{
    RecordEvent(projectile, event, position);
    if (projectile.m_predicting == 0) {
        projectile.m_physics.SetPosition(position);
        m_simulator.GetEntitySimulator().RemoveEntity(projectile, EntitySimulator::kRemoveDestroy);
    }
}

// Used when a flight runs out of life, speed, distance or steps. Only the kind and the velocity
// are filled in, so the event carries no contact data.
void ProjectileSimulator::EndWithoutContact(Projectile& projectile, const fpVector2& position)
{
    ProjectileEvent end;
    end.m_kind = ProjectileEventKind::End;
    end.m_velocity = projectile.m_velocity;
    EndFlight(projectile, end, position);
}

// Keeps a muzzle that pokes through a wall from launching the shot on the far side. It traces from
// the shooter, raised by the aim rig's height, to the muzzle and pulls position back if something
// blocks the way. Without a shooter nothing changes. A null start means the shooter's current body
// position.
void ProjectileSimulator::LaunchCorrection(Projectile& projectile, const fpVector2* start, fpVector2& position)
{
    const Actor* shooter = m_world.FindActor(projectile.m_shooterId);
    if (shooter == nullptr) {
        return;
    }
    const fpVector2 base = start != nullptr ? *start : shooter->m_physics.GetPosition();
    const fpVector2 origin(base.x, base.y - shooter->m_aimRig.height);
    const fpVector2 segment = position - origin;
    const uint32_t mask = projectile.m_damageMask | projectile.m_bounceMask | projectile.m_stopMask;
    ProjectileTraceHit hit;
    if (RayCastProjectile(projectile, origin, segment, mask, hit)) {
        const float length = segment.Length();
        const fpVector2 direction = length > 0.0f ? segment / length : fpVector2();
        // With a segment 10 long and a remaining share of 0.4, the contact lies 6 from the origin
        // and the shot starts at 5.975.
        position = origin + segment * (1.0f - hit.m_remaining) - direction * kFlightLaunchBackOff;
        projectile.m_physics.SetPosition(position);
    }
}

// Advances one flight by at most dt. Each sub-step flies to the next contact and hands the unused
// time to the one after it; a stretch without contact uses up the rest and returns. After
// kFlightSubSteps contacts in one call, the time still left is dropped.
void ProjectileSimulator::Step(Projectile& projectile, fpVector2& position, float dt)
{
    const ProjectileDefinition& def = *projectile.GetDefinition();
    if (projectile.m_events.empty()) {
        // A prediction already has a path point here, since PredictPath stored one after
        // correcting the launch itself. The empty list thus marks a live shot's first step, and
        // the correction runs once in either mode.
        if (projectile.m_pathPoints.empty()) {
            position = projectile.m_physics.GetPosition();
            LaunchCorrection(projectile, nullptr, position);
        }
        ProjectileEvent start;
        start.m_kind = ProjectileEventKind::Start;
        start.m_velocity = projectile.m_velocity;
        RecordEvent(projectile, start, position);
    }
    if (IsFinished(projectile)) {
        return;
    }
    // Bounds every flight, even one whose data never lets it end.
    if (++projectile.m_steps > kMaxFlightSteps) {
        FlightLogBounded(projectile);
        EndWithoutContact(projectile, position);
        return;
    }

    const bool integrate = def.m_gravityFactor != 0.0f || def.m_airResistance != 0.0f;
    if (def.m_life != 0.0f) {
        // Cuts the step so the flight stops at its lifetime: with a life of 2 and 1.95 elapsed, a
        // step of 0.1 becomes 0.05. The inner maximum keeps it from going negative.
        dt = std::min(dt, std::max(def.m_life - projectile.m_elapsed, 0.0f));
    }
    if (projectile.m_predicting != 0 && def.m_maxTraceTime != 0.0f) {
        dt = std::min(dt, std::max(def.m_maxTraceTime - projectile.m_elapsed, 0.0f));
    }
    // The extra bit lets RayCastProjectile test for hats. LaunchCorrection doesn't add it, so a
    // launch isn't set up to look for them.
    const uint32_t traceMask =
        projectile.m_damageMask | projectile.m_bounceMask | projectile.m_stopMask | kFlightPassThroughBit;
    const ProjectileIntegrator integrator(projectile, m_gravity);

    for (int subStep = 0; subStep < kFlightSubSteps; ++subStep) {
        if (IsFinished(projectile)) {
            return;
        }
        const fpVector2& velocity = projectile.m_velocity;
        // The limits are tested before moving, so a shot that reaches one during a sub-step ends
        // on the next pass. Static shots are exempt from the speed limit, as they may have no
        // speed at all.
        if ((!def.m_static && def.m_cutOffSpeed != 0.0f &&
             def.m_cutOffSpeed * def.m_cutOffSpeed > velocity.LengthSquared()) ||
            projectile.m_travelled >= kFlightMaxTravel ||
            (def.m_life != 0.0f && projectile.m_elapsed > def.m_life - kFlightEndSlack)) {
            EndWithoutContact(projectile, position);
            return;
        }
        // A static shot just ages: it is never moved or traced, and its lifetime is what normally
        // ends it.
        if (def.m_static) {
            projectile.m_elapsed += dt;
            return;
        }

        fpVector2 delta;
        fpVector2 newVelocity = projectile.m_velocity;
        if (integrate) {
            IntegratorRK4<fpVector2>::State state{position, projectile.m_velocity};
            integrator.Step(state, dt);
            delta = state.position - position;
            newVelocity = state.velocity;
        } else {
            delta = projectile.m_velocity * dt;
        }
        const float limit = projectile.m_predicting != 0 ? projectile.m_traceLimit : kFlightMaxTravel;
        const float rest = limit - projectile.m_travelled;
        const float length = delta.Length();
        if (length > rest && length > 0.0f) {
            // Shortens the last stretch to the distance left and the time with it: with 5 left of
            // a move of 20, both shrink to a quarter.
            const float scale = std::max(rest, 0.0f) / length;
            delta *= scale;
            dt *= scale;
        }

        ProjectileTraceHit hit;
        // No contact, so the whole stretch is flown and all of dt is spent. The velocity at its
        // end is stored only here; after a contact it has to be worked out for the shorter time.
        if (!RayCastProjectile(projectile, position, delta, traceMask, hit)) {
            position += delta;
            projectile.m_travelled += delta.Length();
            projectile.m_velocity = newVelocity;
            projectile.m_elapsed += dt;
            return;
        }

        // The hit reports the share of the segment still ahead of it, so 0.25 remaining means the
        // contact came after three quarters of the move and of dt.
        const float remaining = hit.m_remaining;
        const float t = 1.0f - remaining;
        projectile.m_elapsed += dt * t;
        const bool passThrough = hit.m_hasShape && (hit.m_shapeFlags & kProjectileShapePassThrough) != 0;
        const fpVector2 before = position;
        // A passed hat must not bend the path, so the shot stays on its line. Any other contact
        // sets it off the surface along the normal, so that the next trace doesn't begin on what
        // was just struck. The travelled distance counts this actual displacement.
        position = passThrough ? position + delta * t : hit.m_point + hit.m_normal * kFlightContactOffset;
        projectile.m_travelled += (position - before).Length();
        if (integrate) {
            IntegratorRK4<fpVector2>::State state{position, projectile.m_velocity};
            // Only the velocity is taken from this second integration, giving the speed at the
            // moment of contact; the position it yields is discarded.
            integrator.Step(state, dt * t);
            projectile.m_velocity = state.velocity;
        }

        ProjectileEvent contact;
        contact.m_velocity = projectile.m_velocity;
        contact.m_normal = hit.m_normal;
        contact.m_entityId = hit.m_entityId;
        contact.m_shapeName = hit.m_shapeName;
        contact.m_tileWord = hit.m_tileWord;
        contact.m_tileMapId = hit.m_tileMapId;

        if (passThrough) {
            // The event count is taken before RecordEvent adds to the list, so it is the index the
            // PassThrough event is about to get. Swapping the two lines would point one past it.
            projectile.m_passThroughs.push_back({hit.m_entityId, static_cast<int32_t>(projectile.m_events.size())});
            contact.m_kind = ProjectileEventKind::PassThrough;
            RecordEvent(projectile, contact, position);
            dt *= remaining;
            continue;
        }

        // An entity id of 0 stands for a tile contact, for which RayCastProjectile fills in the
        // tile fields and no entity.
        const bool noEntity = hit.m_entityId == 0;
        const Actor* actor = noEntity ? nullptr : m_world.FindActor(hit.m_entityId);
        // A shield turns shots away whatever the masks say: it counts as a bounce and rules out
        // both damage and a stop by mask.
        const bool isShield = !hit.m_shapeName.empty() && std::string_view(hit.m_shapeName.c_str()) == "Shield";
        const bool immune = actor != nullptr && actor->m_immuneToTargeting;
        const bool bounce = noEntity || isShield || (hit.m_categories & projectile.m_bounceMask) != 0;
        const bool damage = !immune && !isShield && (hit.m_categories & projectile.m_damageMask) != 0;
        const bool stopByMask = !immune && !isShield && (hit.m_categories & projectile.m_stopMask) != 0;
        // The stop mask wins outright. Otherwise a bouncing contact ends the flight once the
        // bounces or the distance are used up: with m_maxBounces at 2 the first two contacts
        // ricochet and the third stops. Failing that, a tile met at the very start of the segment
        // stops the shot, as it has no room to move.
        bool stop = false;
        if (stopByMask) {
            stop = true;
        } else if (bounce && (projectile.m_bounces >= def.m_maxBounces || projectile.m_travelled >= def.m_distance)) {
            stop = true;
        } else {
            stop = t > 0.0f ? false : noEntity;
        }

        bool ricochet = false;
        if (damage) {
            contact.m_kind = ProjectileEventKind::Hit;
            // The hit is recorded before it is applied, and a stopping hit then adds an End event
            // at the same place, so such a contact leaves two events.
            RecordEvent(projectile, contact, position);
            HitEntity(projectile, position, contact, stop);
            if (stop) {
                contact.m_kind = ProjectileEventKind::End;
                EndFlight(projectile, contact, position);
                return;
            }
            // A target that was bounced off stays hittable, so the shot can come back to it. One
            // that is flown through is listed in m_hitIds, or the next trace would find and damage
            // it again.
            if (bounce) {
                ricochet = true;
            } else if (!FlightContains(projectile.m_hitIds, hit.m_entityId)) {
                projectile.m_hitIds.push_back(hit.m_entityId);
            }
        } else if (stop) {
            contact.m_kind = ProjectileEventKind::End;
            EndFlight(projectile, contact, position);
            if (projectile.m_predicting == 0) {
                // EndFlight has just appended the event, so back() is the recorded copy with its
                // point index set, unlike the local contact.
                SurfaceEffect(projectile, position, projectile.m_events.back());
            }
            return;
        } else {
            ricochet = bounce;
        }

        if (ricochet) {
            ++projectile.m_bounces;
            contact.m_kind = ProjectileEventKind::Ricochet;
            RecordEvent(projectile, contact, position);
            const fpVector2 v = projectile.m_velocity;
            const fpVector2 n = hit.m_normal;
            // Measures the speed into the surface before it is reflected, so grazing or slow
            // touches below 200 make no effect.
            if (projectile.m_predicting == 0 && std::fabs(FlightDot(n, v)) >= 200.0f) {
                SurfaceEffect(projectile, position, projectile.m_events.back());
            }
            // Mirrors the velocity about the surface, then scales it: (100, 50) against a floor
            // with normal (0, -1) becomes (100, -50), and a bounciness of 0.5 leaves (50, -25).
            // The cap below matters when the bounciness exceeds 1.
            fpVector2 reflected = (v - n * (2.0f * FlightDot(v, n))) * def.m_bounciness;
            const float speed = reflected.Length();
            if (speed > def.m_maxSpeed && speed > 0.0f) {
                reflected *= def.m_maxSpeed / speed;
            }
            projectile.m_velocity = reflected;
            const float spin = projectile.m_physics.GetAngularVelocity() * def.m_bounciness;
            // The cross product of normal and velocity gives the spin that sliding along the
            // surface would cause. The impulse factor blends towards it: 0 keeps the damped spin,
            // 1 replaces it. For the normal (0, -1) and velocity (50, -25) it is 3.35; from a
            // damped spin of 1 and a factor of 0.5 the result is 2.175.
            const float torque = 0.067f * (n.x * reflected.y - n.y * reflected.x);
            projectile.m_physics.SetAngularVelocity(spin + def.m_rotationalImpulseFactor * (torque - spin));
        }
        dt *= remaining;
    }
}

// Records the whole path in the projectile's points and events. The caller must set m_predicting
// first, as PredictImpactPoint does; otherwise the trace limits are ignored and an ending flight
// would remove the entity.
void ProjectileSimulator::PredictPath(Projectile& projectile, const fpVector2& start)
{
    // The flight is traced in world space: a projectile on a placed ship starts at the
    // ship's origin offset.
    const TileMap* map = m_world.GetTileMapOf(projectile);
    fpVector2 position = projectile.m_physics.GetPosition() + (map != nullptr ? map->m_origin : fpVector2());
    projectile.ResetFlight();
    // The cache holds plain object pointers from an earlier query, and those objects may have
    // moved or gone since then.
    m_queryCacheValid = false;

    LaunchCorrection(projectile, &start, position);
    // Uses a fixed step instead of the frame time, so the predicted path doesn't vary with the
    // frame rate. The step count in Step guarantees that the loop ends.
    for (;;) {
        projectile.m_pathPoints.push_back({projectile.m_elapsed, position});
        if (IsFinished(projectile)) {
            break;
        }
        Step(projectile, position, kPredictionStep);
    }
    const ProjectileDefinition& def = *projectile.GetDefinition();
    // The trace limits can stop the loop just as the lifetime runs out, before Step gets to add
    // the End event, so it is added here.
    if ((projectile.m_events.empty() || projectile.m_events.back().m_kind != ProjectileEventKind::End) &&
        def.m_life != 0.0f && projectile.m_elapsed > def.m_life - kFlightEndSlack) {
        EndWithoutContact(projectile, position);
    }
}

// Writes the predicted first contact into position, which stays unchanged if no scratch projectile
// can be made.
void ProjectileSimulator::PredictImpactPoint(Actor& actor, fpVector2& position, float angle)
{
    angle = actor.NormalizeAimAngle(angle);
    const fpVector2 origin = actor.m_physics.GetPosition();
    Projectile* projectile =
        m_simulator.GetActorSimulator().GetAiming().CreateWeaponProjectileScratch(actor, origin, angle);
    if (projectile == nullptr) {
        return;
    }
    projectile->m_predicting = 1;
    PredictPath(*projectile, origin);
    // Event 0 is the Start, so event 1 is the first thing that happened: a contact, a passed hat
    // or an end in mid-air. With no second event the last path point is used.
    if (projectile->m_events.size() >= 2) {
        const ProjectileEvent& contact = projectile->m_events[1];
        position = projectile->m_pathPoints[static_cast<size_t>(contact.m_pointIndex)].m_position;
    } else if (!projectile->m_pathPoints.empty()) {
        position = projectile->m_pathPoints.back().m_position;
    }
}

// Finds the nearest contact along the segment by keeping the largest remaining share. Tiles are
// tested first, then objects, and an object must be strictly nearer to replace a tile.
bool ProjectileSimulator::RayCastProjectile(Projectile& projectile, const fpVector2& start, const fpVector2& delta,
                                            uint32_t mask, ProjectileTraceHit& hit)
{
    const ProjectileDefinition& def = *projectile.GetDefinition();
    bool found = false;
    for (const auto& entry : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        const TileMap& map = static_cast<const TileMap&>(*entry.second);
        TileRayHit tileHit;
        if (map.RayCast(start, delta, def.m_collideWithGrates, tileHit, 1.0f) &&
            (!found || tileHit.m_remaining > hit.m_remaining)) {
            hit = ProjectileTraceHit();
            hit.m_point = tileHit.m_point;
            hit.m_normal = tileHit.m_normal;
            hit.m_tileWord = tileHit.m_word;
            hit.m_tileMapId = map.m_id;
            hit.m_remaining = tileHit.m_remaining;
            found = true;
        }
    }
    // A move of about 0.001 or less is tested against tiles only.
    if (delta.LengthSquared() <= 1e-6f) {
        return found;
    }

    std::vector<ObjectTrace> traces;
    QueryObjectsAlongSegment(TraceSegment{start, start + delta}, mask, projectile.m_predicting != 0, traces);
    for (const ObjectTrace& trace : traces) {
        if (found && !(trace.m_remaining > hit.m_remaining)) {
            continue;
        }
        Entity* entity = trace.m_object->m_owner;
        // The shooter, ignored entities and those already flown through can't be hit, and neither
        // can one on its way out of the world.
        if (entity == nullptr || entity->GetRemovalState() != 0 || entity->m_id == projectile.m_shooterId ||
            FlightContains(projectile.m_ignoreIds, entity->m_id) || FlightContains(projectile.m_hitIds, entity->m_id)) {
            continue;
        }
        uint32_t categories = trace.m_object->m_collisionCategory;
        if (entity->GetType() == EntityType::GameObject) {
            const GameObject& object = static_cast<const GameObject&>(*entity);
            if (object.m_hitPoints <= 0 || FlightIsLoweredPopup(object)) {
                continue;
            }
            // A projectile without a faction hits everyone, as an empty faction never counts as a
            // match.
            if (!def.m_friendlyFire && !projectile.m_faction.empty() && projectile.m_faction == object.m_faction) {
                continue;
            }
            if (object.IsActor() && static_cast<const Actor&>(object).m_immuneToTargeting) {
                continue;
            }
            // For game objects the definition's collision type replaces the body's category; Step
            // compares it with the damage, bounce and stop masks.
            categories = object.GetDefinition().m_collisionType;
        }
        const bool actor = entity->IsActor();
        const bool shaped =
            actor ? FlightHasHitShapes(m_world, entity->m_id,
                                       {kFlightActorShapeMask, static_cast<int32_t>(kFlightPassThroughGroup)})
                  : FlightHasHitShapes(m_world, entity->m_id, {-1});
        if (shaped) {
            // The box only says the segment comes near: the part shapes decide.
            const IObjectCharacters& characters = *m_world.m_characterSimulator;
            PartRayHit part;
            bool touched = false;
            if (actor) {
                touched = characters.RayCastParts(entity->m_id, start, delta, part, kFlightActorShapeMask);
                // The hat is tried only if the body was missed, the caller asked for it, and this
                // shot hasn't passed it yet.
                if (!touched && (mask & kFlightPassThroughBit) != 0 && !FlightPassedThrough(projectile, entity->m_id)) {
                    touched = characters.RayCastParts(entity->m_id, start, delta, part,
                                                      static_cast<int32_t>(kFlightPassThroughGroup));
                }
            } else {
                touched = characters.RayCastParts(entity->m_id, start, delta, part, -1);
            }
            if (touched && (!found || part.penetration > hit.m_remaining)) {
                hit = ProjectileTraceHit();
                hit.m_point = part.point;
                hit.m_normal = part.normal;
                hit.m_entityId = entity->m_id;
                hit.m_categories = categories;
                hit.m_shapeName = part.shapeName;
                hit.m_remaining = part.penetration;
                hit.m_hasShape = true;
                if (part.attachment != nullptr && (part.attachment->mask & kFlightPassThroughGroup) != 0) {
                    hit.m_shapeFlags |= kProjectileShapePassThrough;
                }
                found = true;
            }
            // Keeps searching, since the first box entered needn't hold the nearest part. If this
            // part was met at 0.6 of the way and another actor's box begins at 0.3, a part in
            // there at 0.5 still wins.
            continue;
        }
        hit = ProjectileTraceHit();
        hit.m_point = trace.m_point;
        hit.m_normal = trace.m_normal;
        hit.m_entityId = entity->m_id;
        hit.m_categories = categories;
        hit.m_remaining = trace.m_remaining;
        found = true;
        // Here the box is the surface, and the traces come nearest first, so no later box is
        // entered sooner and the search can stop.
        break;
    }
    return found;
}

// Fills out with the objects whose boxes the segment meets, nearest first. The physics world is
// asked only if the cache doesn't cover the segment. A live query refills the same list but marks
// it invalid, so no later call reuses it.
void ProjectileSimulator::QueryObjectsAlongSegment(const TraceSegment& segment, uint32_t mask, bool predicting,
                                                   std::vector<ObjectTrace>& out)
{
    out.clear();
    const fpVector2 start = segment.m_start;
    const fpVector2 delta = segment.m_end - segment.m_start;
    const fpRect segmentBox = FlightBoundsOf(start, segment.m_end);
    const bool reuse = predicting && m_queryCacheValid && delta.Length() < kFlightCachedSegmentLength &&
                       mask == m_queryCacheMask && FlightRectInside(segmentBox, m_queryCacheBox);
    if (!reuse) {
        fpRect box = segmentBox;
        if (predicting) {
            // Looks three steps ahead plus a border. From (0, 0) with a step of (30, 0) the box
            // spans x from -10 to 100, so the steps to 60 and 90 reuse it and the one to 120 asks
            // again.
            box = FlightBoundsOf(start, start + delta * 3.0f);
            box = fpRect(box.x - kFlightQueryGrow, box.y - kFlightQueryGrow, box.w + 2.0f * kFlightQueryGrow,
                         box.h + 2.0f * kFlightQueryGrow);
        }
        m_queryCacheMask = mask;
        m_queryCacheBox = box;
        m_queryCacheValid = predicting;
        m_queryCacheObjects.clear();
        m_world.m_physicsWorld.GetObjects(box, mask, m_queryCacheObjects);
        // By owner id; objects of one id (those without an owner) stay in the query's
        // order, never the order of their addresses, so every build tests them alike.
        std::stable_sort(m_queryCacheObjects.begin(), m_queryCacheObjects.end(),
                         [](const PhysicsObject* a, const PhysicsObject* b) {
                             const uint32_t ia = a->m_owner != nullptr ? a->m_owner->m_id : 0;
                             const uint32_t ib = b->m_owner != nullptr ? b->m_owner->m_id : 0;
                             return ia < ib;
                         });
        // One entry per fixture: keep each object once, at its first place in its id's run.
        const auto sameOwner = [](const PhysicsObject* a, const PhysicsObject* b) {
            return (a->m_owner != nullptr ? a->m_owner->m_id : 0) == (b->m_owner != nullptr ? b->m_owner->m_id : 0);
        };
        size_t kept = 0;
        for (size_t i = 0; i < m_queryCacheObjects.size(); ++i) {
            PhysicsObject* object = m_queryCacheObjects[i];
            size_t j = kept;
            // Searches back through the kept objects of the same owner until it meets this object
            // or the run ends. This needs the sort above, and since kept never exceeds i, writing
            // in place can't overwrite an unread entry.
            while (j > 0 && sameOwner(m_queryCacheObjects[j - 1], object) && m_queryCacheObjects[j - 1] != object) {
                --j;
            }
            if (j == 0 || !sameOwner(m_queryCacheObjects[j - 1], object)) {
                m_queryCacheObjects[kept++] = object;
            }
        }
        m_queryCacheObjects.resize(kept);
    }

    for (PhysicsObject* object : m_queryCacheObjects) {
        const fpVector2 position = object->GetPosition();
        const fpRect box(
            position.x + object->m_bounds.x - object->m_margin.x, position.y + object->m_bounds.y - object->m_margin.y,
            object->m_bounds.w + 2.0f * object->m_margin.x, object->m_bounds.h + 2.0f * object->m_margin.y);
        const float angle = object->GetAngle();
        const bool rotated = std::fabs(angle) > kFlightRotationEpsilon;
        // Turning the segment about the object's position lets a rotated box be tested as an
        // axis-aligned one. Fractions are the same in both frames, so contact points are computed
        // in world space and only the normals are turned back.
        const fpVector2 localStart = rotated ? position + FlightRotate(start - position, -angle) : start;
        const fpVector2 localDelta = rotated ? FlightRotate(delta, -angle) : delta;

        const fpRect grown(box.x - kFlightContainmentTolerance, box.y - kFlightContainmentTolerance,
                           box.w + 2.0f * kFlightContainmentTolerance, box.h + 2.0f * kFlightContainmentTolerance);
        ObjectTrace trace;
        trace.m_object = object;
        // FlightClipBox needs a start outside the box, so a start inside is reported here as an
        // immediate contact with everything still remaining.
        if (localStart.x >= grown.x && localStart.x <= grown.x + grown.w && localStart.y >= grown.y &&
            localStart.y <= grown.y + grown.h) {
            const fpVector2 normal = FlightNearestSideNormal(localStart, box);
            trace.m_point = start;
            trace.m_normal = rotated ? FlightRotate(normal, angle) : normal;
            trace.m_fraction = 0.0f;
            trace.m_remaining = 1.0f;
            out.push_back(trace);
            continue;
        }
        float fraction = 0.0f;
        fpVector2 normal;
        // A box first reached exactly at the segment's end doesn't count as hit.
        if (FlightClipBox(localStart, localDelta, box, fraction, normal) && fraction < 1.0f) {
            trace.m_point = start + delta * fraction;
            trace.m_normal = rotated ? FlightRotate(normal, angle) : normal;
            trace.m_fraction = fraction;
            trace.m_remaining = 1.0f - fraction;
            out.push_back(trace);
        }
    }
    // RayCastProjectile stops at the first plain box it accepts and so depends on this order.
    // Being stable, the sort leaves equal fractions in owner id order.
    std::stable_sort(out.begin(), out.end(),
                     [](const ObjectTrace& a, const ObjectTrace& b) { return a.m_fraction < b.m_fraction; });
}

} // namespace zov
