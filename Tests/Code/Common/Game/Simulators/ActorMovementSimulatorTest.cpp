/*
 * Checks how an actor is moved along a path of graph edges, how it falls and lands, and which
 * cover its tile gives. A probe animation machine records the last movement signal as a state
 * name, so the tests can read signals as strings. Most tests spawn a probe actor on the test ship,
 * lay a path through its cells and step the simulator by fixed times, while loose edges outside
 * any map supply heights the ship does not have. In a step the movement update runs before the
 * behavior machine, and the machine has to be put back to its start state before it can record
 * another signal.
 */
#include "ActorMovementSimulator.h"

#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "AnimationDefinition.h"
#include "BehaviorMachine.h"
#include "Effect.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "FrameTime.h"
#include "SettingsHandler.h"
#include "TileGraphBuilder.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActorTestShip;

// An animation machine that names every movement input it took in its state
// ("Got_fall" ...), and an actor that uses it.
void LoadMovementProbeDefinitions()
{
    // The ship's definitions come first, then the animation and its machine, then the actor that
    // names it. The generation check lets later calls skip the work until the tables change.
    test::LoadActorTestShipDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // The inputs the probe can record. The same list makes the transitions out of Start and
        // the Got_ states, so a name added here gets both.
        static const char* const inputs[] = {"land",   "done",  "fall", "fallLight", "jump", "jumpLight",
                                             "ladder", "Climb", "idle", "melee",     "aim"};
        std::string xml = "<Animations><Animation><Name>amt_probe</Name><InitialState>Start</InitialState>"
                          "<State Name=\"Start\">";
        for (const char* input : inputs) {
            xml += std::string("<Transition Input=\"") + input + "\" Destination=\"Got_" + input + "\"/>";
        }
        xml += "</State><State Name=\"Walk\"/>";
        // These states have no transitions of their own, so the first signal taken sticks until a
        // test changes the state back to Start.
        for (const char* input : inputs) {
            xml += std::string("<State Name=\"Got_") + input + "\"/>";
        }
        xml += "</Animation></Animations>";
        static pugi::xml_document animations;
        animations.load_string(xml.c_str());
        LoadDefinitionEntries(AnimationDefinition::GetTable(), animations.document_element(), "amt_animations.xml");
        BuildAnimationMachines();
        static pugi::xml_document actors;
        // The speeds are the base of the times expected below: at 4 tiles per second one tile
        // takes 0.25 s, and at 2 rows per second a ladder row takes 0.5 s. The two landing sounds
        // have different names so that a test can tell which one was requested.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>amt_prober</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><WalkSpeed>4</WalkSpeed><ClimbSpeed>2</ClimbSpeed>
                <DirectionMode>flip_x</DirectionMode>
                <LandingSound>amt_land</LandingSound><HeavyLandingSound>amt_land_heavy</HeavyLandingSound>
                <Visuals><Animation>amt_probe</Animation></Visuals></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "amt_actors.xml");
        static pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>amt_popup</Name><SpecialType>CoverPopup</SpecialType>
                <CollisionType>cover_hard</CollisionType><CollisionBox>-50;-15;100;15</CollisionBox></GameObject>
            <GameObject><Name>amt_single</Name><SpecialType>CoverSingle</SpecialType>
                <CollisionType>cover_soft</CollisionType><CollisionBox>-50;-15;100;15</CollisionBox></GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "amt_objects.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Nodes outside any tile map, for edges of any height.
struct MovementLooseEdge
{
    GraphNode from;
    GraphNode to;

    // The edge stores the addresses of the two member nodes, so the object must stay where it was
    // built, and it must outlive any actor that still points at it. Tile and cell are the same
    // because no map offsets them.
    MovementLooseEdge(const iVector2& fromTile, const iVector2& toTile, int32_t kind)
    {
        from.m_kind = NodeKind::kFloor;
        to.m_kind = NodeKind::kFloor;
        from.m_tile = from.m_cell = fromTile;
        to.m_tile = to.m_cell = toTile;
        from.m_edges.push_back(PathEdge{&from, &to, kind, 0});
    }
    // The cursor refers to the node's edge list by address and index, so it is good only while
    // this object exists.
    PathCursor Cursor() { return PathCursor{&from.m_edges, 0}; }
};

// Loading happens in the constructor, ahead of any spawn. The mission is a member, so it is built
// before the constructor's body runs and is new for each test.
class ActorMovementSimulatorTest : public ::testing::Test
{
protected:
    ActorMovementSimulatorTest() { LoadMovementProbeDefinitions(); }

    ActorMovementSimulator& Movement() { return m_mission.simulator.GetActorSimulator().GetMovement(); }
    ActorTestShip& Ship() { return m_mission.fixture; }

