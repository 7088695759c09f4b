#pragma once

#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace zov {

class PhysicsObject;

// One result of a trace.
struct TraceHit
{
    PhysicsObject* m_object = nullptr;
    fpVector2 m_point;  // world units
    fpVector2 m_normal; // unit vector
    // Where along the segment the hit lies: 0 at the start, 1 at the end.
    float m_fraction = 0.0f;
    float m_remaining = 1.0f;
};

// The path of a trace query, start to end (a name of its own: the engine's Segment is
// another type, and both may meet in one translation unit).
struct TraceSegment
{
    fpVector2 m_start;
    fpVector2 m_end;
};

// The mission's Box2D world and the geometric queries the game asks of it, in world
// units. Bodies are created, stepped and destroyed by the physics simulator; every body
// a query reports must belong to a PhysicsObject (PhysicsObject::AttachBody).
//
// The b2World is shared with every PhysicsObject that has a body, so it outlives the
// last of them. Main thread only.
class PhysicsWorld
{
public:
    // Gravity from the float setting "Game.Gravity" (world units per second squared, down
    // the screen), read once now; none without a settings store or for a non-finite value.
    PhysicsWorld();
    explicit PhysicsWorld(float gravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const std::shared_ptr<b2World>& GetWorld() const { return m_world; }
    // A static body at the origin: body A of every rope joint.
    b2Body* GetGround() const { return m_ground; }

    // Appends every object with a fixture whose category bits meet mask and whose shape
    // overlaps rect (within Box2D's skins). One entry per fixture and per chain proxy, so
    // an object can be listed more than once. out is not emptied first.
    void GetObjects(const fpRect& rect, uint32_t mask, std::vector<PhysicsObject*>& out) const;
    // Whether GetObjects would list anything; stops at the first fixture found.
    bool Overlaps(const fpRect& rect, uint32_t mask) const;
    // Appends the hits along segment and sorts out by fraction. An object whose padded
    // bounds hold the start is hit first, at fraction 0 with the normal of its nearest
    // side; then the ray is cast. With stopAtFirst the ray is clipped at each hit, and a
    // containment hit ends the trace before any ray.
    void TraceObjects(const TraceSegment& segment, uint32_t mask, std::vector<TraceHit>& out, bool stopAtFirst) const;
    // The closest hit; false for a segment shorter than 1e-5 on both axes or no hit.
    // Uses the trace scratch.
    bool TraceFirst(const TraceSegment& segment, uint32_t mask, TraceHit& hit) const;

    // Program-wide result vectors, returned empty, that keep their capacity between
    // queries. A caller must be done with one before another query uses it.
    static std::vector<PhysicsObject*>& GetQueryScratch();
    static std::vector<TraceHit>& GetTraceScratch();

private:
    std::shared_ptr<b2World> m_world;
    b2Body* m_ground = nullptr;
};

} // namespace zov
