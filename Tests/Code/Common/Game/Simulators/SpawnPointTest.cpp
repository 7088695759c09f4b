/*
 * Checks how enemies enter through spawn points: which point is chosen, how many units are spent,
 * where the actors stand and whether they may act at once. The fixture builds a mission with a
 * second, tiny ship, and tests put spawn points into that ship's only room. They call the game
 * object simulator directly or run event actions from XML. New actors are first found in
 * m_pendingAdditions through Spawned, and after a flush in the registry through Standing. Loops
 * over several cases flush the additions, remove the actors silently and flush the removals, so
 * that each case starts with free tiles.
 */
#include "GameObjectSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "DefinitionText.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "EventDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "LogCapture.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RoomInfo.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TriggerActionSimulator.h"
#include "TurnSimulator.h"
#include "Variant.h"
#include "Persistent.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace zov {
namespace {

// "sp_grunt" costs 1 unit, "sp_brute" 3. Each encounter has one tier 1 of its own.
void LoadSpawnPointDefinitions()
{
    // Comes first, so that the generation compared below and stored at the end already includes
    // the mission's own definitions.
    test::LoadTestMissionDefinitions();
    // Remembers in which generation of the definition tables these texts were loaded. They are
    // loaded once per generation: again after the tables were replaced, but not twice into the
    // same ones.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        test::LoadDefinitionText(ActorDefinition::GetTable(), "sp_actors.xml", R"(<ActorDefinitions>
            <Actor><Name>sp_grunt</Name><Faction>enemy</Faction><HitPoints>3</HitPoints><SpawnCost>1</SpawnCost>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn><WalkDistance>4</WalkDistance></Actor>
            <Actor><Name>sp_brute</Name><Faction>enemy</Faction><HitPoints>9</HitPoints><SpawnCost>3</SpawnCost>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn><WalkDistance>4</WalkDistance></Actor>
        </ActorDefinitions>)");
        // Tier 2 of sp_one_door lists no entry, yet the test on priorities expects it to spend its
        // unit, so an empty tier does not mean that nobody comes. In sp_two_doors a start of 10
        // units meets a price of 3, which leaves a remainder to carry from door to door.
        test::LoadDefinitionText(EncounterDefinition::GetTable(), "sp_encounters.xml", R"(<Encounters>
            <Encounter><Name>sp_one_door</Name><Reinforcements>
                <Tier Tier="1" StartUnits="1" RoundUnits="1" SpecificPriority="3"><Entry Name="sp_grunt"/></Tier>
                <Tier Tier="2" StartUnits="1" RoundUnits="1" SpecificPriority="1"/>
            </Reinforcements></Encounter>
            <Encounter><Name>sp_two_doors</Name><Reinforcements>
                <Tier Tier="1" Doors="2" StartUnits="10" RoundUnits="1" Position="farthest">
                    <Entry Name="sp_brute"/></Tier>
            </Reinforcements></Encounter>
        </Encounters>)");
        test::LoadDefinitionText(DifficultyDefinition::GetTable(), "sp_difficulties.xml", R"(<Difficulties>
            <Difficulty><Name>sp_double</Name><LocalizedNameId>sp_double_name</LocalizedNameId>
                <LocalizedDescId>sp_double_desc</LocalizedDescId>
                <EnemyReinforcementMultiplier>2</EnemyReinforcementMultiplier></Difficulty>
        </Difficulties>)");
        // Stored last, when all three texts are in.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// TestMission in tactics, plus a tiny ship far to the right of it whose one room has
// two floor tiles: spawn points stand on the left one.
class SpawnPointTest : public ::testing::Test
{
protected:
    // The map is four tiles wide with walls all round, so its only floor is at columns 1 and 2 of
    // row 1. With the origin at (40, 0) these are the tiles (41, 1) and (42, 1).
    static constexpr iVector2 kPocketOrigin{40, 0};
    static constexpr iVector2 kPocketLeft{41, 1};
    static constexpr iVector2 kPocketRight{42, 1};

