/*
 * Handles Box2D contact callbacks for the simulator: which debris contacts with interior walls are
 * switched off, and which impacts make a sound. The solved impulses of a contact are summed into
 * one strength, which is then offered to both objects it joins. Each object is judged by its own
 * definition, so one collision can give no, one or two sounds. The contact code works in physics
 * units and is converted to world units before tiles, thresholds or sound positions are involved.
 */
#include "PhysicsSimulator.h"

#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicsUnits.h"
#include "TileMap.h"
#include "TileSize.h"
#include "WorldState.h"
#include "mapped_const_string_ref.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// BeginContact compares this with the whole category value, so a fixture that carries further
// category bits is not treated as debris.
constexpr uint16_t kContactDebrisCategory = 0x200;
// A solid tile of full shape: debris whose centre lies in one is inside a wall.
constexpr uint32_t kSolidShapeMask = TileWord::kShapeMask | TileWord::kSolid;

} // namespace

// Box2D gives the two fixtures in no useful order, so the wall is looked for on both sides and the
// other fixture becomes the candidate. Pairs without an interior wall leave here untouched.
void PhysicsSimulator::BeginContact(b2Contact* contact)
{
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    b2Fixture* other = nullptr;
    if (a->GetFilterData().categoryBits == kInteriorWallCategory) {
        other = b;
    } else if (b->GetFilterData().categoryBits == kInteriorWallCategory) {
        other = a;
    } else {
        return;
    }
    b2Body* body = other->GetBody();
    if (body == nullptr || other->GetFilterData().categoryBits != kContactDebrisCategory) {
        return;
    }
    PhysicsObject* object = PhysicsObject::FromBody(*body);
    // The mark is good for one wall contact: it is cleared as it is used, and the tile test below
    // is not reached for that contact.
    if (object != nullptr && object->m_skipNextContact) {
        contact->SetEnabled(false);
        object->m_skipNextContact = false;
        return;
    }
    const fpVector2 centre = ToWorld(body->GetWorldCenter());
    const double x = std::floor(centre.x / kTileWidth);
    const double y = std::floor(centre.y / kTileHeight);
    // The limit lies below the int32 maximum of 2147483647, so the casts below stay defined. NaN
    // and infinity have to be refused separately.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 2.0e9 || std::fabs(y) > 2.0e9) {
        return;
    }
    const uint32_t word = m_world.GetTileFlags(iVector2(static_cast<int32_t>(x), static_cast<int32_t>(y)), 0);
    if ((word & kSolidShapeMask) == TileWord::kSolid) {
        contact->SetEnabled(false);
    }
}

void PhysicsSimulator::EndContact(b2Contact* contact)
{
    contact->SetEnabled(true);
}

void PhysicsSimulator::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    float strength = 0.0f;
    for (int32 i = 0; i < impulse->count; ++i) {
        strength += impulse->normalImpulses[i];
    }
    strength /= kPhysicsScale;
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    // Written as a negated comparison so that a NaN strength is refused as well.
    if (!(strength >= 1.0f) || a->IsSensor() || b->IsSensor()) {
        return;
    }
    PhysicsObject* objectA = PhysicsObject::FromBody(*a->GetBody());
    PhysicsObject* objectB = PhysicsObject::FromBody(*b->GetBody());
    if (objectA == nullptr || objectB == nullptr) {
        return;
    }
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const fpVector2 point = ToWorld(manifold.points[0]);
    PlayImpactSound(*objectA, point, strength);
    PlayImpactSound(*objectB, point, strength);
}

void PhysicsSimulator::PlayImpactSound(PhysicsObject& object, const fpVector2& point, float strength)
{
    Entity* owner = object.m_owner;
    if (owner == nullptr || owner->GetType() != EntityType::PhysicalObject || object.m_body == nullptr) {
        return;
    }
    auto& physical = static_cast<PhysicalObject&>(*owner);
    const PhysicalObjectDefinition& definition = physical.GetDefinition();
    if (definition.m_collisionSound.empty()) {
        return;
    }
    const float low = definition.m_collisionSoundImpulseThreshold.x;
    const float high = definition.m_collisionSoundImpulseThreshold.y;
    // A strength equal to low passes; with high above low it then plays at volume 0.
    if (!(strength >= low)) {
        return;
    }
    // Only a played sound sets m_lastImpactTime, so impacts refused here or by the other tests do
    // not prolong the cooldown.
    if (!(m_simulationTime - physical.m_lastImpactTime > definition.m_collisionSoundCooldown)) {
        return;
    }
    const b2Body& body = *object.m_body;
    const b2Vec2 r = ToPhysics(point) - body.GetWorldCenter();
    // The speed of the body at the contact point: its linear velocity plus the part due to spin,
    // so a body turning on the spot can still be loud enough.
    const b2Vec2 velocity = body.GetLinearVelocity() + b2Cross(body.GetAngularVelocity(), r);
    if (!(velocity.Length() / kPhysicsScale > definition.m_collisionSoundSpeedThreshold)) {
        return;
    }
    // Equal thresholds make any impact above them a full one.
    const float volume = high > low ? std::clamp((strength - low) / (high - low), 0.0f, 1.0f) : 1.0f;
    // With thresholds 2 and 6, a strength of 3 gives volume 0.25. The sound is placed at the
    // middle of the object's bounds; the contact point served only the speed test.
    const fpRect& bounds = object.m_bounds;
    const fpVector2 centre = object.GetPosition() + fpVector2(bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f);
    m_world.PlaySoundAt(InternString(definition.m_collisionSound), centre, volume, 1.0f);
    physical.m_lastImpactTime = m_simulationTime;
}

} // namespace zov
