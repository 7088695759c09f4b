/*
 * Advances the Box2D world in fixed steps and carries the result back to the entities: render
 * poses, rope ends, fading, replacement and the occupancy of shape objects. It also pushes bodies
 * about and answers which entities are in a tile or rectangle. Forces act at once or wait in two
 * queues until FlushDeferredForces, which Update does not call. Many of the searches share
 * m_queryScratch, so a list found by one is lost as soon as another runs, and none of them may be
 * nested.
 */
#include "PhysicsSimulator.h"

#include "Actor.h"
#include "CurveEvaluation.h"
#include "DebugDrawPhysics.h"
#include "DebugToggles.h"
#include "EntityRegistry.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicsUnits.h"
#include "Random.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileSize.h"
#include "WorldState.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zov {

namespace {

constexpr uint32_t kActorBit = 0x1;
constexpr uint32_t kHangingBit = 0x2;
constexpr uint32_t kDoorBit = 0x4;
constexpr uint32_t kInteractionBit = 0x10;
constexpr uint32_t kActiveObjectMask = 0x18E5;
// Shares kHangingBit with the sway, so a shake also stirs what hangs.
constexpr uint32_t kShakeMask = 0x202;
constexpr uint32_t kActorOnTileMask = 0xC1;
constexpr float kNearViewMargin = 200.0f;
constexpr float kSwayTwoPi = 2.0f * std::numbers::pi_v<float>;

fpRect QueryTileRect(const iVector2& tile)
{
    // Tile (0, 0) has its corner at the world origin, and tile (-1, 0) is the one just left of it.
    return fpRect(static_cast<float>(tile.x) * kTileWidth, static_cast<float>(tile.y) * kTileHeight, kTileWidth,
                  kTileHeight);
}

float PhysicsRandomRange(float low, float high)
{
    Random* random = GetGlobalRandom();
    // Without a global generator the middle of the range stands in: the torque range of -0.7 to
    // 0.7 then gives 0, and a shake keeps its direction, as 0.5 is not below the 0.3 that flips
    // it.
    return random != nullptr ? random->NextFloatRange(low, high) : 0.5f * (low + high);
}

bool IsLiveActor(const Entity* entity)
{
    // Accepts null, so an object's owner can be passed unchecked. A removal state other than 0
    // means the actor is already on its way out.
    return entity != nullptr && entity->IsActor() && entity->GetRemovalState() == 0;
}

std::atomic<bool>& GetPhysicsToggle()
{
    // A local static is initialised once, so the toggle is declared by the first call and the
    // reference kept for later ones.
    static std::atomic<bool>& flag = DeclareDebugToggle("physics");
    return flag;
}

} // namespace

void PhysicsSimulator::DeclareDebugToggles()
{
    // Called only for its side effect: the toggle exists from here on, not just from the first
    // update that asks for it.
    GetPhysicsToggle();
}

PhysicsSimulator::PhysicsSimulator(Simulator* simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
    DeclareDebugToggles();
    // Box2D keeps a bare pointer to the listener, so the destructor has to take it back. The world
    // state is held by reference and must outlive this simulator.
    m_world.m_physicsWorld.GetWorld()->SetContactListener(this);
}

PhysicsSimulator::~PhysicsSimulator()
{
    m_world.m_physicsWorld.GetWorld()->SetContactListener(nullptr);
}

fpRect PhysicsSimulator::GetViewRectGrownBy(float margin) const
{
    const fpRect& view = m_world.m_tacticsCamera.m_view.m_visibleRect;
    // The size grows by twice the margin because the origin moves out by one: with a margin of
    // 200, a view from 0 to 1000 becomes -200 to 1200.
    return fpRect(view.x - margin, view.y - margin, view.w + 2.0f * margin, view.h + 2.0f * margin);
}

