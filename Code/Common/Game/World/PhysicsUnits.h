#pragma once

#include "PhysicsObject.h"
#include "fpVector2.h"

#include <box2d/box2d.h>

namespace zov {

// The collision category of a ship's inner wall chains (and the mask bit that lets a
// body meet them).
constexpr uint16_t kInteriorWallCategory = 0x400;

// Box2D works in metres-like units; the world in pixels-like ones.
inline b2Vec2 ToPhysics(const fpVector2& v)
{
    return b2Vec2(v.x * kPhysicsScale, v.y * kPhysicsScale);
}

inline fpVector2 ToWorld(const b2Vec2& v)
{
    return fpVector2(v.x / kPhysicsScale, v.y / kPhysicsScale);
}

} // namespace zov