    Actor& SpawnProber(const iVector2& cell) { return Ship().SpawnActor(m_mission.simulator, "amt_prober", cell); }

    // Gives the actor a path through the cells, from its own node.
    void SetPath(Actor& actor, const std::vector<iVector2>& cells)
    {
        actor.m_path.Clear();
        std::vector<PathCursor> edges;
        iVector2 from = actor.m_currentNode->m_cell;
        for (const iVector2& cell : cells) {
            // Each edge starts at the cell reached by the one before, so neighbouring cells in the
            // list must be joined in the graph. A failed check leaves only this helper, not the
            // test that called it.
            const PathCursor edge = Ship().Edge(from, cell);
            ASSERT_TRUE(edge.IsValid()) << from.x << "," << from.y << " -> " << cell.x << "," << cell.y;
            edges.push_back(edge);
            from = cell;
        }
        // Paths are stored backwards, with the next step at the back. For the cells A, B, C the
        // lists hold C, B, A, so index 0 is the final step. Edges and nodes are pushed in pairs to
        // keep the two lists in line.
        for (auto it = edges.rbegin(); it != edges.rend(); ++it) {
            actor.m_path.m_edges.push_back(*it);
            actor.m_path.m_nodes.push_back(PathNode{it->GetEdge().m_to, 0});
        }
    }

    void Step(Actor& actor, float dt)
    {
        // The order matters: the update raises the signals and the machine then turns them into a
        // state, so State shows this step's signal and not the one before.
        Movement().Update(FrameTime{dt, 0.0, false}, actor);
        actor.GetBehaviorMachine()->Update();
    }

    std::string State(const Actor& actor) { return actor.GetBehaviorMachine()->GetName(); }

    // Steps until the path is walked; the time it took, or -1 after 10 s.
    float WalkOut(Actor& actor, float dt)
    {
        float elapsed = 0.0f;
        // Cleared first, because an arrival left over from an earlier path would end the loop
        // before it began. The result is a multiple of dt and can exceed the true duration by up
        // to one step, which the callers allow for in their tolerances.
        test::WorldRecordAccess::Movement(actor).m_arrived = false;
        while (!actor.GetMovementRecord().m_arrived && elapsed < 10.0f) {
            Step(actor, dt);
            elapsed += dt;
            // The character would end landing and jumping animations.
            if (State(actor) != "Start") {
                actor.GetBehaviorMachine()->ChangeState("Start");
            }
        }
        return actor.GetMovementRecord().m_arrived ? elapsed : -1.0f;
    }

    std::vector<std::string> Sounds()
    {
        // The requests pile up in the context. A test that compares the whole list has to clear it
        // first if earlier movement may have added sounds.
        std::vector<std::string> names;
        for (const SoundRequest& request : Ship().Context().m_soundRequests) {
            names.emplace_back(request.m_name.c_str());
        }
        return names;
    }

    test::ActorTestShipMission m_mission;
};

// Vertical steps count rows downward, so a positive y is a drop and a negative one a climb or
// jump. The speeds passed in are 4 for walking and 2 for climbing.
TEST_F(ActorMovementSimulatorTest, EdgeDurationsFollowEachKindsCurve)
{
    struct Case
    {
        iVector2 step;
        int32_t kind;
        float seconds;
    };
    // Walking 2 tiles at 4 takes 0.5 s, and the air edge has length 5, hence 1.25 s. Drops
    // accelerate at 40 rows/s², so a height h takes sqrt(h / 20); the extra 0.3125 rows are 20 ×
    // 0.125². At 25 rows/s, reached after 0.625 s and 7.8125 rows, the fall becomes linear: for 8
    // rows, 8.3125 - 7.8125 = 0.5 rows remain. The jump fits a rise of 2 rows, sqrt(0.1) s, and a
    // fall of 1, about 0.2236 s.
    const Case cases[] = {
        {{2, 0}, ActorMovementSimulator::kEdgeWalk, 0.5f},
        {{-1, 0}, ActorMovementSimulator::kEdgeStep, 0.25f},
        {{0, -3}, ActorMovementSimulator::kEdgeLadder, 1.5f},
        {{1, 1}, ActorMovementSimulator::kEdgeDrop, std::sqrt(1.3125f / 20.0f) + 0.125f}, // about 0.381
        {{1, 7}, ActorMovementSimulator::kEdgeDrop, std::sqrt(7.3125f / 20.0f) + 0.125f},
        {{1, 8}, ActorMovementSimulator::kEdgeDrop, 0.5f / 25.0f + 0.75f},
        {{1, 20}, ActorMovementSimulator::kEdgeDrop, 12.5f / 25.0f + 0.75f},
        {{-1, -1}, ActorMovementSimulator::kEdgeJump, std::sqrt(0.1f) + 0.2236f}, // about 0.540
        {{3, 4}, ActorMovementSimulator::kEdgeAir, 1.25f},
    };
    for (const Case& c : cases) {
        MovementLooseEdge edge({0, 0}, c.step, c.kind);
        EXPECT_NEAR(ActorMovementSimulator::GetEdgeDuration(edge.from.m_edges[0], 4.0f, 2.0f), c.seconds, 1e-4f)
            << "kind " << c.kind << " step " << c.step.x << "," << c.step.y;
    }
    // Ties the rounded 0.381 and 0.540, which the test on the ship's own edges uses, to the
    // formulas above.
    EXPECT_NEAR(std::sqrt(1.3125f / 20.0f) + 0.125f, 0.381f, 1e-3f);
    EXPECT_NEAR(std::sqrt(0.1f) + 0.2236f, 0.540f, 1e-3f);
}

