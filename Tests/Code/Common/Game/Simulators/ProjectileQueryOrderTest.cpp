// The objects a shot's segment is tested against come in an order that does not depend
// on where they sit in memory: objects without an owner keep the physics query's order.

#include "ActorTestShip.h"
#include "PhysicsObject.h"
#include "PhysicsWorld.h"
#include "ProjectileSimulator.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace zov {
namespace {

// A category no fixture of the test ship uses.
constexpr uint32_t kLooseCategory = 0x8000;

// A 60-unit box without an owner at x in category kLooseCategory.
void GiveLooseBody(PhysicsWorld& world, PhysicsObject& object, float x)
{
    b2BodyDef def;
    def.position.Set(x * kPhysicsScale, 0.0f);
    b2Body* body = world.GetWorld()->CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(30.0f * kPhysicsScale, 30.0f * kPhysicsScale);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.filter.categoryBits = kLooseCategory;
    body->CreateFixture(&fixture);
    object.AttachBody(world.GetWorld(), body);
    object.m_bounds = fpRect(-30.0f, -30.0f, 60.0f, 60.0f);
}

TEST(ProjectileQueryOrder, ObjectsWithoutOwnerKeepTheQueryOrderWhateverTheirAddresses)
{
    // Both creation orders over one pair of objects in one place, whose addresses keep one
    // order: the query reports them in the tree's order, which follows creation, and the
    // trace, which meets both at once, must keep it.
    for (const bool lowFirst : {true, false}) {
        test::ActorTestShipMission mission;
        PhysicsWorld& physics = mission.World().m_physicsWorld;
        std::array<PhysicsObject, 2> objects;
        GiveLooseBody(physics, objects[lowFirst ? 0 : 1], 0.0f);
        GiveLooseBody(physics, objects[lowFirst ? 1 : 0], 0.0f);

        const TraceSegment segment{fpVector2(-200.0f, 0.0f), fpVector2(200.0f, 0.0f)};
        std::vector<PhysicsObject*> queried;
        physics.GetObjects(fpRect(-200.0f, -1.0f, 400.0f, 2.0f), kLooseCategory, queried);
        ASSERT_EQ(queried.size(), 2u);

        std::vector<ObjectTrace> traces;
        mission.simulator.GetProjectileSimulator().QueryObjectsAlongSegment(segment, kLooseCategory, false, traces);
        std::vector<PhysicsObject*> traced;
        for (const ObjectTrace& trace : traces) {
            traced.push_back(trace.m_object);
        }
        EXPECT_EQ(traced, queried) << (lowFirst ? "low address made first" : "high address made first");
    }
}

} // namespace
} // namespace zov
