/*
 * Checks how objects backed by Box2D bodies are found, traced and moved, mostly in world units,
 * 120 of which make one physics unit. The fixture owns a world without gravity; AddObject builds a
 * body from boxes, ties it to a PhysicsObject and returns a reference, and the tests then query
 * the world or call the object's accessors. Queries and traces pick fixtures by a category mask.
 * The accessor tests write different values to the body and to the object's fields, so that a
 * result shows which of the two was read. The gravity test stands apart and makes worlds of its
 * own.
 */
#include "Assert.h"
#include "PhysicsObject.h"
#include "PhysicsWorld.h"
#include "SettingsHandler.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace zov {
namespace {

// Single bits, so masks can be joined with |. The tests use 0x10 as a bit that no fixture carries.
constexpr uint32_t kActor = 0x1;
constexpr uint32_t kDoor = 0x4;

// Units go through a multiplication by 1/120 one way and a division the other, which
// is exact only to a few ulps.
#define EXPECT_VECTOR_NEAR(actual, expected)                                                                           \
    do {                                                                                                               \
        const fpVector2 a_ = (actual), e_ = (expected);                                                                \
        EXPECT_NEAR(a_.x, e_.x, 1e-3f);                                                                                \
        EXPECT_NEAR(a_.y, e_.y, 1e-3f);                                                                                \
    } while (false)

// A world without gravity and objects made of box fixtures, all in world units.
class PhysicsWorldTest : public ::testing::Test
{
protected:
    struct Box
    {
        fpRect rect; // relative to the object's position
        uint32_t category;
    };

    // The list needs at least one box, because its first element becomes m_bounds. The returned
    // reference survives later calls: a growing vector moves the unique_ptrs, not the objects they
    // own.
    PhysicsObject& AddObject(fpVector2 position, std::initializer_list<Box> boxes, b2BodyType type = b2_staticBody)
    {
        PhysicsObject& object = *m_objects.emplace_back(std::make_unique<PhysicsObject>());
        b2BodyDef def;
        def.type = type;
        def.position.Set(position.x * kPhysicsScale, position.y * kPhysicsScale);
        b2Body* body = m_world.GetWorld()->CreateBody(&def);
        for (const Box& box : boxes) {
            b2PolygonShape shape;
            // SetAsBox wants half extents and a centre, while a rect has a corner and a size. The
            // box {10, 0, 10, 40} gives half (5, 20) and centre (15, 20), both then scaled to
            // physics units.
            const fpVector2 half(box.rect.w / 2, box.rect.h / 2);
            shape.SetAsBox(half.x * kPhysicsScale, half.y * kPhysicsScale,
                           b2Vec2((box.rect.x + half.x) * kPhysicsScale, (box.rect.y + half.y) * kPhysicsScale), 0.0f);
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.density = 1.0f;
            // Box2D keeps 16 category bits, so a category above 0xFFFF would lose its upper bits
            // here.
            fixture.filter.categoryBits = static_cast<uint16>(box.category);
            // Box2D clones the shape, so the local one may die at the end of the iteration.
            body->CreateFixture(&fixture);
        }
        // The first box alone, even when there are more; GetLocalBounds is expected to cover them
        // all.
        object.m_bounds = boxes.begin()->rect;
        object.m_position = position;
        object.AttachBody(m_world.GetWorld(), body);
        return object;
    }

    std::vector<PhysicsObject*> Query(const fpRect& rect, uint32_t mask) const
    {
        std::vector<PhysicsObject*> found;
        m_world.GetObjects(rect, mask, found);
        return found;
    }

