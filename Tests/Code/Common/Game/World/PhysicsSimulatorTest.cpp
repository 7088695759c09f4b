/*
 * Drives the physics simulator through whole frames and direct calls, then reads the outcome from
 * the Box2D bodies, the objects' drawn positions and the queues of sounds and removals. The
 * fixture builds a world with two ships and gives them, a ladder, a door and a no-fly zone their
 * bodies; debris is added where a test wants it. World units are 120 to one physics unit, and y
 * grows downwards. The simulator steps in fixed slices, so a frame's length decides how many steps
 * run. The last test runs the same rules inside the full mission simulator.
 */
#include "EntityRegistry.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Ladder.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicsSimulator.h"
#include "ShapeObject.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace zov {
namespace {

constexpr float kGravity = 1200.0f; // the setting's default, world units / s^2
// Collision categories are bit masks: the debris carries 0x200 and collides against 0x400, the
// category the ships' wall chains are counted by.
constexpr uint32_t kDebris = 0x200;
constexpr uint32_t kInterior = 0x400;

// Counts a fixture when it shares at least one bit with the category. A null body gives 0.
int32_t CountFixtures(const b2Body* body, uint16_t category)
{
    int32_t count = 0;
    for (const b2Fixture* f = body != nullptr ? body->GetFixtureList() : nullptr; f != nullptr; f = f->GetNext()) {
        count += (f->GetFilterData().categoryBits & category) != 0 ? 1 : 0;
    }
    return count;
}

// The test world's two ships with bodies, a physics simulator, and debris made on
// demand. The camera sees both ships.
class PhysicsSimulatorTest : public ::testing::Test
{
protected:
    PhysicsSimulatorTest()
    {
        World().m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 2400.0f, 600.0f);
        m_test.RegisterAll();
        for (Entity* entity : {static_cast<Entity*>(m_test.playerShip), static_cast<Entity*>(m_test.ship),
                               static_cast<Entity*>(m_test.ladder), static_cast<Entity*>(m_test.door),
                               static_cast<Entity*>(m_test.noFlyZone)}) {
            m_physics->CreatePhysics(*entity);
        }
    }

    // The registry refers to debris that m_debris owns, and m_debris is destroyed before the
    // world, so entries still registered are taken out here. Comparing the pointer skips objects a
    // test has already erased.
    ~PhysicsSimulatorTest() override
    {
        for (const auto& object : m_debris) {
            if (World().FindEntity(object->m_id) == object.get()) {
                World().GetRegistry().Erase(*object);
            }
        }
    }

    WorldState& World() { return m_test.World(); }

    // Converts from world units: 1200 becomes 10 in Box2D. Positive y is down, so a positive value
    // pulls towards the floor.
    void SetGravity(float gravity) { World().m_physicsWorld.GetWorld()->SetGravity(b2Vec2(0.0f, gravity / 120.0f)); }

    // A plain box of debris without ropes, fade or damping.
    static std::shared_ptr<PhysicalObjectDefinition> DebrisDefinition(uint32_t category = kDebris)
    {
        auto definition = std::make_shared<PhysicalObjectDefinition>();
        definition->m_density = 1.0f;
        definition->m_friction = 0.5f;
        // The box is centred on the position, so debris resting on a floor has its position 8
        // above it.
        definition->m_collisionBox = fpRect(-12.0f, -8.0f, 24.0f, 16.0f);
        definition->m_collisionType = category;
        definition->m_collideAgainst = kInterior;
        return definition;
    }

    // Position and velocity are set before the body is made, because creation already looks at
    // where the object is, for example whether it sits in a wall. The returned reference stays
    // valid when more debris is added, since the vector holds pointers.
    PhysicalObject& AddDebris(std::shared_ptr<const PhysicalObjectDefinition> definition, const fpVector2& position,
                              const fpVector2& velocity = {})
    {
        PhysicalObject& object = *m_debris.emplace_back(std::make_unique<PhysicalObject>(std::move(definition)));
        object.m_id = ++test::EntityIds(World()).m_nextEntityId;
        object.m_physics.SetPosition(position);
        object.m_physics.SetVelocity(velocity);
        World().GetRegistry().Insert(object);
        m_physics->CreatePhysics(object);
        return object;
    }