// The limits differ: a drop counts as light up to 3 rows, a jump is also light up to 3 rows, but
// the jetpack already comes with a jump of 3. The jump of 3 rows is therefore the case that is
// light and has a jetpack at once.
TEST_F(ActorMovementSimulatorTest, DropsAndJumpsSignalTheirWeightAndHighJumpsGetTheJetpack)
{
    struct Case
    {
        int32_t kind;
        int32_t rows; // downward for drops, upward for jumps
        const char* state;
        bool jetpack;
    };
    const Case cases[] = {
        {ActorMovementSimulator::kEdgeDrop, 3, "Got_fallLight", false},
        {ActorMovementSimulator::kEdgeDrop, 4, "Got_fall", false},
        {ActorMovementSimulator::kEdgeJump, 2, "Got_jumpLight", false},
        {ActorMovementSimulator::kEdgeJump, 3, "Got_jumpLight", true},
        {ActorMovementSimulator::kEdgeJump, 4, "Got_jump", true},
    };
    for (const Case& c : cases) {
        const iVector2 start = ActorTestShip::Tile({4, 6});
        const int32_t dy = c.kind == ActorMovementSimulator::kEdgeDrop ? c.rows : -c.rows;
        MovementLooseEdge edge(start, {start.x + 1, start.y + dy}, c.kind);
        Actor& actor = SpawnProber({4, 6});
        // The spawn put the actor on a node of the ship. Moving it to the loose node makes the
        // start of the edge agree with where the actor stands.
        actor.m_currentNode = &edge.from;
        actor.m_path.m_edges.push_back(edge.Cursor());
        actor.m_path.m_nodes.push_back(PathNode{&edge.to, 0});
        // A jump starts with the update after the one that began it.
        Step(actor, 0.05f);
        Step(actor, 0.05f);
        EXPECT_EQ(State(actor), c.state) << c.kind << " " << c.rows;
        // An id of 0 means that no jetpack effect was made.
        EXPECT_EQ(actor.GetMovementRecord().m_jetpackEffectId != 0, c.jetpack) << c.kind << " " << c.rows;
        if (actor.GetMovementRecord().m_jetpackEffectId != 0) {
            const auto* effect =
                static_cast<const Effect*>(m_mission.World().FindEntity(actor.GetMovementRecord().m_jetpackEffectId));
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->m_target, actor.m_id);
            EXPECT_FALSE(effect->m_active); // idle until the actor is in the air
        }
        // The actor stays in the world after this pass of the loop, while the edge is destroyed at
        // its end, so the path and the cursor must let go of it here.
        actor.m_path.Clear();
        actor.m_pathCursor = PathCursor{};
        actor.m_currentNode = nullptr; // off the loose nodes before they go
    }
}

TEST_F(ActorMovementSimulatorTest, ShipDropsAndJumpsTakeTheirTimeAndEndTheUpdate)
{
    Actor& actor = SpawnProber(ActorTestShip::kStepCell);
    // Down 1 row: about 0.381 s, in steps of 0.01 s.
    SetPath(actor, {ActorTestShip::kStepFloorCell});
    // The steps add up to 0.39 s for a drop of about 0.381 s. The tolerance is one step plus a
    // little for rounding.
    EXPECT_NEAR(WalkOut(actor, 0.01f), 0.381f, 0.011f);
    EXPECT_EQ(actor.m_currentNode, Ship().Node(ActorTestShip::kStepFloorCell));
    // Up again: the jump waits one update, then about 0.540 s.
    SetPath(actor, {ActorTestShip::kStepCell});
    EXPECT_NEAR(WalkOut(actor, 0.01f), 0.01f + 0.540f, 0.011f);
    EXPECT_EQ(actor.m_currentNode, Ship().Node(ActorTestShip::kStepCell));

    // A drop ends the update it completes: the walk behind it waits for the next one.
    Actor& walker = SpawnProber(ActorTestShip::kDeckEndCell);
    SetPath(walker, {ActorTestShip::kDropLandingCell, ActorTestShip::kSlopeCell});
    // Taken from the edge itself, so the test does not depend on how high the deck is.
    const float drop = ActorMovementSimulator::GetEdgeDuration(
        Ship().Edge(ActorTestShip::kDeckEndCell, ActorTestShip::kDropLandingCell).GetEdge(), 4.0f, 2.0f);
    // The extra 0.2 s would carry the actor most of the way through the next walk of 0.25 s if the
    // drop passed it on. An edge time of 0 below shows that it is discarded, although the walk
    // edge is already the current one.
    Step(walker, drop + 0.2f);
    EXPECT_EQ(walker.m_currentNode, Ship().Node(ActorTestShip::kDropLandingCell));
    ASSERT_TRUE(walker.m_pathCursor.IsValid());
    EXPECT_EQ(walker.GetMovementRecord().m_edgeTime, 0.0f);
    // The whole drop passes in one update, before the machine looks at its input, so the landing
    // is the signal that shows.
    EXPECT_EQ(State(walker), "Got_land");
}