void PhysicsSimulator::CollectActiveObjects()
{
    std::vector<uint32_t>& active = m_activeObjects;
    active.clear();
    const fpRect& view = m_world.m_tacticsCamera.m_view.m_visibleRect;
    // Twice the view in each direction around the same centre: a view with x 100 and width 800
    // spans 100 to 900, the area -300 to 1300.
    const fpRect area(view.x - view.w / 2.0f, view.y - view.h / 2.0f, 2.0f * view.w, 2.0f * view.h);
    const auto addOwners = [&](const fpRect& rect) {
        std::vector<PhysicsObject*>& found = PhysicsWorld::GetQueryScratch();
        m_world.m_physicsWorld.GetObjects(rect, kActiveObjectMask, found);
        for (const PhysicsObject* object : found) {
            if (object->m_owner != nullptr) {
                active.push_back(object->m_owner->m_id);
            }
        }
    };
    addOwners(area);
    // A ship that has moved since it was placed keeps the objects around its first place.
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        const auto& map = static_cast<const TileMap&>(*entity);
        const fpVector2 moved = map.m_referencePosition - map.m_physics.GetPosition();
        if (moved.x * moved.x + moved.y * moved.y > 1e-5f) {
            addOwners(fpRect(area.x - moved.x, area.y - moved.y, area.w, area.h));
        }
    }
    const int32_t index = m_world.GetTurnRecord().m_currentActorIndex;
    // An index of -1 or past the end of the list means that no actor has the turn. The current
    // actor is added wherever it stands, unless it is gone or being removed.
    if (index != -1 && index >= 0 && static_cast<size_t>(index) < m_world.GetTurnRecord().m_activeActors.size()) {
        const Entity* current = m_world.FindEntity(m_world.GetTurnRecord().m_activeActors[static_cast<size_t>(index)]);
        if (current != nullptr && current->GetRemovalState() == 0) {
            active.push_back(current->m_id);
        }
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const auto& actor = static_cast<const Actor&>(*entity);
        // Actors in the middle of an action or with path left to walk count as active even far
        // outside the view.
        if (actor.m_currentAction || !actor.m_path.IsEmpty()) {
            active.push_back(id);
        }
    }
    // The same entity can be added by several of the searches above. Sorting brings equal ids
    // together, which unique needs, and makes the order independent of how the world returned
    // them.
    std::sort(active.begin(), active.end());
    active.erase(std::unique(active.begin(), active.end()), active.end());
}

