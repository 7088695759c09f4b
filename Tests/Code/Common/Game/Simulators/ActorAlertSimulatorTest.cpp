/*
 * Checks how enemies whose tile is revealed get woken, grouped into camera intros and walked
 * through by the sequence queue. The fixture builds a ship mission, and the cases place actors,
 * flip revealed bits on the tile map and call ActivateAlertedActors, then read the actors' flags
 * and the queued steps. The later cases push intros themselves and drive Update to see when each
 * one finishes. Settings must exist before the mission and go after it, and the mission's opening
 * step must be marked finished before Update can reach a pushed intro.
 */
#include "ActorAlertSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "BehaviorMachine.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace zov {
namespace {

using test::ActorTestShip;
using test::ActorTestShipMission;

// Enemies that skip their intro, are blocked from alert, or react to it.
void LoadAlertTestDefinitions()
{
    // The ship definitions come first, then the four extra actors are added to the same actor
    // table.
    test::LoadActorTestShipDefinitions();
    // Remembers the table generation the entries were added in, so a fixture built again for the
    // next case does not add them twice, while tables that have been rebuilt since get them again.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // Static storage keeps the parsed nodes alive after this call returns.
        static pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>alt_shy</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><SkipIntro>true</SkipIntro></Actor>
            <Actor><Name>alt_sleeper</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><BlockAlert>true</BlockAlert></Actor>
            <Actor><Name>alt_talker</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox>
                <OnAlertConversation>conversation_briefing</OnAlertConversation>
                <OnAlertTriggers><PlaySound Name="alt_klaxon"/></OnAlertTriggers></Actor>
            <Actor><Name>alt_watchman</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActivateOnAlert>true</ActivateOnAlert>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "alt_actors.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Separate-intro distances in world units; tiles are 120 wide, so actors two columns
// apart share an intro and three apart do not.
constexpr float kSeparateX = 300.0f;
constexpr float kSeparateY = 200.0f;

// Owns the settings instance and one mission per test. Every case gets a fresh pair, so actors,
// map bits and queue steps do not carry over.
class ActorAlertSimulatorTest : public ::testing::Test
{
protected:
    ActorAlertSimulatorTest()
    {
        LoadAlertTestDefinitions();
        // Read when the alert rules are built, so declared before the mission.
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        settings.Register("Camera.SeparateIntroDistanceX", "", Variant(kSeparateX), SettingsTemporary,
                          SettingsInternal);
        settings.Register("Camera.SeparateIntroDistanceY", "", Variant(kSeparateY), SettingsTemporary,
                          SettingsInternal);
        mission = std::make_unique<ActorTestShipMission>();
        // The mission's opening turn step is taken as played, so pushed intros are current.
        for (const SequencePtr& step : World().m_sequenceQueue.m_sequences) {
            step->m_finished = true;
        }
    }
    // Members are destroyed only after this body has run, so the mission is released by hand;
    // otherwise it would outlive the settings instance.
    ~ActorAlertSimulatorTest() override
    {
        mission.reset();
        SettingsHandler::DestroyInstance();
    }

    Actor& Spawn(const char* name, const iVector2& cell)
    {
        return mission->fixture.SpawnActor(mission->simulator, name, cell);
    }

    // Cells are stored row by row, so with rows of width w the cell (5, 6) is entry 5 + 6 * w.
    // Only the revealed bit changes and the other bits of the word are kept. The cell must lie
    // inside the map, since the index is used as it is.
    void SetRevealed(const iVector2& cell, bool revealed)
    {
        const auto width = static_cast<int32_t>(ActorTestShip::Rows()[0].size());
        uint32_t& word = mission->fixture.ship->m_layers[0]->m_cells[static_cast<size_t>(cell.x + cell.y * width)];
        word = revealed ? (word | TileWord::kRevealed) : (word & ~TileWord::kRevealed);
    }

    void RevealAll()
    {
        for (uint32_t& word : mission->fixture.ship->m_layers[0]->m_cells) {
            word |= TileWord::kRevealed;
        }
    }

    // Replaces the whole list of active actors, so index 0 is the given actor whatever the turn
    // order was before.
    void MakeActive(const Actor& actor)
    {
        test::Turns(World()).m_activeActors = {actor.m_id};
        test::Turns(World()).m_currentActorIndex = 0;
    }

    // Returns the intros in queue order, finished ones included, because only the type is looked
    // at. The pointers are borrowed from the queue and must not be used once their step has left
    // it.
    std::vector<SequenceEnemyIntro*> Intros() const
    {
        std::vector<SequenceEnemyIntro*> intros;
        for (const SequencePtr& step : mission->World().m_sequenceQueue.m_sequences) {
            // The type name is compared first because the static_cast below does no check of its
            // own.
            if (step->m_type == std::string_view(SequenceEnemyIntro::kTypeName)) {
                intros.push_back(static_cast<SequenceEnemyIntro*>(step.get()));
            }
        }
        return intros;
    }

    fpVector2 Focus(const Actor& actor) const { return mission->simulator.GetTacticsCamera().GetFocusPoint(actor); }

    // Runs a single frame. The linger cases write m_linger themselves instead of playing many
    // frames to build it up.
    void UpdateAlert() { Alert().Update(FrameTime{0.016f, 0.0, false}); }

    ActorAlertSimulator& Alert() { return mission->simulator.GetActorSimulator().GetAlert(); }
    WorldState& World() { return mission->World(); }

    // A pointer rather than a plain member, so the mission can be built after the settings and
    // rebuilt for each entry of a case table.
    std::unique_ptr<ActorTestShipMission> mission;
};

// Three enemies are set up so that the tile under the actor and the node it walks through
// disagree. Only the one whose current node is revealed, column 5, may wake, although it was
// placed on hidden column 8.
TEST_F(ActorAlertSimulatorTest, SightIsJudgedByTheTileTheActorWalksOnAndOnlyInTactics)
{
    Actor& enemy = *mission->fixture.enemy; // (10, 6), stays hidden
    // Standing on a hidden tile, walking through the node of a revealed one.
    Actor& arriving = Spawn("ats_enemy", {8, 6});
    arriving.m_moving = true;
    arriving.m_currentNode = mission->fixture.Node({5, 6});
    // Standing on a revealed tile, walking through the node of a hidden one.
    Actor& leaving = Spawn("ats_enemy", {4, 6});
    leaving.m_moving = true;
    leaving.m_currentNode = mission->fixture.Node({9, 6});
    Actor& sleeper = Spawn("alt_sleeper", {3, 6});
    for (const iVector2& cell : {iVector2{5, 6}, iVector2{4, 6}, iVector2{3, 6}}) {
        SetRevealed(cell, true);
    }

    // The same world is tried outside tactics first. That pass must leave no flag, group mark or
    // intro behind, so the second pass differs from it in the game state alone.
    mission->fixture.Context().SetState(GameState::Roaming);
    Alert().ActivateAlertedActors();
    EXPECT_FALSE(arriving.m_activated) << "outside tactics nothing wakes";
    EXPECT_FALSE(arriving.m_introGrouped);
    EXPECT_FALSE(World().m_missionFlags[MissionFlag_Combat]);
    EXPECT_TRUE(Intros().empty());

    mission->fixture.Context().SetState(GameState::Tactics);
    Alert().ActivateAlertedActors();
    EXPECT_TRUE(arriving.m_activated);
    EXPECT_FALSE(leaving.m_activated);
    EXPECT_FALSE(enemy.m_activated);
    // The combat flag was still clear after the roaming pass, so it is this first waking that
    // raises it.
    EXPECT_TRUE(World().m_missionFlags[MissionFlag_Combat]);
    ASSERT_EQ(Intros().size(), 1u);
    EXPECT_EQ(Intros()[0]->m_actorIds, std::vector<int32_t>{static_cast<int32_t>(arriving.m_id)});

    // However long it stands in plain sight, the blocked one is not woken by it.
    Alert().ActivateAlertedActors();
    // The sleeper's tile has been revealed during both tactics passes, so BlockAlert is the only
    // thing holding it back.
    EXPECT_FALSE(sleeper.m_activated);
    EXPECT_FALSE(sleeper.m_introGrouped);
    EXPECT_EQ(Intros().size(), 1u) << "each actor is introduced once";
}

// The two enemies at column 4 end up 10 units apart, far within the 300 limit, while the fixture's
// enemy is six columns or 720 units away. That gives two intros, one for the pair and one for the
// distant enemy.
TEST_F(ActorAlertSimulatorTest, CloseEnemiesShareOneIntroAndSkipIntroGetsNone)
{
    Actor& far = *mission->fixture.enemy; // (10, 6)
    Actor& first = Spawn("ats_enemy", {4, 6});
    Actor& second = Spawn("ats_enemy", {4, 6});
    // Both were spawned on the same cell, so the second is shifted a little to give the pair two
    // different positions to average.
    second.m_physics.SetPosition(first.m_physics.GetPosition() + fpVector2(10.0f, 0.0f));
    // One column from the pair is 120 units, near enough to be grouped with it. Its absence from
    // the ids below is therefore due to SkipIntro and not to distance.
    Actor& shy = Spawn("alt_shy", {5, 6});
    RevealAll();

    Alert().ActivateAlertedActors();

    EXPECT_TRUE(shy.m_activated);
    // The mark is set even though no intro shows this actor, so it means that grouping has dealt
    // with the actor, not that it was on screen.
    EXPECT_TRUE(shy.m_introGrouped);
    const std::vector<SequenceEnemyIntro*> intros = Intros();
    ASSERT_EQ(intros.size(), 2u);
    // Which intro comes first is not the concern here, so the pair is found by its size. If
    // neither holds two ids, the id comparison below fails.
    const SequenceEnemyIntro* pair = intros[0]->m_actorIds.size() == 2 ? intros[0] : intros[1];
    const SequenceEnemyIntro* alone = pair == intros[0] ? intros[1] : intros[0];
    EXPECT_EQ(pair->m_actorIds,
              (std::vector<int32_t>{static_cast<int32_t>(first.m_id), static_cast<int32_t>(second.m_id)}));
    EXPECT_EQ(alone->m_actorIds, std::vector<int32_t>{static_cast<int32_t>(far.m_id)});

    const fpVector2 a = Focus(first);
    const fpVector2 b = Focus(second);
    // The camera aims halfway between the focus points the tactics camera gives for the two
    // actors, not at either one of them.
    EXPECT_FLOAT_EQ(pair->m_camera.m_to.x, (a.x + b.x) / 2);
    EXPECT_FLOAT_EQ(pair->m_camera.m_to.y, (a.y + b.y) / 2);
    EXPECT_EQ(pair->m_name, "enemy");
    EXPECT_EQ(pair->m_camera.m_curve, CurveType::SmoothStep);
    EXPECT_FLOAT_EQ(pair->m_camera.m_speed, Constants::GetDefault().m_introCameraEnemySpeed);
}

// Groups at columns 3, 6 and 10 are 360 and 480 units apart, beyond the 300 limit, so each gets an
// intro of its own and only their order is in question.
TEST_F(ActorAlertSimulatorTest, TheTourEndsAtTheGroupNearestTheActiveActor)
{
    struct Case
    {
        const char* what;
        bool withActiveActor;
        std::vector<int> expectedColumns;
    };
    // From column 1 the groups are 2, 5 and 9 columns away. The nearest is played last, which
    // leaves the camera close to the active actor and gives 10, 6, 3.
    const Case cases[] = {
        // The captain stands at column 1: nearest first from the back, then onwards.
        {"from the active actor", true, {10, 6, 3}},
        {"without an active actor the table order stays", false, {10, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning the new mission directly would construct it while the old one is still alive,
        // so the old one is released first. The new opening step stays unplayed, which does not
        // matter because this case reads the queue without updating it.
        mission = nullptr;
        mission = std::make_unique<ActorTestShipMission>();
        // The fixture's enemy at column 10 comes first in the table.
        const Actor& nearGroup = Spawn("ats_enemy", {3, 6});
        const Actor& middleGroup = Spawn("ats_enemy", {6, 6});
        // Maps ids back to spawn columns so that the expected order can be written as columns,
        // whatever ids the actors were given.
        const std::vector<std::pair<uint32_t, int>> columnOf = {
            {mission->fixture.enemy->m_id, 10}, {nearGroup.m_id, 3}, {middleGroup.m_id, 6}};
        if (c.withActiveActor) {
            MakeActive(*mission->fixture.captain);
        }
        RevealAll();

        Alert().ActivateAlertedActors();

        std::vector<int> columns;
        for (const SequenceEnemyIntro* intro : Intros()) {
            // Two groups merged into one intro would hide an id from the lookup below, so this
            // stops the test before the orders are compared.
            ASSERT_EQ(intro->m_actorIds.size(), 1u);
            for (const auto& [id, column] : columnOf) {
                if (static_cast<int32_t>(id) == intro->m_actorIds[0]) {
                    columns.push_back(column);
                }
            }
        }
        EXPECT_EQ(columns, c.expectedColumns);
    }
}

// Waking an actor has to queue both reactions of its definition, the conversation and the
// triggers.
TEST_F(ActorAlertSimulatorTest, AlertConversationAndTriggersStartForTheWoken)
{
    Spawn("alt_talker", {4, 6});
    SetRevealed({4, 6}, true);

    Alert().ActivateAlertedActors();

    const SequenceConversation* conversation = PendingSequence<SequenceConversation>(World().m_sequenceQueue);
    ASSERT_NE(conversation, nullptr);
    EXPECT_STREQ(conversation->m_conversation.c_str(), "conversation_briefing");
    EXPECT_EQ(conversation->m_postTrigger, ConversationPostTrigger::None);
    // The triggers' sound waits as an "event" step.
    auto klaxons = [this] {
        int count = 0;
        for (const SequencePtr& step : World().m_sequenceQueue.m_sequences) {
            // The order of the two conditions matters: the step is cast to SequenceEvent only
            // after its type name has matched.
            if (step->m_type == std::string_view(SequenceEvent::kTypeName) &&
                std::string_view(static_cast<const SequenceEvent&>(*step).m_event.m_text1.c_str()) == "alt_klaxon") {
                ++count;
            }
        }
        return count;
    };
    EXPECT_EQ(klaxons(), 1);

    // Woken once, reacting once.
    Alert().ActivateAlertedActors();
    // The first sound step is still in the queue, so a second reaction would make the count 2.
    EXPECT_EQ(klaxons(), 1);
}

// Three enemies are woken together: one with ActivateOnAlert, one with the same definition but an
// opposing property on the placed actor, and a plain one for comparison.
TEST_F(ActorAlertSimulatorTest, ActivateOnAlertRaisesTheWeaponUnlessThePlacementSaysNot)
{
    Actor& watchman = Spawn("alt_watchman", {4, 6});
    Actor& held = Spawn("alt_watchman", {6, 6});
    // Set on this one actor before the alert runs, so the watchman sharing its definition is
    // unaffected.
    held.m_properties.GetOrAdd("DoNotActivateOnAlert") = Variant("true");
    Actor& plain = Spawn("ats_enemy", {8, 6});
    RevealAll();

    Alert().ActivateAlertedActors();

    for (Actor* actor : {&watchman, &held, &plain}) {
        ASSERT_NE(actor->GetBehaviorMachine(), nullptr);
        // State names are read only after one update of the machine, so that a state asked for
        // during the alert has become the current one.
        actor->GetBehaviorMachine()->Update();
    }
    EXPECT_EQ(watchman.GetBehaviorMachine()->GetCurrentStateName(), "Aim");
    EXPECT_EQ(held.GetBehaviorMachine()->GetCurrentStateName(), "Idle");
    EXPECT_EQ(plain.GetBehaviorMachine()->GetCurrentStateName(), "Idle");
}

// Queues three intros and expects each update to deal with the one at the front. The first has
// lost its actor, the second holds only an actor that skips its intro, and the third still has
// somebody to show.
TEST_F(ActorAlertSimulatorTest, AnIntroWithNobodyToShowFinishesAtOnce)
{
    SequenceSimulator& sequences = mission->simulator.GetSequenceSimulator();
    Actor& shy = Spawn("alt_shy", {5, 6});
    Actor& doomed = Spawn("ats_enemy", {4, 6});
    const auto id = [](const Actor& actor) { return static_cast<int32_t>(actor.m_id); };
    // Pushed while the actor is still alive, so the id is valid at first and loses its actor only
    // while the intro waits.
    SequenceEnemyIntro* ofTheDead = sequences.PushEnemyIntro({id(doomed)}, {}, CurveType::SmoothStep, "enemy", 0.0f);
    SequenceEnemyIntro* ofTheShy = sequences.PushEnemyIntro({id(shy)}, {}, CurveType::SmoothStep, "enemy", 0.0f);
    // An id that names no actor is passed over; the enemy beside it keeps the intro on screen.
    SequenceEnemyIntro* withStranger =
        sequences.PushEnemyIntro({9999, id(*mission->fixture.enemy)}, {}, CurveType::SmoothStep, "enemy", 0.0f);

    EntitySimulator& entities = mission->simulator.GetEntitySimulator();
    entities.RemoveEntity(doomed, 0);
    // The removal takes effect at this flush. The reference to the removed actor must not be used
    // from here on.
    entities.FlushRemovals();

    UpdateAlert();
    EXPECT_TRUE(ofTheDead->m_finished);
    UpdateAlert();
    EXPECT_TRUE(ofTheShy->m_finished);
    UpdateAlert();
    EXPECT_FALSE(withStranger->m_finished);
}

TEST_F(ActorAlertSimulatorTest, EachIntroLingersAndTheLastOneLonger)
{
    const Constants& constants = Constants::GetDefault();
    // The gap is needed by the check at 0.05 over the normal time: with a normal time of L, the
    // value L + 0.05 is too long for an ordinary intro yet still below the final limit, which
    // exceeds L + 0.1.
    ASSERT_GT(constants.m_introCameraLingerTimeFinal, constants.m_introCameraLingerTime + 0.1f);
    SequenceSimulator& sequences = mission->simulator.GetSequenceSimulator();
    const std::vector<int32_t> ids = {static_cast<int32_t>(mission->fixture.enemy->m_id)};
    SequenceEnemyIntro* first = sequences.PushEnemyIntro(ids, {}, CurveType::SmoothStep, "enemy", 0.0f);
    SequenceEnemyIntro* last = sequences.PushEnemyIntro(ids, {}, CurveType::SmoothStep, "enemy", 0.0f);

    // While another intro waits behind this one the shorter limit applies, and reaching it exactly
    // is not enough.
    first->m_camera.m_linger = constants.m_introCameraLingerTime;
    UpdateAlert();
    EXPECT_FALSE(first->m_finished) << "finished only once the linger is exceeded";
    first->m_camera.m_linger = constants.m_introCameraLingerTime + 0.01f;
    UpdateAlert();
    EXPECT_TRUE(first->m_finished);

    // Nothing waits behind this intro, so a linger that would already have ended the first one
    // must not end it.
    last->m_camera.m_linger = constants.m_introCameraLingerTime + 0.05f;
    UpdateAlert();
    EXPECT_FALSE(last->m_finished);
    last->m_camera.m_linger = constants.m_introCameraLingerTimeFinal + 0.01f;
    UpdateAlert();
    EXPECT_TRUE(last->m_finished);
}

// Skipping marks only the intro at the front; the following update is what is checked for
// finishing it. The second intro has neither the mark nor any linger set, so it must stay open.
TEST_F(ActorAlertSimulatorTest, SkippingFinishesTheCurrentIntroOnly)
{
    SequenceSimulator& sequences = mission->simulator.GetSequenceSimulator();
    const std::vector<int32_t> ids = {static_cast<int32_t>(mission->fixture.enemy->m_id)};
    SequenceEnemyIntro* first = sequences.PushEnemyIntro(ids, {}, CurveType::SmoothStep, "enemy", 0.0f);
    SequenceEnemyIntro* second = sequences.PushEnemyIntro(ids, {}, CurveType::SmoothStep, "enemy", 0.0f);

    Alert().SkipEnemyIntro();
    EXPECT_TRUE(first->m_skipped);
    UpdateAlert();
    EXPECT_TRUE(first->m_finished);
    EXPECT_FALSE(second->m_skipped);
    EXPECT_FALSE(second->m_finished);
}

} // namespace
} // namespace zov
