/*
 * Turns entities into Box2D bodies and fixtures, edits them while they live, and takes them away
 * again. CreatePhysics picks a body type and shapes by entity kind and hands the two larger jobs
 * on: wall outlines to BuildTileMapCollision, and hulls and ropes to CreatePhysicalObjectFixtures.
 * Later edits work on the state left in the entity's PhysicsObject: its body, its main fixture and
 * the stored category and mask. Wall chains carry the address of their tile map as a tag, so
 * copies on other maps' bodies can be found again. A map needs its body before its chains can be
 * built, and those copies have to go when the map does.
 */
#include "PhysicsSimulator.h"

#include "BuildTileOutline.h"
#include "DebugDrawPhysics.h"
#include "EntityBodies.h"
#include "EntityRegistry.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Ladder.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicsUnits.h"
#include "RigidCharacterSimulator.h"
#include "ShapeObject.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "WorldState.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zov {

namespace {

constexpr uint16_t kLadderCategory = 0x8;
constexpr uint16_t kInteractionCategory = 0x10;
constexpr uint32_t kBackgroundObjectBit = 0x20;
constexpr uint16_t kShapeObjectCategory = 0x100;
// World units. The rope trace runs this far straight up; if it meets no wall, the anchor is put
// kRopeFallback above the rope's end instead.
constexpr float kRopeReach = 10000000.0f;
constexpr float kRopeFallback = 50.0f;

// Working record of a physical object's fixtures; one program-wide vector keeps the
// capacity of its elements between calls.
struct CollisionHull
{
    // The same points twice: body-local in physics units for the fixtures, and in world units for
    // the wall test. The box below covers the world points.
    std::vector<b2Vec2> m_localPoints;
    std::vector<fpVector2> m_worldPoints;
    // The box starts inside out, so the first point added sets all four sides without a special
    // case.
    float m_minX = std::numeric_limits<float>::infinity();
    float m_minY = std::numeric_limits<float>::infinity();
    float m_maxX = -std::numeric_limits<float>::infinity();
    float m_maxY = -std::numeric_limits<float>::infinity();

    void Clear()
    {
        m_localPoints.clear();
        m_worldPoints.clear();
        m_minX = m_minY = std::numeric_limits<float>::infinity();
        m_maxX = m_maxY = -std::numeric_limits<float>::infinity();
    }

