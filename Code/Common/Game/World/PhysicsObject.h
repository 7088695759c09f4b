#pragma once

#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>

class b2Body;
class b2Fixture;
class b2World;

namespace zov {

class Entity;

// Box2D works in physics units of 120 world units; angles are radians in both.
// Multiply by kPhysicsScale on the way in, divide by it on the way out.
constexpr float kPhysicsScale = 1.0f / 120.0f;

// The physics part embedded in every entity: the stored pose that an entity without a
// body has and that saves carry, and the Box2D body mirroring it once the physics
// simulator has created one. The accessors read and write the body when there is one,
// the stored values otherwise.
//
// The body's user data holds this object's address (AttachBody), so the object must
// not move while it has a body. Main thread only.
class PhysicsObject
{
public:
    PhysicsObject() = default;
    PhysicsObject(const PhysicsObject&) = delete;
    PhysicsObject& operator=(const PhysicsObject&) = delete;

    // Takes body as this object's body and points its user data back here. The body must
    // belong to world.
    void AttachBody(std::shared_ptr<b2World> world, b2Body* body);
    // The object whose body this is; null for a body no object claimed (the ground).
    static PhysicsObject* FromBody(const b2Body& body);

    // The body's values (scaled to world units) when there is a body and the object is
    // not interpolated; the stored ones otherwise.
    fpVector2 GetPosition() const;
    float GetAngle() const;
    // The body's velocity whenever there is a body: interpolation does not apply.
    fpVector2 GetVelocity() const;
    float GetAngularVelocity() const;

    // Store the value (and, for the pose, the previous value) and hand it to the body.
    // The body keeps its angle on SetPosition and its position on SetAngle; a static
    // body ignores velocities. Values must be finite: Box2D aborts on others, so a
    // non-finite value is refused whole as a programmer mistake.
    void SetPosition(const fpVector2& position);
    void SetAngle(float angle);
    void SetVelocity(const fpVector2& velocity);
    void SetAngularVelocity(float angularVelocity);

    // Switching on captures the current pose into the stored and previous values first;
    // from then on the physics simulator writes the render pose there each frame.
    void SetInterpolated(bool interpolated);
    bool IsInterpolated() const { return m_interpolated; }

    // The union of the body's fixture boxes in body space, without the skin, in world
    // units; the zero rectangle without a body or fixtures.
    fpRect GetLocalBounds() const;
    // The middle of m_bounds where the object stands now (GetPosition).
    fpVector2 GetBoundsCentre() const;

    Entity* m_owner = nullptr;
    // Collision category bits of the fixtures and the main fixture's mask; only the low
    // 16 bits reach Box2D, the others are for the game's own tests.
    uint32_t m_collisionCategory = 0;
    uint32_t m_collisionMask = 0xFFFFFFFF;
    fpVector2 m_position;
    fpVector2 m_velocity;
    fpVector2 m_previousPosition;
    float m_angle = 0.0f;
    float m_angularVelocity = 0.0f;
    float m_previousAngle = 0.0f;
    // The next contact with a tile-map outline is disabled once.
    bool m_skipNextContact = false;
    // The collision box relative to the position, and the margin added on each side of
    // it for the box fixture and the containment test of traces.
    fpRect m_bounds;
    fpVector2 m_margin;
    std::shared_ptr<b2World> m_world;
    b2Body* m_body = nullptr;
    // The main fixture; null for bodies with none or several equal ones.
    b2Fixture* m_fixture = nullptr;

private:
    bool m_interpolated = false;
};

} // namespace zov