    // Declared before m_objects, so it is destroyed after them: the objects go while their bodies'
    // world still exists.
    PhysicsWorld m_world{0.0f};
    std::vector<std::unique_ptr<PhysicsObject>> m_objects;
};

TEST_F(PhysicsWorldTest, RectangleQueriesListEveryMatchingFixture)
{
    // An actor box at 100..120 x 0..20, and a door made of two boxes side by side.
    PhysicsObject& actor = AddObject({100, 0}, {{{0, 0, 20, 20}, kActor}});
    // The boxes cover x 300..310 and 310..320. A query over 290..330 meets both and lists the door
    // twice; one over 290..302 stops 8 units short of the second, well beyond the skins, and lists
    // it once.
    PhysicsObject& door = AddObject({300, 0}, {{{0, 0, 10, 40}, kDoor}, {{10, 0, 10, 40}, kDoor}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        fpRect rect;
        uint32_t mask;
        std::vector<PhysicsObject*> expected;
    } cases[] = {
        {"mask 0", {0, -100, 500, 200}, 0, {}},
        {"other bits only", {0, -100, 500, 200}, 0x10, {}},
        {"actor bit", {0, -100, 500, 200}, kActor, {&actor}},
        {"two fixtures, two entries", {290, 10, 40, 10}, kDoor, {&door, &door}},
        {"one fixture of two", {290, 10, 12, 10}, kDoor, {&door}},
        {"zero-size rectangle inside", {110, 10, 0, 0}, kActor, {&actor}},
        // Within the two skins (2.4 world units) counts, beyond them not, though the
        // broad phase reports the fixture either way.
        {"1 unit apart", {121, 0, 10, 10}, kActor, {&actor}},
        {"3 units apart", {123, 0, 10, 10}, kActor, {}},
        {"inside out", {120, 20, -30, -30}, kActor, {}},
        {"not a number", {nan, 0, 10, 10}, kActor, {}},
    };
    for (const auto& c : cases) {
        std::vector<PhysicsObject*> found = Query(c.rect, c.mask);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected) << c.what;
        // Overlaps has to agree with the list in each case, the inside-out and not-a-number
        // rectangles included.
        EXPECT_EQ(m_world.Overlaps(c.rect, c.mask), !c.expected.empty()) << c.what;
    }

    // The door does not match kActor, so it can stay in the result only if GetObjects leaves
    // existing entries alone.
    std::vector<PhysicsObject*> out{&door};
    m_world.GetObjects({100, 0, 20, 20}, kActor, out);
    EXPECT_EQ(out, (std::vector<PhysicsObject*>{&door, &actor})) << "appends";
}

// A start inside an object's padded bounds hits it at fraction 0 with the normal of the
// nearest side, before anything the ray meets.
TEST_F(PhysicsWorldTest, ATraceStartingInsideAnObjectReportsItFirst)
{
    PhysicsObject& crate = AddObject({0, 0}, {{{-20, -10, 40, 20}, kActor}});
    crate.m_margin = fpVector2(2, 2); // padded box -22..22 x -12..12
    PhysicsObject& wall = AddObject({200, 0}, {{{0, -50, 10, 100}, kActor}});
    // The nearest side is measured on the padded box: (-18, 0) is 4 from the left and 12 from top
    // and bottom, so the normal is (-1, 0). Two rows pin down ties: the centre, 12 from both top
    // and bottom, gives (0, 1), and (-21, -11), 1 from both left and top, gives (0, -1). The start
    // (21.5, 0) lies outside the fixture, which ends at 20, and is inside thanks to the margin
    // alone.
    const struct
    {
        fpVector2 start;
        fpVector2 normal;
    } cases[] = {
        {{-18, 0}, {-1, 0}}, {{18, 0}, {1, 0}},     {{0, -9}, {0, -1}},   {{0, 9}, {0, 1}},
        {{0, 0}, {0, 1}},    {{-21, -11}, {0, -1}}, {{21.5f, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<TraceHit> hits;
        m_world.TraceObjects({c.start, {c.start.x + 400, c.start.y}}, kActor, hits, false);
        ASSERT_GE(hits.size(), 2u) << c.start.x << "," << c.start.y;
        EXPECT_EQ(hits[0].m_object, &crate);
        // Compared exactly: the reported point is the start itself, without the rounding of a trip
        // through physics units.
        EXPECT_EQ(hits[0].m_point, c.start);
        EXPECT_EQ(hits[0].m_normal, c.normal) << c.start.x << "," << c.start.y;
        EXPECT_EQ(hits[0].m_fraction, 0.0f);
        EXPECT_EQ(hits[0].m_remaining, 1.0f);
        // The ray goes on after the containment hit when all hits are wanted, and meets the wall
        // at x 200.
        EXPECT_EQ(hits.back().m_object, &wall);

        std::vector<TraceHit> first;
        m_world.TraceObjects({c.start, {c.start.x + 400, c.start.y}}, kActor, first, true);
        ASSERT_EQ(first.size(), 1u) << "no ray after a containment hit";
        EXPECT_EQ(first[0].m_object, &crate);
    }
}

TEST_F(PhysicsWorldTest, RayHitsComeSortedAndFiltered)
{
    PhysicsObject& near = AddObject({100, 0}, {{{0, -10, 10, 20}, kActor}});
    AddObject({200, 0}, {{{0, -10, 10, 20}, kDoor}});
    PhysicsObject& far = AddObject({300, 0}, {{{0, -10, 10, 20}, kActor}});
    // The ray is 400 long, so the near face at x 100 is hit at fraction 100 / 400 = 0.25 with 0.75
    // remaining, and the far one at 300 / 400 = 0.75. The door between them is left out by the
    // mask.
    const TraceSegment segment{{0, 0}, {400, 0}};

    std::vector<TraceHit> hits;
    m_world.TraceObjects(segment, kActor, hits, false);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].m_object, &near);
    EXPECT_EQ(hits[1].m_object, &far);
    EXPECT_NEAR(hits[0].m_point.x, 100.0f, 0.01f);
    EXPECT_NEAR(hits[0].m_fraction, 0.25f, 1e-5f);
    EXPECT_NEAR(hits[0].m_remaining, 0.75f, 1e-5f);
    EXPECT_NEAR(hits[0].m_normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hits[1].m_fraction, 0.75f, 1e-5f);

    std::vector<TraceHit> first;
    m_world.TraceObjects(segment, kActor, first, true);
    // The size is left open here; what counts is that the nearest object comes first.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].m_object, &near);

    TraceHit hit;
    ASSERT_TRUE(m_world.TraceFirst(segment, kActor | kDoor, hit));
    EXPECT_EQ(hit.m_object, &near);
    // Not quite zero, but one millionth of a world unit is only about 8e-9 physics units; the
    // trace must treat it as having no length.
    EXPECT_FALSE(m_world.TraceFirst({{50, 0}, {50, 0.000001f}}, kActor, hit)) << "no segment";
    EXPECT_FALSE(m_world.TraceFirst(segment, 0x10, hit)) << "no matching category";
}

// Box2D aborts on a ray of zero length: such a trace reports containment only.
TEST_F(PhysicsWorldTest, ATraceOfZeroLengthCastsNoRay)
{
    PhysicsObject& crate = AddObject({0, 0}, {{{-20, -10, 40, 20}, kActor}});
    // The first point is outside the crate and gives no hit. The second is inside it and gives the
    // one containment hit, which needs no ray.
    for (const fpVector2 point : {fpVector2(50, 50), fpVector2(5, 0)}) {
        std::vector<TraceHit> hits;
        m_world.TraceObjects({point, point}, kActor, hits, false);
        EXPECT_EQ(hits.size(), point.x == 5 ? 1u : 0u);
        if (!hits.empty()) {
            EXPECT_EQ(hits[0].m_object, &crate);
        }
    }
}

TEST_F(PhysicsWorldTest, AccessorsFollowTheBodyUnlessInterpolated)
{
    // Dynamic, because Box2D ignores velocities set on a static body.
    PhysicsObject& object = AddObject({240, 120}, {{{-10, -10, 20, 20}, kActor}}, b2_dynamicBody);
    b2Body& body = *object.m_body;
    body.SetTransform(b2Vec2(3, 1), 0.5f);
    body.SetLinearVelocity(b2Vec2(1, -2));
    body.SetAngularVelocity(0.25f);
    // These fields now disagree with the body on purpose: a getter that read them would return (7,
    // 8) instead of 3 x 120, 1 x 120.
    object.m_position = fpVector2(7, 8);
    object.m_angle = 1.5f;
    object.m_velocity = fpVector2(9, 9);

    EXPECT_VECTOR_NEAR(object.GetPosition(), fpVector2(360, 120));
    EXPECT_FLOAT_EQ(object.GetAngle(), 0.5f);
    EXPECT_VECTOR_NEAR(object.GetVelocity(), fpVector2(120, -240));
    EXPECT_FLOAT_EQ(object.GetAngularVelocity(), 0.25f);

    object.SetInterpolated(true); // captures the body's pose
    EXPECT_VECTOR_NEAR(object.m_position, fpVector2(360, 120));
    EXPECT_VECTOR_NEAR(object.m_previousPosition, fpVector2(360, 120));
    EXPECT_FLOAT_EQ(object.m_previousAngle, 0.5f);
    object.m_position = fpVector2(350, 110); // what the simulator writes each frame
    object.m_angle = 0.4f;
    object.SetInterpolated(true); // already on: nothing captured
    // Had the second SetInterpolated(true) captured the pose again, this would be back at (360,
    // 120).
    EXPECT_EQ(object.GetPosition(), fpVector2(350, 110));
    EXPECT_FLOAT_EQ(object.GetAngle(), 0.4f);
    EXPECT_VECTOR_NEAR(object.GetVelocity(), fpVector2(120, -240)); // velocity is never interpolated
    object.SetInterpolated(false);
    // With interpolation off the getter reads the body again, which the writes to m_position never
    // moved.
    EXPECT_VECTOR_NEAR(object.GetPosition(), fpVector2(360, 120));

    object.SetPosition({-120, 60});
    EXPECT_EQ(body.GetPosition(), b2Vec2(-1, 0.5f));
    EXPECT_FLOAT_EQ(body.GetAngle(), 0.5f) << "SetPosition keeps the angle";
    // The previous pose moves along with the current one, so no trace of the old place is left in
    // it.
    EXPECT_EQ(object.m_previousPosition, fpVector2(-120, 60));
    object.SetAngle(-1.0f);
    EXPECT_EQ(body.GetPosition(), b2Vec2(-1, 0.5f)) << "SetAngle keeps the position";
    EXPECT_FLOAT_EQ(object.m_previousAngle, -1.0f);
}

TEST_F(PhysicsWorldTest, AccessorsWithoutABodyAndOnAStaticBody)
{
    // Without a body the setters and getters work on the object's own fields, and the local bounds
    // are an empty rectangle.
    PhysicsObject loose;
    loose.SetPosition({1, 2});
    loose.SetAngle(0.5f);
    loose.SetVelocity({3, 4});
    loose.SetAngularVelocity(2.0f);
    loose.SetInterpolated(true);
    EXPECT_EQ(loose.GetPosition(), fpVector2(1, 2));
    EXPECT_FLOAT_EQ(loose.GetAngle(), 0.5f);
    EXPECT_EQ(loose.GetVelocity(), fpVector2(3, 4));
    EXPECT_FLOAT_EQ(loose.GetAngularVelocity(), 2.0f);
    EXPECT_EQ(loose.GetLocalBounds(), fpRect());

    PhysicsObject& wall = AddObject({0, 0}, {{{-10, -20, 20, 40}, kActor}, {{10, -5, 30, 10}, kActor}});
    wall.SetVelocity({120, 0});
    EXPECT_EQ(wall.m_velocity, fpVector2(120, 0));
    // The field keeps the requested (120, 0), but the getter asks the body, where Box2D dropped
    // it.
    EXPECT_EQ(wall.GetVelocity(), fpVector2(0, 0)) << "a static body keeps still";
    const fpRect bounds = wall.GetLocalBounds();
    // The union of both boxes: x -10..40 and y -20..20, hence 50 x 40. The tolerance of 0.01
    // leaves no room for the polygon skin.
    EXPECT_TRUE(fpRect::Equals(bounds, fpRect(-10, -20, 50, 40), 0.01f))
        << bounds.x << " " << bounds.y << " " << bounds.w << " " << bounds.h;
}

// Box2D aborts on a non-finite pose or velocity; release builds refuse the value whole.
TEST_F(PhysicsWorldTest, NonFiniteValuesNeverReachTheBody)
{
    PhysicsObject& object = AddObject({120, 120}, {{{-10, -10, 20, 20}, kActor}}, b2_dynamicBody);
    // Returns the former setting, which is put back as soon as the bad calls are done so that it
    // does not leak into other tests.
    const bool aborted = SetProgrammerErrorsAbort(false);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad component rejects the whole vector: the finite 0 for y must not be applied either,
    // so the position stays (120, 120), or (1, 1) on the body.
    object.SetPosition({nan, 0});
    object.SetAngle(inf);
    object.SetVelocity({0, -inf});
    object.SetAngularVelocity(nan);
    SetProgrammerErrorsAbort(aborted);
    EXPECT_EQ(object.m_body->GetPosition(), b2Vec2(1, 1));
    EXPECT_EQ(object.m_body->GetAngle(), 0.0f);
    EXPECT_EQ(object.m_body->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(object.m_body->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(object.m_position, fpVector2(120, 120));
}

TEST(PhysicsWorld, GravityPointsDownTheScreenInPhysicsUnits)
{
    // Gravity is given in world units and divided by 120: 1200 becomes 10. Positive y points down.
    EXPECT_NEAR(PhysicsWorld(1200.0f).GetWorld()->GetGravity().y, 10.0f, 1e-5f);
    EXPECT_EQ(PhysicsWorld(std::nanf("")).GetWorld()->GetGravity(), b2Vec2(0, 0));
    // Has to run before CreateInstance below, while there is no store to read from.
    EXPECT_EQ(PhysicsWorld().GetWorld()->GetGravity(), b2Vec2(0, 0)) << "no settings store";

    // Read once, when the world is made.
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    settings.Register("Game.Gravity", "", Variant(600.0f), SettingsTemporary, SettingsInternal);
    const PhysicsWorld fromSetting;
    settings.SetValue("Game.Gravity", std::string("2400"));
    // Made while the setting was 600, so it keeps 600 / 120 = 5; the next world reads 2400 and
    // gets 20.
    EXPECT_NEAR(fromSetting.GetWorld()->GetGravity().y, 5.0f, 1e-5f);
    EXPECT_NEAR(PhysicsWorld().GetWorld()->GetGravity().y, 20.0f, 1e-5f);
    settings.SetValue("Game.Gravity", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(PhysicsWorld().GetWorld()->GetGravity(), b2Vec2(0, 0));
    // The store is a shared instance; left alive, it would be seen by tests that run later in the
    // same process.
    SettingsHandler::DestroyInstance();

    const PhysicsWorld world(0.0f);
    EXPECT_EQ(world.GetGround()->GetType(), b2_staticBody);
    // The ground body belongs to the world and has no PhysicsObject, so callers of FromBody must
    // expect null.
    EXPECT_EQ(PhysicsObject::FromBody(*world.GetGround()), nullptr);
}

} // namespace
} // namespace zov