TEST_F(ActorMovementSimulatorTest, AJumpNeverStartsInTheUpdateItsEdgeBeganUnlessSkipping)
{
    Actor& actor = SpawnProber(ActorTestShip::kStepFloorCell);
    SetPath(actor, {ActorTestShip::kStepCell});
    // The first update only takes up the edge; its 0.1 s is not spent on the jump. The second one
    // puts its full 0.1 s into the edge time.
    Step(actor, 0.1f);
    ASSERT_TRUE(actor.m_pathCursor.IsValid());
    EXPECT_EQ(actor.GetMovementRecord().m_edgeTime, 0.0f);
    Step(actor, 0.1f);
    EXPECT_NEAR(actor.GetMovementRecord().m_edgeTime, 0.1f, 1e-5f);

    // The walk onto the landing cell, then the jump back up: the jump waits an update.
    Actor& other = SpawnProber(ActorTestShip::kSlopeCell);
    SetPath(other, {ActorTestShip::kDropLandingCell, ActorTestShip::kDeckEndCell});
    // After the walk 0.25 s would be left over. The jump becomes the current edge but gets none of
    // it, so the wait also holds when the jump follows another edge.
    Step(other, 0.5f); // the walk of one tile takes 0.25 s
    EXPECT_EQ(other.m_currentNode, Ship().Node(ActorTestShip::kDropLandingCell));
    ASSERT_TRUE(other.m_pathCursor.IsValid());
    EXPECT_EQ(other.m_pathCursor.GetEdge().m_type, ActorMovementSimulator::kEdgeJump);
    EXPECT_EQ(other.GetMovementRecord().m_edgeTime, 0.0f);

    // Skipping walks the whole path in one update, the jump included.
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    // Skipping looks at this setting, so it is registered as true before any input is handled. The
    // handler is a single shared instance, and destroying it at the end keeps the setting out of
    // later tests.
    settings.Register("Game.SkipMovement", "", Variant(true), SettingsTemporary, SettingsInternal);
    UserInput input;
    input.Press("skip", true);
    // HandleInput comes first and notes the request; UpdateSkip then decides whether skipping may
    // start.
    Movement().HandleInput(input);
    EXPECT_TRUE(Movement().UpdateSkip(input));
    EXPECT_TRUE(Movement().IsSkipping());
    Actor& skipper = SpawnProber(ActorTestShip::kSlopeCell);
    SetPath(skipper, {ActorTestShip::kDropLandingCell, ActorTestShip::kDeckEndCell});
    // 0.01 s is far less than the walk and the jump need, so arriving shows that the step length
    // no longer limits the movement.
    Step(skipper, 0.01f);
    EXPECT_TRUE(skipper.GetMovementRecord().m_arrived);
    EXPECT_EQ(skipper.m_currentNode, Ship().Node(ActorTestShip::kDeckEndCell));
    SettingsHandler::DestroyInstance();
}

