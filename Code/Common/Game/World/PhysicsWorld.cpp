/*
 * Answers rectangle and segment queries on a Box2D world, taking world units in and giving world
 * units back. A rectangle becomes a broad-phase query whose callback filters by category and then
 * tests shape overlap. A trace first collects the objects that hold its start, using a rectangle
 * of zero size, then casts a ray and sorts the two sets of hits together. Results go into vectors
 * owned by the caller or into shared static ones, so a nested query must not reuse a vector still
 * being read.
 */
#include "PhysicsWorld.h"

#include "PhysicsObject.h"
#include "PhysicsUnits.h"
#include "SettingsHandler.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr const char* kGravityKey = "Game.Gravity";
// How far outside its padded bounds a trace start still counts as inside an object.
constexpr float kContainmentTolerance = 0.0025f;

float ReadGravitySetting()
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr ? settings->GetFloat(kGravityKey) : 0.0f;
}

// Only the fixture's category counts; its own collision mask is not consulted. Category 0x400
// meets mask 0x600, for example, but not 0x200.
bool MaskMatches(const b2Fixture& fixture, uint32_t mask)
{
    return (fixture.GetFilterData().categoryBits & mask) != 0;
}

// The query box of a rectangle, with the broad-phase box around it.
struct QueryBox
{
    explicit QueryBox(const fpRect& rect)
    {
        const fpVector2 half(rect.w * 0.5f, rect.h * 0.5f);
        // SetAsBox takes half extents and a centre. A rectangle at 10, 20 of size 4 by 6 gives
        // halves 2 and 3 about the centre 12, 23, before scaling.
        m_box.SetAsBox(half.x * kPhysicsScale, half.y * kPhysicsScale,
                       ToPhysics(fpVector2(rect.x + half.x, rect.y + half.y)), 0.0f);
        // The box's vertices already hold its position, so the transform must stay the identity or
        // the box would be shifted twice.
        m_transform.SetIdentity();
        m_aabb.lowerBound = ToPhysics(fpVector2(rect.x, rect.y));
        m_aabb.upperBound = ToPhysics(fpVector2(rect.x + rect.w, rect.y + rect.h));
    }

    bool Overlaps(const b2Fixture& fixture) const
    {
        return b2TestOverlap(fixture.GetShape(), 0, &m_box, 0, fixture.GetBody()->GetTransform(), m_transform);
    }

    b2PolygonShape m_box;
    b2Transform m_transform;
    b2AABB m_aabb;
};

// A rectangle Box2D can take: finite, and not inside out (its broad phase and polygon
// code assume both).
bool IsQueryable(const fpRect& rect)
{
    // Zero width and height must stay allowed, because TraceObjects asks for the objects at a
    // single point that way.
    return IsFinite(rect) && rect.w >= 0.0f && rect.h >= 0.0f;
}

class GetObjectsCallback : public b2QueryCallback
{
public:
    GetObjectsCallback(const fpRect& rect, uint32_t mask, std::vector<PhysicsObject*>& out)
        : m_query(rect), m_mask(mask), m_out(out)
    {
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        if (MaskMatches(*fixture, m_mask) && m_query.Overlaps(*fixture)) {
            m_out.push_back(PhysicsObject::FromBody(*fixture->GetBody()));
        }
        // Returning true keeps the broad-phase query going, so the remaining candidates are seen
        // too.
        return true;
    }

    // Public because the caller passes its m_aabb to QueryAABB along with the callback.
    QueryBox m_query;

private:
    uint32_t m_mask;
    std::vector<PhysicsObject*>& m_out;
};

class OverlapsObjectsCallback : public b2QueryCallback
{
public:
    OverlapsObjectsCallback(const fpRect& rect, uint32_t mask) : m_query(rect), m_mask(mask) {}