void PhysicsSimulator::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    m_simulationTime += dt;
    // Time that does not fill a whole step is carried over. If the fixed step were 0.01, a frame
    // of 0.025 with 0.003 left over would run 2 steps and keep 0.008. A frame too short for a step
    // runs none and only adds to the remainder.
    const float total = dt + m_accumulator;
    const int32_t steps = static_cast<int32_t>(total / kFixedStep);
    m_accumulator = std::fmod(total, kFixedStep);

    // The request is cleared first, so one request gives one shake. Box2D holds applied forces
    // until the next Step, so a shake in a frame without a whole step still acts later.
    if (m_shakeRequested) {
        m_shakeRequested = false;
        Shake(fpVector2(500.0f, 0.0f), kShakeMask);
    }

    const EntityView& physicalObjects = m_world.GetRegistry().GetView(EntityType::PhysicalObject);
    b2World& world = *m_world.m_physicsWorld.GetWorld();
    // The last whole step ends at the clock minus what is left over; earlier sub-steps
    // are handed later times (see the sway).
    const double lastStepTime = time.m_totalTime - m_accumulator;
    for (int32_t i = 0; i < steps; ++i) {
        // Taken just before the last step, so the previous pose and the body's pose end up exactly
        // one step apart, which is what the blend below assumes.
        if (i == steps - 1) {
            for (const auto& [id, entity] : physicalObjects) {
                PhysicsObject& physics = entity->m_physics;
                if (physics.IsInterpolated() && physics.m_body != nullptr) {
                    physics.m_previousPosition = ToWorld(physics.m_body->GetPosition());
                    physics.m_previousAngle = physics.m_body->GetAngle();
                }
            }
        }
        // Applied anew inside the loop, because world.Step clears the forces once it has used
        // them.
        Sway(kFixedStep, lastStepTime + static_cast<double>(steps - 1 - i) * kFixedStep, kHangingBit);
        // Six velocity iterations and two position iterations of the solver.
        world.Step(kFixedStep, 6, 2);
    }

    // The share of a step left over, from 0 up to but not reaching 1. The render pose therefore
    // trails the body by up to one step: previous 100, current 112 and alpha 0.25 give 103. In a
    // frame without a step the previous pose stays and only alpha moves on.
    const float alpha = m_accumulator / kFixedStep;
    std::vector<PhysicalObject*> faded;
    std::vector<PhysicalObject*> still;
    for (const auto& [id, entity] : physicalObjects) {
        auto& object = static_cast<PhysicalObject&>(*entity);
        PhysicsObject& physics = object.m_physics;
        if (physics.IsInterpolated() && physics.m_body != nullptr) {
            const fpVector2 current = ToWorld(physics.m_body->GetPosition());
            physics.m_position = physics.m_previousPosition + (current - physics.m_previousPosition) * alpha;
            physics.m_angle = physics.m_previousAngle + (physics.m_body->GetAngle() - physics.m_previousAngle) * alpha;
        }
        const auto& ropes = object.GetDefinition().m_ropes;
        // Runs after the blend, since GetAttachmentPoint reads the position just written and the
        // rope ends must follow the drawn pose. The saved object and its definition may disagree
        // on the number of ropes, so the shorter list sets the limit.
        for (size_t k = 0; k < object.m_ropes.size() && k < ropes.size(); ++k) {
            object.m_ropes[k].end = GetAttachmentPoint(object, ropes[k].m_attach);
        }
        // An object waiting to be replaced skips the fade timer altogether, so it does not fade
        // while it still moves. Box2D letting the body fall asleep is the sign of stillness;
        // without a body the object just waits.
        if (object.m_replaceWhenStill && !object.GetDefinition().m_replacementWhenStill.empty()) {
            if (physics.m_body != nullptr && !physics.m_body->IsAwake()) {
                still.push_back(&object);
            }
            continue;
        }
        object.m_fadeTimer.Update(dt);
        if (object.m_fadeTimer.IsDone()) {
            faded.push_back(&object);
        }
    }
    // Removal only schedules, but the registry is not walked while it happens.
    for (PhysicalObject* object : faded) {
        RemoveEntity(*object);
    }
    for (PhysicalObject* object : still) {
        ReplaceWhenStill(*object);
    }

    // Done after the steps, so the answer reflects where the bodies are now. It is worked out
    // afresh on each update and needs no enter or leave events.
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::ShapeObject)) {
        auto& shape = static_cast<ShapeObject&>(*entity);
        const fpVector2 position = shape.m_physics.GetPosition();
        const fpRect& bounds = shape.m_physics.m_bounds;
        shape.m_occupied = m_world.m_physicsWorld.Overlaps(
            fpRect(position.x + bounds.x, position.y + bounds.y, bounds.w, bounds.h), kActorBit);
    }

    // Relaxed order is enough: the flag guards no other data, and seeing a change one frame late
    // does no harm.
    if (m_debugDraw || GetPhysicsToggle().load(std::memory_order_relaxed)) {
        DebugDraw();
    }
}

void PhysicsSimulator::RemoveEntity(Entity& entity)
{
    if (m_simulator != nullptr) {
        m_simulator->GetEntitySimulator().RemoveEntity(entity, 1);
        return;
    }
    // Without the rule simulators, what their RemoveEntity does for a physical object:
    // schedule once, mode 1.
    if (entity.GetRemovalState() != 0) {
        // The entity can still be in the registry on later updates; this keeps its pointer from
        // entering the pending list twice.
        return;
    }
    entity.RequestRemoval(1);
    m_world.m_pendingRemovals.push_back(&entity);
}

void PhysicsSimulator::ReplaceWhenStill(PhysicalObject& object)
{
    // Without the rule simulators there is nothing to convert the object, so it stays as it is.
    // One already being removed must not be replaced as well.
    if (m_simulator == nullptr || object.GetRemovalState() != 0) {
        return;
    }
    // The replaced ids have a list of their own: the active-object list is rebuilt from
    // the view on every update.
    m_simulator->GetEntitySimulator().ConvertToGameObject(object);
}

