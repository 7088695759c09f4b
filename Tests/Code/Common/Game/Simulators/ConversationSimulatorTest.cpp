/*
 * Drives conversations through a test mission holding two spawned characters and checks what
 * reaches the sequence queue, the talk box and the popup queue. The definitions are loaded once
 * and reused while the tables stand, and each test gets a fresh mission. Starting a conversation
 * only queues a step; an update of the simulator then prepares it, choosing its dialogs and its
 * first speaker. From there the tests answer lines through the mission's UI or end the
 * conversation directly. The popup queue, the global random generator and the running conversation
 * test are reached outside the mission, so they have to be left clean between tests.
 */
#include "ConversationSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorTestShip.h"
#include "BasicPopup.h"
#include "ConversationDefinition.h"
#include "DebugToggles.h"
#include "DefinitionLoader.h"
#include "DialogDefinition.h"
#include "DialogueChoiceSimulator.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "LocationState.h"
#include "MissionKeywords.h"
#include "MissionObjectiveDefinition.h"
#include "ModalDefinition.h"
#include "ObjectiveState.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "PopupQueue.h"
#include "Random.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActorTestShipMission;

// Two crew characters ("cvt_ann", "cvt_bo") who stand in the ship, one ("cvt_gone") who
// is never there, and conversations between them.
void LoadConversationTestDefinitions()
{
    test::LoadActorTestShipDefinitions();
    // Remembers which generation of the definition tables holds these entries. Later fixtures skip
    // the load while that generation stands, and a reset of the tables makes the next fixture load
    // again.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // The documents are static, so their parsed trees outlive this call. Loading again
        // replaces the contents, and node handles from the earlier parse are then no longer valid.
        static pugi::xml_document personas;
        // cvt_tester lists its Quest conversation before its untyped one on purpose: the
        // conversation test plays cvt_nobody first, which shows that the order comes from the type
        // and not from the list. cvt_ann has no conversations, so she has nothing of her own to
        // offer.
        personas.load_string(R"(<PersonaDefinitions>
            <Persona><Name>cvt_ann</Name><LocalizedNameId>cvt_ann_name</LocalizedNameId></Persona>
            <Persona><Name>cvt_bo</Name><LocalizedNameId>cvt_bo_name</LocalizedNameId>
                <Conversations>
                    <Conversation Type="OncePerEncounter">cvt_lines</Conversation>
                    <Conversation Type="Personal">cvt_random</Conversation>
                </Conversations></Persona>
            <Persona><Name>cvt_gone</Name><LocalizedNameId>cvt_gone_name</LocalizedNameId></Persona>
            <Persona><Name>cvt_tester</Name><LocalizedNameId>cvt_tester_name</LocalizedNameId>
                <Conversations>
                    <Conversation Type="Quest">cvt_capped</Conversation>
                    <Conversation>cvt_nobody</Conversation>
                </Conversations></Persona>
        </PersonaDefinitions>)");
        LoadDefinitionEntries(PersonaDefinition::GetTable(), personas.document_element(), "cvt_personas.xml");
        static pugi::xml_document actors;
        // Of the personas above, only cvt_ann and cvt_bo get an actor here, under the same names.
        // The fixture spawns these two.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>cvt_ann</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
            <Actor><Name>cvt_bo</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "cvt_actors.xml");
        static pugi::xml_document modals;
        // The money requirement is tied to response 1, the same number the follow-up in cvt_asking
        // waits for. With 150 money response 1 stands; with 50 it does not.
        modals.load_string(R"(<ModalDefinitions>
            <Modal><Name>cvt_toll</Name><Title>cvt_toll_title</Title><Text>cvt_toll_text</Text>
                <Type>question</Type>
                <Replies><Reply>cvt_pay</Reply><Reply>cvt_refuse</Reply></Replies>
                <ResponseRequirements><Requirements OnResponse="1"><Money Value="100"/></Requirements>
                </ResponseRequirements></Modal>
        </ModalDefinitions>)");
        LoadDefinitionEntries(ModalDefinition::GetTable(), modals.document_element(), "cvt_modals.xml");
        static pugi::xml_document objectives;
        // Ties a speak objective to cvt_bo. Its String names the conversation that replaces his
        // own ones while the objective is active.
        objectives.load_string(R"(<Objectives>
            <Objective><Name>cvt_speak_bo</Name><Type>speak</Type><Target>cvt_bo</Target>
                <String>cvt_paid</String></Objective>
        </Objectives>)");
        LoadDefinitionEntries(MissionObjectiveDefinition::GetTable(), objectives.document_element(),
                              "cvt_objectives.xml");
        static pugi::xml_document conversations;
        // In cvt_capped the absent speaker sits between two present ones, so skipping a dialog and
        // counting it give different results. In cvt_lines the second dialog is also spoken by
        // cvt_gone, but its entry is remote, so it is kept although nobody aboard speaks it.
        conversations.load_string(R"(<Conversations>
            <Conversation><Name>cvt_capped</Name><MaxDialogCount>2</MaxDialogCount>
                <Dialog><Entry Speaker="cvt_ann" Text="capped_1"/></Dialog>
                <Dialog><Entry Speaker="cvt_gone" Text="capped_absent"/></Dialog>
                <Dialog><Entry Speaker="cvt_bo" Text="capped_2"/></Dialog>
                <Dialog><Entry Speaker="cvt_ann" Text="capped_3"/></Dialog>
            </Conversation>
            <Conversation><Name>cvt_lines</Name>
                <Dialog>
                    <Entry Speaker="cvt_ann" Text="first"><Name>first</Name>
                        <Response Next=""/><Response Next="exit"/><Response Next="nowhere"/>
                        <Response Next="last"/></Entry>
                    <Entry Speaker="cvt_ann" Text="second"><Name>second</Name></Entry>
                    <Entry Speaker="cvt_bo" Text="last"><Name>last</Name></Entry>
                </Dialog>
                <Dialog><Entry Speaker="cvt_gone" Remote="true" Text="remote"/></Dialog>
            </Conversation>
            <Conversation><Name>cvt_random</Name>
                <Random>
                    <Dialog><Entry Speaker="cvt_ann" Text="heads"/></Dialog>
                    <Dialog><Entry Speaker="cvt_ann" Text="tails"/></Dialog>
                </Random>
            </Conversation>
            <Conversation><Name>cvt_asking</Name>
                <Dialog><Entry Speaker="cvt_ann" Text="ask"/></Dialog>
                <Modal><Name>cvt_toll</Name><PostModal OnResponse="1" Conversation="cvt_paid"/></Modal>
            </Conversation>
            <Conversation><Name>cvt_badmodal</Name>
                <Dialog><Entry Speaker="cvt_ann" Text="ask"/></Dialog>
                <Modal><Name>cvt_no_such_modal</Name></Modal>
            </Conversation>
            <Conversation><Name>cvt_paid</Name>
                <Dialog><Entry Speaker="cvt_ann" Text="paid"/></Dialog>
            </Conversation>
            <Conversation><Name>cvt_nobody</Name>
                <Dialog><Entry Speaker="cvt_gone" Text="alone"/></Dialog>
            </Conversation>
        </Conversations>)");
        LoadDefinitionEntries(ConversationDefinition::GetTable(), conversations.document_element(),
                              "cvt_conversations.xml");
        // Recorded last, once the tables above have been filled, so the guard never vouches for a
        // load that was only begun.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Gives each test a mission with both speakers in place and an empty way for conversations to
