/*
 * Takes an evacuation from the end of the player's turn through the question, the ship's flight
 * and the closing conversation, mostly by ticking the evacuation simulator alone and reading the
 * SequenceEvac step it works on. The turn-end flag makes the simulator look, an answered popup
 * moves the step on or finishes it, and m_phase tells how far it has got. The sequence queue is
 * the state shared by the simulators, and finished steps stay in it until a test drops them. The
 * popup queue and the definition tables outlive a single test, so the fixture clears the former
 * and the last test loads the latter only when needed.
 */
#include "EvacuationSimulator.h"

#include "Actor.h"
#include "BasicPopup.h"
#include "ConversationDefinition.h"
#include "ConversationSimulator.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "PopupQueue.h"
#include "Random.h"
#include "Persistent.h"
#include "RecordingUserInterface.h"
#include "SaveGameEvent.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "TileMapZone.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// TestMission's fight in the player's turn, the crew standing on the boarded ship with
// an evacuation zone there that so far holds only the first crew member's tile. The
// player's own ship is away, so the evacuation asks before it leaves.
class EvacuationSimulatorTest : public ::testing::Test
{
protected:
    // Init comes before Populate, which is handed the entity simulator. The rest overrides what
    // Populate set up, so it has to follow it.
    EvacuationSimulatorTest()
    {
        CreateGlobalRandom(13);
        RegisterSequenceKinds();
        GetPopupQueue().clear();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_mission.Context().SetState(GameState::Tactics);
        test::Turns(World()).m_turnOrder = {test::TestMission::kPlayerFaction, test::TestMission::kEnemyFaction};
        // Index into m_turnOrder: 0 is the player's faction, 1 the enemy's.
        test::Turns(World()).m_currentFactionIndex = 0;
        test::Roster(World()).m_playerShipId = 0;
        test::Encounter(World()).m_encounterShipId = Ship().m_id;
        // Ties the crew to the boarded ship at the tiles they already stand on; nobody is moved.
        for (Actor* actor : m_mission.crew) {
            actor->m_currentNode = Ship().GetNodeAt(actor->GetTile());
            actor->m_tileMap = Ship().m_id;
        }
        TileMapZone zone;
        zone.m_active = true;
        zone.m_type = TileMapZone::ZoneType::Type0;
        zone.m_tiles = {m_mission.crew[0]->GetTile()};
        // The ship stores a copy, so later changes have to go through m_zones. LetWholeCrewIn
        // reaches this zone as m_zones[0], which holds only while the ship had no zone before.
        Ship().m_zones.push_back(zone);
        // The turn order's own opening steps are not played here.
        World().m_sequenceQueue.m_sequences.clear();
    }
    // A question left open here would be counted by the next test that checks the queue's size.
    ~EvacuationSimulatorTest() override { GetPopupQueue().clear(); }

    WorldState& World() { return m_mission.World(); }
    TileMap& Ship() { return *m_mission.Base().ship; }
    EvacuationSimulator& Evacuation() { return m_simulator.GetEvacuationSimulator(); }
    // Enough for the whole crew only because crew[0], already covered, and crew[1] are all there
    // is.
    void LetWholeCrewIn() { Ship().m_zones[0].m_tiles.push_back(m_mission.crew[1]->GetTile()); }
    // Gives null once the step is finished, even while it still lies in the queue, so null alone
    // does not mean the step was removed.
    SequenceEvac* PendingEvac() { return PendingSequence<SequenceEvac>(World().m_sequenceQueue); }

    void Tick(float dt = 0.05f)
    {
        FrameTime frame;
        frame.m_step = dt;
        Evacuation().Update(frame);
    }
    // The player's turn ends and the evacuation looks at it.
    void EndPlayerTurn()
    {
        // The tick takes the flag down again, whether or not it leads to a step. The question is
        // expected only after one more tick.
        World().m_missionFlags[MissionFlag_TurnEvac] = true;
        Tick();
    }
    // Stands in for the queue's own upkeep, which these ticks do not run. A raw step pointer taken
    // earlier may dangle afterwards.
    void DropFinishedSteps()
    {
        std::erase_if(World().m_sequenceQueue.m_sequences, [](const SequencePtr& step) { return step->m_finished; });
    }
    // Answers the open question as the player would.
    static void Answer(int answer)
    {
        // A fatal assertion leaves only this helper, and the calling test goes on.
        ASSERT_FALSE(GetPopupQueue().empty());
        std::shared_ptr<BasicPopup> popup = GetPopupQueue().back();
        // Has to be set before the popup closes: the answer takes effect during Close or
        // RemovePopup, and the tests read the step's new state without another tick. 1 is yes, 0
        // is no, -1 is no answer.
        popup->chosenIndex = answer;
        popup->Close();
        RemovePopup(popup);
    }

    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    // Declared last because it is built from the mission's world and the user interface, and so is
    // also destroyed first.
    Simulator m_simulator{m_mission.World(), m_ui};
};