void PhysicsSimulator::ApplyRadialForce(const fpVector2& centre, uint32_t mask, int32_t curve, bool deferred,
                                        float radius, float strength)
{
    // The mask is stored signed and cast back when the force is applied, which keeps its bits. A
    // queued force looks for its bodies only at the flush, so it hits what is in range then, not
    // now.
    const DeferredRadialForce force{centre, radius, strength, static_cast<int32_t>(mask), curve};
    if (deferred) {
        m_deferredRadialForces.push_back(force);
        return;
    }
    ApplyRadialForceNow(force);
}

void PhysicsSimulator::ApplyRadialForceNow(const DeferredRadialForce& force)
{
    // The radius is divided by below, so zero and negative values are refused along with
    // non-finite ones, which must not reach Box2D.
    if (!IsFinite(force.m_centre) || !std::isfinite(force.m_radius) || !std::isfinite(force.m_strength) ||
        !(force.m_radius > 0.0f)) {
        return;
    }
    std::vector<PhysicsObject*>& found = m_queryScratch;
    found.clear();
    // The square around the circle is only a first sieve. With a radius of 100, a body 80 right
    // and 80 down lies in the square but about 113 away, and the distance test drops it.
    m_world.m_physicsWorld.GetObjects(fpRect(force.m_centre.x - force.m_radius, force.m_centre.y - force.m_radius,
                                             2.0f * force.m_radius, 2.0f * force.m_radius),
                                      static_cast<uint32_t>(force.m_mask), found);
    // From here on everything is in physics units, to match the body's own centre.
    const b2Vec2 c = ToPhysics(force.m_centre);
    const float r = force.m_radius * kPhysicsScale;
    const float s = force.m_strength * kPhysicsScale;
    for (PhysicsObject* object : found) {
        b2Body* body = object->m_body;
        if (body == nullptr) {
            continue;
        }
        const b2Vec2 b = body->GetWorldCenter();
        const b2Vec2 offset = b - c;
        // Squared lengths spare a root for bodies out of range. What counts is the centre of mass,
        // so a large body whose edge alone reaches in is not pushed.
        if (offset.LengthSquared() >= r * r) {
            continue;
        }
        // Runs from 1 at the centre toward 0 at the rim: an offset of 0.5 in a radius of 2 gives
        // 0.75.
        const float t = 1.0f - offset.Length() / r;
        // A curve number outside the known range gives no push, though the random torque below is
        // still applied.
        const float f = force.m_curve >= 0 && force.m_curve < kCurveTypeCount
                            ? EvaluateCurve(static_cast<CurveType>(force.m_curve), t)
                            : 0.0f;
        // The push grows with mass only up to 0.1: a mass of 0.05 gives 0.75, and 0.1 or anything
        // heavier gives 1.5. Heavier bodies are thus accelerated less.
        const float k = std::min(body->GetMass(), 0.1f) * 15.0f;
        // The offset is not normalised, so distance enters twice, through the curve and through
        // the length. A body exactly at the centre gets no push, only the torque.
        body->ApplyForceToCenter(f * s * k * offset, true);
        body->ApplyTorque(PhysicsRandomRange(-0.7f, 0.7f), true);
    }
}

void PhysicsSimulator::ApplyForce(Entity& entity, const fpVector2& force, const fpVector2& point, bool deferred)
{
    if (deferred) {
        // Queued by id rather than by reference, as the entity may be gone by the time of the
        // flush.
        m_deferredForces.push_back(DeferredForce{entity.m_id, force, point});
        return;
    }
    ApplyForceNow(entity, force, point);
}

void PhysicsSimulator::ApplyForceAtCentre(Entity& entity, const fpVector2& force, bool deferred)
{
    const fpRect& bounds = entity.m_physics.m_bounds;
    // The centre is fixed at the time of the call. If the force is deferred and the entity moves
    // before the flush, it acts on the old point and may turn the body.
    const fpVector2 centre =
        entity.m_physics.GetPosition() + fpVector2(bounds.x + bounds.w / 2, bounds.y + bounds.h / 2);
    ApplyForce(entity, force, centre, deferred);
}