    // Passes both the frame's length and the running total, so timers and cooldowns move on
    // together with the steps.
    void Frame(float dt)
    {
        m_clock += dt;
        FrameTime time;
        time.m_step = dt;
        time.m_totalTime = m_clock;
        m_physics->Update(time);
    }

    test::TestWorld m_test;
    // Declared after the world it is built on, so it is also destroyed before it.
    std::unique_ptr<PhysicsSimulator> m_physics = std::make_unique<PhysicsSimulator>(nullptr, m_test.World());
    std::vector<std::unique_ptr<PhysicalObject>> m_debris;
    double m_clock = 0.0;
};

TEST_F(PhysicsSimulatorTest, FixedStepLeavesTheRestForNextFrameAndInterpolatesEveryFrame)
{
    SetGravity(0.0f);
    // Far from the ships, moving at 120 units a second.
    const fpVector2 start(-5000.0f, -5000.0f);
    PhysicalObject& debris = AddDebris(DebrisDefinition(), start, fpVector2(120.0f, 0.0f));
    const float step = PhysicsSimulator::kFixedStep;

    // The step is about 0.0334 s, so 0.05 holds one step and leaves 0.0166. The body has moved
    // about 4 units, but the drawn position only about 2.
    Frame(0.05f);
    EXPECT_FLOAT_EQ(m_physics->GetAccumulator(), 0.016572512f);
    EXPECT_NEAR(debris.m_physics.m_body->GetPosition().x / kPhysicsScale - start.x, 120.0f * step, 1e-2f);
    // Drawn one step behind, moved on by the part of a step that is left.
    EXPECT_NEAR(debris.m_physics.GetPosition().x - start.x, 120.0f * 0.016572512f, 1e-2f);

    // 0.0166 + 0.01 is still less than a step, so the body stays put while the drawn position
    // moves on to about 3.2 units.
    Frame(0.01f);
    EXPECT_FLOAT_EQ(m_physics->GetAccumulator(), 0.026572512f);
    EXPECT_NEAR(debris.m_physics.m_body->GetPosition().x / kPhysicsScale - start.x, 120.0f * step, 1e-2f);
    EXPECT_NEAR(debris.m_physics.GetPosition().x - start.x, 120.0f * 0.026572512f, 1e-2f);
    // Simulation time adds up whole frame lengths, including the part not stepped yet. The floats
    // are widened before adding so that the sum matches exactly.
    EXPECT_DOUBLE_EQ(m_physics->GetSimulationTime(), double{0.05f} + double{0.01f});
}

TEST_F(PhysicsSimulatorTest, DebrisDroppedInARoomRestsOnTheFloor)
{
    SetGravity(kGravity);
    // The left room of the 12 x 6 ship: floor (top of the bottom wall row) at y 300.
    const fpVector2 drop(static_cast<float>(test::TestWorld::ShipTile({1, 1}).x) * 120.0f + 60.0f, 90.0f);
    PhysicalObject& debris = AddDebris(DebrisDefinition(), drop);
    // Ten seconds of frames, while a free fall from 90 to 292 takes about 0.6 s, so the debris has
    // ample time to settle.
    for (int32_t frame = 0; frame < 100; ++frame) {
        Frame(0.1f);
    }
    const b2Body& body = *debris.m_physics.m_body;
    // The floor at 300 less half the box's height. The tolerance leaves room for the thin skin
    // Box2D keeps around shapes.
    EXPECT_NEAR(body.GetPosition().y / kPhysicsScale, 300.0f - 8.0f, 2.0f);
    EXPECT_NEAR(body.GetLinearVelocity().y, 0.0f, 1e-2f);
    EXPECT_NEAR(debris.m_physics.GetPosition().y, 292.0f, 2.0f);
}