    // Init comes before Populate, which adds its entities through the simulator's own entity
    // simulator. The encounter ship is set last, as it needs the id the pocket has once it is
    // added.
    SpawnPointTest()
    {
        LoadSpawnPointDefinitions();
        CreateGlobalRandom(9);
        m_simulator.Init();
        m_mission.Populate(Entities());
        m_mission.Context().SetState(GameState::Tactics);
        // Drops any steps the set-up has queued, because the tests take the current step, or all
        // steps, to be their own.
        m_world.m_sequenceQueue.m_sequences.clear();
        test::Turns(m_world).m_turnOrder = {test::TestMission::kPlayerFaction, test::TestMission::kEnemyFaction};
        // Index 0 is the player's faction and 1 the enemy's, as listed in m_turnOrder; the test on
        // turns switches between them through this index.
        test::Turns(m_world).m_currentFactionIndex = 0;
        test::Turns(m_world).m_activeActors = {m_mission.crew[0]->m_id, m_mission.crew[1]->m_id};
        test::Turns(m_world).m_currentActorIndex = 0;
        for (Actor* actor : m_mission.crew) {
            TurnSimulator::ResetActorTurn(*actor);
        }

        auto pocket = test::MakeTestShip(m_mission.Base().GetTileset(), kPocketOrigin, {"WWWW", "W..W", "WWWW"});
        m_pocket = &Entities().AddLevelTileMap(std::move(pocket));
        // The one room of the pocket. AddSpawnPoint writes to it without a check, so it has to
        // exist before the first point is added.
        m_pocket->m_rooms.emplace_back();
        test::Encounter(m_world).m_encounterShipId = m_pocket->m_id;
    }

    // The body runs before the members are destroyed, so the simulator and the mission are taken
    // down when the global random is already gone.
    ~SpawnPointTest() override { DestroyGlobalRandom(); }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }
    GameObjectSimulator& Objects() { return m_simulator.GetGameObjectSimulator(); }

    // Tiles are 120 wide and 60 high, and the point stands at the middle of the width and the end
    // of the height: tile (41, 1) gives (4980, 120). The id also goes into list 1 of the pocket's
    // room, which ties the point to that ship.
    GameObject& AddSpawnPoint(const iVector2& tile, int32_t priority)
    {
        const fpVector2 stand(static_cast<float>(tile.x) * 120.0f + 60.0f, static_cast<float>(tile.y) * 60.0f + 60.0f);
        GameObject* point = Entities().SpawnGameObject(stand, "spawn_point", false);
        point->m_properties.GetOrAdd("SpawnPrio") = Variant(priority);
        m_pocket->m_rooms[0].m_lists[1].push_back(point->m_id);
        return *point;
    }

    // The spawned actors waiting for the flush, by definition when given.
    std::vector<Actor*> Spawned(const char* definition = nullptr) const
    {
        std::vector<Actor*> found;
        for (Entity* entity : m_world.m_pendingAdditions) {
            // IsActor is asked first because game objects can be pending too, and the cast would
            // be wrong for them. Without a definition every pending actor is taken.
            if (entity->IsActor() &&
                (definition == nullptr ||
                 static_cast<Actor*>(entity)->GetActorDefinition().GetName() == InternString(definition))) {
                found.push_back(static_cast<Actor*>(entity));
            }
        }
        return found;
    }

    // Sets one bit and keeps the rest of each cell. Nothing here hides the cells again, so a test
    // that needs fog has to do that part before calling this.
    void RevealPocket()
    {
        for (uint32_t& cell : m_pocket->GetCurrentLayer().m_cells) {
            cell |= TileWord::kRevealed;
        }
    }

    // The actors of that definition standing in the world.
    std::vector<Actor*> Standing(const char* definition) const
    {
        std::vector<Actor*> found;
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            Actor& actor = static_cast<Actor&>(*entity);
            // An actor already marked for removal stays in the registry until the flush, so it has
            // to be left out by its state.
            if (actor.GetActorDefinition().GetName() == InternString(definition) && actor.GetRemovalState() == 0) {
                found.push_back(&actor);
            }
        }
        return found;
    }

    // Event actions as data writes them, run as a trigger runs them.
    void RunActions(const char* xml)
    {
        // The text is wrapped in a List element because the events are read as the children of one
        // root, which lets a test pass several actions at once.
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string((std::string("<List>") + xml + "</List>").c_str()));
        std::vector<EventDefinition> events;
        ReadEventList(document.document_element(), events);
        m_simulator.GetTriggerActionSimulator().RunEvents(events);
    }

    test::TestMission m_mission;
    // Refers into m_mission and so has to be declared after it. The simulator comes later still
    // and is destroyed before the world it uses.
    WorldState& m_world = m_mission.World();
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
    TileMap* m_pocket = nullptr;
};