// become current. Most tests begin with Start(), then look at the returned step, which stays
// readable through the same pointer after it has finished.
class ConversationSimulatorTest : public ::testing::Test
{
protected:
    ConversationSimulatorTest()
    {
        // The definitions have to be there before the mission, because the characters are spawned
        // from them by name further down.
        LoadConversationTestDefinitions();
        // The question's texts are looked up; no language is loaded, so keys stand for them.
        LocalizationHandler::CreateInstance();
        mission = std::make_unique<ActorTestShipMission>();
        mission->fixture.Base().Campaign().GetCrewRoster().Fill();
        // The mission's opening step is taken as played, so a queued conversation is current.
        for (const SequencePtr& step : World().m_sequenceQueue.m_sequences) {
            step->m_finished = true;
        }
        ann = &mission->fixture.SpawnActor(mission->simulator, "cvt_ann", {3, 6});
        bo = &mission->fixture.SpawnActor(mission->simulator, "cvt_bo", {5, 6});
    }
    ~ConversationSimulatorTest() override
    {
        // The popup queue does not belong to the mission. A popup left in it would still be there
        // for the next test, where checks on an empty queue or on a size of 1 would fail.
        GetPopupQueue().clear();
        mission.reset();
        // Destroyed last, since it was created before the mission; the mission is taken down while
        // the handler still exists.
        LocalizationHandler::DestroyInstance();
    }