    // Keeps both lists the same length and in the same order, and grows the world box. The caller
    // has to pass the two forms of one and the same point.
    void Add(const b2Vec2& local, const fpVector2& world)
    {
        m_localPoints.push_back(local);
        m_worldPoints.push_back(world);
        m_minX = std::min(m_minX, world.x);
        m_minY = std::min(m_minY, world.y);
        m_maxX = std::max(m_maxX, world.x);
        m_maxY = std::max(m_maxY, world.y);
    }
};

std::vector<CollisionHull>& GetHullScratch()
{
    // Grows to the largest number of hulls needed so far and is not shrunk here, so its size says
    // nothing about the current object. Callers keep their own count.
    static std::vector<CollisionHull> hulls;
    return hulls;
}

// Turns v about the origin by angle in radians: (1, 0) at a quarter turn becomes (0, 1). The
// negative angle undoes it, which is how posed vertices are brought back into the body's frame.
fpVector2 RotatedHullPoint(const fpVector2& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return fpVector2(v.x * c - v.y * s, v.x * s + v.y * c);
}

float FiniteBodyValueOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Box2D aborts on a negative or non-finite density.
float SafeDensity(float density)
{
    return std::isfinite(density) && density > 0.0f ? density : 0.0f;
}

// Pose and velocity are read before the body is attached, and NaN or infinite values are replaced
// by zero, because Box2D asserts on an invalid body definition. The body comes back without
// fixtures; the caller adds them.
b2Body* CreateEntityBody(PhysicsObject& physics, const std::shared_ptr<b2World>& world, b2BodyType type, float angle,
                         float angularVelocity, bool bullet)
{
    b2BodyDef def;
    def.type = type;
    const fpVector2 position = physics.GetPosition();
    const fpVector2 velocity = physics.GetVelocity();
    def.position = IsFinite(position) ? ToPhysics(position) : b2Vec2(0.0f, 0.0f);
    def.angle = FiniteBodyValueOr(angle, 0.0f);
    def.linearVelocity = IsFinite(velocity) ? ToPhysics(velocity) : b2Vec2(0.0f, 0.0f);
    def.angularVelocity = FiniteBodyValueOr(angularVelocity, 0.0f);
    def.linearDamping = 0.0f;
    def.angularDamping = 0.0f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = bullet;
    def.enabled = true;
    def.gravityScale = 1.0f;
    b2Body* body = world->CreateBody(&def);
    physics.AttachBody(world, body);
    return body;
}

// The margin is added on both sides, hence twice in the size: a box (0, 0, 100, 50) with margin
// (5, 10) becomes (-5, -10, 110, 70).
fpRect PaddedBox(const PhysicsObject& physics)
{
    const fpRect& b = physics.m_bounds;
    const fpVector2& m = physics.m_margin;
    return fpRect(b.x - m.x, b.y - m.y, b.w + 2.0f * m.x, b.h + 2.0f * m.y);
}

// Box2D filters are 16 bits wide, so higher bits stay behind in the PhysicsObject: 0x10020 reaches
// the fixture as 0x20. The group index is left as it was.
void SetFixtureCategory(b2Fixture& fixture, uint32_t category, uint32_t mask)
{
    b2Filter filter = fixture.GetFilterData();
    filter.categoryBits = 0;
    fixture.SetFilterData(filter);
    filter.categoryBits = static_cast<uint16>(category & 0xFFFF);
    filter.maskBits = static_cast<uint16>(mask & 0xFFFF);
    fixture.SetFilterData(filter);
}

// The hull edge from each point to the previous one crosses a solid tile of the map.
bool HullCrossesSolid(const TileMap& map, const CollisionHull& hull)
{
    const std::vector<fpVector2>& points = hull.m_worldPoints;
    for (size_t i = 0; i < points.size(); ++i) {
        const fpVector2& from = points[i];
        // Adding size - 1 before the modulo wraps the first point to the last: with four points, i
        // = 0 gives 3, which is the closing edge. With no points the loop is not entered, so there
        // is no modulo by zero.
        const fpVector2& to = points[(i + points.size() - 1) % points.size()];
        TileRayHit hit;
        if (map.RayCast(from, to - from, TileWord::kSolid, hit, 1.0f)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Each case leaves the body in physics.m_body through CreateEntityBody, except projectiles and
// world texts, which get none. Where one fixture stands for the entity it is kept in m_fixture,
// the handle that SetCollisionCategory, SetCollisionMask and ResizeCollisionBox need later.
void PhysicsSimulator::CreatePhysics(Entity& entity)
{
    PhysicsObject& physics = entity.m_physics;
    const std::shared_ptr<b2World>& world = m_world.m_physicsWorld.GetWorld();
    switch (entity.GetType()) {
    case EntityType::TileMap: {
        auto& map = static_cast<TileMap&>(entity);
        CreateEntityBody(physics, world, b2_staticBody, physics.GetAngle(), physics.GetAngularVelocity(), false);
        // Bounds start at the map's origin and span the whole layer: 10 by 5 tiles of 120 by 60
        // give 1200 by 300. Without a current layer they are empty.
        const TileMapLayer* layer = map.HasCurrentLayer() ? &map.GetCurrentLayer() : nullptr;
        physics.m_bounds = layer != nullptr ? fpRect(0.0f, 0.0f, static_cast<float>(layer->m_width) * kTileWidth,
                                                     static_cast<float>(layer->m_height) * kTileHeight)
                                            : fpRect();
        world->SetDebugDraw(&GetDebugDrawPhysics());
        // Has to follow CreateEntityBody: without a body, BuildTileMapCollision returns before it
        // makes any chain.
        BuildTileMapCollision(map);
        break;
    }
    case EntityType::GameObject: {
        auto& object = static_cast<GameObject&>(entity);
        const GameObjectDefinition& definition = object.GetDefinition();
        b2Body* body =
            CreateEntityBody(physics, world, b2_staticBody, physics.GetAngle(), physics.GetAngularVelocity(), false);
        physics.m_bounds = definition.m_collisionBox;
        physics.m_margin = definition.m_fixtureBoundsMargin;
        const fpRect box = PaddedBox(physics);
        // A local shape is enough here and in the other cases, since CreateFixture clones the
        // shape it is given.
        const b2PolygonShape shape = MakeBoxShape(box);
        b2FixtureDef def;
        def.shape = &shape;
        const bool actor = object.GetSubkind() == GameObject::kSubkindActor;
        def.friction = actor ? 0.3f : 0.2f;
        def.density = actor ? 1.0f : 0.0f;
        b2Fixture* fixture = body->CreateFixture(&def);
        SetFixtureCategory(*fixture, physics.m_collisionCategory, physics.m_collisionMask);
        // Must be set before the SetCollisionCategory calls below; with no main fixture they would
        // change the stored bits and leave the filter alone.
        physics.m_fixture = fixture;
        const GameObjectDefinition::InteractableInfo& interactable = definition.m_interactable;
        if (interactable.m_type != 0) {
            // An active object gets its collision type bits and loses the background bit; an
            // inactive one gets the reverse. Both the stored category and the fixture's filter
            // follow.
            if (interactable.m_disabledRemovesCollision) {
                const bool active = object.m_activation.active;
                SetCollisionCategory(entity, definition.m_collisionType, active);
                SetCollisionCategory(entity, kBackgroundObjectBit, !active);
            }
            // An area of four zeros means none was given, and the sensor is then the padded box
            // drawn in by 10 on every side: 100 by 80 becomes 80 by 60. One non-zero value is
            // enough for the area to be used as it stands.
            const iRect& area = interactable.m_area;
            const fpRect sensorBox = area.x != 0 || area.y != 0 || area.w != 0 || area.h != 0
                                         ? fpRect(static_cast<float>(area.x), static_cast<float>(area.y),
                                                  static_cast<float>(area.w), static_cast<float>(area.h))
                                         : fpRect(box.x + 10.0f, box.y + 10.0f, box.w - 20.0f, box.h - 20.0f);
            const b2PolygonShape sensorShape = MakeBoxShape(sensorBox);
            b2FixtureDef sensor;
            sensor.shape = &sensorShape;
            sensor.isSensor = true;
            sensor.friction = 0.2f;
            sensor.filter.categoryBits = kInteractionCategory;
            sensor.filter.maskBits = 0xFFFF;
            // The sensor is not kept in m_fixture, so later changes of category, mask or box size
            // do not touch it.
            body->CreateFixture(&sensor);
        }
        break;
    }
    case EntityType::PhysicalObject: {
        auto& object = static_cast<PhysicalObject&>(entity);
        const PhysicalObjectDefinition& definition = object.GetDefinition();
        // The stored pose is captured first and interpolated from then on.
        physics.SetInterpolated(true);
        // Needed before the fixtures are made, since PaddedBox falls back on these bounds when the
        // object has neither its own points nor a posed character.
        physics.m_bounds = definition.m_collisionBox;
        b2Body* body =
            CreateEntityBody(physics, world, b2_dynamicBody, 0.0f, 0.0f, definition.m_continuousCollisionDetection);
        body->SetLinearDamping(FiniteBodyValueOr(definition.m_linearDamping, 0.0f));
        body->SetAngularDamping(FiniteBodyValueOr(definition.m_angularDamping, 0.0f));
        body->SetGravityScale(FiniteBodyValueOr(definition.m_gravityFactor, 1.0f));
        CreatePhysicalObjectFixtures(object);
        break;
    }
    case EntityType::Ladder: {
        auto& ladder = static_cast<Ladder&>(entity);
        b2Body* body = CreateEntityBody(physics, world, b2_staticBody, 0.0f, 0.0f, false);
        // The ladder's position is its foot and y grows downwards, so the box reaches up from it:
        // a height of 3 tiles gives (-60, -180, 120, 180).
        const float height = kTileHeight * static_cast<float>(ladder.m_height);
        physics.m_bounds = fpRect(-kTileWidth / 2.0f, -height, kTileWidth, height);
        b2PolygonShape shape;
        // SetAsBox takes half sizes in physics units. The fixture is thus one physics unit wide
        // whatever the bounds say, and its centre lies half the height above the foot.
        shape.SetAsBox(0.5f, height / 2.0f * kPhysicsScale, b2Vec2(0.0f, -height / 2.0f * kPhysicsScale), 0.0f);
        b2FixtureDef def;
        def.shape = &shape;
        def.friction = 0.2f;
        b2Fixture* fixture = body->CreateFixture(&def);
        // The stored category keeps any bits it already had, while the fixture answers to the
        // ladder bit alone. The two may differ from here on.
        physics.m_collisionCategory |= kLadderCategory;
        SetFixtureCategory(*fixture, kLadderCategory, physics.m_collisionMask);
        physics.m_fixture = fixture;
        break;
    }
    case EntityType::ShapeObject: {
        auto& shape = static_cast<ShapeObject&>(entity);
        b2Body* body = CreateEntityBody(physics, world, b2_staticBody, 0.0f, 0.0f, false);
        // Other shape types keep a body without a fixture. The rectangle is centred on the
        // position and is a sensor, so it reports overlaps but pushes nothing.
        if (shape.m_shapeType == ShapeObject::kRectangle) {
            const fpVector2 size = shape.m_size;
            physics.m_bounds = fpRect(-size.x / 2.0f, -size.y / 2.0f, size.x, size.y);
            const b2PolygonShape box = MakeBoxShape(physics.m_bounds);
            b2FixtureDef def;
            def.shape = &box;
            def.isSensor = true;
            def.friction = 0.2f;
            b2Fixture* fixture = body->CreateFixture(&def);
            physics.m_collisionCategory |= kShapeObjectCategory;
            SetFixtureCategory(*fixture, kShapeObjectCategory, physics.m_collisionMask);
            physics.m_fixture = fixture;
        }
        break;
    }
    case EntityType::Effect:
        CreateEntityBody(physics, world, b2_staticBody, 0.0f, 0.0f, false);
        break;
    case EntityType::Projectile:
    case EntityType::WorldText:
        break;
    }
    // Set for every kind, also for those that got no body.
    physics.m_owner = &entity;
}

// Gathers hulls from the first source that applies (the object's own points, its posed character,
// or its padded box), tests them against the walls, then makes the polygons and hangs the ropes.
// The body must already be attached, as it is dereferenced at once.
void PhysicsSimulator::CreatePhysicalObjectFixtures(PhysicalObject& object)
{
    PhysicsObject& physics = object.m_physics;
    b2Body& body = *physics.m_body;
    const PhysicalObjectDefinition& definition = object.GetDefinition();
    const fpVector2 position = physics.GetPosition();
    const float angle = physics.GetAngle();

    std::vector<CollisionHull>& hulls = GetHullScratch();
    // Only the first hullCount entries belong to this object. If an earlier one used five hulls
    // and this one two, entries 2 to 4 still hold the old points.
    size_t hullCount = 0;
    // Hands out a cleared hull, reusing old entries before adding one. The reference holds until
    // the next call, which may make the vector grow and move its elements.
    const auto nextHull = [&]() -> CollisionHull& {
        if (hullCount == hulls.size()) {
            hulls.emplace_back();
        }
        CollisionHull& hull = hulls[hullCount++];
        hull.Clear();
        return hull;
    };
    const PosedCharacter* posed = nullptr;
    // Fewer than three points cannot enclose an area, so only then is a posed character looked
    // for.
    if (object.m_points.size() < 3 && m_world.m_characterSimulator != nullptr) {
        posed = m_world.m_characterSimulator->FindPosedCharacter(object.m_id);
    }
    if (object.m_points.size() >= 3) {
        CollisionHull& hull = nextHull();
        for (const fpVector2& p : object.m_points) {
            hull.Add(ToPhysics(p), RotatedHullPoint(p, angle) + position);
        }
    } else if (posed != nullptr && !posed->m_parts.empty()) {
        for (const PosedCharacterPart& part : posed->m_parts) {
            // A part whose pose index lies outside the pose list is left out, and the other parts
            // still count.
            if (part.m_poseIndex < 0 || static_cast<size_t>(part.m_poseIndex) >= posed->m_poses.size()) {
                continue;
            }
            const Matrix4x3& pose = posed->m_poses[static_cast<size_t>(part.m_poseIndex)];
            CollisionHull& hull = nextHull();
            for (const fpVector3& v : part.m_vertices) {
                // The vertex is multiplied as a row vector: rows 0 to 2 of the pose turn and scale
                // it, row 3 moves it. Only x and y are worked out, which flattens the part onto
                // the game plane.
                const fpVector2 world(v.x * pose.At(0, 0) + v.y * pose.At(1, 0) + v.z * pose.At(2, 0) + pose.At(3, 0),
                                      v.x * pose.At(0, 1) + v.y * pose.At(1, 1) + v.z * pose.At(2, 1) + pose.At(3, 1));
                // The pose yields world points but fixtures need body-local ones, so position and
                // angle are taken out again. Once the body is turned to that angle at the end, the
                // fixtures lie where the posed vertices were.
                hull.Add(ToPhysics(RotatedHullPoint(world - position, -angle)), world);
            }
        }
    } else {
        const fpRect box = PaddedBox(physics);
        const fpVector2 corners[4] = {
            {box.x, box.y}, {box.x, box.y + box.h}, {box.x + box.w, box.y + box.h}, {box.x + box.w, box.y}};
        CollisionHull& hull = nextHull();
        for (const fpVector2& corner : corners) {
            hull.Add(ToPhysics(corner), RotatedHullPoint(corner, angle) + position);
        }
    }

    // Spawned overlapping a wall: let the first outline contact pass, and fade out
    // unless the object is linked to something.
    if (object.m_flag && (physics.m_collisionMask & kInteriorWallCategory) != 0) {
        bool inWall = false;
        for (size_t h = 0; h < hullCount && !inWall; ++h) {
            const CollisionHull& hull = hulls[h];
            // A hull without points still has its inside-out infinite box, which would make no
            // sense in the overlap tests.
            if (hull.m_worldPoints.empty()) {
                continue;
            }
            const fpRect hullBox(hull.m_minX, hull.m_minY, hull.m_maxX - hull.m_minX, hull.m_maxY - hull.m_minY);
            for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
                const auto& map = static_cast<const TileMap&>(*entity);
                const fpVector2 origin = map.m_physics.GetPosition();
                const fpRect& bounds = map.m_physics.m_bounds;
                const fpRect mapBox(origin.x + bounds.x, origin.y + bounds.y, bounds.w, bounds.h);
                // Ordered from cheap to costly: the two boxes, then the solid tiles under the
                // hull's box, then a ray along each hull edge. A hull whose box touches a solid
                // tile but whose edges cross none does not count as in the wall.
                if (!fpRect::Overlaps(mapBox, hullBox) || !map.Overlaps(hullBox, TileWord::kSolid, false) ||
                    !HullCrossesSolid(map, hull)) {
                    continue;
                }
                physics.m_skipNextContact = true;
                if (object.m_name1.empty()) {
                    object.m_fadeTimer.StartClamped();
                }
                inWall = true;
                break;
            }
        }
    }
    // Cleared whether or not the test ran, so fixtures made again later do not repeat it unless
    // the flag is set anew.
    object.m_flag = false;

    b2FixtureDef def;
    def.density = SafeDensity(definition.m_density);
    def.friction = FiniteBodyValueOr(definition.m_friction, 0.2f);
    def.restitution = FiniteBodyValueOr(definition.m_restitution, 0.0f);
    def.isSensor = false;
    def.filter.categoryBits = static_cast<uint16>(physics.m_collisionCategory & 0xFFFF);
    def.filter.maskBits = static_cast<uint16>(physics.m_collisionMask & 0xFFFF);
    def.filter.groupIndex = 0;
    int32_t made = 0;
    for (size_t h = 0; h < hullCount; ++h) {
        // Every polygon shares one definition, so density, friction and filter are alike over the
        // whole object. None of these fixtures is stored in m_fixture here.
        made += AddHullPolygons(body, hulls[h].m_localPoints, def);
    }
    // Hulls that yield no polygon are replaced by a box of one by one physics unit around the
    // body's origin, so the object can still collide. With no hull at all, as when every posed
    // part was left out, no box is made.
    if (hullCount > 0 && made == 0) {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        def.shape = &box;
        body.CreateFixture(&def);
    }

    // Ropes hang from the first wall above their end.
    object.m_ropes.clear();
    for (const PhysicalObjectDefinition::Rope& rope : definition.m_ropes) {
        if (rope.m_texture.empty()) {
            continue;
        }
        const fpVector2 end = GetAttachmentPoint(object, rope.m_attach);
        if (!IsFinite(end)) {
            continue;
        }
        TraceHit hit;
        // Up is towards smaller y, so the segment ends at end.y minus the reach. Only interior
        // walls can hold a rope; other bodies on the way are not looked for.
        const bool found = m_world.m_physicsWorld.TraceFirst(TraceSegment{end, fpVector2(end.x, end.y - kRopeReach)},
                                                             kInteriorWallCategory, hit);
        const fpVector2 anchor = found ? hit.m_point : fpVector2(end.x, end.y - kRopeFallback);
        object.m_ropes.push_back(PhysicalObject::RopeLink{end, anchor});
        // Box2D 2.4 has no rope joint: a distance joint with only its limits acting.
        b2DistanceJointDef joint;
        // The anchor is a world point used unchanged as a local point of the ground body, which
        // relies on that body lying unturned at the origin.
        joint.bodyA = m_world.m_physicsWorld.GetGround();
        joint.bodyB = &body;
        joint.localAnchorA = ToPhysics(anchor);
        joint.localAnchorB = body.GetLocalPoint(ToPhysics(end));
        const fpVector2 span = anchor - end;
        const float length = std::sqrt(span.x * span.x + span.y * span.y) * kPhysicsScale;
        joint.length = length;
        // With zero stiffness there is no spring and the upper limit does the work: an end at
        // (100, 500) under an anchor at (100, 200) may come nearer but never hang more than 300
        // world units away.
        joint.maxLength = length;
        joint.minLength = 0.0f;
        joint.stiffness = 0.0f;
        joint.damping = 0.0f;
        joint.collideConnected = false;
        body.GetWorld()->CreateJoint(&joint);
    }

    // The fixtures are body-local, so turning the body now carries them all along. The position is
    // passed back unchanged.
    body.SetTransform(body.GetPosition(), FiniteBodyValueOr(angle, 0.0f));
    body.SetAngularVelocity(FiniteBodyValueOr(physics.m_angularVelocity, 0.0f));
}

// For an entity without a body only the chain removal can have any effect, so a second call does
// no harm.
void PhysicsSimulator::DestroyPhysics(Entity& entity)
{
    if (entity.GetType() == EntityType::TileMap) {
        // Copies on other maps are tagged with this map's address. Left behind, they would stand
        // as walls of a map that is gone, and a new map at the same address would take them for
        // its own.
        RemoveTileMapChains(static_cast<TileMap&>(entity));
    }
    PhysicsObject& physics = entity.m_physics;
    if (physics.m_body != nullptr) {
        // Keep the pose the entity had, for whatever still reads it.
        const fpVector2 position = physics.GetPosition();
        const float angle = physics.GetAngle();
        const fpVector2 velocity = physics.GetVelocity();
        const float angularVelocity = physics.GetAngularVelocity();
        // Box2D frees the body's fixtures and joints, ropes included, along with it. That is why
        // m_fixture is cleared too, and why the world is released only after this call.
        physics.m_world->DestroyBody(physics.m_body);
        physics.m_body = nullptr;
        physics.m_fixture = nullptr;
        physics.m_position = position;
        physics.m_angle = angle;
        physics.m_velocity = velocity;
        physics.m_angularVelocity = angularVelocity;
        physics.m_world.reset();
    }
}

void PhysicsSimulator::BuildTileMapCollision(TileMap& tileMap)
{
    // The address as an Entity pointer is the tag. RemoveTileMapChains has to form it by the same
    // cast, or the two would not match.
    const uintptr_t tag = reinterpret_cast<uintptr_t>(static_cast<Entity*>(&tileMap));
    // Drop this map's chains everywhere, remembering the other maps that carried copies.
    std::vector<TileMap*> targets{&tileMap};
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        auto* map = static_cast<TileMap*>(entity);
        b2Body* body = map->m_physics.m_body;
        if (body == nullptr) {
            continue;
        }
        bool removed = false;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;) {
            // Taken first, because DestroyFixture frees the fixture and its link to the next one.
            b2Fixture* next = fixture->GetNext();
            if (fixture->GetUserData().pointer == tag &&
                (fixture->GetFilterData().categoryBits & kInteriorWallCategory)) {
                body->DestroyFixture(fixture);
                removed = true;
            }
            fixture = next;
        }
        if (removed && map != &tileMap && std::find(targets.begin(), targets.end(), map) == targets.end()) {
            targets.push_back(map);
        }
    }
    // The old chains are gone by now, so a map without a body, or one whose outline grid cannot be
    // built, ends up with no chains anywhere.
    if (tileMap.m_physics.m_body == nullptr) {
        return;
    }

    TileOutlineGrid grid;
    if (!BuildTileMapOutlineGrid(tileMap, grid)) {
        return;
    }
    std::vector<OutlinePolyline> polylines;
    BuildTileOutline(grid, polylines);

    b2FixtureDef def;
    def.density = 0.0f;
    def.userData.pointer = tag;
    def.filter.categoryBits = kInteriorWallCategory;
    const fpVector2 origin = tileMap.m_physics.GetPosition();
    for (TileMap* target : targets) {
        if (target->m_physics.m_body != nullptr) {
            // Outline points are relative to this map, so each target gets the difference of
            // origins: a map at (1200, 0) copied to one at (1000, 0) is shifted by (200, 0). For
            // the map itself the shift is zero.
            AddOutlineChains(*target->m_physics.m_body, polylines, origin - target->m_physics.GetPosition(), def);
        }
    }
}

void PhysicsSimulator::CopyTileMapChains(TileMap& source, TileMap& target)
{
    b2Body* from = source.m_physics.m_body;
    b2Body* to = target.m_physics.m_body;
    if (&source == &target || from == nullptr || to == nullptr) {
        return;
    }
    // Only a shift is applied, no turn, which holds as long as both map bodies have the same
    // angle.
    const b2Vec2 shift = ToPhysics(source.m_physics.GetPosition() - target.m_physics.GetPosition());
    std::vector<b2Vec2> vertices;
    for (b2Fixture* fixture = from->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        if ((fixture->GetFilterData().categoryBits & kInteriorWallCategory) == 0 ||
            fixture->GetType() != b2Shape::e_chain) {
            continue;
        }
        const auto& chain = static_cast<const b2ChainShape&>(*fixture->GetShape());
        vertices.assign(chain.m_vertices, chain.m_vertices + chain.m_count);
        for (b2Vec2& v : vertices) {
            v += shift;
        }
        b2ChainShape copy;
        // A loop keeps its first vertex repeated at the end.
        const bool loop = chain.m_count > 3 && chain.m_vertices[0] == chain.m_vertices[chain.m_count - 1];
        if (loop) {
            copy.CreateLoop(vertices.data(), chain.m_count - 1);
        } else {
            // The ghost vertices beyond both ends are shifted as well. Box2D uses them to smooth
            // contacts where chains meet, and unshifted ones would bend the collision at the ends.
            copy.CreateChain(vertices.data(), chain.m_count, chain.m_prevVertex + shift, chain.m_nextVertex + shift);
        }
        b2FixtureDef def;
        def.shape = &copy;
        def.friction = fixture->GetFriction();
        def.restitution = fixture->GetRestitution();
        def.density = fixture->GetDensity();
        def.isSensor = fixture->IsSensor();
        def.filter = fixture->GetFilterData();
        // Keeps the tag of the map the chain belongs to, so BuildTileMapCollision and
        // RemoveTileMapChains find the copy later.
        def.userData = fixture->GetUserData();
        to->CreateFixture(&def);
    }
}

void PhysicsSimulator::RemoveTileMapChains(TileMap& tileMap)
{
    const uintptr_t tag = reinterpret_cast<uintptr_t>(static_cast<Entity*>(&tileMap));
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        // The map's own body is passed over; its chains go when DestroyPhysics destroys that body.
        if (entity == &tileMap || entity->m_physics.m_body == nullptr) {
            continue;
        }
        b2Body* body = entity->m_physics.m_body;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;) {
            b2Fixture* next = fixture->GetNext();
            if (fixture->GetUserData().pointer == tag) {
                body->DestroyFixture(fixture);
            }
            fixture = next;
        }
    }
}

