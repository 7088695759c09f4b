/*
 * Keeps an entity's pose and motion in stored fields and, once a body is attached, in Box2D as
 * well, converting units at that border. Setters write both sides, so the stored values are ready
 * when no body exists. Getters pick one side: velocities come from the body whenever there is one,
 * while the pose comes from the stored fields as long as the object is interpolated.
 */
#include "PhysicsObject.h"

#include "Assert.h"
#include "PhysicsUnits.h"

#include <box2d/box2d.h>

#include <cmath>

namespace zov {

// The one place where the address in a body's user data is written and read back.
void PhysicsObject::AttachBody(std::shared_ptr<b2World> world, b2Body* body)
{
    m_world = std::move(world);
    m_body = body;
    if (body != nullptr) {
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    }
}

PhysicsObject* PhysicsObject::FromBody(const b2Body& body)
{
    // The const_cast only serves to reach the user data; nothing on the body is written.
    return reinterpret_cast<PhysicsObject*>(const_cast<b2Body&>(body).GetUserData().pointer);
}

fpVector2 PhysicsObject::GetPosition() const
{
    // For an interpolated object this is the blended render position, so code that needs the
    // simulated place must read m_body itself.
    return m_body != nullptr && !m_interpolated ? ToWorld(m_body->GetPosition()) : m_position;
}

fpVector2 PhysicsObject::GetBoundsCentre() const
{
    const fpVector2 position = GetPosition();
    // The angle plays no part. With position.x 100, m_bounds.x -10 and a width of 40 the centre is
    // at 110.
    return fpVector2(position.x + m_bounds.x + m_bounds.w * 0.5f, position.y + m_bounds.y + m_bounds.h * 0.5f);
}

float PhysicsObject::GetAngle() const
{
    return m_body != nullptr && !m_interpolated ? m_body->GetAngle() : m_angle;
}

fpVector2 PhysicsObject::GetVelocity() const
{
    return m_body != nullptr ? ToWorld(m_body->GetLinearVelocity()) : m_velocity;
}

float PhysicsObject::GetAngularVelocity() const
{
    return m_body != nullptr ? m_body->GetAngularVelocity() : m_angularVelocity;
}

void PhysicsObject::SetPosition(const fpVector2& position)
{
    // Refused before the first write, so the stored value and the body stay in step.
    if (!ASSERT_PROGRAMMER(IsFinite(position), "Non-finite position " << position.x << ", " << position.y)) {
        return;
    }
    m_position = position;
    // With the previous position equal to the new one, the simulator's blend has no old place to
    // slide from.
    m_previousPosition = position;
    if (m_body != nullptr) {
        m_body->SetTransform(ToPhysics(position), m_body->GetAngle());
    }
}

void PhysicsObject::SetAngle(float angle)
{
    if (!ASSERT_PROGRAMMER(std::isfinite(angle), "Non-finite angle " << angle)) {
        return;
    }
    m_angle = angle;
    m_previousAngle = angle;
    if (m_body != nullptr) {
        m_body->SetTransform(m_body->GetPosition(), angle);
    }
}

void PhysicsObject::SetVelocity(const fpVector2& velocity)
{
    if (!ASSERT_PROGRAMMER(IsFinite(velocity), "Non-finite velocity " << velocity.x << ", " << velocity.y)) {
        return;
    }
    m_velocity = velocity;
    if (m_body != nullptr) {
        // Box2D wakes a sleeping body when it is given a non-zero velocity.
        m_body->SetLinearVelocity(ToPhysics(velocity));
    }
}

void PhysicsObject::SetAngularVelocity(float angularVelocity)
{
    if (!ASSERT_PROGRAMMER(std::isfinite(angularVelocity), "Non-finite angular velocity " << angularVelocity)) {
        return;
    }
    m_angularVelocity = angularVelocity;
    if (m_body != nullptr) {
        m_body->SetAngularVelocity(angularVelocity);
    }
}

void PhysicsObject::SetInterpolated(bool interpolated)
{
    // A repeated switch-on must not capture again: it would overwrite the previous pose with the
    // render pose in the middle of a blend.
    if (interpolated == m_interpolated) {
        return;
    }
    if (interpolated) {
        // Read while the flag is still clear, so the body's pose is what is captured.
        m_position = m_previousPosition = GetPosition();
        m_angle = m_previousAngle = GetAngle();
    }
    m_interpolated = interpolated;
}

fpRect PhysicsObject::GetLocalBounds() const
{
    if (m_body == nullptr) {
        return fpRect();
    }
    b2Transform identity;
    // An identity transform yields boxes in body space, whatever the body's position and angle.
    identity.SetIdentity();
    bool any = false;
    // The limits start inside out, so the first box replaces both.
    b2Vec2 lower(b2_maxFloat, b2_maxFloat);
    b2Vec2 upper(-b2_maxFloat, -b2_maxFloat);
    for (const b2Fixture* fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        const b2Shape* shape = fixture->GetShape();
        // ComputeAABB grows a polygon's box by this radius on each side; it is taken off again
        // below.
        const b2Vec2 skin(shape->m_radius, shape->m_radius);
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2AABB box;
            shape->ComputeAABB(&box, identity, child);
            lower = b2Min(lower, box.lowerBound + skin);
            upper = b2Max(upper, box.upperBound - skin);
            any = true;
        }
    }
    // Without a box the limits are still inside out and must not be turned into a rectangle.
    if (!any) {
        return fpRect();
    }
    return fpRect::FromPoints(ToWorld(lower), ToWorld(upper));
}

} // namespace zov