TEST_F(PhysicsSimulatorTest, DebrisSpawnedInAWallSkipsItsFirstContactAndStartsFading)
{
    SetGravity(0.0f);
    auto fading = DebrisDefinition();
    fading->m_fadeTime = 0.5f;
    fading->m_fadeDelay = 6.0f;
    const float x = static_cast<float>(test::TestWorld::ShipTile({1, 1}).x) * 120.0f + 60.0f;

    // The box spans y 192 to 208, clear of the floor at 300, so the full delay of 6 s and fade of
    // 0.5 s lie ahead.
    PhysicalObject& inRoom = AddDebris(fading, fpVector2(x, 200.0f));
    EXPECT_FALSE(inRoom.m_physics.m_skipNextContact);
    EXPECT_FLOAT_EQ(inRoom.m_fadeTimer.GetRemaining(), 6.5f);
    EXPECT_FALSE(inRoom.m_flag); // the check runs once

    // Half in the floor, moving up out of it.
    PhysicalObject& inWall = AddDebris(fading, fpVector2(x, 300.0f), fpVector2(0.0f, -240.0f));
    EXPECT_TRUE(inWall.m_physics.m_skipNextContact);
    // Starting inside a wall drops the 6 s delay and leaves just the fade.
    EXPECT_FLOAT_EQ(inWall.m_fadeTimer.GetRemaining(), 0.5f);

    // Linked to something: it does not fade.
    auto linkedObject = std::make_unique<PhysicalObject>(fading);
    // The name must be set before the body is made, because the wall check that starts the fade
    // runs then. AddDebris makes the body at once, so this object is put together by hand.
    linkedObject->m_name1 = InternString("hat_of_someone");
    linkedObject->m_id = ++test::EntityIds(World()).m_nextEntityId;
    linkedObject->m_physics.SetPosition(fpVector2(x, 300.0f));
    PhysicalObject& linked = *m_debris.emplace_back(std::move(linkedObject));
    World().GetRegistry().Insert(linked);
    m_physics->CreatePhysics(linked);
    EXPECT_TRUE(linked.m_physics.m_skipNextContact);
    EXPECT_FLOAT_EQ(linked.m_fadeTimer.GetRemaining(), 6.5f);

    Frame(0.2f);
    // At 240 units a second it needs to climb only 8 units to clear the floor, well within 0.2 s,
    // provided the first contact does not stop it.
    EXPECT_LT(inWall.m_physics.m_body->GetPosition().y / kPhysicsScale, 300.0f - 8.0f);
    // The faded one is scheduled for removal, once.
    Frame(0.4f);
    // 0.2 + 0.4 s is past the 0.5 s fade, while the debris in the room still has most of its delay
    // left.
    EXPECT_EQ(inWall.GetRemovalState(), 2);
    EXPECT_EQ(std::count(World().m_pendingRemovals.begin(), World().m_pendingRemovals.end(), &inWall), 1);
    Frame(0.1f);
    // A further frame must not queue the same object again while it waits to be removed.
    EXPECT_EQ(std::count(World().m_pendingRemovals.begin(), World().m_pendingRemovals.end(), &inWall), 1);
    EXPECT_EQ(inRoom.GetRemovalState(), 0);
}