// The limit lies between 9 and 10 rows and is separate from the one that makes a fall signal light
// or not, which is 3 rows.
TEST_F(ActorMovementSimulatorTest, LandingMoreThanNineRowsDownIsHeavy)
{
    struct Case
    {
        int32_t rows;
        const char* sound;
    };
    const Case cases[] = {{1, "amt_land"}, {9, "amt_land"}, {10, "amt_land_heavy"}};
    for (const Case& c : cases) {
        // Needed because the check below compares the whole list: it expects exactly one sound per
        // landing, and the sound of the case before would still be there.
        Ship().Context().m_soundRequests.clear();
        const iVector2 start = ActorTestShip::Tile({4, 6});
        MovementLooseEdge edge(start, {start.x + 1, start.y + c.rows}, ActorMovementSimulator::kEdgeDrop);
        Actor& actor = SpawnProber({4, 6});
        actor.m_currentNode = &edge.from;
        actor.m_path.m_edges.push_back(edge.Cursor());
        actor.m_path.m_nodes.push_back(PathNode{&edge.to, 0});
        // The deepest drop needs (10.3125 - 7.8125) / 25 + 0.75 = 0.85 s, so one update of 5 s
        // finishes any of the three.
        Step(actor, 5.0f);
        EXPECT_TRUE(actor.GetMovementRecord().m_arrived) << c.rows;
        EXPECT_EQ(Sounds(), std::vector<std::string>{c.sound}) << c.rows;
        // Both the current node and the remembered previous one can still refer to the loose edge,
        // which ends with this pass.
        actor.m_currentNode = nullptr;
        test::WorldRecordAccess::Movement(actor).m_previousNode = nullptr;
    }
}

// An actor in the air already belongs to the node it will land on. Its place above that node is
// kept apart in m_airHeight, counted in rows, and the update brings that down to 0.
TEST_F(ActorMovementSimulatorTest, AnActorPlacedOverEmptyTilesFallsOntoTheGround)
{
    Actor& actor = SpawnProber(ActorTestShip::kDropLandingCell);
    const iVector2 air{7, 2};
    Movement().PlaceActor(actor, actor.GetTilePosition(ActorTestShip::Tile(air)));
    EXPECT_EQ(actor.m_currentNode, Ship().Node(ActorTestShip::kDropLandingCell));
    EXPECT_FLOAT_EQ(actor.m_airHeight, 4.0f);
    // 40 rows/s² in steps of 0.1 s: 4, 8, 12 ... rows/s.
    Step(actor, 0.1f);
    // Speed is raised before the actor moves: 40 × 0.1 = 4 rows/s, then 4 × 0.1 = 0.4 rows, which
    // leaves 3.6 of the 4. The next step reaches 8 rows/s and takes 0.8 more.
    EXPECT_FLOAT_EQ(actor.GetMovementRecord().m_fallSpeed, 4.0f);
    EXPECT_NEAR(actor.m_airHeight, 3.6f, 1e-5f);
    EXPECT_EQ(State(actor), "Got_fall");
    // A row is 60 units high and y grows downward, so 3.6 rows of air put the actor 216 units
    // above its place on the ground.
    EXPECT_NEAR(actor.m_physics.GetPosition().y, actor.GetTilePosition(ActorTestShip::Tile({7, 6})).y - 3.6f * 60.0f,
                1e-2f);
    actor.GetBehaviorMachine()->ChangeState("Start");
    Step(actor, 0.1f);
    EXPECT_FLOAT_EQ(actor.GetMovementRecord().m_fallSpeed, 8.0f);
    EXPECT_NEAR(actor.m_airHeight, 2.8f, 1e-5f);
    Step(actor, 0.1f);
    Step(actor, 0.1f); // 2.8 - 1.2 - 1.6 < 0: landed
    EXPECT_EQ(actor.m_airHeight, 0.0f);
    EXPECT_EQ(actor.GetMovementRecord().m_fallSpeed, 0.0f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"amt_land"});

    // The speed stops at 25 rows/s.
    actor.m_airHeight = 100.0f;
    // 24 + 4 would be 28, so the limit has to act in this step. The distance uses the limited
    // speed: 25 × 0.1 = 2.5 rows, from 100 to 97.5.
    test::WorldRecordAccess::Movement(actor).m_fallSpeed = 24.0f;
    Step(actor, 0.1f);
    EXPECT_FLOAT_EQ(actor.GetMovementRecord().m_fallSpeed, 25.0f);
    EXPECT_NEAR(actor.m_airHeight, 97.5f, 1e-4f);
}

TEST_F(ActorMovementSimulatorTest, SnappingFindsTheStandableNodeBelowAndFailsOffTheGraph)
{
    Actor& actor = SpawnProber(ActorTestShip::kCaptainCell);
    // The tile asked for is in the air above the slope, so the snap has to search downward for a
    // node an actor can stand on.
    EXPECT_TRUE(Movement().SnapToGraphAt(actor, actor.GetTilePosition(ActorTestShip::Tile({8, 3}))));
    EXPECT_EQ(actor.m_currentNode, Ship().Node(ActorTestShip::kSlopeCell));
    // The successful snap before may have set the flag. Clearing it lets the last check show that
    // a failed snap leaves both the node and the flag alone.
    Movement().ClearRangeDirty();
    GraphNode* before = actor.m_currentNode;
    EXPECT_FALSE(Movement().SnapToGraphAt(actor, actor.GetTilePosition({-50, -50})));
    EXPECT_EQ(actor.m_currentNode, before);
    EXPECT_FALSE(Movement().IsRangeDirty());
}

