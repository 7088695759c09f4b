/*
 * Checks the queries a WorldState answers: entity lookups, tile ownership and fog, encounter and
 * objective matching, sound requests, crew on tiles and the sequence queue. Each test builds its
 * scene in a TestWorld with two ships, a door and a ladder, adds actors or maps, and calls
 * RegisterAll before asking, because entities are found by id only once they are in the registry.
 * Many tests walk a table of cases whose label is printed on failure. Tests that touch tables
 * shared beyond the world put them back themselves.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "Constants.h"
#include "CrewRoster.h"
#include "EncounterDefinition.h"
#include "Graph.h"
#include "Persistent.h"
#include "QuestState.h"
#include "TestWorld.h"
#include "TileMapLayer.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::TestWorld;

class WorldStateTest : public ::testing::Test
{
protected:
    // Places the actor through its physics position, which it works out from the tile. The test
    // world takes ownership and the returned pointer is only borrowed. The actor is in no registry
    // table yet; call RegisterAll when a test looks it up. Its current node is not set here
    // either.
    Actor* AddActor(const char* definition, const iVector2& tile)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(definition));
        actor->m_physics.SetPosition(actor->GetTilePosition(tile));
        return m_test.AddEntity(std::move(actor));
    }

    // Builds a definition that is not in the table, so a test can choose its name and mission type
    // freely. Tests reach the world's own encounter data as test::Encounter, with the namespace,
    // since the plain name means this helper.
    static std::shared_ptr<EncounterDefinition> Encounter(const char* name, int32_t missionType,
                                                          const char* replacement = "")
    {
        auto encounter = std::make_shared<EncounterDefinition>();
        encounter->SetName(InternString(name));
        encounter->m_missionType = missionType;
        encounter->m_replacementEncounter = InternString(replacement);
        return encounter;
    }

    // Sets the word of a cell of a ship's layer.
    static void SetWord(TileMap& ship, const iVector2& cell, uint32_t word)
    {
        TileMapLayer& layer = ship.GetCurrentLayer();
        // Cells are stored row by row: in a layer 12 wide, cell {9, 3} is at 9 + 3 * 12 = 45. The
        // cell counts from the ship's own corner and must lie inside the layer. The whole word is
        // replaced, so flags set earlier on that cell are gone.
        layer.m_cells[static_cast<size_t>(cell.x + cell.y * layer.m_width)] = word;
    }

    // Declared first because m_world is bound to the world it contains.
    TestWorld m_test;
    WorldState& m_world = m_test.World();
};

TEST_F(WorldStateTest, NewWorldStartsEmptyWithTheContentsPlayerFaction)
{
    EXPECT_EQ(m_world.GetPlayerFaction(), "rangers");
    EXPECT_EQ(test::Alarm(m_world).m_alarmStage, -1);
    EXPECT_EQ(test::Alarm(m_world).m_alarmCountdown, -1);
    EXPECT_EQ(test::Encounter(m_world).m_encounterState, EncounterState::None);
    EXPECT_EQ(test::Alarm(m_world).m_turretState, TurretState::Off);
    EXPECT_EQ(m_world.m_tacticsCamera.m_targetZoom, 1.0f);
    EXPECT_EQ(m_world.m_tacticsCamera.m_cursor.GetWorld(), &m_world);
    EXPECT_TRUE(m_world.GetRegistry().GetAll().empty());
    EXPECT_FALSE(m_world.m_sequenceQueue.HasUnhandled());
    EXPECT_EQ(m_world.GetCurrentFaction(), "");
    EXPECT_EQ(m_world.GetCurrentActor(), nullptr);
    EXPECT_TRUE(m_world.m_tipState.m_text.empty());

    // Every field is moved off its cleared value first, so Clear has to reset each one. The sums
    // below stand for the single fields, which were all positive before.
    TipState& tip = m_world.m_tipState;
    tip.m_title = "title";
    tip.m_text = "tip";
    tip.m_state = 3;
    tip.m_revealed = tip.m_total = tip.m_glyphCount = 5;
    tip.m_typeClock = tip.m_timer = tip.m_fadeElapsed = tip.m_fadeDuration = 1.0f;
    tip.Clear();
    EXPECT_TRUE(tip.m_title.empty() && tip.m_text.empty());
    EXPECT_EQ(tip.m_state, 0);
    EXPECT_EQ(tip.m_revealed + tip.m_total + tip.m_glyphCount, 0u);
    EXPECT_EQ(tip.m_typeClock + tip.m_timer + tip.m_fadeElapsed + tip.m_fadeDuration, 0.0f);

    // The player faction is data: another one in the constants is taken as it is.
    Constants* constants = Constants::GetTable().Find("default");
    ASSERT_NE(constants, nullptr);
    // The constants are shared by every world, so the shipped faction is kept and restored right
    // after the other world is made, before anything is checked. That world still answers
    // "wardens", so it took the value when it was constructed.
    const mapped_const_string_ref shipped = constants->m_playerFaction;
    constants->m_playerFaction = InternString("wardens");
    const WorldState other(&m_test.Context());
    constants->m_playerFaction = shipped;
    EXPECT_EQ(other.GetPlayerFaction(), "wardens");
}

// An id of the wrong kind gives null from a typed lookup and not a pointer to something else. Only
// the general lookups accept several kinds: an actor is also found as a game object.
TEST_F(WorldStateTest, LookupsAnswerOnlyFromTheirOwnTable)
{
    Actor* crew = AddActor("marlow", TestWorld::ShipTile({1, 4}));
    m_test.RegisterAll();
    Door* door = m_test.door;

    struct Case
    {
        const char* what;
        // Plain addresses let one table hold results of different entity types.
        void* found;
        void* expected;
    };
    const Case cases[] = {
        {"entity by id", m_world.FindEntity(door->m_id), door},
        {"tile map", m_world.FindTileMap(m_test.ship->m_id), m_test.ship},
        {"tile map of a door id", m_world.FindTileMap(door->m_id), nullptr},
        {"door", m_world.FindDoor(door->m_id), door},
        {"door of an actor id", m_world.FindDoor(crew->m_id), nullptr},
        {"actor of a door id", m_world.FindActor(door->m_id), nullptr},
        {"game object of an actor id", m_world.FindGameObject(crew->m_id), crew},
        {"actor", m_world.FindActor(crew->m_id), crew},
        {"projectile of a ladder id", m_world.FindProjectile(m_test.ladder->m_id), nullptr},
        {"absent id", m_world.FindEntity(9999), nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.found, c.expected) << c.what;
    }

    size_t actors = 0;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        EXPECT_TRUE(entity->IsActor());
        ++actors;
    }
    EXPECT_EQ(actors, 1u);
    EXPECT_EQ(m_world.GetRegistry().GetView(EntityType::TileMap).size(), 2u);

    // An entity created during a step waits in the pending additions, in no table.
    Actor* pending = AddActor("crew_robot", TestWorld::ShipTile({2, 4}));
    m_world.m_pendingAdditions.push_back(pending);
    EXPECT_EQ(m_world.FindPendingEntity(pending->m_id), pending);
    EXPECT_EQ(m_world.FindEntity(pending->m_id), nullptr);
    EXPECT_EQ(m_world.FindPendingEntity(crew->m_id), nullptr);
}

TEST_F(WorldStateTest, RegistryKeepsTheFirstOfTwoEqualIdsAndErasesOnlyItsOwnEntry)
{
    m_test.RegisterAll();
    Ladder other;
    // A second ladder with an id already in use. It belongs to this test alone, and the insert has
    // to leave the first one in place.
    other.m_id = m_test.ladder->m_id;
    m_world.GetRegistry().Insert(other);
    EXPECT_EQ(m_world.FindEntity(other.m_id), m_test.ladder);

    m_world.GetRegistry().Erase(*m_test.ladder);
    // Null shows that the refused ladder was dropped for good and does not move up once the first
    // is erased.
    EXPECT_EQ(m_world.FindEntity(other.m_id), nullptr);
    EXPECT_TRUE(m_world.GetRegistry().GetView(EntityType::Ladder).empty());
}

// A map owns a tile when the tile lies within it and the cell lacks the outside bit; a cell with
// the bit is left to any other map that covers it.
TEST_F(WorldStateTest, TileMapAtTileFollowsTheOutsideBitAndScheduledRemovals)
{
    m_test.RegisterAll();
    TileMap& ship = *m_test.ship;
    // The ship gives up its corner cell, which the overlapping map added below then owns.
    SetWord(ship, {0, 0}, TileWord::kOutside);
    // A third map overlapping the ship's first column, owning what the ship leaves out.
    TileMap* overlap =
        m_test.AddEntity(test::MakeTestShip(m_test.GetTileset(), {TestWorld::kShipOrigin.x - 1, 0}, {"..", ".."}));
    // The first call came before the third map existed, so a second one is needed to make it
    // findable.
    m_test.RegisterAll();

    struct Case
    {
        const char* what;
        iVector2 tile;
        TileMap* expected;
    };
    // The ship is 12 cells wide and 6 high, so {11, 5} is its last cell and {12, 5} and {5, 6} lie
    // just past its edges.
    const Case cases[] = {
        {"inside the ship", TestWorld::ShipTile({5, 3}), &ship},
        {"last cell", TestWorld::ShipTile({11, 5}), &ship},
        {"right of the ship", TestWorld::ShipTile({12, 5}), nullptr},
        {"below the ship", TestWorld::ShipTile({5, 6}), nullptr},
        {"player ship", TestWorld::PlayerShipTile({1, 1}), m_test.playerShip},
        {"outside cell of the ship, owned by the overlap", TestWorld::ShipTile({0, 0}), overlap},
        {"cell of the overlap only", TestWorld::ShipTile({-1, 1}), overlap},
        {"between the ships", {6, 0}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_world.GetTileMapAtTile(c.tile), c.expected) << c.what;
    }
    // Tiles are 120 by 60, so 119 and 59 are the last whole units inside column 5 and row 0;
    // rounding up would give a neighbouring tile.
    EXPECT_EQ(m_world.GetTileMapAtPosition(fpVector2((TestWorld::kShipOrigin.x + 5) * 120.0f + 119.0f, 59.0f)), &ship);
    // No map covers this tile, so the fallback passed in comes back unchanged.
    EXPECT_EQ(m_world.GetTileFlags({100, 100}, 0x1234u), 0x1234u);

    // A map waiting for removal no longer owns tiles. The ship still has the outside bit on this
    // cell, so nobody does.
    overlap->RequestRemoval(1);
    EXPECT_EQ(m_world.GetTileMapAtTile(TestWorld::ShipTile({0, 0})), nullptr);
}

// A tile is shown when its word is revealed or outside, and hidden when neither holds. With
// neighbours asked for, a shown tile beside or above it is enough. Each special cell is kept away
// from the others so that one case does not light up another.
TEST_F(WorldStateTest, TileHiddenUnderFog)
{
    m_test.RegisterAll();
    TileMap& ship = *m_test.ship;
    const uint32_t slope = test::TestTileWord(*m_test.GetTileset(), test::TestTile_FloorUp);
    SetWord(ship, {2, 1}, TileWord::kRevealed);
    SetWord(ship, {6, 2}, TileWord::kOutside);
    // A slope counts as the tile above it (FloorUp sets bit 30); one below a revealed cell.
    SetWord(ship, {9, 2}, TileWord::kRevealed);
    SetWord(ship, {9, 3}, slope);
    SetWord(ship, {10, 2}, TileWord::kRevealed);
    // The same slope without the projectile flag no longer counts as the tile above. {9, 3}
    // therefore takes its answer from the revealed {9, 2}, while {10, 3} stays hidden although
    // {10, 2} is revealed as well.
    SetWord(ship, {10, 3}, slope & ~TileWord::kStopsProjectiles);

    struct Case
    {
        const char* what;
        iVector2 cell;
        bool withNeighbours;
        bool hidden;
    };
    const Case cases[] = {
        {"revealed", {2, 1}, false, false},
        {"outside, though no tile map owns it", {6, 2}, false, false},
        {"plain hidden", {5, 4}, false, true},
        {"plain hidden, neighbours hidden too", {5, 4}, true, true},
        {"left neighbour outside", {7, 2}, true, false},
        {"left neighbour outside, without neighbours", {7, 2}, false, true},
        {"below a revealed cell", {2, 2}, true, false},
        {"slope under a revealed cell", {9, 3}, false, false},
        {"diagonal but not stopping projectiles", {10, 3}, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_world.IsTileHidden(TestWorld::ShipTile(c.cell), c.withNeighbours), c.hidden) << c.what;
    }
    // Being off every map counts as hidden, unlike an outside cell within a map, which is shown.
    EXPECT_TRUE(m_world.IsTileHidden({-50, -50}, false)) << "no tile map";
    EXPECT_TRUE(m_world.IsTileHidden({-50, -50}, true)) << "no tile map, with neighbours";
}

TEST_F(WorldStateTest, TileHiddenUnderAWalkingActorLooksAtItsNode)
{
    // The actor stands on a hidden tile while its node lies on a revealed one, so the two possible
    // sources give opposite answers and m_moving alone decides between them.
    Actor* actor = AddActor("marlow", TestWorld::ShipTile({5, 2}));
    m_test.RegisterAll();
    SetWord(*m_test.ship, {1, 4}, TileWord::kRevealed);
    GraphNode* node = m_test.ship->GetNodeAt(TestWorld::ShipTile({1, 4}));
    ASSERT_NE(node, nullptr);
    actor->m_currentNode = node;

    EXPECT_TRUE(m_world.IsTileHiddenUnder(*actor, false)) << "standing: its own tile";
    actor->m_moving = true;
    EXPECT_FALSE(m_world.IsTileHiddenUnder(*actor, false)) << "walking: its node's tile";
}

// A name matches the encounter's own name or its replacement. An empty name matches only when
// allowed, and then only with no encounter at all or with one of mission type 2.
TEST_F(WorldStateTest, MatchesEncounterByNameReplacementOrEmptyName)
{
    const mapped_const_string_ref empty;
    const mapped_const_string_ref first = InternString("encounter_first");
    const mapped_const_string_ref later = InternString("encounter_later");
    const mapped_const_string_ref other = InternString("encounter_other");

    struct Case
    {
        const char* what;
        std::shared_ptr<EncounterDefinition> encounter;
        mapped_const_string_ref name;
        bool allowEmpty;
        bool expected;
    };
    // The "another name" row passes true for allowEmpty and still fails: the switch matters only
    // for empty names.
    const Case cases[] = {
        {"no encounter", nullptr, first, false, false},
        {"no encounter, empty allowed", nullptr, empty, true, true},
        {"no encounter, empty not allowed", nullptr, empty, false, false},
        {"its name", Encounter("encounter_first", 0), first, false, true},
        {"another name", Encounter("encounter_first", 0), other, true, false},
        {"its replacement", Encounter("encounter_first", 0, "encounter_later"), later, false, true},
        {"empty name in a bar", Encounter("encounter_first", 2), empty, true, true},
        {"empty name in a bar, not allowed", Encounter("encounter_first", 2), empty, false, false},
        {"empty name elsewhere", Encounter("encounter_first", 1), empty, true, false},
    };
    for (const Case& c : cases) {
        test::Encounter(m_world).m_encounter = c.encounter;
        EXPECT_EQ(m_world.MatchesEncounter(c.name, c.allowEmpty), c.expected) << c.what;
    }
}

// The world's own objectives come first, followed by those of quests that are available and belong
// to the current encounter. The ids 1, 2 and 3 make both the origin and the order visible.
TEST_F(WorldStateTest, CurrentObjectivesAddThoseOfAvailableQuestsOfTheEncounter)
{
    test::Encounter(m_world).m_objectives.resize(2);
    test::Encounter(m_world).m_objectives[0].m_id = 1;
    test::Encounter(m_world).m_objectives[1].m_id = 2;
    QuestState& quests = m_test.Campaign().GetQuestState();
    const QuestState::StatePtr quest = quests.Find("quest_hauler");
    ASSERT_NE(quest, nullptr);
    quest->m_objectives.resize(1);
    quest->m_objectives[0].m_id = 3;

    // No quest here belongs to this encounter, so the list stops at the world's own two.
    test::Encounter(m_world).m_encounter = Encounter("encounter_elsewhere", 0);
    std::vector<int32_t> ids;
    for (const ObjectiveState* objective : m_world.GetCurrentObjectives()) {
        ids.push_back(objective->m_id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));

    // The quest's objective joins as soon as the encounter changes, without any step in between,
    // so the list is worked out anew on the call.
    test::Encounter(m_world).m_encounter = EncounterDefinition::GetTable().FindShared("encounter_first");
    ASSERT_NE(test::Encounter(m_world).m_encounter, nullptr);
    ids.clear();
    for (const ObjectiveState* objective : m_world.GetCurrentObjectives()) {
        ids.push_back(objective->m_id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));

    quests.CompleteQuest("quest_hauler");
    EXPECT_EQ(m_world.GetCurrentObjectives().size(), 2u) << "a completed quest is not available";
}

// The result is a reference, and callers may still be walking it when something else asks again. A
// later call must therefore not refill the same vector.
TEST_F(WorldStateTest, CurrentObjectivesAreNotOverwrittenByALaterCall)
{
    test::Encounter(m_world).m_objectives.resize(1);
    const QuestState::StatePtr quest = m_test.Campaign().GetQuestState().Find("quest_hauler");
    ASSERT_NE(quest, nullptr);
    quest->m_objectives.resize(1);
    test::Encounter(m_world).m_encounter = EncounterDefinition::GetTable().FindShared("encounter_first");

    const std::vector<ObjectiveState*>& walked = m_world.GetCurrentObjectives();
    // One objective of the world and one of the quest; the second call below finds only the first
    // of these.
    ASSERT_EQ(walked.size(), 2u);
    test::Encounter(m_world).m_encounter = Encounter("encounter_elsewhere", 0);
    EXPECT_EQ(m_world.GetCurrentObjectives().size(), 1u);
    EXPECT_EQ(walked.size(), 2u) << "a list being walked stays as it was";
}

TEST_F(WorldStateTest, SoundsNeedANameAndAVolume)
{
    const Actor* actor = AddActor("marlow", TestWorld::ShipTile({5, 2}));
    std::vector<SoundRequest>& requests = m_test.Context().m_soundRequests;
    const mapped_const_string_ref bang = InternString("bang");

    // Each of these three calls lacks one thing: volume zero, an empty name, a volume below zero.
    // None may leave a request behind.
    m_world.PlaySound(bang, 0.0f, 1.0f);
    m_world.PlaySound(InternString(""), 1.0f, 1.0f);
    m_world.PlaySoundAt(bang, {1.0f, 2.0f}, -1.0f, 1.0f);
    EXPECT_TRUE(requests.empty());

    m_world.PlaySound(bang, 0.5f, 2.0f);
    m_world.PlaySoundAtEntity(bang, *actor, 1.0f, 1.0f);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].m_nonPositional);
    EXPECT_EQ(requests[0].m_volume, 0.5f);
    EXPECT_EQ(requests[0].m_pitch, 2.0f);
    EXPECT_FALSE(requests[1].m_nonPositional);
    // The sound comes from the middle of the bounds, which are relative to the position: a box
    // starting at -10 and 20 wide would centre on the position itself. The expected value is
    // worked out with the same arithmetic because the comparison is exact.
    const fpRect& box = actor->m_physics.m_bounds;
    const fpVector2 position = actor->m_physics.GetPosition();
    EXPECT_EQ(requests[1].m_position, fpVector2(position.x + box.x + box.w / 2, position.y + box.y + box.h / 2));
}

// An actor is counted by the tile of its current node, not by where its body is.
TEST_F(WorldStateTest, CrewOnTilesCountsEachActorOnceByItsNode)
{
    Actor* first = AddActor("marlow", TestWorld::ShipTile({1, 4}));
    Actor* second = AddActor("crew_robot", TestWorld::ShipTile({3, 4}));
    // Stands on a tile but has no node, so asking for {4, 4} below gives 0.
    Actor* nodeless = AddActor("crew_robot", TestWorld::ShipTile({4, 4}));
    m_test.RegisterAll();
    first->m_currentNode = m_test.ship->GetNodeAt(TestWorld::ShipTile({1, 4}));
    second->m_currentNode = m_test.ship->GetNodeAt(TestWorld::ShipTile({3, 4}));
    // No entity has the id 4242; the count has to pass over it.
    test::Roster(m_world).m_crew = {first->m_id, second->m_id, nodeless->m_id, 4242};

    const iVector2 a = TestWorld::ShipTile({1, 4});
    const iVector2 b = TestWorld::ShipTile({3, 4});
    // The tile is listed twice, yet its one actor counts once.
    EXPECT_EQ(m_world.CountCrewOnTiles({a, a}), 1);
    EXPECT_EQ(m_world.CountCrewOnTiles({a, b}), 2);
    EXPECT_EQ(m_world.CountCrewOnTiles({TestWorld::ShipTile({4, 4})}), 0);
    EXPECT_EQ(m_world.CountCrewOnTiles({}), 0);

    EXPECT_NE(m_world.GetCrewMember(*first), nullptr);
    EXPECT_EQ(m_world.GetCrewMemberByName("enemy_gunner"), nullptr);
}

// A step without behaviour of its own. The same class is registered under two type names, and
// steps are told apart by the type CreateSequence puts on them.
class NamedStep : public Sequence
{
public:
    static std::unique_ptr<Sequence> Create() { return std::make_unique<NamedStep>(); }
};

TEST_F(WorldStateTest, QueueReportsUnfinishedStepsAndTheActiveConversation)
{
    // The type table is shared beyond this test and this fixture does not manage it, so the test
    // clears it before registering and again at its end.
    ClearSequenceTypes();
    RegisterSequenceType("conversation", &NamedStep::Create);
    RegisterSequenceType("wait", &NamedStep::Create);
    auto push = [this](const char* type, bool finished) {
        std::shared_ptr<Sequence> step = CreateSequence(type);
        step->m_finished = finished;
        m_world.m_sequenceQueue.m_sequences.push_back(step);
    };

    EXPECT_FALSE(m_world.m_sequenceQueue.HasUnhandled());
    EXPECT_FALSE(m_world.IsConversationActive());
    push("conversation", true);
    EXPECT_FALSE(m_world.m_sequenceQueue.HasUnhandled());
    EXPECT_FALSE(m_world.IsConversationActive()) << "a finished conversation";
    push("wait", false);
    push("conversation", false);
    EXPECT_TRUE(m_world.m_sequenceQueue.HasUnhandled());
    // Only the first unfinished step counts. The queue now holds a finished conversation, an open
    // wait and an open conversation, and the wait comes first.
    EXPECT_FALSE(m_world.IsConversationActive()) << "the first unfinished step is a wait";
    // Finishing the wait makes the last step the first unfinished one, so the conversation becomes
    // active although nothing was removed from the queue.
    m_world.m_sequenceQueue.m_sequences[1]->m_finished = true;
    EXPECT_TRUE(m_world.IsConversationActive());

    // An unregistered type gives null and not a plain step, so callers that take a type from data
    // have to check the result.
    EXPECT_EQ(CreateSequence("teleport"), nullptr);
    EXPECT_EQ(CreateSequence("wait")->m_type, "wait");
    ClearSequenceTypes();
}

} // namespace
} // namespace zov