    bool ReportFixture(b2Fixture* fixture) override
    {
        // Overwriting the result on each report works only because returning false ends the query:
        // no later miss can clear a hit.
        m_found = MaskMatches(*fixture, m_mask) && m_query.Overlaps(*fixture);
        return !m_found;
    }

    QueryBox m_query;
    bool m_found = false;

private:
    uint32_t m_mask;
};

class TraceObjectsCallback : public b2RayCastCallback
{
public:
    TraceObjectsCallback(uint32_t mask, std::vector<TraceHit>& out, bool stopAtFirst)
        : m_mask(mask), m_out(out), m_stopAtFirst(stopAtFirst)
    {
    }

    // The return value steers Box2D's ray. Fixtures are not reported in order of distance, so even
    // with clipping several hits can be stored: one at 0.6 may be followed by one at 0.3, and the
    // caller's sort puts the nearer first.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        if (!MaskMatches(*fixture, m_mask)) {
            // Minus one makes Box2D carry on as if this fixture were not there, without shortening
            // the ray.
            return -1.0f;
        }
        TraceHit& hit = m_out.emplace_back();
        hit.m_object = PhysicsObject::FromBody(*fixture->GetBody());
        hit.m_point = ToWorld(point);
        hit.m_normal = fpVector2(normal.x, normal.y);
        hit.m_fraction = fraction;
        hit.m_remaining = 1.0f - fraction;
        // Clipping the ray at this hit leaves only closer ones to come.
        return m_stopAtFirst ? fraction : 1.0f;
    }

private:
    uint32_t m_mask;
    std::vector<TraceHit>& m_out;
    bool m_stopAtFirst;
};

// The outward normal of the side of box nearest to point; on a tie between the two
// sides of an axis the positive direction.
fpVector2 NearestSideNormal(const fpRect& box, const fpVector2& point)
{
    const float left = point.x - box.x;
    const float right = box.x + box.w - point.x;
    const float up = point.y - box.y;
    const float down = box.y + box.h - point.y;
    // In a 10 by 4 box at the origin, the point 1, 2 is 1 from the left side and 2 from top and
    // bottom, so the normal is -1, 0. A tie between the axes goes to the vertical one: the point
    // 1, 1 gives 0, -1.
    if (std::min(left, right) < std::min(up, down)) {
        return left < right ? fpVector2(-1.0f, 0.0f) : fpVector2(1.0f, 0.0f);
    }
    return up < down ? fpVector2(0.0f, -1.0f) : fpVector2(0.0f, 1.0f);
}

bool Contains(const fpRect& box, const fpVector2& point)
{
    // The lower edges are inclusive and the upper ones exclusive, each after widening by the
    // tolerance.
    return point.x >= box.x - kContainmentTolerance && point.x < box.x + box.w + kContainmentTolerance &&
           point.y >= box.y - kContainmentTolerance && point.y < box.y + box.h + kContainmentTolerance;
}

} // namespace

PhysicsWorld::PhysicsWorld() : PhysicsWorld(ReadGravitySetting()) {}