    ConversationSimulator& Conversations() { return mission->simulator.GetConversationSimulator(); }
    WorldState& World() { return mission->World(); }
    // Updates the conversation simulator alone. The rest of the mission stands still, so what
    // changes across a tick comes from that one update.
    void Tick() { Conversations().Update(FrameTime{0.016f, 0.0, false}); }

    // Gives null when the step at the head of the queue is not a conversation. Tests that have not
    // ticked since queueing a step look it up with PendingSequence instead.
    SequenceConversation* Current() { return CurrentSequence<SequenceConversation>(World().m_sequenceQueue); }

    // Starts the conversation and prepares it; the current step (null when none).
    SequenceConversation* Start(const char* name)
    {
        // An EXPECT, because the fatal ASSERT macros can only be used in functions returning void.
        // Success here means the step was queued; it may still finish during the tick below, and
        // then the caller gets null.
        EXPECT_TRUE(Conversations().StartConversation(InternString(name), ConversationPostTrigger::None, false));
        Tick();
        return Current();
    }

    // The texts of the prepared dialogs' first lines.
    static std::vector<std::string> FirstLines(const SequenceConversation& step)
    {
        std::vector<std::string> texts;
        for (const auto& dialog : step.m_entries) {
            // front() needs a dialog with at least one line, which holds for the dialogs defined
            // above.
            texts.emplace_back(dialog->GetLines().front().m_text.c_str());
        }
        return texts;
    }

    static std::string LineText(const SequenceConversation& step)
    {
        // Both indices must be in range, so this is for a step that has at least one prepared
        // dialog. The text is copied into the returned string and does not change when the
        // conversation moves on.
        return step.m_entries[static_cast<size_t>(step.m_entryIndex)]
            ->GetLines()[static_cast<size_t>(step.m_lineIndex)]
            .m_text.c_str();
    }

    // Owns the world, the simulator and the UI the tests work with.
    std::unique_ptr<ActorTestShipMission> mission;
    // Borrowed from the mission, like the pointer below; both dangle once the destructor has reset
    // it.
    Actor* ann = nullptr;
    Actor* bo = nullptr;
};

TEST_F(ConversationSimulatorTest, TheDialogCapCountsOnlyDialogsWhoseSpeakersArePresent)
{
    SequenceConversation* step = Start("cvt_capped");
    ASSERT_NE(step, nullptr);
    // The second dialog's speaker is absent, so it is passed over without using up the cap of 2.
    // If it counted, the list would stop at "capped_1"; as it is, "capped_2" fills the cap and
    // "capped_3" is left out.
    EXPECT_EQ(FirstLines(*step), (std::vector<std::string>{"capped_1", "capped_2"}));
    EXPECT_EQ(step->m_speakerId, static_cast<int32_t>(ann->m_id));
    // The level is 2 while the conversation runs; the test of the responses checks that it is back
    // at 0 after the end.
    EXPECT_EQ(World().m_blockingRequests.m_levels[BlockingRequests::kRules], 2);
    EXPECT_NE(step->GetCameraMove(), nullptr);
}

TEST_F(ConversationSimulatorTest, AConversationWithNobodyToSpeakEndsAtPreparationWithoutItsModal)
{
    // The start succeeds because the name exists. Whether someone is there to speak is found out
    // only at preparation, so it takes the tick to end this one.
    ASSERT_TRUE(Conversations().StartConversation(InternString("cvt_nobody"), ConversationPostTrigger::None, false));
    Tick();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(GetPopupQueue().empty());
    // A name missing from the table is refused by the call itself, without waiting for a tick.
    EXPECT_FALSE(Conversations().StartConversation(InternString("cvt_unknown"), ConversationPostTrigger::None, false));
}