void PhysicsSimulator::ApplyForceNow(Entity& entity, const fpVector2& force, const fpVector2& point)
{
    b2Body* body = entity.m_physics.m_body;
    if (body == nullptr || body->GetType() != b2_dynamicBody || !IsFinite(force) || !IsFinite(point)) {
        return;
    }
    // The same mass limit as for radial forces. Applied at a point away from the centre of mass,
    // the force also spins the body.
    const float k = std::min(body->GetMass(), 0.1f) * 15.0f;
    body->ApplyForce(ToPhysics(force * k), ToPhysics(point), true);
}

void PhysicsSimulator::FlushDeferredForces()
{
    // Radial forces go first, then those at a point. A queued force whose entity can no longer be
    // found is dropped.
    for (const DeferredRadialForce& force : m_deferredRadialForces) {
        ApplyRadialForceNow(force);
    }
    for (const DeferredForce& force : m_deferredForces) {
        if (Entity* entity = m_world.FindEntity(force.m_entityId)) {
            ApplyForceNow(*entity, force.m_force, force.m_point);
        }
    }
    m_deferredRadialForces.clear();
    m_deferredForces.clear();
}

void PhysicsSimulator::Shake(const fpVector2& force, uint32_t mask)
{
    std::vector<PhysicsObject*>& found = m_queryScratch;
    found.clear();
    m_world.m_physicsWorld.GetObjects(GetViewRectGrownBy(kNearViewMargin), mask, found);
    for (PhysicsObject* object : found) {
        if (object->m_body == nullptr) {
            continue;
        }
        // Each body gets its own turn of up to a quarter circle either way: (500, 0) turned by 60
        // degrees becomes about (250, 433).
        const float angle = PhysicsRandomRange(-std::numbers::pi_v<float> / 2.0f, std::numbers::pi_v<float> / 2.0f);
        fpVector2 turned(force.x * std::cos(angle) - force.y * std::sin(angle),
                         force.x * std::sin(angle) + force.y * std::cos(angle));
        // For a force pointing right, the turn alone never yields a leftward push; the flip sends
        // about three in ten the other way.
        if (PhysicsRandomRange(0.0f, 1.0f) < 0.3f) {
            turned.x = -turned.x;
        }
        object->m_body->ApplyForceToCenter(ToPhysics(turned), true);
    }
}

void PhysicsSimulator::Sway(float stepTime, double time, uint32_t mask)
{
    std::vector<PhysicsObject*>& found = m_queryScratch;
    found.clear();
    m_world.m_physicsWorld.GetObjects(GetViewRectGrownBy(kNearViewMargin), mask, found);
    if (found.empty()) {
        return;
    }
    // One cycle takes 5 seconds: at time 7 the product is 1.4 and the phase 0.4. The remainder is
    // taken in double, so a long running clock does not lose precision in the narrowing.
    const float phase = static_cast<float>(std::fmod(time * 0.2, 1.0));
    for (PhysicsObject* object : found) {
        if (object->m_body == nullptr) {
            continue;
        }
        const b2Vec2 centre = object->m_body->GetWorldCenter();
        // The body's place shifts the phase, so neighbours swing slightly apart like a passing
        // wind. The pattern repeats every 6 physics units across and every 3 down, that is 720 and
        // 360 world units.
        const float wave = std::cos(kSwayTwoPi * (centre.x / 6.0f + centre.y / 3.0f + phase));
        // The push is purely horizontal, and it wakes the body, so hanging objects near the view
        // do not stay asleep.
        object->m_body->ApplyForceToCenter(b2Vec2(stepTime * 200.0f * wave * kPhysicsScale, 0.0f), true);
    }
}