PhysicsWorld::PhysicsWorld(float gravity)
{
    // A non-finite gravity would turn every body's pose into NaN, which Box2D aborts on.
    const float g = std::isfinite(gravity) ? gravity : 0.0f;
    m_world = std::make_shared<b2World>(b2Vec2(0.0f, g * kPhysicsScale));
    const b2BodyDef groundDef;
    // The default definition makes a static body at the origin. It gets no fixture here, and
    // queries report fixtures. The world owns it, so m_ground is a plain pointer.
    m_ground = m_world->CreateBody(&groundDef);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::GetObjects(const fpRect& rect, uint32_t mask, std::vector<PhysicsObject*>& out) const
{
    // A mask of zero could match no category, so the world need not be asked. out keeps what it
    // held.
    if (mask == 0 || !IsQueryable(rect)) {
        return;
    }
    GetObjectsCallback callback(rect, mask, out);
    m_world->QueryAABB(&callback, callback.m_query.m_aabb);
}

bool PhysicsWorld::Overlaps(const fpRect& rect, uint32_t mask) const
{
    if (mask == 0 || !IsQueryable(rect)) {
        return false;
    }
    OverlapsObjectsCallback callback(rect, mask);
    m_world->QueryAABB(&callback, callback.m_query.m_aabb);
    return callback.m_found;
}

void PhysicsWorld::TraceObjects(const TraceSegment& segment, uint32_t mask, std::vector<TraceHit>& out,
                                bool stopAtFirst) const
{
    if (!IsFinite(segment.m_start) || !IsFinite(segment.m_end)) {
        return;
    }
    // A vector of its own, so a trace does not empty the query scratch a caller may still be
    // reading.
    static std::vector<PhysicsObject*> s_containing;
    s_containing.clear();
    // The containment pass is needed because Box2D's ray reports no hit on a polygon or circle
    // that it starts inside.
    GetObjects(fpRect(segment.m_start.x, segment.m_start.y, 0.0f, 0.0f), mask, s_containing);
    for (PhysicsObject* object : s_containing) {
        const fpVector2 position = object->GetPosition();
        // The margin is added on both sides, hence twice in the size. Position 100, bounds from -5
        // with width 10 and margin 1 give a box from 94 to 106.
        const fpRect box(
            position.x + object->m_bounds.x - object->m_margin.x, position.y + object->m_bounds.y - object->m_margin.y,
            object->m_bounds.w + 2.0f * object->m_margin.x, object->m_bounds.h + 2.0f * object->m_margin.y);
        // The overlap query works on fixture shapes with Box2D's skins; this test on the padded
        // bounds has the final say.
        if (!Contains(box, segment.m_start)) {
            continue;
        }
        TraceHit& hit = out.emplace_back();
        hit.m_object = object;
        hit.m_point = segment.m_start;
        hit.m_normal = NearestSideNormal(box, segment.m_start);
        hit.m_fraction = 0.0f;
        hit.m_remaining = 1.0f;
        if (stopAtFirst) {
            return;
        }
    }

    // Box2D asserts on a ray of zero length (after scaling), so such a trace casts none.
    const b2Vec2 start = ToPhysics(segment.m_start);
    const b2Vec2 end = ToPhysics(segment.m_end);
    if ((end - start).LengthSquared() > 0.0f) {
        TraceObjectsCallback callback(mask, out, stopAtFirst);
        m_world->RayCast(&callback, start, end);
    }
    // Sorts the whole vector, including entries from before the call. Hits of equal fraction come
    // out in no fixed order.
    std::sort(out.begin(), out.end(), [](const TraceHit& a, const TraceHit& b) { return a.m_fraction < b.m_fraction; });
}

bool PhysicsWorld::TraceFirst(const TraceSegment& segment, uint32_t mask, TraceHit& hit) const
{
    if (std::fabs(segment.m_start.x - segment.m_end.x) < 1e-5f &&
        std::fabs(segment.m_start.y - segment.m_end.y) < 1e-5f) {
        return false;
    }
    std::vector<TraceHit>& hits = GetTraceScratch();
    // Collects every hit without clipping; the sort then leaves the nearest in front, a
    // containment hit at fraction 0 ahead of hits further along. hit is written only on success.
    TraceObjects(segment, mask, hits, false);
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

std::vector<PhysicsObject*>& PhysicsWorld::GetQueryScratch()
{
    static std::vector<PhysicsObject*> s_scratch;
    s_scratch.clear();
    return s_scratch;
}

std::vector<TraceHit>& PhysicsWorld::GetTraceScratch()
{
    // Separate from the query scratch, so TraceFirst can run while a caller walks the results of
    // GetObjects there. A second TraceFirst empties this one.
    static std::vector<TraceHit> s_scratch;
    s_scratch.clear();
    return s_scratch;
}

} // namespace zov