TEST_F(ConversationSimulatorTest, ARandomEntryDrawsAgainAtEveryPreparation)
{
    // Preparing cvt_random draws from the global generator, so it must exist before the first
    // Start. The fixed seed makes the run repeatable.
    CreateGlobalRandom(11);
    std::set<std::string> drawn;
    // Stops as soon as both texts have turned up. If the two were equally likely, 40 rounds would
    // miss one of them with a chance of about 1 in 2 to the power 39.
    for (int i = 0; i < 40 && drawn.size() < 2; ++i) {
        SequenceConversation* step = Start("cvt_random");
        ASSERT_NE(step, nullptr);
        drawn.insert(LineText(*step));
        // Ends the step so that the next round queues and prepares a new one, which is where the
        // new draw happens.
        Conversations().EndConversation();
    }
    DestroyGlobalRandom();
    EXPECT_EQ(drawn, (std::set<std::string>{"heads", "tails"}));
}

// Each response of the first line, by index: where it leads, and whether the
// conversation is still running.
TEST_F(ConversationSimulatorTest, ResponsesLeadToTheirLinesAndPastTheDialog)
{
    struct Case
    {
        int32_t response;
        const char* line; // null: the conversation ended
    };
    const Case cases[] = {
        {0, "second"}, // empty Next: the following line
        {1, "remote"}, // "exit": the next dialog
        {2, "remote"}, // a Next naming no line ends the dialog (logged)
        {3, "last"},   // a named line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        // Each case begins again at the first line, since an answer moves the step for good.
        SequenceConversation* step = Start("cvt_lines");
        ASSERT_NE(step, nullptr);
        ASSERT_EQ(LineText(*step), "first");
        // The answer is an index into the line's responses, counted from 0. False means that the
        // conversation goes on; the end of it is reported as true further down.
        EXPECT_FALSE(mission->ui.AnswerTalk(c.response));
        EXPECT_EQ(LineText(*step), c.line);
        Conversations().EndConversation();
        EXPECT_EQ(Current(), nullptr);
    }
    // The last line of the last dialog ends it, and the box is told.
    SequenceConversation* step = Start("cvt_lines");
    ASSERT_NE(step, nullptr);
    // The conversations ended in the loop may have hidden the box as well, so the count is
    // compared with its value at this point.
    const int hides = mission->ui.m_talkBoxHides;
    // Answer 1 is "exit" and leads to "remote", the only line of the last dialog. Answering that
    // line then leaves nothing to go to.
    EXPECT_FALSE(mission->ui.AnswerTalk(1));
    EXPECT_TRUE(mission->ui.AnswerTalk(0));
    EXPECT_TRUE(step->m_finished);
    EXPECT_EQ(mission->ui.m_talkBoxHides, hides + 1);
    EXPECT_EQ(World().m_blockingRequests.m_levels[BlockingRequests::kRules], 0);
}

TEST_F(ConversationSimulatorTest, OnlyAChangeOfSpeakerEndsThePreviousSpeakersTalk)
{
    SequenceConversation* step = Start("cvt_lines");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Conversations().GetSpeakerId(), static_cast<int32_t>(ann->m_id));
    EXPECT_TRUE(Conversations().IsSpeaker(ann->m_id));
    // Response 0 goes from "first" to "second". Both are spoken by ann, so her talk must not be
    // ended in between.
    mission->ui.AnswerTalk(0); // ann again
    EXPECT_FALSE(ann->m_talkEnded);
    // "second" has no responses of its own, and answer 0 simply moves on to "last", which belongs
    // to bo.
    mission->ui.AnswerTalk(0); // bo now
    EXPECT_TRUE(ann->m_talkEnded);
    EXPECT_EQ(step->m_speakerId, static_cast<int32_t>(bo->m_id));
    EXPECT_EQ(step->m_speakerFaction, "rangers");
    EXPECT_FALSE(bo->m_talkEnded);
    // The remote line of the next dialog has no speaker present.
    mission->ui.AnswerTalk(0);
    EXPECT_TRUE(bo->m_talkEnded);
    EXPECT_EQ(step->m_speakerId, 0);
    // Id 0 stands for no speaker. Asking about it must give false even though the stored speaker
    // id is 0 at this moment.
    EXPECT_FALSE(Conversations().IsSpeaker(0));
}