TEST_F(PhysicsSimulatorTest, OnlyPlainDebrisInsideASolidBlockPassesThroughTheOutline)
{
    SetGravity(0.0f);
    // A wall chain (its open side up) crossing the ship's solid top wall row at y 50.
    b2BodyDef bodyDef;
    b2Body* wall = World().m_physicsWorld.GetWorld()->CreateBody(&bodyDef);
    const float left = static_cast<float>(test::TestWorld::ShipTile({1, 0}).x) * 120.0f;
    // The order of the points decides which side of a chain collides. Left to right makes the
    // upper side solid here; swapping them would turn it over.
    const b2Vec2 points[2] = {b2Vec2(left / 120.0f, 50.0f / 120.0f), b2Vec2((left + 240.0f) / 120.0f, 50.0f / 120.0f)};
    b2ChainShape chain;
    // The two extra points lie in line with the chain, one physics unit past each end, so Box2D
    // treats the ends as flat rather than as corners.
    chain.CreateChain(points, 2, points[0] - b2Vec2(1.0f, 0.0f), points[1] + b2Vec2(1.0f, 0.0f));
    b2FixtureDef chainDef;
    chainDef.shape = &chain;
    chainDef.filter.categoryBits = kInterior;
    wall->CreateFixture(&chainDef);

    struct Case
    {
        uint32_t category;
        bool collides;
    };
    // Debris with only its own category passes through, while one extra category bit is enough to
    // make it collide.
    for (const Case& c : {Case{kDebris, false}, Case{kDebris | 0x2, true}}) {
        auto definition = DebrisDefinition(c.category);
        definition->m_collisionBox = fpRect(-20.0f, -20.0f, 40.0f, 40.0f);
        // Centred in the wall tile (y 0 to 60), reaching over the chain.
        PhysicalObject& debris = AddDebris(definition, fpVector2(left + 60.0f, 35.0f));
        // A body made inside a wall skips its first contact, which would also disable the contact.
        // Clearing the mark leaves the outline rule as the only reason.
        debris.m_physics.m_skipNextContact = false;
        // Slightly more than one step, so that rounding cannot leave the frame without a step. The
        // small rest carried into the second case is too little for another.
        Frame(PhysicsSimulator::kFixedStep * 1.01f);
        bool touching = false;
        bool enabled = false;
        for (b2ContactEdge* edge = debris.m_physics.m_body->GetContactList(); edge != nullptr; edge = edge->next) {
            // The ship has chains of its own nearby, so contacts with other bodies are passed
            // over. A contact may be touching and still be disabled, in which case Box2D applies
            // no push.
            if (edge->other == wall && edge->contact->IsTouching()) {
                touching = true;
                enabled = edge->contact->IsEnabled();
            }
        }
        EXPECT_TRUE(touching) << c.category;
        EXPECT_EQ(enabled, c.collides) << c.category;
        // The body goes first, then the registry entry. The object itself stays in m_debris, and
        // the fixture's destructor passes it over because its id is no longer found.
        m_physics->DestroyPhysics(debris);
        World().GetRegistry().Erase(debris);
    }
}