// Breaks one condition at a time: a crew member outside the zone, one still walking, the enemy's
// turn, and a step already pending.
TEST_F(EvacuationSimulatorTest, OfferedAtTheEndOfThePlayersTurnOnceTheWholeCrewStandsInside)
{
    EXPECT_FALSE(Evacuation().IsEvacuationAvailable()) << "one crew member stands outside";
    EndPlayerTurn();
    EXPECT_EQ(PendingEvac(), nullptr);
    EXPECT_FALSE(World().m_missionFlags[MissionFlag_TurnEvac]) << "the turn's end is taken either way";

    LetWholeCrewIn();
    EXPECT_TRUE(Evacuation().IsEvacuationAvailable());
    // Would start an evacuation if the flag from the refused turn end were still up.
    Tick();
    EXPECT_EQ(PendingEvac(), nullptr) << "only at the end of the turn";

    m_mission.crew[1]->m_moving = true;
    EXPECT_FALSE(Evacuation().IsEvacuationAvailable()) << "still walking";
    m_mission.crew[1]->m_moving = false;

    test::Turns(World()).m_currentFactionIndex = 1;
    EXPECT_FALSE(Evacuation().IsEvacuationAvailable()) << "not in the enemy's turn";
    test::Turns(World()).m_currentFactionIndex = 0;

    EndPlayerTurn();
    ASSERT_NE(PendingEvac(), nullptr);
    EXPECT_FALSE(Evacuation().IsEvacuationAvailable()) << "not offered twice";
}

TEST_F(EvacuationSimulatorTest, NoKeepsTheCrewAndAsksAgainNextTurn)
{
    LetWholeCrewIn();
    EndPlayerTurn();
    Tick();
    ASSERT_EQ(GetPopupQueue().size(), 1u) << "the question";
    EXPECT_EQ(GetPopupQueue().back()->text, "evacuation_confirm_message") << "no loot line without loot";
    Tick();
    EXPECT_EQ(GetPopupQueue().size(), 1u) << "asked once while open";

    // Withdrawn by code rather than answered: nothing happens and the question comes back,
    // now with the share of loot collected.
    test::Loot(World()).m_collectedLoot = {{"evt_bolt", -1}};
    // The step stays pending in phase 0, which is why a plain tick, without another turn end, is
    // enough to ask again.
    Answer(-1);
    ASSERT_NE(PendingEvac(), nullptr);
    EXPECT_EQ(PendingEvac()->m_phase, 0);
    Tick();
    ASSERT_EQ(GetPopupQueue().size(), 1u);
    // Looks only for the colour mark of the loot line, so the share itself is not pinned.
    EXPECT_NE(GetPopupQueue().back()->text.find("{color 1,0.43,0,1}"), std::string::npos);

    Answer(0);
    // Shows that the refused step is still queued, so the null below means finished rather than
    // removed.
    ASSERT_NE(World().m_sequenceQueue.m_sequences.size(), 0u);
    EXPECT_EQ(PendingEvac(), nullptr) << "the step is finished";
    EXPECT_FALSE(World().m_missionFlags[MissionFlag_Evacuation]);
    DropFinishedSteps();

    EndPlayerTurn();
    ASSERT_NE(PendingEvac(), nullptr);
    Tick();
    EXPECT_EQ(GetPopupQueue().size(), 1u) << "asked again";
}