bool PhysicsSimulator::FindEntityInTileExcept(const iVector2& tile, uint32_t mask, uint32_t exceptId,
                                              uint32_t& id) const
{
    std::vector<PhysicsObject*>& found = m_queryScratch;
    found.clear();
    m_world.m_physicsWorld.GetObjects(QueryTileRect(tile), mask, found);
    for (const PhysicsObject* object : found) {
        const Entity* owner = object->m_owner;
        // A box can reach into neighbouring tiles, so overlap alone is not enough: the owner's own
        // tile has to match. The first match in the order of the query wins.
        if (owner != nullptr && owner->GetTile() == tile && owner->m_id != exceptId) {
            id = owner->m_id;
            return true;
        }
    }
    id = 0;
    return false;
}

bool PhysicsSimulator::FindEntityInTile(const iVector2& tile, uint32_t mask, uint32_t& id) const
{
    // No entity is meant to be left out here. 0 is also the id handed back when nothing is found.
    return FindEntityInTileExcept(tile, mask, 0, id);
}

bool PhysicsSimulator::IsEntityInTile(const iVector2& tile, uint32_t mask) const
{
    uint32_t id = 0;
    return FindEntityInTileExcept(tile, mask, 0, id);
}

Actor* PhysicsSimulator::FindActorInTile(const iVector2& tile) const
{
    std::vector<PhysicsObject*>& found = m_queryScratch;
    found.clear();
    m_world.m_physicsWorld.GetObjects(QueryTileRect(tile), kActorBit, found);
    for (const PhysicsObject* object : found) {
        Entity* owner = object->m_owner;
        // Unlike IsTileBlocked, this does not test the removal state, so an actor already
        // scheduled for removal can be returned.
        if (owner != nullptr && owner->GetTile() == tile && owner->IsActor()) {
            return static_cast<Actor*>(owner);
        }
    }
    return nullptr;
}

bool PhysicsSimulator::IsTileBlocked(const iVector2& tile, const Entity* excluded) const
{
    // This check uses the shared scratch list too, so it has to finish before the actor search
    // below fills it.
    if (IsEntityInTile(tile, kDoorBit)) {
        return true;
    }
    // The actor rules' search for an actor standing on the tile.
    std::vector<PhysicsObject*>& found = m_queryScratch;
    found.clear();
    m_world.m_physicsWorld.GetObjects(QueryTileRect(tile), kActorOnTileMask, found);
    for (const PhysicsObject* object : found) {
        const Entity* owner = object->m_owner;
        if (IsLiveActor(owner) && owner != excluded && owner->GetTile() == tile) {
            return true;
        }
    }
    const uint32_t word = m_world.GetTileFlags(tile, 0);
    // Diagonal tiles do not block here even when they stop projectiles.
    return (word & TileWord::kStopsProjectiles) != 0 && (word & TileWord::kDiagonal) == 0;
}

bool PhysicsSimulator::IsTileOccupiedAt(const fpVector2& position, const GameObjectDefinition& definition) const
{
    const fpVector2& anchor = definition.m_tileAnchor;
    // The anchor is taken off to get from the object's position to its tile, and floor keeps
    // negative coordinates in the right one. For a tile 120 wide, position 250 and anchor 60 give
    // 190.5 / 120, so tile 1.
    const double x = std::floor((0.5 - anchor.x + position.x) / kTileWidth);
    const double y = std::floor((0.5 - anchor.y + position.y) / kTileHeight);
    // Converting a double outside the int32 range is undefined, so such values stop here; 2.0e9
    // lies just inside the limit of 2147483647. A place that far out counts as free.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 2.0e9 || std::fabs(y) > 2.0e9) {
        return false;
    }
    return IsTileBlocked(iVector2(static_cast<int32_t>(x), static_cast<int32_t>(y)), nullptr);
}

void PhysicsSimulator::GetGameObjectsInTile(const iVector2& tile, std::vector<GameObject*>& out) const
{
    GetInteractiveObjectsInRect(QueryTileRect(tile), out);
}