TEST_F(PhysicsSimulatorTest, ImpactSoundsNeedStrengthSpeedAndCooldown)
{
    SetGravity(0.0f);
    auto definition = DebrisDefinition();
    definition->m_collisionSound = "debris_clank";
    // Volume rises from 0 at the first value to 1 at the second: an impulse of 12 gives (12 - 8) /
    // (16 - 8) = 0.5, and 40 is capped at 1.
    definition->m_collisionSoundImpulseThreshold = fpVector2(8.0f, 16.0f);
    definition->m_collisionSoundCooldown = 0.25f;
    PhysicalObject& debris = AddDebris(definition, fpVector2(-5000.0f, -5000.0f), fpVector2(0.0f, 600.0f));
    std::vector<SoundRequest>& sounds = m_test.Context().m_soundRequests;
    Frame(1.0f);
    const fpVector2 at = debris.m_physics.GetPosition();
    // Drops whatever the first frame may have requested, so the counts below come from the direct
    // calls.
    sounds.clear();

    m_physics->PlayImpactSound(debris.m_physics, at, 8.0f); // at the threshold: volume 0
    EXPECT_TRUE(sounds.empty());
    // Longer than the 0.25 s cooldown, so a sound held back after this is not held back by the
    // clock.
    Frame(0.3f);
    m_physics->PlayImpactSound(debris.m_physics, at, 12.0f);
    m_physics->PlayImpactSound(debris.m_physics, at, 12.0f); // within the cooldown
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_FLOAT_EQ(sounds[0].m_volume, 0.5f);
    EXPECT_STREQ(sounds[0].m_name.c_str(), "debris_clank");
    Frame(0.3f);
    m_physics->PlayImpactSound(debris.m_physics, at, 40.0f);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_FLOAT_EQ(sounds[1].m_volume, 1.0f);

    // Too slow at the point of impact.
    Frame(0.3f);
    debris.m_physics.m_body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    // The impulse is well above the threshold and the cooldown has run out, so speed alone
    // decides. At the centre of mass a spin adds no speed, which makes it exactly zero there.
    m_physics->PlayImpactSound(debris.m_physics,
                               fpVector2(debris.m_physics.m_body->GetWorldCenter().x * 120.0f,
                                         debris.m_physics.m_body->GetWorldCenter().y * 120.0f),
                               40.0f);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(PhysicsSimulatorTest, ShipsGetWallChainsAndCarryCopiesOfOthers)
{
    b2Body* player = m_test.playerShip->m_physics.m_body;
    b2Body* ship = m_test.ship->m_physics.m_body;
    const int32_t own = CountFixtures(player, kInterior);
    const int32_t shipChains = CountFixtures(ship, kInterior);
    EXPECT_EQ(own, 1); // one room: one loop
    EXPECT_GE(shipChains, 1);

    // Copies the chains of the first ship onto the second ship's body, next to the chains that
    // body already has.
    m_physics->CopyTileMapChains(*m_test.ship, *m_test.playerShip);
    EXPECT_EQ(CountFixtures(player, kInterior), own + shipChains);
    // A rebuild refreshes the copy instead of adding another.
    m_physics->BuildTileMapCollision(*m_test.ship);
    EXPECT_EQ(CountFixtures(player, kInterior), own + shipChains);
    EXPECT_EQ(CountFixtures(ship, kInterior), shipChains);
    // Copying a ship onto itself adds nothing.
    m_physics->CopyTileMapChains(*m_test.ship, *m_test.ship);
    EXPECT_EQ(CountFixtures(ship, kInterior), shipChains);
    // Takes the ship's copies off other bodies and leaves its own chains in place.
    m_physics->RemoveTileMapChains(*m_test.ship);
    EXPECT_EQ(CountFixtures(player, kInterior), own);
    EXPECT_EQ(CountFixtures(ship, kInterior), shipChains);
}

TEST_F(PhysicsSimulatorTest, EntityBodiesFollowTheirKind)
{
    // Ladder: a box of its height standing on its anchor, category "ladder".
    const PhysicsObject& ladder = m_test.ladder->m_physics;
    ASSERT_NE(ladder.m_fixture, nullptr);
    // The fixture carries exactly this category, while the object's own mask is only required to
    // contain the bit.
    EXPECT_EQ(ladder.m_fixture->GetFilterData().categoryBits, 0x8);
    EXPECT_NE(ladder.m_collisionCategory & 0x8, 0u);
    EXPECT_EQ(ladder.m_bounds, fpRect(-60.0f, -120.0f, 120.0f, 120.0f));

    // The no-fly rectangle: a sensor of its size, category 0x100.
    const PhysicsObject& zone = m_test.noFlyZone->m_physics;
    ASSERT_NE(zone.m_fixture, nullptr);
    EXPECT_TRUE(zone.m_fixture->IsSensor());
    EXPECT_EQ(zone.m_fixture->GetFilterData().categoryBits, 0x100);
    // Unlike the ladder's box, which stands on its anchor, this one is centred on the position.
    EXPECT_EQ(zone.m_bounds, fpRect(-120.0f, -30.0f, 240.0f, 60.0f));

    // A game object: the padded collision box, and an interaction sensor 10 inside it
    // when the definition gives no area.
    auto definition =
        std::make_shared<GameObjectDefinition>(*GameObjectDefinition::GetTable().FindShared("door_plain"));
    definition->m_collisionBox = fpRect(-40.0f, -60.0f, 80.0f, 60.0f);
    // The margin is added on both sides, which makes the body 80 + 2 * 5 = 90 wide.
    definition->m_fixtureBoundsMargin = fpVector2(5.0f, 0.0f);
    definition->m_interactable.m_area = iRect();
    std::unique_ptr<GameObject> object = CreateGameObject(definition);
    object->m_id = ++test::EntityIds(World()).m_nextEntityId;
    object->m_physics.SetPosition(fpVector2(-3000.0f, -3000.0f));
    m_physics->CreatePhysics(*object);
    int32_t sensors = 0;
    for (const b2Fixture* f = object->m_physics.m_body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        b2AABB box;
        // Measured with no offset or rotation, so the box shows the shape's own size. Box2D
        // includes its skin in these bounds: 0.01 physics units a side, or 2.4 world units across.
        f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), 0);
        const float width = (box.upperBound.x - box.lowerBound.x) / kPhysicsScale;
        if (f->IsSensor()) {
            ++sensors;
            EXPECT_EQ(f->GetFilterData().categoryBits, 0x10);
            // 10 units in from each side of the padded box gives 70, and the skin brings it to
            // 72.4.
            EXPECT_NEAR(width, 90.0f - 20.0f + 2.4f, 0.01f); // the skin on both sides
        } else {
            EXPECT_EQ(f, object->m_physics.m_fixture);
            EXPECT_NEAR(width, 90.0f + 2.4f, 0.01f);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
            // With no density the fixture adds no mass to the body.
            EXPECT_FLOAT_EQ(f->GetDensity(), 0.0f);
        }
    }
    EXPECT_EQ(sensors, 1);
    m_physics->DestroyPhysics(*object);
    EXPECT_EQ(object->m_physics.m_body, nullptr);
}