TEST_F(ConversationSimulatorTest, TheClosingQuestionChecksMoneyBeforeItsFollowUp)
{
    struct Case
    {
        int32_t money;
        int32_t press; // the popup's button entry: 1 the first-named ("pay"), 0 the second
        bool followUp;
    };
    const Case cases[] = {
        {150, 1, true},  // can pay: answer 1 starts "cvt_paid"
        {50, 1, false},  // cannot: the answer becomes -1, which starts nothing
        {150, 0, false}, // refused: no follow-up for answer 0
    };
    for (const Case& c : cases) {
        // Gives each case its own trace number: 1501, 501 and 1500.
        SCOPED_TRACE(c.money * 10 + c.press);
        // Set anew in each case, so no case depends on what an earlier one did to the money.
        mission->fixture.Base().Campaign().SetMoney(c.money);
        ASSERT_NE(Start("cvt_asking"), nullptr);
        // Skipping the talk ends the conversation, and only then is its question put up. The step
        // is therefore no longer current while the popup waits for an answer.
        ASSERT_TRUE(mission->ui.SkipTalk());
        ASSERT_EQ(Current(), nullptr);
        ASSERT_EQ(GetPopupQueue().size(), 1u);
        // Holds a reference of its own, so the popup stays alive during Press even if it is taken
        // out of the queue there.
        std::shared_ptr<BasicPopup> popup = GetPopupQueue().front();
        // Both buttons are expected with 50 money too: the reply is not hidden when it cannot be
        // paid, and the requirement is applied to the answer.
        EXPECT_EQ(popup->buttons.size(), 2u);
        // With 150 money, entry 1 gives answer 1, which matches the follow-up's OnResponse. With
        // 50 the 100 required is not met and the answer turns into -1, which matches nothing.
        popup->Press(c.press);
        // There has been no tick since the press, so the follow-up is looked for as a pending
        // step.
        SequenceConversation* next = PendingSequence<SequenceConversation>(World().m_sequenceQueue);
        EXPECT_EQ(next != nullptr, c.followUp);
        if (next != nullptr) {
            EXPECT_EQ(std::string(next->m_conversation.c_str()), "cvt_paid");
            // Marked as played, so that it does not stand before the conversation the next case
            // starts.
            next->m_finished = true;
        }
        GetPopupQueue().clear();
    }
}

TEST_F(ConversationSimulatorTest, AnUnknownModalAsksNothing)
{
    ASSERT_NE(Start("cvt_badmodal"), nullptr);
    Conversations().EndConversation();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(GetPopupQueue().empty());
    // Asks the choice simulator directly as well: an unknown modal name gives null rather than a
    // popup.
    EXPECT_EQ(mission->simulator.GetDialogueChoiceSimulator().ShowChoice("cvt_missing", [](int32_t) {}), nullptr);
}

TEST_F(ConversationSimulatorTest, AReplayedScoredLocationSkipsItsConversations)
{
    auto encounter = std::make_shared<EncounterDefinition>();
    encounter->m_missionType = MissionType_Tarvo;
    encounter->m_sharedLocationName = InternString("cvt_location");
    test::Encounter(World()).m_encounter = encounter;
    // The refusal needs this flag. The same call succeeds at the end of the test, where the flag
    // is the only thing changed.
    mission->fixture.Base().Campaign().GetLocationState("cvt_location").m_conversationsSeen = true;
    EXPECT_FALSE(Conversations().StartConversation(InternString("cvt_lines"), ConversationPostTrigger::None, false));
    // A refused start must leave nothing behind in the queue.
    EXPECT_EQ(PendingSequence<SequenceConversation>(World().m_sequenceQueue), nullptr);
    mission->fixture.Base().Campaign().GetLocationState("cvt_location").m_conversationsSeen = false;
    EXPECT_TRUE(Conversations().StartConversation(InternString("cvt_lines"), ConversationPostTrigger::None, false));
}