TEST_F(ActorMovementSimulatorTest, WalkingFacesTheWayAndClimbsTheLadderToTheDeck)
{
    Actor& actor = SpawnProber({3, 6});
    SetPath(actor, {ActorTestShip::kLadderBottomCell});
    EXPECT_NEAR(WalkOut(actor, 0.05f), 0.25f, 0.051f);
    EXPECT_EQ(actor.m_facing.x, -1.0f);
    // Compared for equality, not within a tolerance: a finished walk must put the actor exactly on
    // the tile's position, so that no error builds up from edge to edge.
    EXPECT_EQ(actor.m_physics.GetPosition().x,
              actor.GetTilePosition(ActorTestShip::Tile(ActorTestShip::kLadderBottomCell)).x);

    // Up the ladder at the tileset's climb speed (none here: the definition's 2 rows/s).
    std::vector<iVector2> climb;
    // Collects the cells of the climb by following, at each node, the ladder edge that leads to a
    // smaller y, which is upward. The check on next stops the test if the ladder breaks off, where
    // the loop would otherwise have no way on.
    GraphNode* node = actor.m_currentNode;
    while (node != Ship().Node(ActorTestShip::kLadderTopCell)) {
        GraphNode* next = nullptr;
        for (const PathEdge& e : node->m_edges) {
            if (e.m_type == ActorMovementSimulator::kEdgeLadder && e.m_to->m_tile.y < node->m_tile.y) {
                next = e.m_to;
            }
        }
        ASSERT_NE(next, nullptr);
        climb.push_back(next->m_cell);
        node = next;
    }
    SetPath(actor, climb);
    Step(actor, 0.1f);
    EXPECT_TRUE(Movement().IsOnLadder(actor));
    EXPECT_EQ(State(actor), "Got_ladder");
    EXPECT_GT(actor.GetMovementRecord().m_moveSpeed, 0.0f);
    actor.GetBehaviorMachine()->ChangeState("Start");
    // Four rows at 2 rows per second take 2 s. The 0.1 s added here is the step already made
    // above, before the timing began.
    EXPECT_NEAR(WalkOut(actor, 0.1f) + 0.1f, 4 / 2.0f, 0.11f);
    EXPECT_EQ(actor.m_currentNode, Ship().Node(ActorTestShip::kLadderTopCell));
}

TEST_F(ActorMovementSimulatorTest, APlayerActorOpensTheDoorOnItsWayAndWaits)
{
    Actor& actor = SpawnProber({3, 2});
    ASSERT_FALSE(Ship().door->m_activation.active);
    SetPath(actor, {{4, 2}, ActorTestShip::kDoorCell, ActorTestShip::kDeckEndCell});
    // The walk onto (4, 2) takes 0.25 s, so the last 0.05 s reaches the edge that leads to the
    // door. The door is set active there and the actor gets a full second of holding.
    Step(actor, 0.3f); // onto (4, 2) and into the door's edge
    EXPECT_TRUE(Ship().door->m_activation.active);
    EXPECT_NEAR(actor.m_holdTimer, 1.0f, 1e-5f);
    // The holding time must run out before the walk goes on, so anything near 1 s or more is
    // right. The comparison also fails for the -1 that WalkOut gives when the path is not
    // finished.
    EXPECT_GT(WalkOut(actor, 0.1f), 0.9f);
    EXPECT_EQ(actor.m_currentNode, Ship().Node(ActorTestShip::kDeckEndCell));
}