TEST_F(PhysicsSimulatorTest, PhysicalObjectOutlinesSplitAndDegenerateOnesGetTheBox)
{
    SetGravity(0.0f);
    auto definition = DebrisDefinition();
    auto decagon = std::make_unique<PhysicalObject>(definition);
    // Ten corners are more than the eight a Box2D polygon can hold, so this outline cannot become
    // a single fixture.
    for (int32_t i = 0; i < 10; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 10.0f;
        decagon->m_points.emplace_back(30.0f * std::cos(a), 30.0f * std::sin(a));
    }
    auto line = std::make_unique<PhysicalObject>(definition);
    // Three points on one line enclose no area, so no polygon can be made from them.
    line->m_points = {{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}};
    std::vector<int32_t> counts;
    for (auto* object : {decagon.get(), line.get()}) {
        object->m_id = ++test::EntityIds(World()).m_nextEntityId;
        object->m_physics.SetPosition(fpVector2(-5000.0f, -5000.0f));
        m_physics->CreatePhysics(*object);
        std::vector<int32_t> sizes;
        for (const b2Fixture* f = object->m_physics.m_body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            // Box2D puts each new fixture at the front of its list, so inserting at the front
            // brings back the order they were made in.
            sizes.insert(sizes.begin(), static_cast<const b2PolygonShape*>(f->GetShape())->m_count);
        }
        counts.insert(counts.end(), sizes.begin(), sizes.end());
        // A zero closes each object's group: the decagon gives 8 and 5, the line a single box with
        // 4 corners.
        counts.push_back(0);
        EXPECT_EQ(object->m_physics.m_fixture, nullptr);
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{8, 5, 0, 4, 0}));
    b2AABB box;
    line->m_physics.m_body->GetFixtureList()->GetShape()->ComputeAABB(&box,
                                                                      b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), 0);
    // The box that replaces the line is one physics unit wide, 120 world units, and not the 24 of
    // the definition's collision box. The 0.02 is the skin on both sides.
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 1.0f + 0.02f, 1e-4f);
    // These two objects are owned by local pointers, which are freed before the fixture's world,
    // so their bodies are removed by hand.
    m_physics->DestroyPhysics(*decagon);
    m_physics->DestroyPhysics(*line);
}