TEST_F(ConversationSimulatorTest, CharactersOfferTheirConversationsUnlessASpeakObjectiveAsksAnother)
{
    const auto id = [](const Actor* actor) { return static_cast<int32_t>(actor->m_id); };
    // With true as its last argument Talk only tells whether there is something to say; with false
    // it queues the conversation. The second argument picks the kind: 1 reaches bo's
    // once-per-encounter conversation and 0 his personal one, so it is not the position in his
    // list.
    ConversationSimulator& talk = Conversations();
    // Nothing to say: no conversations of its own.
    EXPECT_FALSE(talk.Talk(id(ann), 0, ConversationPostTrigger::None, true));
    // Once per encounter: offered until the character has been talked to.
    EXPECT_TRUE(talk.Talk(id(bo), 1, ConversationPostTrigger::None, true));
    bo->m_talkedTo = true;
    EXPECT_FALSE(talk.Talk(id(bo), 1, ConversationPostTrigger::None, true));
    bo->m_talkedTo = false;
    // The personal conversation, once started, is seen and never offered again.
    ASSERT_TRUE(talk.Talk(id(bo), 0, ConversationPostTrigger::None, false));
    SequenceConversation* personal = PendingSequence<SequenceConversation>(World().m_sequenceQueue);
    ASSERT_NE(personal, nullptr);
    EXPECT_EQ(std::string(personal->m_conversation.c_str()), "cvt_random");
    EXPECT_TRUE(personal->m_saveAfter);
    // Finishes the step without playing it, so that the later looks at the queue do not find it
    // again.
    personal->m_finished = true;
    EXPECT_FALSE(talk.Talk(id(bo), 0, ConversationPostTrigger::None, true));
    // An active speak objective for the character overrides all of them.
    ObjectiveState objective;
    objective.m_name = InternString("cvt_speak_bo");
    // State 1 makes the objective count as active. Its name leads to the definition whose target
    // is cvt_bo.
    objective.m_state = 1;
    test::Encounter(World()).m_objectives.push_back(objective);
    // The personal conversation was used up above, so this offer can come only from the objective.
    // The empty queue below confirms that asking starts nothing.
    EXPECT_TRUE(talk.Talk(id(bo), 0, ConversationPostTrigger::None, true));
    EXPECT_EQ(PendingSequence<SequenceConversation>(World().m_sequenceQueue), nullptr);
    // Without the objective this call would lead to cvt_lines, as bo is not marked as talked to.
    // Getting cvt_paid shows that the objective goes first.
    EXPECT_TRUE(talk.Talk(id(bo), 1, ConversationPostTrigger::None, false));
    SequenceConversation* asked = PendingSequence<SequenceConversation>(World().m_sequenceQueue);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(std::string(asked->m_conversation.c_str()), "cvt_paid");
    // A moving character does not talk.
    bo->m_moving = true;
    // The speak objective is still active here, so bo does not lack something to say.
    EXPECT_FALSE(talk.TryTalkTo(id(bo), 0));
}

// The space map leaves a name in the campaign; the next tick plays it and empties it,
// and a name no conversation has is dropped the same way.
TEST_F(ConversationSimulatorTest, ThePendingConversationPlaysOnceAndIsEmptied)
{
    Persistent& campaign = mission->fixture.Base().Campaign();
    campaign.SetPendingConversation(InternString("cvt_lines"));
    Tick();
    SequenceConversation* step = Current();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(LineText(*step), "first");
    EXPECT_TRUE(campaign.GetPendingConversation().empty());
    Conversations().EndConversation();
    // A second tick after the end shows that the name was really used up; if it had stayed,
    // cvt_lines would start again.
    Tick();
    EXPECT_EQ(Current(), nullptr);

    campaign.SetPendingConversation(InternString("cvt_unknown"));
    Tick();
    EXPECT_TRUE(campaign.GetPendingConversation().empty());
    EXPECT_EQ(PendingSequence<SequenceConversation>(World().m_sequenceQueue), nullptr);
}