TEST_F(SpawnPointTest, SpecificPriorityWithoutItsBucketUsesTheHighestPriorityFirst)
{
    // One door and one unit: the spawn step names the point used.
    const struct
    {
        int32_t tier;
        int32_t expectedPriority;
    } cases[] = {
        {1, 5}, // SpecificPriority 3: no such bucket, the highest goes first
        {2, 1}, // SpecificPriority 1: only that bucket
    };
    GameObject& low = AddSpawnPoint(kPocketLeft, 1);
    GameObject& high = AddSpawnPoint(kPocketRight, 5);
    test::Encounter(m_world).m_encounter = EncounterDefinition::GetTable().FindShared("sp_one_door");
    for (const auto& c : cases) {
        // The point used is known only from the spawn step, and such a step is queued only for a
        // point in view, so the pocket must be revealed before spawning.
        RevealPocket();
        m_world.m_sequenceQueue.m_sequences.clear();
        const EncounterDefinition::ReinforcementTier& tier = test::Encounter(m_world).m_encounter->GetAlarmTier(c.tier);
        // The result is the number of units spent: one grunt at a price of 1.
        EXPECT_FLOAT_EQ(Objects().SpawnReinforcements(c.tier, m_pocket->m_id, tier.m_specificPriority, 1.0f), 1.0f);
        const auto* step = CurrentSequence<SequenceSpawn>(m_world.m_sequenceQueue);
        ASSERT_NE(step, nullptr) << c.tier;
        EXPECT_EQ(step->m_spawnerId, static_cast<int32_t>((c.expectedPriority == 5 ? high : low).m_id)) << c.tier;
        // Collected before FlushAdds, which empties the pending list. The actors are then removed,
        // so that both tiles are free again for the next tier.
        const std::vector<Actor*> spawned = Spawned();
        Entities().FlushAdds();
        for (Actor* actor : spawned) {
            Entities().RemoveEntity(*actor, EntitySimulator::kRemoveSilent);
        }
        Entities().FlushRemovals();
    }
}

TEST_F(SpawnPointTest, DoorsShareTheBudgetAndCarryWhatTheFormerLeft)
{
    // 10 units over two doors: 5 buy one brute (2 left), then 2 + 5 buy two.
    GameObject& first = AddSpawnPoint(kPocketLeft, 0);
    GameObject& second = AddSpawnPoint(kPocketRight, 0);
    test::Encounter(m_world).m_encounter = EncounterDefinition::GetTable().FindShared("sp_two_doors");
    RevealPocket();
    // The two doors spend 3 and 6 units, 9 in all, and the last unit buys nothing. No point has
    // the priority INT_MAX, so both points of priority 0 remain in the choice.
    EXPECT_FLOAT_EQ(Objects().SpawnReinforcements(1, m_pocket->m_id, INT_MAX, 10.0f), 9.0f);
    ASSERT_EQ(m_world.m_sequenceQueue.m_sequences.size(), 2u);
    std::vector<size_t> counts;
    std::vector<int32_t> spawners;
    for (const SequencePtr& step : m_world.m_sequenceQueue.m_sequences) {
        // The cast relies on the queue holding nothing but spawn steps: the fixture has cleared
        // it, and only the reinforcements have added to it since.
        const auto& spawn = static_cast<const SequenceSpawn&>(*step);
        counts.push_back(spawn.m_actorIds.size());
        spawners.push_back(spawn.m_spawnerId);
    }
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2}));
    // Without crew in the pocket both are equally far; the order still uses both points.
    EXPECT_NE(spawners[0], spawners[1]);
    EXPECT_TRUE(std::find(spawners.begin(), spawners.end(), static_cast<int32_t>(first.m_id)) != spawners.end());
    EXPECT_TRUE(std::find(spawners.begin(), spawners.end(), static_cast<int32_t>(second.m_id)) != spawners.end());
}

TEST_F(SpawnPointTest, ActorsInViewWaitHiddenForTheSpawnStepWhileThoseInFogAppearAtOnce)
{
    GameObject& point = AddSpawnPoint(kPocketLeft, 0);
    // Fog has to come first, since revealing cannot be undone. In fog the actor is neither fading
    // nor held and no step is queued; in view all three are the case, so the spawn step can bring
    // it in.
    for (const bool visible : {false, true}) {
        m_world.m_sequenceQueue.m_sequences.clear();
        if (visible) {
            RevealPocket();
        }
        Objects().SpawnAtSpawnPoint({InternString("sp_grunt")}, point);
        const std::vector<Actor*> spawned = Spawned();
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0]->m_fading, visible);
        EXPECT_EQ(spawned[0]->m_holdTimer > 0.0f, visible);
        EXPECT_EQ(CurrentSequence<SequenceSpawn>(m_world.m_sequenceQueue) != nullptr, visible);
        Entities().FlushAdds();
        Entities().RemoveEntity(*spawned[0], EntitySimulator::kRemoveSilent);
        Entities().FlushRemovals();
    }
}