TEST_F(PhysicsSimulatorTest, DeferredForcesActFromTheFlushAndSkipRemovedEntities)
{
    SetGravity(0.0f);
    PhysicalObject& kept = AddDebris(DebrisDefinition(), fpVector2(-5000.0f, -5000.0f));
    PhysicalObject& gone = AddDebris(DebrisDefinition(), fpVector2(-4000.0f, -5000.0f));
    const fpVector2 push(1200.0f, 0.0f);
    // The last argument puts the force in a queue. It has no effect on the body until the flush,
    // however many steps run before that.
    m_physics->ApplyForce(kept, push, kept.m_physics.GetPosition(), true);
    m_physics->ApplyForce(gone, push, gone.m_physics.GetPosition(), true);
    Frame(0.05f);
    // The frame is longer than a step, so the bodies have been stepped and are still at rest: the
    // force was only waiting.
    EXPECT_EQ(kept.m_physics.GetVelocity(), fpVector2());
    // Erased between queueing and flushing. The body still exists, so its zero velocity below
    // shows that the flush passed it over.
    World().GetRegistry().Erase(gone);
    m_physics->FlushDeferredForces();
    Frame(0.05f);
    EXPECT_GT(kept.m_physics.GetVelocity().x, 0.0f);
    EXPECT_EQ(gone.m_physics.GetVelocity(), fpVector2());
    // The queues are empty after the flush.
    m_physics->FlushDeferredForces();
    // The debris has no damping and there is no gravity, so a velocity that stays the same means
    // the second flush pushed nothing.
    const float before = kept.m_physics.GetVelocity().x;
    Frame(0.05f);
    EXPECT_FLOAT_EQ(kept.m_physics.GetVelocity().x, before);
}

TEST_F(PhysicsSimulatorTest, TileQueriesFindDoorsAndBlockedTiles)
{
    const iVector2 doorTile = test::TestWorld::ShipTile(test::TestWorld::kDoorCell);
    uint32_t id = 0;
    EXPECT_TRUE(m_physics->FindEntityInTile(doorTile, 0x4, id));
    EXPECT_EQ(id, m_test.door->m_id);
    // The door is the only match in its tile, so leaving it out finds nothing. The id still held
    // the door's from the call before, so the 0 shows that a miss writes it too.
    EXPECT_FALSE(m_physics->FindEntityInTileExcept(doorTile, 0x4, m_test.door->m_id, id));
    EXPECT_EQ(id, 0u);

    struct Case
    {
        iVector2 cell;
        bool blocked;
    };
    // A door and a wall block their tile, while an open cell and a slope do not.
    for (const Case& c : {Case{test::TestWorld::kDoorCell, true}, Case{{0, 2}, true}, Case{{1, 2}, false},
                          Case{test::TestWorld::kSlopeCell, false}}) {
        EXPECT_EQ(m_physics->IsTileBlocked(test::TestWorld::ShipTile(c.cell), nullptr), c.blocked)
            << c.cell.x << ", " << c.cell.y;
    }
}

TEST_F(PhysicsSimulatorTest, RopesHangFromTheCeilingAboveOrFiftyUnitsUp)
{
    SetGravity(kGravity);
    auto definition = DebrisDefinition();
    // The top centre of the box; a rope without texture is no rope.
    definition->m_ropes = {{"rope", fpVector2(0.5f, 0.0f)}, {"", fpVector2(0.0f, 0.0f)}};
    const float x = static_cast<float>(test::TestWorld::ShipTile({6, 1}).x) * 120.0f + 60.0f;
    PhysicalObject& hanging = AddDebris(definition, fpVector2(x, 158.0f));
    PhysicalObject& inSpace = AddDebris(definition, fpVector2(-5000.0f, -5000.0f));

    struct Case
    {
        PhysicalObject* object;
        fpVector2 end;
        fpVector2 anchor;
    };
    // From y 158 the rope starts at 150 and reaches the ceiling at 60. In empty space there is
    // nothing to hang from, so the anchor is set 50 above the end, at -5058.
    for (const Case& c :
         {Case{&hanging, {x, 150.0f}, {x, 60.0f}}, Case{&inSpace, {-5000.0f, -5008.0f}, {-5000.0f, -5058.0f}}}) {
        ASSERT_EQ(c.object->m_ropes.size(), 1u);
        EXPECT_NEAR(c.object->m_ropes[0].end.x, c.end.x, 1e-2f);
        EXPECT_NEAR(c.object->m_ropes[0].end.y, c.end.y, 1e-2f);
        EXPECT_NEAR(c.object->m_ropes[0].anchor.x, c.anchor.x, 1e-2f);
        EXPECT_NEAR(c.object->m_ropes[0].anchor.y, c.anchor.y, 1.5f); // the chain's skin
        const b2JointEdge* joint = c.object->m_physics.m_body->GetJointList();
        ASSERT_NE(joint, nullptr);
        // A single joint: the rope without a texture made neither an entry nor a joint.
        EXPECT_EQ(joint->next, nullptr);
        const auto* rope = static_cast<const b2DistanceJoint*>(joint->joint);
        // Compared with the anchor actually found, not the expected one, because the ceiling's
        // skin may shift it slightly. The rope allows about 90 units.
        EXPECT_NEAR(rope->GetMaxLength() * 120.0f, c.end.y - c.object->m_ropes[0].anchor.y, 1e-2f);
    }

    // Held by its rope, it does not fall to the floor; the end follows the body.
    for (int32_t frame = 0; frame < 20; ++frame) {
        Frame(0.1f);
    }
    // Falling freely for these 2 s would take it to the floor at about 292. Staying above 170
    // means it sank less than 12 units from its start at 158.
    EXPECT_LT(hanging.m_physics.m_body->GetPosition().y * 120.0f, 170.0f);
    // The rope's end is kept against the drawn position rather than the body's, so that rope and
    // debris are seen to move as one.
    EXPECT_NEAR(hanging.m_ropes[0].end.y, hanging.m_physics.GetPosition().y - 8.0f, 1e-2f);
}