// The debug test plays a persona's conversations by type, or an encounter's start and
// end conversation, one after the other, keeping the dialogs of absent speakers; the
// debug command starts a test of the whole table and a second press stops it.
TEST_F(ConversationSimulatorTest, TheConversationTestPlaysEachInTurnWhoeverIsAboard)
{
    // Ticks the running test, ending each conversation once it is up; the names played
    // and their first dialogs' first lines.
    const auto play = [this](std::vector<std::string>& firstLines) {
        // The loop is bounded at 10 ticks, so a test that never stops fails on the list of names
        // instead of hanging. Whether a test runs is asked of the class, not of one simulator.
        std::vector<std::string> played;
        for (int i = 0; i < 10 && ConversationSimulator::IsTestRunning(); ++i) {
            Tick();
            if (SequenceConversation* step = Current()) {
                played.emplace_back(step->m_conversation.c_str());
                // Joins the first line with the number of prepared dialogs, so "alone of 1" means
                // one dialog that begins with "alone".
                firstLines.push_back(FirstLines(*step).front() + " of " + std::to_string(step->m_entries.size()));
                // An extra tick while the conversation is up. The step must be the very same one
                // afterwards, otherwise the test would be running ahead of the player.
                Tick();
                EXPECT_EQ(Current(), step) << "the next waits while one is playing";
                Conversations().EndConversation();
            }
        }
        return played;
    };
    std::vector<std::string> lines;
    mission->simulator.TestPersonaConversations("cvt_tester");
    ASSERT_TRUE(ConversationSimulator::IsTestRunning());
    EXPECT_EQ(play(lines), (std::vector<std::string>{"cvt_nobody", "cvt_capped"}));
    // Nobody of the first is aboard; the second keeps its absent speaker's dialog.
    EXPECT_EQ(lines, (std::vector<std::string>{"alone of 1", "capped_1 of 2"}));
    EXPECT_FALSE(ConversationSimulator::IsTestRunning());

    // This entry has its own guard because it is added by this test alone, apart from the shared
    // load.
    static uint64_t addedLoadedIn = test::kNotLoaded;
    if (!test::StillLoaded(addedLoadedIn)) {
        auto encounter = std::make_shared<EncounterDefinition>();
        encounter->SetName(InternString("cvt_encounter"));
        encounter->m_startConversation = InternString("cvt_lines");
        encounter->m_endConversation = InternString("cvt_paid");
        EncounterDefinition::GetTable().Add(encounter);
        addedLoadedIn = test::DefinitionTablesGeneration();
    }
    mission->simulator.TestEncounterConversations("cvt_encounter");
    // play() appends to the list it is given, so the lines of the persona run are dropped first.
    lines.clear();
    EXPECT_EQ(play(lines), (std::vector<std::string>{"cvt_lines", "cvt_paid"}));
    EXPECT_FALSE(ConversationSimulator::IsTestRunning());

    // Out of test, the absent speaker's dialog is left out again.
    EXPECT_EQ(Start("cvt_nobody"), nullptr) << "finished at preparation";

    // The table's first conversation may draw a random dialog.
    CreateGlobalRandom(5);
    ASSERT_TRUE(RaiseDebugToggle("testConversations"));
    // Raising the toggle does nothing visible by itself; the simulator picks it up in its next
    // update, both for the start and for the stop below.
    Tick();
    EXPECT_TRUE(ConversationSimulator::IsTestRunning());
    SequenceConversation* first = PendingSequence<SequenceConversation>(World().m_sequenceQueue);
    ASSERT_NE(first, nullptr);
    // Compared with the table's first entry rather than a fixed name, because other definitions
    // may have been loaded ahead of the ones above.
    EXPECT_EQ(first->m_conversation, ConversationDefinition::GetTable().GetAt(0).GetName());
    ASSERT_TRUE(RaiseDebugToggle("testConversations"));
    Tick();
    EXPECT_FALSE(ConversationSimulator::IsTestRunning());
    // Stopping the test also finishes the conversation it had up, instead of leaving it to be
    // played out.
    EXPECT_TRUE(first->m_finished);
    DestroyGlobalRandom();
}

TEST_F(ConversationSimulatorTest, AGameStateChangeEndsTheCurrentConversation)
{
    SequenceConversation* step = Start("cvt_lines");
    ASSERT_NE(step, nullptr);
    // There is no tick after the change: the step must be finished and ann's talk ended by the
    // time SetState returns.
    mission->fixture.Context().SetState(GameState::Roaming);
    EXPECT_TRUE(step->m_finished);
    EXPECT_TRUE(ann->m_talkEnded);
}

} // namespace
} // namespace zov
