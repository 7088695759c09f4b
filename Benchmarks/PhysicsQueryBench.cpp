// The physics world's rectangle query and trace against bare Box2D on the same world:
// 500 static boxes, one per tile, and four long chains like tile-map outlines. The bare
// rectangle query is b2World::QueryAABB with the category test and b2TestOverlap; the
// bare trace is b2World::RayCast collecting every hit. The difference is the layer's
// own cost (unit conversion, the trace's containment pass and its sort). Each side
// reports the hits it found as a counter: the rectangle queries must agree; the trace
// has more, one for each start inside a box.

#include "PhysicsObject.h"
#include "PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using zov::fpRect;
using zov::fpVector2;
using zov::kPhysicsScale;
using zov::PhysicsObject;
using zov::PhysicsWorld;
using zov::TraceSegment;
using zov::TraceHit;

// Builds one static scene and a fixed list of 256 rectangles and 256 segments, then puts the same
// questions to the physics layer and to Box2D directly. The bare side goes through two callback
// classes that filter by category and collect what they find. Scene sizes are in game units and
// are scaled on the way into Box2D. The scene is shared and constant, so neither side changes what
// the other measures.
constexpr uint32_t kActor = 0x1;
constexpr uint32_t kInterior = 0x400;
// Covers both categories used in the scene, so the filter rejects no fixture here but its cost is
// still paid on both sides.
constexpr uint32_t kMask = kActor | kInterior;
// 25 columns of 120 units and 20 rows of 60 make a map of 3,000 by 1,200 units.
constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr float kTileWidth = 120.0f;
constexpr float kTileHeight = 60.0f;
constexpr int kQueries = 256;

b2Vec2 ToPhysics(float x, float y)
{
    return b2Vec2(x * kPhysicsScale, y * kPhysicsScale);
}

// A fixed pseudo-random sequence, so every run asks the same questions.
class Lcg
{
public:
    // Returns a value from 0 up to but not including range. The multiplication wraps at 64 bits,
    // as unsigned arithmetic does. The shift keeps the top 24 bits, which vary better than the low
    // ones in such a generator and fit a float exactly, so the quotient stays below 1.
    float Next(float range)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(m_state >> 40) / static_cast<float>(1ull << 24) * range;
    }

private:
    uint64_t m_state = 12345;
};

struct Scene
{
    Scene()
    {
        const std::shared_ptr<b2World>& box2d = world.GetWorld();
        objects.reserve(kColumns * kRows + 4);
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                b2BodyDef def;
                // The body sits at the centre of its tile; column 1 of row 0 gives (180, 30).
                def.position = ToPhysics(column * kTileWidth + 60.0f, row * kTileHeight + 30.0f);
                b2Body* body = box2d->CreateBody(&def);
                b2PolygonShape shape;
                // SetAsBox takes half extents, so the box is 60 by 30 units, half the tile in each
                // direction, and neighbouring boxes leave gaps.
                shape.SetAsBox(30.0f * kPhysicsScale, 15.0f * kPhysicsScale);
                b2FixtureDef fixture;
                fixture.shape = &shape;
                fixture.filter.categoryBits = kActor;
                // Box2D copies the shape into the fixture, so the local shape may go away
                // afterwards.
                body->CreateFixture(&fixture);
                PhysicsObject& object = *objects.emplace_back(std::make_unique<PhysicsObject>());
                // The bounds are relative to the body's centre and match the box: -30 to 30 across
                // and -15 to 15 down.
                object.m_bounds = fpRect(-30.0f, -15.0f, 60.0f, 30.0f);
                object.AttachBody(box2d, body);
            }
        }
        // Four zigzag chains across the map, one vertex every 30 units.
        for (int chain = 0; chain < 4; ++chain) {
            std::vector<b2Vec2> points;
            // The chains lie at y = 150, 450, 750 and 1050, which are also centre lines of box
            // rows 2, 7, 12 and 17, so they run through the boxes there. Bodies are static, so
            // this causes no movement.
            const float y = (chain + 0.5f) * kRows * kTileHeight / 4.0f;
            // From 0 to 3,000 in steps of 30 makes 101 vertices, the even ones 8 units above the
            // line and the odd ones 8 below.
            for (float x = 0.0f; x <= kColumns * kTileWidth; x += 30.0f) {
                points.push_back(ToPhysics(x, y + (static_cast<int>(x / 30.0f) % 2 == 0 ? -8.0f : 8.0f)));
            }
            b2BodyDef def;
            b2Body* body = box2d->CreateBody(&def);
            b2ChainShape shape;
            // The last two arguments are ghost vertices, which matter for smooth contacts and not
            // for queries, so the chain's own end points will do. The body stays at the origin, so
            // the vertices are world positions.
            shape.CreateChain(points.data(), static_cast<int32>(points.size()), points.front(), points.back());
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.filter.categoryBits = kInterior;
            body->CreateFixture(&fixture);
            objects.emplace_back(std::make_unique<PhysicsObject>())->AttachBody(box2d, body);
        }
        Lcg random;
        const float width = kColumns * kTileWidth;
        const float height = kRows * kTileHeight;
        for (int i = 0; i < kQueries; ++i) {
            // Rectangles are 40 to 240 units wide and 20 to 120 high, and may reach past the right
            // or bottom edge of the map.
            rects.emplace_back(random.Next(width), random.Next(height), 40.0f + random.Next(200.0f),
                               20.0f + random.Next(100.0f));
            const fpVector2 start(random.Next(width), random.Next(height));
            // The end lies up to 300 units to either side and 150 up or down from the start. A
            // start may fall inside a box, the case in which the two traces differ.
            segments.push_back(
                {start, fpVector2(start.x + random.Next(600.0f) - 300.0f, start.y + random.Next(300.0f) - 150.0f)});
        }
    }

    // Declared before the objects, so it is destroyed after them; their bodies live in this world.
    PhysicsWorld world{0.0f};
    std::vector<std::unique_ptr<PhysicsObject>> objects;
    std::vector<fpRect> rects;
    std::vector<TraceSegment> segments;
};