// Under the mission's simulator: a still body is replaced by its game object, a faded
// one leaves the world, both through the entity rules' flushes.
TEST(PhysicsSimulatorInMission, StillDebrisIsReplacedAndFadedDebrisLeaves)
{
    test::TestWorld test;
    test::RecordingUserInterface userInterface;
    Simulator simulator(test.World(), userInterface);
    simulator.Init();
    // With no gravity the debris stays where it was put, so it can count as still without a floor
    // under it.
    test.World().m_physicsWorld.GetWorld()->SetGravity(b2Vec2(0.0f, 0.0f));
    EntitySimulator& entities = simulator.GetEntitySimulator();

    auto definition = std::make_shared<PhysicalObjectDefinition>();
    definition->m_density = 1.0f;
    definition->m_collisionBox = fpRect(-12.0f, -8.0f, 24.0f, 16.0f);
    // Each variant is a copy with one setting changed, so that replacement and fading cannot
    // affect the same object.
    auto replaced = std::make_shared<PhysicalObjectDefinition>(*definition);
    replaced->m_replacementWhenStill = "crate_loot";
    auto fading = std::make_shared<PhysicalObjectDefinition>(*definition);
    fading->m_fadeTime = 0.2f;

    const fpVector2 restsAt(-5000.0f, -5000.0f);
    std::vector<uint32_t> ids;
    for (const auto& [which, position] :
         {std::pair{replaced, restsAt}, std::pair{fading, fpVector2(-3000.0f, -5000.0f)}}) {
        auto object = std::make_unique<PhysicalObject>(which);
        object->m_physics.SetPosition(position);
        entities.AssignId(*object);
        // The id is noted before the object is handed over. The objects are expected to leave the
        // world, so later checks look them up by id rather than keep a pointer.
        ids.push_back(object->m_id);
        entities.AddEntity(std::move(object), false);
    }
    FrameTime time;
    // 40 frames of 0.05 s make 2 s, well past the 0.2 s fade.
    for (int32_t frame = 0; frame < 40; ++frame) {
        time.m_step = 0.05f;
        time.m_totalTime += time.m_step;
        simulator.Update(time);
    }
    EXPECT_EQ(test.World().FindEntity(ids[0]), nullptr);
    EXPECT_EQ(test.World().FindEntity(ids[1]), nullptr);
    int32_t crates = 0;
    // Only game objects are looked through, and the name singles out the replacement. A count of
    // exactly 1 also shows that the debris was not replaced again in a later frame.
    for (const auto& [id, entity] : test.World().GetRegistry().GetView(EntityType::GameObject)) {
        const auto& object = static_cast<const GameObject&>(*entity);
        if (object.GetDefinition().GetName() == InternString("crate_loot")) {
            ++crates;
            // The replacement appears where the debris came to rest, not at a default position.
            EXPECT_EQ(object.m_physics.GetPosition(), restsAt);
        }
    }
    EXPECT_EQ(crates, 1);
}

} // namespace
} // namespace zov