// The pocket has two floor tiles and the point takes the left one, so there is a single tile to
// walk to. The first name in the list gets it as the goal of its path; the second finds none left
// and keeps an empty path.
TEST_F(SpawnPointTest, WithOneFreeNeighbourTheSecondActorStaysOnTheSpawnPoint)
{
    GameObject& point = AddSpawnPoint(kPocketLeft, 0);
    Objects().SpawnAtSpawnPoint({InternString("sp_grunt"), InternString("sp_brute")}, point);
    ASSERT_EQ(Spawned().size(), 2u);
    Actor& first = *Spawned("sp_grunt").at(0);
    Actor& second = *Spawned("sp_brute").at(0);
    EXPECT_FALSE(first.m_path.IsEmpty());
    EXPECT_EQ(first.m_path.m_request.m_goal, kPocketRight);
    EXPECT_TRUE(second.m_path.IsEmpty());
    EXPECT_EQ(second.GetTile(), kPocketLeft);
}

// A grunt has 2 actions per turn and gets them only if it appears in the player's turn while some
// crew can still act. In the other two cases it starts with 0, yet it counts as activated in all
// three.
TEST_F(SpawnPointTest, ActorsJoinTheTurnsAndHaveActionsOnlyWhenThePlayerCanStillAct)
{
    GameObject& point = AddSpawnPoint(kPocketLeft, 0);
    const struct
    {
        const char* name;
        int32_t faction;
        bool crewExhausted;
        int32_t actionsLeft;
    } cases[] = {
        {"player's turn", 0, false, 2},
        {"player's turn, crew done", 0, true, 0},
        {"enemy's turn", 1, false, 0},
    };
    for (const auto& c : cases) {
        test::Turns(m_world).m_currentFactionIndex = c.faction;
        // Written anew for each case, which also drops the grunt that a former case may have
        // inserted. The crew fills the list even in the enemy's turn; only the place of the new
        // actor is of interest.
        test::Turns(m_world).m_activeActors = {m_mission.crew[0]->m_id, m_mission.crew[1]->m_id};
        for (Actor* actor : m_mission.crew) {
            TurnSimulator::ResetActorTurn(*actor);
            // Has to follow the reset, which would give the actions and the movement back.
            if (c.crewExhausted) {
                actor->m_actionsLeft = 0;
                actor->m_movementLeft = 0.0f;
            }
        }
        Objects().SpawnAtSpawnPoint({InternString("sp_grunt")}, point);
        Actor& actor = *Spawned().at(0);
        EXPECT_EQ(actor.m_actionsLeft, c.actionsLeft) << c.name;
        EXPECT_TRUE(actor.m_activated) << c.name;
        const bool listed =
            std::find(test::Turns(m_world).m_activeActors.begin(), test::Turns(m_world).m_activeActors.end(),
                      actor.m_id) != test::Turns(m_world).m_activeActors.end();
        // Joins the current actors only in its own faction's turn, right after the current one.
        EXPECT_EQ(listed, c.faction == 1) << c.name;
        if (listed) {
            // The current index is 0, so the new actor goes to index 1, between the two crew
            // members, and the actor whose turn it is does not change.
            EXPECT_EQ(test::Turns(m_world).m_activeActors[1], actor.m_id);
        }
        Entities().FlushAdds();
        Entities().RemoveEntity(actor, EntitySimulator::kRemoveSilent);
        Entities().FlushRemovals();
    }
}

TEST_F(SpawnPointTest, UnknownNamesAreSkippedAndReportedOnce)
{
    // Declared before the spawn, so that the report is caught.
    test::LogCapture log;
    GameObject& point = AddSpawnPoint(kPocketLeft, 0);
    const mapped_const_string_ref missing = InternString("sp_nobody");
    // The unknown name stands on both sides of a good one. The grunt must still appear, so a bad
    // name does not end the list, and the second mention must not be reported again.
    Objects().SpawnAtSpawnPoint({missing, InternString("sp_grunt"), missing}, point);
    EXPECT_EQ(Spawned().size(), 1u);
    const auto reports = std::count_if(log.m_lines.begin(), log.m_lines.end(), [](const std::string& line) {
        return line.find("sp_nobody") != std::string::npos;
    });
    EXPECT_EQ(reports, 1);
}