// Cover is returned as bits: 1 for cover on the right of the tile, 2 for cover on its left. An
// object on (5, 6) thus gives 1 to the tile on its left and 2 to the tile on its right.
TEST_F(ActorMovementSimulatorTest, CoverObjectsCoverByPopupStateAndFacing)
{
    // Standing on (4, 6) and (6, 6) with the object between them on (5, 6).
    const iVector2 objectTile = ActorTestShip::Tile({5, 6});
    const iVector2 leftOfIt = ActorTestShip::Tile({4, 6});
    const iVector2 rightOfIt = ActorTestShip::Tile({6, 6});
    // The middle of the tile's lower edge: half a tile across and a full tile down, since y grows
    // downward.
    const fpVector2 feet((static_cast<float>(objectTile.x) + 0.5f) * kTileWidth,
                         (static_cast<float>(objectTile.y) + 1.0f) * kTileHeight);
    EntitySimulator& entities = m_mission.simulator.GetEntitySimulator();
    GameObject* popup = entities.SpawnGameObject(feet, "amt_popup", false);
    ASSERT_NE(popup, nullptr);
    // Covered when the popup state is at most the cover level.
    for (uint32_t state = 0; state <= 3; ++state) {
        popup->m_state = state;
        for (int32_t level = 0; level <= 3; ++level) {
            uint32_t right = 0;
            uint32_t left = 0;
            // State 2, for example, covers at levels 2 and 3 but not at 0 and 1. The id reported
            // for the right side follows the same rule and is 0 where nothing covers.
            const bool covered = static_cast<int32_t>(state) <= level;
            EXPECT_EQ(Movement().GetCoverWithObjects(leftOfIt, right, left, level), covered ? 1 : 0)
                << "state " << state << " level " << level;
            EXPECT_EQ(right, covered ? popup->m_id : 0u);
            EXPECT_EQ(Movement().GetCover(rightOfIt, level), covered ? 2 : 0) << "state " << state;
        }
    }
    entities.RemoveEntity(*popup, EntitySimulator::kRemoveSilent);
    // The popup has to be out of the world before the second object is put on the same spot, or
    // its cover could be counted in the checks below.
    entities.FlushRemovals();

    // Single-sided cover counts only on the side it faces away from.
    GameObject* single = entities.SpawnGameObject(feet, "amt_single", false);
    ASSERT_NE(single, nullptr);
    single->m_facing = fpVector2(1.0f, 0.0f);
    EXPECT_EQ(Movement().GetCover(leftOfIt, 0), 1);
    EXPECT_EQ(Movement().GetCover(rightOfIt, 0), 0);
    single->m_facing = fpVector2(-1.0f, 0.0f);
    EXPECT_EQ(Movement().GetCover(leftOfIt, 0), 0);
    EXPECT_EQ(Movement().GetCover(rightOfIt, 0), 2);
}

TEST_F(ActorMovementSimulatorTest, AHiddenEnemyPassesADoorWithoutOpeningItAndSkipWaitsForIt)
{
    Actor& enemy = *Ship().enemy;
    // Both ends of the way must be hidden for this rule. If the ship's layout or sight changed,
    // these checks would stop the test before it gave a misleading result.
    ASSERT_TRUE(m_mission.World().IsTileHidden(ActorTestShip::Tile({3, 2}), false));
    ASSERT_TRUE(m_mission.World().IsTileHidden(ActorTestShip::Tile(ActorTestShip::kDeckEndCell), false));
    enemy.m_currentNode = Ship().Node({3, 2});
    SetPath(enemy, {{4, 2}, ActorTestShip::kDoorCell, ActorTestShip::kDeckEndCell});
    // Calls the movement update alone instead of Step, since this test reads no animation state of
    // the enemy.
    Movement().Update(FrameTime{0.3f, 0.0, false}, enemy); // into the door's edge
    EXPECT_FALSE(Ship().door->m_activation.active);
    // The enemy waits as long as a player's actor would, although the door stays inactive.
    EXPECT_EQ(enemy.m_holdTimer, 1.0f);
    // The step after the door closes it again behind the enemy.
    ASSERT_EQ(enemy.m_path.m_nodes.size(), 2u);
    // Index 0 is the final step of the path, because paths are stored backwards. That step carries
    // the door's id and the value 1, where SetPath had written 0.
    EXPECT_EQ(enemy.m_path.m_nodes[0].m_value, 1);
    EXPECT_EQ(enemy.m_path.m_nodes[0].m_doorId, Ship().door->m_id);

    // While that door is among an actor's next four steps, skip only asks.
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    settings.Register("Game.SkipMovement", "", Variant(true), SettingsTemporary, SettingsInternal);
    UserInput press;
    press.Press("skip", true);
    Movement().HandleInput(press);
    EXPECT_FALSE(Movement().UpdateSkip(press));
    EXPECT_FALSE(Movement().IsSkipping());
    EXPECT_TRUE(Movement().IsSkipRequested());
    EXPECT_TRUE(press.PeekPressed("skip")); // not consumed

    // At most 40 updates of 0.1 s, so 4 s in all, which bounds the loop if the enemy should never
    // arrive.
    for (int i = 0; i < 40 && !enemy.GetMovementRecord().m_arrived; ++i) {
        Movement().Update(FrameTime{0.1f, 0.0, false}, enemy);
    }
    ASSERT_TRUE(enemy.GetMovementRecord().m_arrived);
    UserInput held;
    // The key is only held down here, not pressed again. The request noted earlier still stands,
    // so skipping starts now that no door is among the coming steps.
    held.SetDown("skip", true);
    EXPECT_TRUE(Movement().UpdateSkip(held));
    EXPECT_TRUE(Movement().IsSkipping());
    // Released: the request goes.
    UserInput released;
    EXPECT_FALSE(Movement().UpdateSkip(released));
    EXPECT_FALSE(Movement().IsSkipRequested());
    SettingsHandler::DestroyInstance();
}

