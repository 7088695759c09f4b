/*
 * Drives a GameContext on top of a campaign, using the shipped definitions and English texts. The
 * suite setup mounts the resources and loads definitions and language once; each test then gets
 * its own campaign and context, while the popup queue is shared and cleared around each test. One
 * group of tests changes the campaign and checks what the context answers about money, backdrop,
 * map and popups. Another saves and loads the context's record, or builds one byte by byte with
 * Record, to check both versions and that a refused record changes nothing.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "GameDefinitionsReset.h"
#include "LocalizationHandler.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "PumpedWorkQueue.h"
#include "ReleaseErrorText.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

using test::Bytes;

// The shipped definitions and English texts, loaded once for every test.
class GameContextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("GameContextTest") / "User");
        // The tables are registered before they are cleared and filled. The clear drops what
        // another suite in the same process may have left in them.
        RegisterGameDefinitions();
        test::ClearGameDefinitions();
        LoadDefinitionGroup(1);
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        LocalizationHandler::CreateInstance();
        // The queue is a local, so its work is pumped before the setup returns; the popup test
        // needs the texts in place.
        PumpedWorkQueue queue;
        ASSERT_TRUE(LocalizationHandler::GetInstance()->LoadLanguage("english", {}, queue));
        queue.Pump();
    }

    static void TearDownTestSuite()
    {
        LocalizationHandler::DestroyInstance();
        test::ClearGameDefinitions();
    }

    void SetUp() override
    {
        // The queue does not belong to the context, so a popup queued by one test would still be
        // there in the next.
        GetPopupQueue().clear();
        m_campaign->SetDifficultyName("Regular");
        m_campaign->SetCurrentTerritory("sector_one");
    }
    void TearDown() override { GetPopupQueue().clear(); }

    // Declared before m_context, whose initializer uses it: members are built in declaration
    // order. Tests change the campaign through this pointer and the context sees the change.
    std::shared_ptr<Persistent> m_campaign = std::make_shared<Persistent>();
    GameContext m_context{m_campaign};
};

// A version-1 record by hand: null trigger, the music request, factor, state, clock.
Bytes Record(uint8_t version, uint8_t playbackMode, uint8_t gameState, const std::string& oldOverride = "")
{
    // The version, then the trigger's tag, 0 for none. Tests patch bytes by position, so a change
    // to this layout moves their offsets.
    Bytes bytes{version, 0};
    if (version == 0) {
        // A one-byte length and then the letters, which suits short names only; "battle" gives 6.
        bytes.push_back(static_cast<uint8_t>(oldOverride.size()));
        bytes.insert(bytes.end(), oldOverride.begin(), oldOverride.end());
    }
    // The music request begins with its own version 0, then the previous track with its length,
    // then an empty current track.
    bytes.insert(bytes.end(), {0, 4, 'c', 'a', 'l', 'm', 0});
    test::AppendRaw(bytes, 2.0f);
    test::AppendRaw(bytes, 0.5f);
    // The mode, then 1 for a paused fade.
    bytes.insert(bytes.end(), {playbackMode, 1});
    test::AppendRaw(bytes, 0.75f);
    bytes.push_back(gameState);
    // A double, so eight bytes where the floats above take four. It is the last field, so a record
    // cut by one byte breaks off inside the clock.
    test::AppendRaw(bytes, 12.5);
    return bytes;
}

TEST_F(GameContextTest, StateAndSpaceMapEventsFire)
{
    int stateChanges = 0;
    int opened = 0;
    int closed = 0;
    auto stateTag = m_context.StateChanged.Connect([&] { ++stateChanges; });
    auto openTag = m_context.SpaceMapOpened.Connect([&] { ++opened; });
    auto closeTag = m_context.SpaceMapClosed.Connect([&] { ++closed; });

    EXPECT_EQ(m_context.GetState(), GameState::Start);
    // Setting the state the context already has raises no event, here for Start and below for the
    // second Tactics; two listeners' worth of calls would show as a higher count.
    m_context.SetState(GameState::Start);
    EXPECT_EQ(stateChanges, 0);
    m_context.SetState(GameState::Tactics);
    m_context.SetState(GameState::Tactics);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(m_context.GetState(), GameState::Tactics);

    m_context.OpenSpaceMap();
    EXPECT_TRUE(m_context.IsSpaceMapOpen());
    m_context.CloseSpaceMap();
    EXPECT_FALSE(m_context.IsSpaceMapOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(GameContextTest, RecordRoundTripsAndReadsTheOldVersion)
{
    m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>("encounter_first", "node_first_mission");
    m_context.m_encounterTrigger->m_asked = true;
    m_context.m_musicRequest.m_currentTrack = InternString("calm");
    m_context.m_musicRequest.m_playbackMode = 1;
    m_context.m_musicVolumeFactor = 0.5f;
    m_context.m_gameClock = 99.25;
    m_context.SetState(GameState::Roaming);
    OutputArchive out(64);
    m_context.Save(out);

    // The copy sits on another campaign, so what is compared below has to come from the record.
    GameContext copy(std::make_shared<Persistent>());
    // A version 1 record has no override, yet a successful load clears this one, so an old value
    // does not outlive the load.
    copy.m_musicOverride = "battle";
    InputArchive in = test::ArchiveOver(test::WrittenBytes(out));
    copy.Load(in);
    ASSERT_NE(copy.m_encounterTrigger, nullptr);
    EXPECT_EQ(*copy.m_encounterTrigger, *m_context.m_encounterTrigger);
    EXPECT_EQ(copy.m_musicRequest, m_context.m_musicRequest);
    EXPECT_EQ(copy.m_musicVolumeFactor, 0.5f);
    EXPECT_EQ(copy.m_gameClock, 99.25);
    EXPECT_EQ(copy.GetState(), GameState::Roaming);
    EXPECT_TRUE(copy.m_musicOverride.empty());

    // Version 0 carries the music override after the trigger; it is read and dropped.
    const Bytes old = Record(0, 1, 0, "battle");
    // The copy still holds the trigger of the first load, and the record's null has to replace it.
    // The state byte 0 stands for Tactics, not for Start.
    ASSERT_EQ(test::CorruptDataText(old, [&](InputArchive& archive) { copy.Load(archive); }), "");
    EXPECT_EQ(copy.m_encounterTrigger, nullptr);
    EXPECT_STREQ(copy.m_musicRequest.m_previousTrack.c_str(), "calm");
    EXPECT_STREQ(copy.m_musicRequest.m_currentTrack.c_str(), "");
    EXPECT_EQ(copy.m_musicRequest.m_fadeDuration, 2.0f);
    EXPECT_TRUE(copy.m_musicRequest.m_fadePaused);
    EXPECT_EQ(copy.m_musicVolumeFactor, 0.75f);
    EXPECT_EQ(copy.GetState(), GameState::Tactics);
    EXPECT_EQ(copy.m_gameClock, 12.5);
    EXPECT_TRUE(copy.m_musicOverride.empty());
}

TEST_F(GameContextTest, AnEmptyTriggerIsTheSingleByteZero)
{
    OutputArchive out(64);
    m_context.Save(out);
    const Bytes bytes = test::WrittenBytes(out);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0); // the music request's version follows at once
    // With a trigger set beforehand, the load has to clear the field; leaving it alone would not
    // pass.
    m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>("x", "y");
    InputArchive in = test::ArchiveOver(bytes);
    m_context.Load(in);
    EXPECT_EQ(m_context.m_encounterTrigger, nullptr);
}

TEST_F(GameContextTest, DamagedRecordsFailWithTheirTextsAndChangeNothing)
{
    // The first case is a good record and shows that state 2 is still accepted, where 3 is
    // refused. Each later case spoils one thing in an otherwise whole record.
    const struct
    {
        Bytes bytes;
        const char* text;
    } cases[] = {
        {Record(1, 0, 2), ""},
        {Record(1, 2, 0), "Invalid PlaybackMode"},
        {Record(1, 0, 3), "Invalid GameState"},
        {Record(2, 0, 0), "Invalid version"},
        {[] {
             Bytes bytes = Record(1, 0, 0);
             // In front of it lie 18 bytes: version, trigger tag and request version (3), "calm"
             // with its length (5), the empty track (1), two floats (8) and the mode (1).
             bytes[18] = 2; // the fade-paused bool
             return bytes;
         }(),
         "Invalid bool value"},
        {[] {
             Bytes bytes = Record(1, 0, 0);
             bytes[1] = 4; // no such shared-object tag
             return bytes;
         }(),
         "Invalid smart object type"},
        {[] {
             Bytes bytes = Record(1, 0, 0);
             // Only the clock's last byte is missing, so all the other fields have been read by
             // then. Load must hold them back until the whole record is in, or the checks below
             // fail.
             bytes.pop_back();
             return bytes;
         }(),
         "Unexpected end of stream"},
    };
    for (const auto& c : cases) {
        // A new context for each case, so that a field changed by one bad record cannot carry over
        // into the next.
        GameContext context(m_campaign);
        context.m_gameClock = 7.0;
        context.m_musicOverride = "kept";
        EXPECT_EQ(test::CorruptDataText(c.bytes, [&](InputArchive& archive) { context.Load(archive); }), c.text);
        // The good record is left out, since it does replace the clock and clear the override.
        if (*c.text != '\0') {
            EXPECT_EQ(context.m_gameClock, 7.0) << c.text;
            EXPECT_EQ(context.m_musicOverride, "kept") << c.text;
            EXPECT_EQ(context.GetState(), GameState::Start) << c.text;
        }
    }
}

TEST_F(GameContextTest, CampaignQueries)
{
    // Compares addresses: the context hands out the table's own entry for the campaign's
    // difficulty name, not a copy.
    EXPECT_EQ(&m_context.GetDifficulty(), &DifficultyDefinition::GetTable().Get("Regular"));
    m_campaign->SetMoney(1000);
    // Regular keeps three quarters of the money and Easy nine tenths. The new difficulty name
    // counts from the next call on.
    EXPECT_EQ(m_context.GetMoneyAfterDefeat(), 750);
    m_campaign->SetDifficultyName("Easy");
    EXPECT_EQ(m_context.GetMoneyAfterDefeat(), 900);
    m_campaign->SetMoney(999);
    EXPECT_EQ(m_context.GetMoneyAfterDefeat(), 899); // 899.1 truncated
    // Nine tenths are 899999.1, cut down again.
    m_campaign->SetMoney(999999);
    EXPECT_EQ(m_context.GetMoneyAfterDefeat(), 899999);

    // The sample territory names its own backdrop; an unknown one falls back to "default".
    EXPECT_EQ(m_context.GetBackdropName(), "sector_one");
    m_campaign->SetCurrentTerritory("nowhere");
    EXPECT_EQ(m_context.GetBackdropName(), "default");
    // The map has no fallback as the backdrop does: an unknown territory is an error that names
    // the missing definition.
    EXPECT_EQ(test::ReleaseErrorText([&] { m_context.LoadTerritoryMap(); }),
              "Missing definition 'nowhere' in TerritoryDefinitions");
}

TEST_F(GameContextTest, LoadTerritoryMapLoadsTheTerritorysMap)
{
    m_context.LoadTerritoryMap();
    const SpaceMapGraph& map = m_context.GetSpaceMap();
    EXPECT_EQ(map.GetMapName(), "sector_one");
    // The cast is there because FindNodeByName is called on a const map; the nodes are only read.
    const SpaceMapNode* start = const_cast<SpaceMapGraph&>(map).FindNodeByName("node_start");
    ASSERT_NE(start, nullptr);
    const SpaceMapNode* mission = const_cast<SpaceMapGraph&>(map).FindNodeByName("node_first_mission");
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->isTarvoMission);
    EXPECT_FALSE(map.GetEdges(start->id).empty());
}

TEST_F(GameContextTest, TutorialPopupsShowOncePerCampaign)
{
    EXPECT_FALSE(m_context.ShouldShowTutorialPopup("no_such_popup"));
    ASSERT_TRUE(m_context.ShouldShowTutorialPopup("popup_first_dock"));

    // Taking the popup records its name in the campaign, queues it and returns it. The recorded
    // name is what makes the next ShouldShowTutorialPopup false.
    const std::shared_ptr<BasicPopup> popup = m_context.TakeTutorialPopup("popup_first_dock");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(m_campaign->GetShownPopupNames().contains("popup_first_dock"));
    EXPECT_FALSE(m_context.ShouldShowTutorialPopup("popup_first_dock"));
    EXPECT_TRUE(IsPopupQueued(popup));
    const LocalizationHandler& texts = *LocalizationHandler::GetInstance();
    EXPECT_EQ(popup->title, texts.GetText(InternString("popup_first_dock_header")));
    EXPECT_EQ(popup->text, texts.GetText(InternString("popup_first_dock_desc")));
    // The two comparisons above would also hold if the line were missing, as both sides would then
    // carry the same placeholder.
    EXPECT_NE(popup->title, "!MISSING LINE!");
    EXPECT_EQ(popup->buttons, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(popup->confirmDelay, -1.0f);

    // A completed campaign shows no tutorial popup, even one not yet shown.
    m_campaign->GetShownPopupNames().clear();
    m_campaign->SetCampaignComplete(true);
    EXPECT_FALSE(m_context.ShouldShowTutorialPopup("popup_first_dock"));
}

} // namespace
} // namespace zov