// SpawnReinforcements waits for its "event" step, then spawns the tier's units scaled by
// the campaign's difficulty unless its mode says not to, adding the actors at once.
TEST_F(SpawnPointTest, TheReinforcementEventSpawnsOnItsStepScaledByTheDifficulty)
{
    AddSpawnPoint(kPocketLeft, 0);
    test::Encounter(m_world).m_encounter = EncounterDefinition::GetTable().FindShared("sp_one_door");
    m_mission.Context().GetCampaign().SetDifficultyName("sp_double");
    // A grunt costs 1, so a Value of 1 buys one, and the multiplier of 2 makes it two. Tier 9 is
    // not defined in this encounter and brings nobody, even though there is a unit to spend.
    const struct
    {
        const char* actions;
        size_t grunts;
    } cases[] = {
        {R"(<SpawnReinforcements Value="1" Tier="1"/>)", 2},
        {R"(<SpawnReinforcements Value="1" Tier="1" Mode="no_difficulty_scale"/>)", 1},
        {R"(<SpawnReinforcements Value="1" Tier="9" Mode="no_difficulty_scale"/>)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actions);
        m_world.m_sequenceQueue.m_sequences.clear();
        RunActions(c.actions);
        ASSERT_NE(CurrentSequence<SequenceEvent>(m_world.m_sequenceQueue), nullptr) << "queued as its own step";
        EXPECT_TRUE(Standing("sp_grunt").empty());
        // A single update carries out the event step, takes it off the queue and flushes the new
        // actors. That is why they are looked for with Standing and not with Spawned.
        m_simulator.GetTriggerActionSimulator().Update(FrameTime{0.1f, 0.0, false});
        EXPECT_EQ(CurrentSequence<SequenceEvent>(m_world.m_sequenceQueue), nullptr);
        EXPECT_TRUE(m_world.m_pendingAdditions.empty()) << "added at once";
        const std::vector<Actor*> grunts = Standing("sp_grunt");
        EXPECT_EQ(grunts.size(), c.grunts);
        // Left in place, the two grunts of the first case would be counted again and the second
        // case would find three instead of one.
        for (Actor* actor : grunts) {
            Entities().RemoveEntity(*actor, EntitySimulator::kRemoveSilent);
        }
        Entities().FlushRemovals();
    }
}

// SpawnActor acts at once, at the spawn point nearest its marker; a marker that is not
// there spawns nobody.
TEST_F(SpawnPointTest, TheActorEventSpawnsAtOnceAtTheSpawnPointNearestItsMarker)
{
    AddSpawnPoint(kPocketLeft, 0);
    GameObject& right = AddSpawnPoint(kPocketRight, 0);
    // This value names the priority from which a point is picked, so it has to agree with the 0
    // given to both points above.
    m_pocket->m_simulatorValues[1] = 0;
    // The marker lies 200 beyond the right point and, with tiles 120 wide, 320 from the left one,
    // so the nearest point is the one on kPocketRight.
    ShapeObject* marker =
        Entities().SpawnPointShape({}, right.m_physics.GetPosition() + fpVector2(200.0f, 0.0f), false);
    marker->m_name = "sp_mark";
    RunActions(R"(<SpawnActor Name="sp_brute" Position="sp_no_mark"/>)");
    EXPECT_TRUE(Spawned().empty());
    RunActions(R"(<SpawnActor Name="sp_brute" Position="sp_mark"/>)");
    // No flush has run, so the brute is still among the pending additions although the action has
    // already been carried out.
    const std::vector<Actor*> spawned = Spawned("sp_brute");
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->GetTile(), kPocketRight);
    EXPECT_EQ(CurrentSequence<SequenceEvent>(m_world.m_sequenceQueue), nullptr) << "no step of its own";
}

// Both lookups start exactly at the point that must not be chosen, so distance alone would give
// the wrong answer. The priority recorded on the ship decides first: 2 leads to high and 1 to low,
// even though a point of priority 2 exists.
TEST_F(SpawnPointTest, PickSpawnPointTakesTheNearestOfTheHighestPriority)
{
    GameObject& low = AddSpawnPoint(kPocketLeft, 1);
    GameObject& high = AddSpawnPoint(kPocketRight, 2);
    // Recorded by the mission population for level spawn points.
    m_pocket->m_simulatorValues[1] = 2;
    EXPECT_EQ(Objects().PickSpawnPoint(low.m_physics.GetPosition()), &high);
    m_pocket->m_simulatorValues[1] = 1;
    EXPECT_EQ(Objects().PickSpawnPoint(high.m_physics.GetPosition()), &low);
    // A ship id that is not in the world gives back 0 units spent, whatever the budget.
    EXPECT_FLOAT_EQ(Objects().SpawnReinforcements(1, 999999, INT_MAX, 5.0f), 0.0f);
}

} // namespace
} // namespace zov