// A small ship of pillars for the wall-cover rule, right of the fixture ship.
TEST_F(ActorMovementSimulatorTest, WallCoverNeedsTwoSolidTilesAndFreeSpaceThreeRowsUp)
{
    const iVector2 origin{60, 0};
    std::unique_ptr<TileMap> map = test::MakeTestShip(Ship().Base().GetTileset(), origin,
                                                      {
                                                          "WWWWWWWWWWW", //
                                                          "W.........W", //
                                                          "W.....W...W", //
                                                          "W...W.W...W", //
                                                          "W.W.W.W...W", //
                                                          "W.W.W.W.W.W", //
                                                          "WWWWWWWWWWW", //
                                                      });
    EntitySimulator& entities = m_mission.simulator.GetEntitySimulator();
    entities.AssignId(*map);
    TileMap& pillars = static_cast<TileMap&>(entities.AddEntity(std::move(map), false));
    // Cover is only given to tiles that have a graph node, so the new map needs its graph before
    // the checks on standing places can give anything but 0.
    m_mission.simulator.GetTileMapSimulator().BuildGraph(pillars);
    m_mission.simulator.GetTileMapSimulator().RebuildGraphs();
    auto tile = [&](int32_t x, int32_t y) { return iVector2(origin.x + x, origin.y + y); };

    struct WallCase
    {
        int32_t column;
        bool cover;
    };
    // Column 2: two tiles; 4: three (the tile two rows up does not matter); 6: four
    // (three rows up is solid); 8: one.
    const WallCase walls[] = {{2, true}, {4, true}, {6, false}, {8, false}};
    for (const WallCase& c : walls) {
        EXPECT_EQ(Movement().IsWallCover(tile(c.column, 5)), c.cover) << c.column;
    }
    struct CoverCase
    {
        int32_t column;
        int32_t bits;
    };
    // Column 3 has cover walls on both sides, 1 + 2 = 3. Column 5 has the three-tile wall on its
    // left but the too-high one on its right, so only 2. Columns 1 and 9 also stand next to the
    // outer walls, which are solid all the way up and add nothing.
    const CoverCase standing[] = {{1, 1}, {3, 3}, {5, 2}, {7, 0}, {9, 0}};
    for (const CoverCase& c : standing) {
        EXPECT_EQ(Movement().GetCover(tile(c.column, 5), 0), c.bits) << c.column;
    }
    // No node, no cover.
    EXPECT_EQ(Movement().GetCover(tile(2, 5), 0), 0);
}

// The cases fix the order of choice. Contact wins even though the actor is also aiming with a
// confirmed aim, and idling comes when there is neither melee nor aim. Aiming without confirmation
// gives no signal at all, so the machine stays in Start instead of going to idle.
TEST_F(ActorMovementSimulatorTest, AStandingActorShowsMeleeThenAimElseIdles)
{
    struct Case
    {
        const char* label;
        bool contact;
        bool meleeOrder;
        bool queued; // an unfinished step holds the AI's melee order back
        bool aiming;
        bool confirmed;
        const char* state;
    };
    const Case cases[] = {
        {"nothing", false, false, false, false, false, "Got_idle"},
        {"melee contact", true, false, false, true, true, "Got_melee"},
        {"AI melee order", false, true, false, false, true, "Got_melee"},
        {"AI melee order behind a step", false, true, true, false, false, "Got_idle"},
        {"aim confirmed", false, false, false, true, true, "Got_aim"},
        {"aiming, not yet confirmed", false, false, false, true, false, "Start"},
    };
    Actor& actor = SpawnProber(ActorTestShip::kCaptainCell);
    Actor& other = *Ship().enemy;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One actor is used for all the cases, so its state, contacts, order, queue and aim are
        // all written again each time. The machine in particular would otherwise stay in the state
        // of the case before.
        actor.GetBehaviorMachine()->ChangeState("Start");
        actor.m_meleeContacts.clear();
        if (c.contact) {
            actor.m_meleeContacts.push_back(other.m_id);
        }
        actor.m_aiState = c.meleeOrder ? 2 : 0;
        actor.m_aiOrder.kind = c.meleeOrder ? 5 : 0;
        m_mission.World().m_sequenceQueue.m_sequences.clear();
        if (c.queued) {
            m_mission.World().m_sequenceQueue.m_sequences.push_back(SequencePtr(CreateSequence("wait")));
        }
        actor.m_aim.m_aiming = c.aiming;
        actor.m_aim.m_aimConfirmed = c.confirmed;
        // The actor has no path, so this step goes through the choice made for a standing actor.
        Step(actor, 0.1f);
        EXPECT_EQ(State(actor), c.state);
    }
}

} // namespace
} // namespace zov