// Built on the first call, which each benchmark makes before its loop, so the set-up is never
// timed.
const Scene& GetScene()
{
    static const Scene scene;
    return scene;
}

// QueryAABB offers fixtures whose enlarged tree boxes touch the area, which can include some that
// don't touch the rectangle. The callback therefore tests the actual shape as well.
class BareQuery : public b2QueryCallback
{
public:
    BareQuery(const fpRect& rect, std::vector<PhysicsObject*>& out) : m_out(out)
    {
        // The centre is built into the polygon, so the transform can stay the identity. A
        // rectangle at (100, 50) of size 40 by 20 becomes half extents 20 by 10 around (120, 60),
        // before scaling.
        m_box.SetAsBox(rect.w * 0.5f * kPhysicsScale, rect.h * 0.5f * kPhysicsScale,
                       ToPhysics(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f), 0.0f);
        m_transform.SetIdentity();
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        if ((fixture->GetFilterData().categoryBits & kMask) != 0 &&
            b2TestOverlap(fixture->GetShape(), 0, &m_box, 0, fixture->GetBody()->GetTransform(), m_transform)) {
            // Relies on AttachBody having put the PhysicsObject pointer into the body's user data.
            m_out.push_back(reinterpret_cast<PhysicsObject*>(fixture->GetBody()->GetUserData().pointer));
        }
        // Returning true asks for the next fixture; false would end the query at the first one.
        return true;
    }

private:
    b2PolygonShape m_box;
    b2Transform m_transform;
    std::vector<PhysicsObject*>& m_out;
};

struct BareHit
{
    b2Fixture* fixture;
    b2Vec2 point;
    b2Vec2 normal;
    float fraction;
};

class BareRay : public b2RayCastCallback
{
public:
    explicit BareRay(std::vector<BareHit>& out) : m_out(out) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        if ((fixture->GetFilterData().categoryBits & kMask) == 0) {
            // A return of -1 tells Box2D to ignore this fixture and go on with the ray as it was.
            return -1.0f;
        }
        m_out.push_back({fixture, point, normal, fraction});
        // A return of 1 leaves the ray at full length, so farther fixtures are reported too.
        // Returning the fraction would clip it to the nearest hit. Hits arrive in the order of the
        // tree walk, not by distance.
        return 1.0f;
    }

private:
    std::vector<BareHit>& m_out;
};

void BM_GetObjects(benchmark::State& state)
{
    const Scene& scene = GetScene();
    std::vector<PhysicsObject*> out;
    int64_t found = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the hits of one pass over the 256 queries and
        // does not grow with the iterations.
        found = 0;
        for (const fpRect& rect : scene.rects) {
            // Clearing keeps the vector's capacity, so after the first pass the results rarely
            // need new memory.
            out.clear();
            scene.world.GetObjects(rect, kMask, out);
            found += static_cast<int64_t>(out.size());
        }
        benchmark::DoNotOptimize(out.data());
    }
    // An item is one query, so the reported rate can be compared directly between the two sides.
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_GetObjects);

void BM_BareQueryAABB(benchmark::State& state)
{
    const Scene& scene = GetScene();
    const b2World& world = *scene.world.GetWorld();
    std::vector<PhysicsObject*> out;
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const fpRect& rect : scene.rects) {
            out.clear();
            BareQuery query(rect, out);
            b2AABB aabb;
            // The search area for the tree; the callback holds the same rectangle as a polygon for
            // the exact test.
            aabb.lowerBound = ToPhysics(rect.x, rect.y);
            aabb.upperBound = ToPhysics(rect.x + rect.w, rect.y + rect.h);
            world.QueryAABB(&query, aabb);
            found += static_cast<int64_t>(out.size());
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_BareQueryAABB);

void BM_TraceObjects(benchmark::State& state)
{
    const Scene& scene = GetScene();
    std::vector<TraceHit> out;
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const TraceSegment& segment : scene.segments) {
            out.clear();
            scene.world.TraceObjects(segment, kMask, out, false);
            found += static_cast<int64_t>(out.size());
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_TraceObjects);

void BM_BareRayCast(benchmark::State& state)
{
    const Scene& scene = GetScene();
    const b2World& world = *scene.world.GetWorld();
    std::vector<BareHit> out;
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const TraceSegment& segment : scene.segments) {
            out.clear();
            // Box2D reports no hit on a polygon that contains the ray's start, which is why this
            // side finds fewer. The hits also stay unsorted.
            BareRay ray(out);
            world.RayCast(&ray, ToPhysics(segment.m_start.x, segment.m_start.y),
                          ToPhysics(segment.m_end.x, segment.m_end.y));
            found += static_cast<int64_t>(out.size());
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_BareRayCast);

} // namespace