void PhysicsSimulator::GetInteractiveObjectsInRect(const fpRect& rect, std::vector<GameObject*>& out) const
{
    std::vector<PhysicsObject*>& found = m_queryScratch;
    found.clear();
    m_world.m_physicsWorld.GetObjects(rect, kInteractionBit, found);
    for (const PhysicsObject* object : found) {
        Entity* owner = object->m_owner;
        if (owner == nullptr || owner->GetType() != EntityType::GameObject) {
            continue;
        }
        auto* gameObject = static_cast<GameObject*>(owner);
        // Some objects count only when their middle lies within the rectangle horizontally; height
        // is not tested. Both edges are included, so an object centred on the border of two tiles
        // can be found from either.
        if (gameObject->GetDefinition().m_interactable.m_requireCenterOverlap) {
            const float centreX = object->GetPosition().x + object->m_bounds.x + object->m_bounds.w / 2.0f;
            if (centreX < rect.x || centreX > rect.x + rect.w) {
                continue;
            }
        }
        // Results are appended and earlier contents stay, so a caller that wants only this
        // rectangle must clear the list first.
        out.push_back(gameObject);
    }
}

bool PhysicsSimulator::GetActorsInRect(const fpRect& rect, std::vector<Actor*>& out) const
{
    std::vector<PhysicsObject*>& found = m_queryScratch;
    found.clear();
    m_world.m_physicsWorld.GetObjects(rect, kActorBit, found);
    // The list may already hold actors from an earlier call; comparing sizes tells whether this
    // call added one.
    const size_t before = out.size();
    for (const PhysicsObject* object : found) {
        if (object->m_owner != nullptr && object->m_owner->IsActor()) {
            out.push_back(static_cast<Actor*>(object->m_owner));
        }
    }
    return out.size() > before;
}

bool PhysicsSimulator::GetEntitiesInRect(const fpRect& rect, uint32_t mask, std::vector<Entity*>& out) const
{
    std::vector<PhysicsObject*>& found = m_queryScratch;
    found.clear();
    m_world.m_physicsWorld.GetObjects(rect, mask, found);
    const size_t before = out.size();
    for (const PhysicsObject* object : found) {
        if (object->m_owner != nullptr) {
            out.push_back(object->m_owner);
        }
    }
    return out.size() > before;
}

bool PhysicsSimulator::OverlapsRect(const fpRect& rect, uint32_t mask) const
{
    return m_world.m_physicsWorld.Overlaps(rect, mask);
}

void PhysicsSimulator::DebugDraw() const
{
    DebugDrawPhysics& draw = GetDebugDrawPhysics();
    const fpRect& view = m_world.m_tacticsCamera.m_view.m_visibleRect;
    draw.m_offset = fpVector2(0.0f, 0.0f);
    draw.m_visibleRect = view;
    b2World& world = *m_world.m_physicsWorld.GetWorld();
    // The view and offset are set first because world.DebugDraw calls back into this object while
    // it runs.
    world.SetDebugDraw(&draw);
    world.DebugDraw();
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
        const fpVector2 centre = ToWorld(body->GetWorldCenter()) + draw.m_offset;
        // Only bodies whose centre of mass is in view get a marker; the left and top edges count
        // as inside, the right and bottom ones do not.
        if (centre.x >= view.x && centre.x < view.x + view.w && centre.y >= view.y && centre.y < view.y + view.h) {
            // Magenta while awake, green asleep.
            DrawDebugCircle(centre, 3.0f, body->IsAwake() ? 0xFFFF00FFu : 0xFF00FF00u);
        }
    }
}

fpVector2 PhysicsSimulator::GetAttachmentPoint(const Entity& entity, const fpVector2& p)
{
    const fpRect& bounds = entity.m_physics.m_bounds;
    // The point is given as fractions of the bounds: with x -20 and width 40, a p.x of 0.75 lies
    // 10 right of the position. The entity's angle is not applied, so the point does not turn with
    // the body.
    return entity.m_physics.GetPosition() + fpVector2(bounds.x + bounds.w * p.x, bounds.y + bounds.h * p.y);
}

void PhysicsSimulator::HandleInput(UserInput& /*input*/) {}

} // namespace zov