TEST_F(EvacuationSimulatorTest, BoardedShipStaysUntilItHasFlownOutOfView)
{
    LetWholeCrewIn();
    EndPlayerTurn();
    Tick();
    Answer(1);
    // The raw pointer can be used through the loop because nothing here drops steps from the
    // queue.
    SequenceEvac* step = PendingEvac();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_phase, 1);

    int32_t lastPhaseWithShip = -1;
    // At most 400 ticks of 0.05, that is 20 seconds of game time. The phase is noted after the
    // tick, so the tick that enters phase 5 still counts if the ship is there; a ship removed
    // earlier leaves a lower number and fails the check below.
    for (int i = 0; i < 400 && step->m_phase < 5; ++i) {
        Tick();
        if (World().FindTileMap(Ship().m_id) == nullptr) {
            break;
        }
        lastPhaseWithShip = step->m_phase;
    }
    EXPECT_TRUE(World().m_missionFlags[MissionFlag_Evacuation]);
    EXPECT_EQ(lastPhaseWithShip, 5) << "the ship stays through the flight";
    for (Actor* actor : m_mission.crew) {
        EXPECT_TRUE(actor->m_evacuating);
        EXPECT_FLOAT_EQ(actor->m_fade, 1.0f);
    }
    EXPECT_FLOAT_EQ(Ship().m_referencePosition.y, 10000000.0f) << "parked out of sight until the arrival removes it";
}

// The close of an evacuation: an encounter's end conversation plays once per campaign and
// its end finishes the evacuation (the autosave); without one, or with a name no
// conversation has, the evacuation finishes at once.
TEST_F(EvacuationSimulatorTest, CloseStartsTheEndConversationOnceAndItsEndFinishes)
{
    // Static, so a repeated run in the same process does not add the definitions twice. It is set
    // only after loading, to the generation of the tables that now hold them.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document conversations;
        conversations.load_string(R"(<Conversations>
            <Conversation><Name>evt_farewell</Name><Dialog><Entry Speaker="evt_nobody" Text="bye"/></Dialog></Conversation>
        </Conversations>)");
        LoadDefinitionEntries(ConversationDefinition::GetTable(), conversations.document_element(),
                              "evt_conversations.xml");
        // The first encounter names the conversation loaded above, the last one a conversation
        // that is not in the table.
        for (const auto& [name, conversation] : {std::pair{"evt_ending", "evt_farewell"},
                                                 std::pair{"evt_silent", ""}, std::pair{"evt_misnamed", "evt_none"}}) {
            auto definition = std::make_shared<EncounterDefinition>();
            definition->SetName(InternString(name));
            definition->m_endConversation = InternString(conversation);
            EncounterDefinition::GetTable().Add(definition);
        }
        loadedIn = test::DefinitionTablesGeneration();
    }
    // Declared before the connection, so the vector the handler writes to outlives the tag.
    std::vector<SaveGameFrequency> saves;
    const auto saveTag = SaveGameEvent.Connect([&saves](SaveGameFrequency level) { saves.push_back(level); });

    // Runs the close of an "evac" step of that encounter.
    const auto close = [&](const char* encounter) {
        saves.clear();
        World().m_sequenceQueue.m_sequences.clear();
        SequenceEvac* step = m_simulator.GetSequenceSimulator().PushEvac(encounter);
        // Jumps straight to the close, skipping question and flight; a single tick then has to
        // finish the step.
        step->m_phase = 8;
        Tick();
        EXPECT_TRUE(step->m_finished) << encounter;
        // With the evacuation step gone, CurrentSequence shows what the close left behind, if
        // anything.
        DropFinishedSteps();
    };

    close("evt_ending");
    const SequenceConversation* talk = CurrentSequence<SequenceConversation>(World().m_sequenceQueue);
    ASSERT_NE(talk, nullptr);
    EXPECT_STREQ(talk->m_conversation.c_str(), "evt_farewell");
    EXPECT_EQ(talk->m_postTrigger, ConversationPostTrigger::Evac);
    EXPECT_TRUE(saves.empty()) << "the evacuation waits for the conversation";
    // Ends the talk without playing it; the step's post trigger is what leads on to the save.
    m_simulator.GetConversationSimulator().EndConversation();
    EXPECT_EQ(saves, std::vector<SaveGameFrequency>{3});
    EXPECT_TRUE(m_mission.Context().GetCampaign().GetPlayedEndConversations().contains(InternString("evt_farewell")));

    // The first encounter comes round again: its conversation is now in the campaign's played set,
    // so this time it is skipped. As close empties saves, exactly one save per run is expected.
    for (const char* encounter : {"evt_ending", "evt_silent", "evt_misnamed"}) {
        close(encounter);
        EXPECT_EQ(CurrentSequence<SequenceConversation>(World().m_sequenceQueue), nullptr) << encounter;
        EXPECT_EQ(saves, std::vector<SaveGameFrequency>{3}) << encounter << ": finished at once";
    }
}

} // namespace
} // namespace zov
