/*
 * Runs the actor simulator's queries and its alert, AI and movement parts against a small ship
 * world with a door. A typical test places actors with AddActor, registers them with RegisterAll,
 * then gives them Box2D bodies or reveals cells before it asks the simulator. Cells are ship
 * coordinates, which ShipTile turns into the tiles the queries take. The world starts in tactics,
 * since alerts are ignored in the roaming state. The checks read results either from the return
 * value or from fields the simulator changes on the actors and the world.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "GameContext.h"
#include "Graph.h"
#include "RigidCharacterSimulator.h"
#include "TestWorld.h"
#include "TileMapLayer.h"
#include "WorldState.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zov {
namespace {

using test::TestWorld;

// The actor rules' shared queries and the alert, AI and movement pieces the world's
// other rules call, on the test world.
class ActorRulesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_test.Context().SetState(GameState::Tactics); }

    // Position and graph node are both derived from the same cell, so the actor starts out
    // consistent. A test that needs them to disagree changes one afterwards.
    Actor* AddActor(const char* definition, const iVector2& cell)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(definition));
        actor->m_physics.SetPosition(actor->GetTilePosition(TestWorld::ShipTile(cell)));
        // The move empties the local pointer, so everything after it must go through the pointer
        // AddEntity returns.
        Actor* added = m_test.AddEntity(std::move(actor));
        added->m_currentNode = m_test.ship->GetNodeAt(TestWorld::ShipTile(cell));
        return added;
    }

    // A static body of the entity's box in physics category 1.
    void GiveBody(Entity& entity)
    {
        // Position and bounds are read once, here. A test that wants another box must change the
        // bounds before this call, as the overlap test does with the door.
        PhysicsObject& physics = entity.m_physics;
        const fpVector2 position = physics.m_position;
        b2BodyDef def;
        def.position.Set(position.x * kPhysicsScale, position.y * kPhysicsScale);
        b2Body* body = m_world.m_physicsWorld.GetWorld()->CreateBody(&def);
        const fpRect& box = physics.m_bounds;
        b2PolygonShape shape;
        // Box2D wants half sizes and a centre, while the bounds hold a corner and full sizes. A
        // box with x -60 and w 120 gives a half width of 60 and a centre of 0, both then scaled to
        // physics units.
        shape.SetAsBox(box.w / 2 * kPhysicsScale, box.h / 2 * kPhysicsScale,
                       b2Vec2((box.x + box.w / 2) * kPhysicsScale, (box.y + box.h / 2) * kPhysicsScale), 0.0f);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.filter.categoryBits = 1;
        // CreateFixture clones the shape, so the shape and both definitions may be locals that die
        // with this call.
        body->CreateFixture(&fixture);
        physics.AttachBody(m_world.m_physicsWorld.GetWorld(), body);
    }

    // Sets the revealed bit on the ship's current layer and keeps the other bits of the cell's
    // word. Cells are stored row by row and the index is not checked, so the cell must lie inside
    // the layer.
    void Reveal(const iVector2& cell)
    {
        TileMapLayer& layer = m_test.ship->GetCurrentLayer();
        layer.m_cells[static_cast<size_t>(cell.x + cell.y * layer.m_width)] |= TileWord::kRevealed;
    }

    // The order of these three matters: members are initialised as declared, m_world refers into
    // m_test, and m_actors is built on m_world.
    TestWorld m_test;
    WorldState& m_world = m_test.World();
    ActorSimulator m_actors{nullptr, m_world};
};

TEST_F(ActorRulesTest, PlayerActorsAreThoseOfThePlayerFaction)
{
    EXPECT_TRUE(m_actors.IsPlayerActor(*AddActor("marlow", {1, 4})));
    EXPECT_FALSE(m_actors.IsPlayerActor(*AddActor("enemy_gunner", {3, 4})));
}

TEST_F(ActorRulesTest, ActorAtTileByBodyOrByWhereItWalks)
{
    Actor* standing = AddActor("marlow", {1, 4});
    Actor* walking = AddActor("enemy_gunner", {7, 4});
    m_test.RegisterAll();
    GiveBody(*standing);
    GiveBody(*walking);
    GiveBody(*m_test.door);
    const iVector2 standingTile = TestWorld::ShipTile({1, 4});
    const iVector2 destination = TestWorld::ShipTile({5, 4});
    // The one-node path is what makes this actor count as walking. Its body stays at {7, 4}, so
    // the cases can tell the body's tile from the destination.
    walking->m_path.m_nodes.push_back(PathNode{m_test.ship->GetNodeAt(destination), 0});

    struct Case
    {
        const char* what;
        iVector2 tile;
        const Actor* exclude;
        // Has the base type so that a row can expect either an actor or the door.
        GameObject* expected;
    };
    const Case cases[] = {
        {"standing actor", standingTile, nullptr, standing},
        {"standing actor excluded", standingTile, standing, nullptr},
        {"a walking actor's body does not count", TestWorld::ShipTile({7, 4}), nullptr, nullptr},
        {"a walking actor counts where it goes", destination, nullptr, walking},
        {"where it goes, excluded", destination, walking, nullptr},
        {"the door", TestWorld::ShipTile(TestWorld::kDoorCell), nullptr, m_test.door},
        {"empty tile", TestWorld::ShipTile({9, 1}), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_actors.FindActorAtTile(c.tile, c.exclude, false), c.expected) << c.what;
    }

    // Nothing is updated between the request and the query, so the request alone has to take the
    // actor out of the lookup.
    standing->RequestRemoval(0);
    EXPECT_EQ(m_actors.FindActorAtTile(standingTile, nullptr, false), nullptr) << "removed";
}

TEST_F(ActorRulesTest, ActorAtTileWithOverlapTakesObjectsReachingIntoTheTile)
{
    m_test.RegisterAll();
    // The door's box reaches half a tile to the right of its own tile.
    m_test.door->m_physics.m_bounds.w += 60.0f;
    GiveBody(*m_test.door);
    const iVector2 right = TestWorld::ShipTile({TestWorld::kDoorCell.x + 1, TestWorld::kDoorCell.y});
    // Both queries use the same tile and body and differ only in the last argument, so the flag
    // alone decides whether a box reaching in from next door counts.
    EXPECT_EQ(m_actors.FindActorAtTile(right, nullptr, false), nullptr);
    EXPECT_EQ(m_actors.FindActorAtTile(right, nullptr, true), m_test.door);
}

TEST_F(ActorRulesTest, SightActivatesActorsOnRevealedTiles)
{
    // The first actor meets the conditions for waking. The next three each break one: an
    // unrevealed cell, a blocked alert, no graph node. The last has its position and its node on
    // different cells.
    Actor* seen = AddActor("enemy_gunner", {6, 2});
    Actor* hidden = AddActor("enemy_gunner", {8, 2});
    Actor* blocked = AddActor("enemy_gunner", {7, 4});
    Actor* offGraph = AddActor("enemy_gunner", {9, 4});
    Actor* walking = AddActor("enemy_gunner", {3, 4});
    m_test.RegisterAll();
    blocked->m_blockAlert = true;
    offGraph->m_currentNode = nullptr;
    // Cells {8, 2} and {3, 4} are left unrevealed on purpose: the first keeps an actor asleep, the
    // second is where the walking actor was placed.
    for (const iVector2& cell : {iVector2{6, 2}, iVector2{7, 4}, iVector2{9, 4}, iVector2{5, 4}}) {
        Reveal(cell);
    }
    // Walking from a hidden tile, it stands on the node of a revealed one.
    walking->m_moving = true;
    walking->m_currentNode = m_test.ship->GetNodeAt(TestWorld::ShipTile({5, 4}));

    // The actors and cells are already set up as in the tactics pass below, so only the game state
    // can hold the activation back.
    m_test.Context().SetState(GameState::Roaming);
    m_actors.GetAlert().ActivateAlertedActors();
    EXPECT_FALSE(seen->m_activated) << "outside tactics nothing happens";

    m_test.Context().SetState(GameState::Tactics);
    m_actors.GetAlert().ActivateAlertedActors();
    EXPECT_TRUE(seen->m_activated);
    EXPECT_FALSE(hidden->m_activated);
    EXPECT_FALSE(blocked->m_activated);
    EXPECT_FALSE(offGraph->m_activated);
    EXPECT_TRUE(walking->m_activated);
    EXPECT_TRUE(m_world.m_missionFlags[MissionFlag_Combat]);
    // Sorted because the order of waking is not under test. The expected list puts seen first,
    // which relies on ids growing in the order the actors were added.
    std::vector<uint32_t> woken = m_actors.GetAlert().GetNewlyActivated();
    std::sort(woken.begin(), woken.end());
    EXPECT_EQ(woken, (std::vector<uint32_t>{seen->m_id, walking->m_id}));

    // Woken once: a second pass lists nobody again.
    m_actors.GetAlert().ClearNewlyActivated();
    m_actors.GetAlert().ActivateAlertedActors();
    EXPECT_TRUE(m_actors.GetAlert().GetNewlyActivated().empty());
}

TEST_F(ActorRulesTest, CrewInSightDoesNotRaiseTheCombatFlag)
{
    AddActor("marlow", {6, 2});
    m_test.RegisterAll();
    Reveal({6, 2});
    m_actors.GetAlert().ActivateAlertedActors();
    EXPECT_FALSE(m_world.m_missionFlags[MissionFlag_Combat]);
}

TEST_F(ActorRulesTest, KnownTargetsGoToActivatedEnemiesOnly)
{
    Actor* crew = AddActor("marlow", {1, 4});
    Actor* awake = AddActor("enemy_gunner", {6, 2});
    Actor* asleep = AddActor("enemy_gunner", {8, 2});
    Actor* crewmate = AddActor("crew_robot", {2, 4});
    m_test.RegisterAll();
    // With the crewmate awake too, its empty set can only come from its side. The sleeping enemy
    // covers the other condition.
    awake->m_activated = true;
    crewmate->m_activated = true;

    m_actors.GetAI().ShareKnownTarget(crew->m_id);
    // Neither the door's id nor an id that is not in this world may add a target, so the set still
    // has one entry after three calls.
    m_actors.GetAI().ShareKnownTarget(m_test.door->m_id);
    m_actors.GetAI().ShareKnownTarget(4242);
    EXPECT_EQ(awake->m_knownTargets.size(), 1u);
    EXPECT_NE(awake->m_knownTargets.find(crew->m_id), awake->m_knownTargets.end());
    EXPECT_TRUE(asleep->m_knownTargets.empty());
    EXPECT_TRUE(crewmate->m_knownTargets.empty());
}

TEST_F(ActorRulesTest, InvalidateMarksTheRangeForARebuild)
{
    ActorMovementSimulator& movement = m_actors.GetMovement();
    EXPECT_FALSE(movement.IsRangeDirty());
    movement.Invalidate();
    EXPECT_TRUE(movement.IsRangeDirty());
    // The mark stays until it is cleared explicitly; asking for it does not reset it.
    movement.ClearRangeDirty();
    EXPECT_FALSE(movement.IsRangeDirty());
}

TEST_F(ActorRulesTest, CharacterSimulatorPosesNothingYet)
{
    m_world.m_characterSimulator = std::make_unique<RigidCharacterSimulator>(m_world);
    m_test.RegisterAll();
    m_world.m_characterSimulator->AddEntity(*m_test.door);
    // Null is the answer even for an entity that has been added, so callers must check the result.
    EXPECT_EQ(m_world.m_characterSimulator->FindPosedCharacter(m_test.door->m_id), nullptr);
}

} // namespace
} // namespace zov