void PhysicsSimulator::SetCollisionCategory(Entity& entity, uint32_t bits, bool on)
{
    PhysicsObject& physics = entity.m_physics;
    if (on) {
        physics.m_collisionCategory |= bits;
    } else {
        physics.m_collisionCategory &= ~bits;
    }
    if (physics.m_fixture != nullptr) {
        b2Filter filter = physics.m_fixture->GetFilterData();
        const uint16 low = static_cast<uint16>(bits & 0xFFFF);
        // Worked out from the filter's own bits and not from the stored category, since the two
        // can differ, as on a ladder. Clearing 0x20 in 0x21 leaves 0x1; bits above the low 16
        // change only the stored value.
        filter.categoryBits =
            on ? static_cast<uint16>(filter.categoryBits | low) : static_cast<uint16>(filter.categoryBits & ~low);
        physics.m_fixture->SetFilterData(filter);
    }
}

void PhysicsSimulator::SetCollisionMask(Entity& entity, uint32_t mask)
{
    PhysicsObject& physics = entity.m_physics;
    // The full 32 bits are stored, the fixture gets the low 16, and the category is left alone.
    physics.m_collisionMask = mask;
    if (physics.m_fixture != nullptr) {
        b2Filter filter = physics.m_fixture->GetFilterData();
        filter.maskBits = static_cast<uint16>(mask & 0xFFFF);
        physics.m_fixture->SetFilterData(filter);
    }
}

void PhysicsSimulator::ResizeCollisionBox(Entity& entity, const fpRect& rect)
{
    PhysicsObject& physics = entity.m_physics;
    // The new bounds are kept even when there is no main fixture to replace.
    physics.m_bounds = rect;
    b2Fixture* old = physics.m_fixture;
    if (old == nullptr || physics.m_body == nullptr) {
        return;
    }
    const b2PolygonShape shape = MakeBoxShape(PaddedBox(physics));
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = old->GetFriction();
    def.restitution = old->GetRestitution();
    def.density = old->GetDensity();
    def.isSensor = old->IsSensor();
    def.filter = old->GetFilterData();
    def.userData = old->GetUserData();
    // Everything needed from the old fixture has been copied by now, as this frees it. m_fixture
    // is pointed at the new one straight away, so the later setters do not reach the freed one.
    physics.m_body->DestroyFixture(old);
    physics.m_fixture = physics.m_body->CreateFixture(&def);
}

} // namespace zov
