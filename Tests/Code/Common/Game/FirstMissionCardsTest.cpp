// A new player's first mission, asked for from roaming as the map asks for it: the
// boarding card and then the card on taking turns come up before the first turn is
// played, whatever hauler the generator builds, and a campaign whose crew has read them
// is not shown them again.
// Headless on the sample content; the HUD is a recording fake.

#include "Actor.h"
#include "ActorSimulator.h"
#include "CampaignSetup.h"
#include "Constants.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "Game.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "OutsetDefinition.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RegisterMissionTypes.h"
#include "SampleMissionPlay.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zov {
namespace {

const std::vector<std::string> kIntroCards = {"card_boarding", "card_turns"};

// One stretch of play on a campaign: its world and rules, at home in roaming.
class Voyage
{
public:
    explicit Voyage(std::shared_ptr<Persistent> campaign) : m_context(std::move(campaign))
    {
        Game::AddThemeTilesets(m_world);
        m_simulator.Init();
        m_simulator.StartNewMission();
        m_context.GetCampaign().SetNewCampaign(false);
    }

    ~Voyage()
    {
        m_simulator.GetEntitySimulator().Clear();
        GetPopupQueue().clear();
    }

    Voyage(const Voyage&) = delete;
    Voyage& operator=(const Voyage&) = delete;

    // The map's request for the first mission, its menus accepted with the crew the rules
    // choose, played until the player's first turn is open and a while into it.
    ::testing::AssertionResult BoardTheHauler()
    {
        m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>("encounter_first", std::string());
        if (!RunUntil([&] { return m_userInterface.m_objectivesMenuShown == 1; }, 10)) {
            return ::testing::AssertionFailure() << "no objectives menu; " << Trace();
        }
        m_userInterface.m_objectivesAccept();
        m_userInterface.m_loadoutConfirm();
        if (!RunUntil([&] { return PlayerMayAct(); }, 4000)) {
            return ::testing::AssertionFailure() << "no first turn; " << Trace();
        }
        RunUntil([] { return false; }, 120);
        return ::testing::AssertionSuccess();
    }

    std::string Trace() const
    {
        std::ostringstream out;
        out << "state " << static_cast<int>(m_context.GetState()) << ", faction '" << m_world.GetCurrentFaction()
            << "', round " << test::Turns(m_world).m_round << ", cards";
        for (const std::string& card : m_userInterface.m_infoCards) {
            out << " " << card;
        }
        return out.str();
    }

    test::RecordingUserInterface m_userInterface;

private:
    // Updates at sixty a second, the player skipping talk and closing each card, until
    // done() holds or max updates have passed.
    bool RunUntil(const std::function<bool()>& done, int max)
    {
        FrameTime frame;
        frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < max; ++i) {
            test::SkipTalk(m_simulator, m_world);
            m_userInterface.m_infoCardOpen = false;
            if (done()) {
                return true;
            }
            m_simulator.Update(frame);
        }
        return done();
    }

    bool PlayerMayAct() const
    {
        return m_context.GetState() == GameState::Tactics &&
               m_world.GetCurrentFaction() == m_world.GetPlayerFaction() &&
               test::Encounter(m_world).m_encounterState == EncounterState::Finished &&
               !HasUnfinishedSequence(m_world.m_sequenceQueue) && m_simulator.GetActorSimulator().IsSettled();
    }

    GameContext m_context;
    WorldState m_world{&m_context};
    Simulator m_simulator{m_world, m_userInterface};
};

// The game registers its mission types at start-up, before any level is built.
struct CardsMissionTypes
{
    CardsMissionTypes() { RegisterMissionTypes(); }
};

// A campaign begun as a new player begins it: the outset with the tutorial.
class FirstMissionCards : private CardsMissionTypes, public testing::Test
{
protected:
    FirstMissionCards()
    {
        test::LoadTestWorldDefinitions();
        LocalizationHandler::CreateInstance();
        CreateGlobalRandom(26);
    }

    ~FirstMissionCards() override
    {
        PatchsetLibrary::Clear();
        LocalizationHandler::DestroyInstance();
        DestroyGlobalRandom();
    }

    // A new campaign whose own random state (and so its haulers) the seed sets.
    static std::shared_ptr<Persistent> NewCampaign(uint32_t seed)
    {
        auto campaign = std::make_shared<Persistent>();
        campaign->GetRandom().SetState(seed, 62);
        const Constants& constants = Constants::GetDefault();
        campaign->SetDifficultyName(constants.m_defaultDifficulty.c_str());
        campaign->GetPickupDecks().Reset();
        campaign->GetPickupDecks().Build();
        campaign->GetLootDecks().Reset();
        campaign->GetLootDecks().AddMissingDecks();
        CampaignSetup::ApplyOutset(*campaign, OutsetDefinition::GetTable().Get(constants.m_outsetStart.c_str()));
        campaign->GetInventory().GetItemList().SetCapacity(constants.m_inventoryStartSize);
        return campaign;
    }
};

// The generator fits the hauler's hall only into some of its ships (of these seeds, the
// second's): the cards come up once each in every one.
TEST_F(FirstMissionCards, ANewPlayerReadsTheBoardingCardThenTheTurnsCardInEveryHauler)
{
    for (const uint32_t seed : {26u, 19u, 5u}) {
        SCOPED_TRACE("campaign seed " + std::to_string(seed));
        GetGlobalRandom()->SetState(seed, seed + 1);
        Voyage voyage(NewCampaign(seed));
        ASSERT_TRUE(voyage.BoardTheHauler());
        EXPECT_EQ(voyage.m_userInterface.m_infoCards, kIntroCards) << voyage.Trace();
    }
}

TEST_F(FirstMissionCards, ACrewThatReadTheCardsIsNotShownThemAgain)
{
    const std::shared_ptr<Persistent> campaign = NewCampaign(26);
    {
        Voyage first(campaign);
        ASSERT_TRUE(first.BoardTheHauler());
        ASSERT_EQ(first.m_userInterface.m_infoCards, kIntroCards) << first.Trace();
    }
    // The same mission again (a defeat sends the crew back to it), on the same campaign.
    Voyage again(campaign);
    ASSERT_TRUE(again.BoardTheHauler());
    EXPECT_TRUE(again.m_userInterface.m_infoCards.empty()) << again.Trace();
}

} // namespace
} // namespace zov
