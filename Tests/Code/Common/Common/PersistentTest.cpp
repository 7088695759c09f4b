/*
 * Checks that a campaign survives its save format in current, older and damaged layouts, along
 * with the purse, the new-campaign defaults and the reputation total. Older and damaged records
 * are written field by field by CampaignBytes and HeaderBytes, and BodySections lets a test
 * replace one section while the rest stays valid. The bytes then go through Persistent::Load or
 * PersistentHeader::Load, and the tests look at the loaded fields, the bytes left over or the
 * error text. A record is a header followed by a body with its own version number, so the two
 * layouts change independently. The definition tables are shared by the suite.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "FilledCampaign.h"
#include "GameDefinitions.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "QuestDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::Bytes;

// The campaign names the sample content's difficulties, personas, quests and pickups.
class PersistentTest : public ::testing::Test
{
protected:
    // The tables belong to the game and not to a test: they are filled once for the suite, and a
    // definition that one test adds is still there for the tests that run after it.
    static void SetUpTestSuite() { test::LoadSampleCampaignDefinitions("PersistentTest"); }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }
};

// The sections of a campaign record that the tests below write by hand; the others
// come from a fresh campaign.
struct BodySections
{
    // Decides which optional sections CampaignBytes writes at all. A writer set for a section
    // newer than this version is never called, so a test can set the section once and loop over
    // the versions on both sides of its introduction.
    uint8_t version = Persistent::kBodyVersion;
    // A lone zero count is an empty collection, the smallest valid form of this section.
    std::function<void(OutputArchive&)> locations = [](OutputArchive& out) { ArchiveWriteVarint(out, 0); };
    std::function<void(OutputArchive&)> tipNames = [](OutputArchive& out) { ArchiveWriteVarint(out, 0); };
    std::function<void(OutputArchive&)> gifts = [](OutputArchive& out) { ArchiveWriteVarint(out, 0); };
    std::function<void(OutputArchive&)> unlockedNodes = [](OutputArchive& out) { ArchiveWriteVarint(out, 0); };
    // The generator's record and the closing flag.
    std::function<void(OutputArchive&)> tail = [](OutputArchive& out) {
        // This is the layout from version 2 on. Versions 0 and 1 hold a 64-bit value ahead of the
        // two words, and CampaignBytes does not switch this section by version, so a test that
        // writes those versions has to replace the writer itself.
        ArchiveWriteU32(out, 1);
        ArchiveWriteU32(out, 2);
        ArchiveWriteBool(out, false);
    };
    // From version 3: the two tutorial-skip flags and the campaign tag.
    std::function<void(OutputArchive&)> tutorialAndTag = [](OutputArchive& out) {
        ArchiveWriteBool(out, false);
        ArchiveWriteBool(out, false);
        ArchiveWriteCString(out, "");
    };
    // From version 4: the mission crew's names and actor ids.
    std::function<void(OutputArchive&)> missionCrew = [](OutputArchive& out) {
        ArchiveWriteVarint(out, 0);
        ArchiveWriteVarint(out, 0);
    };
    // From version 5: the played end conversations, the pending conversation and the
    // tutorial-reset request.
    std::function<void(OutputArchive&)> conversationsAndReset = [](OutputArchive& out) {
        ArchiveWriteVarint(out, 0);
        ArchiveWriteCString(out, "");
        ArchiveWriteBool(out, false);
    };
};

// Writes a whole record in the order Persistent::Load reads it. Nothing in the bytes names a
// field, so a section moved, added or left out here shifts the meaning of what follows. Parts that
// the tests do not vary are saved from a fresh campaign, which keeps them in step with their own
// classes, while the rest is spelled out by hand.
Bytes CampaignBytes(const BodySections& sections)
{
    Persistent source;
    source.SetDifficultyName("Easy");
    OutputArchive out(1024);
    // The qualified call writes the header part alone. A plain Save would write a complete
    // campaign, body included, and leave no room for the hand-written body.
    source.PersistentHeader::Save(out);
    ArchiveWriteVersion(out, sections.version);
    source.GetCrewRoster().Save(out);
    source.GetQuestState().Save(out);
    // The zeros passed to ArchiveWriteVersion from here on are versions of the nested parts,
    // separate from the body version above.
    ArchiveWriteVersion(out, 0);
    sections.locations(out);
    ArchiveWriteVersion(out, 0);
    // This is the purse: OldBodiesTakeTheGeneratorFromTheLegacyRecord reads the 250 back through
    // GetMoney, just as it reads sector_one as the current territory and outpost as the current
    // location name.
    ArchiveWriteInt32(out, 250);
    ArchiveWriteVarint(out, 0);
    source.GetInventory().Save(out);
    ArchiveWriteVersion(out, 0);
    sections.tipNames(out);
    ArchiveWriteVersion(out, 0);
    ArchiveWriteVarint(out, 0);
    source.GetPickupDecks().Save(out);
    source.GetLootDecks().Save(out);
    ArchiveWriteString(out, "sector_one");
    ArchiveWriteInt32(out, 3);
    ArchiveWriteVarint(out, 0);
    ArchiveWriteVarint(out, 0);
    // Gifts sit in the middle of the body, not at its end: a version 0 body goes straight on to
    // the unlocked nodes, which every version has.
    if (sections.version >= 1) {
        sections.gifts(out);
    }
    sections.unlockedNodes(out);
    ArchiveWriteCString(out, "outpost");
    sections.tail(out);
    // A section newer than the body is left out without a placeholder. A version 3 body, for
    // example, ends after the tutorial flags and the tag, with no mission crew and no
    // conversations, so the load must make the same version checks to stay aligned.
    if (sections.version >= 3) {
        sections.tutorialAndTag(out);
    }
    if (sections.version >= 4) {
        sections.missionCrew(out);
    }
    if (sections.version >= 5) {
        sections.conversationsAndReset(out);
    }
    return test::WrittenBytes(out);
}

// Returns the load's error text, or an empty string when the bytes load. The campaign is built
// anew for each call, so a failed load leaves nothing behind for the next one.
std::string LoadText(const Bytes& bytes)
{
    return test::CorruptDataText(bytes, [](InputArchive& in) {
        Persistent campaign;
        campaign.Load(in);
    });
}

// Gains and payments are summed wide and clamped, so a price or amount near the int
// limits neither wraps nor leaves the purse outside 0..kMaxMoney.
TEST_F(PersistentTest, ThePurseStaysWithinItsBoundsWhateverIsAdded)
{
    struct Case
    {
        const char* label;
        int32_t start;
        int64_t amount;
        int32_t expected;
    };
    // Two cases pass the int range before clamping. INT32_MIN is widened before it is negated,
    // because 2147483648 does not fit an int32, and 999999 + INT32_MAX would overflow if summed as
    // int32. At the lower end, 100 - 250 gives -150, which becomes 0.
    const Case cases[] = {
        {"a plain gain", 100, 250, 350},
        {"a payment below nothing", 100, -250, 0},
        {"capped above", 999990, 50, Persistent::kMaxMoney},
        {"the highest amount", 999999, INT32_MAX, Persistent::kMaxMoney},
        {"paying a price of the lowest int", 500, -int64_t{INT32_MIN}, Persistent::kMaxMoney},
        {"the lowest amount", 500, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Persistent campaign;
        campaign.SetMoney(c.start);
        campaign.AddMoney(c.amount);
        EXPECT_EQ(campaign.GetMoney(), c.expected);
    }
}

TEST_F(PersistentTest, NewCampaignHasTheDefaults)
{
    Persistent campaign;
    // The lowest difficulty starts at INT_MAX and not at 0, since 0 is a value a saved header can
    // really hold, as HeaderReadsEveryVersionItKnows shows. The bare header at the end of this
    // test starts the same way.
    EXPECT_EQ(campaign.GetLowestDifficulty(), 2147483647);
    EXPECT_TRUE(campaign.IsNewCampaign());
    EXPECT_FALSE(campaign.IsCompleted());
    EXPECT_EQ(campaign.GetCurrentNode(), -1);
    EXPECT_EQ(campaign.GetMoney(), 0);
    EXPECT_TRUE(campaign.GetCurrentLocationName().empty());
    EXPECT_FALSE(campaign.IsCampaignComplete());
    uint32_t first = 0;
    uint32_t second = 0;
    campaign.GetRandom().GetState(first, second);
    // A new campaign's generator starts from two fixed words, so new campaigns share the same
    // starting state. Changing either word changes what a new campaign draws.
    EXPECT_EQ(first, 521288629u);
    EXPECT_EQ(second, 362436069u);
    // Found without a load: the roster and the quest state of a new campaign already hold entries
    // for the defined personas and quests.
    EXPECT_NE(campaign.GetCrewRoster().Find("marlow"), nullptr);
    EXPECT_NE(campaign.GetCrewRoster().Find("crew_robot"), nullptr);
    EXPECT_NE(campaign.GetQuestState().Find("quest_hauler"), nullptr);
    EXPECT_NE(campaign.GetQuestState().Find("quest_return"), nullptr);
    EXPECT_EQ(PersistentHeader().GetLowestDifficulty(), INT_MAX);
}

// A header as each version wrote it.
Bytes HeaderBytes(uint8_t version, const std::string& difficulty)
{
    OutputArchive out(128);
    ArchiveWriteVersion(out, version);
    ArchiveWriteFixed64(out, 90.0);
    ArchiveWriteFixed64(out, 95.5);
    ArchiveWriteString(out, difficulty);
    // In order: furthest territory, lowest difficulty, failed missions, reputation total and
    // rounds. The five values differ, so two fields read in the wrong order would show in the
    // checks.
    for (int32_t value : {1, 0, 2, 30, 40}) {
        ArchiveWriteInt32(out, value);
    }
    // The new-campaign flag and then the completed flag, with opposite values so that a swap is
    // noticed.
    ArchiveWriteBool(out, false);
    ArchiveWriteBool(out, true);
    // Later header versions only append, so these blocks add up: version 2 has the stamp and one
    // pack name but no bundle and no flag. A version above 4 gets the version 4 fields under a
    // higher number.
    if (version >= 1) {
        ArchiveWriteInt32(out, 10020304);
    }
    if (version >= 2) {
        ArchiveWriteVarint(out, 1);
        ArchiveWriteCString(out, "pack_a");
    }
    if (version >= 3) {
        ArchiveWriteVarint(out, 1);
        ArchiveWriteCString(out, "bundle_a");
    }
    if (version >= 4) {
        ArchiveWriteBool(out, true);
    }
    return test::WrittenBytes(out);
}

TEST_F(PersistentTest, HeaderReadsEveryVersionItKnows)
{
    struct Case
    {
        uint8_t version;
        int32_t stamp;
        size_t packs;
        size_t bundles;
        bool newGamePlus;
    };
    // One header read over and over, newest first: what an older version lacks goes
    // back to its default.
    PersistentHeader header;
    for (const Case& c : {Case{4, 10020304, 1, 1, true}, Case{3, 10020304, 1, 1, false}, Case{2, 10020304, 1, 0, false},
                          Case{1, 10020304, 0, 0, false}, Case{0, 0, 0, 0, false}}) {
        SCOPED_TRACE(int(c.version));
        InputArchive in = test::ArchiveOver(HeaderBytes(c.version, "Regular"));
        ASSERT_NO_THROW(header.Load(in));
        // The getters alone could pass while the load stops short or misses a trailing field, so
        // the archive must also be used up.
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(header.GetPlayTime(), 90.0);
        EXPECT_EQ(header.GetSecondTime(), 95.5);
        EXPECT_EQ(header.GetDifficultyName(), "Regular");
        EXPECT_EQ(header.GetFurthestTerritory(), 1);
        EXPECT_EQ(header.GetLowestDifficulty(), 0);
        EXPECT_EQ(header.GetFailedMissions(), 2);
        EXPECT_EQ(header.GetReputationTotal(), 30);
        EXPECT_EQ(header.GetRounds(), 40);
        EXPECT_FALSE(header.IsNewCampaign());
        EXPECT_TRUE(header.IsCompleted());
        EXPECT_EQ(header.GetVersionStamp(), c.stamp);
        EXPECT_EQ(header.GetContentPackNames().size(), c.packs);
        EXPECT_EQ(header.GetBundleNames().size(), c.bundles);
        EXPECT_EQ(header.IsNewGamePlus(), c.newGamePlus);
    }
    // Apart from the version byte these are the bytes of a valid version 4 header, so the number
    // itself is what gets refused.
    EXPECT_EQ(test::CorruptDataText(HeaderBytes(5, "Regular"), [](InputArchive& in) { PersistentHeader().Load(in); }),
              "Invalid version");
}

TEST_F(PersistentTest, UnknownDifficultyFailsAfterTheWholeHeaderButNoneChosenYetLoads)
{
    // No name: a campaign the game saved before its difficulty was chosen.
    const struct
    {
        const char* name;
        const char* error;
    } cases[] = {{"Nightmare", "Invalid difficulty"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PersistentHeader header;
        InputArchive in = test::ArchiveOver(HeaderBytes(3, c.name));
        std::string error;
        // Caught by hand instead of through CorruptDataText, because the header and the archive
        // are both examined after the failure.
        try {
            header.Load(in);
        } catch (const InputArchive::CorruptData& thrown) {
            error = thrown.what();
        }
        EXPECT_EQ(error, c.error);
        // The name is judged only after the remaining fields are read. Even for Nightmare the
        // archive stands at the end of the header, so moving the check up to where the name is
        // read would break this.
        EXPECT_EQ(in.Remaining(), 0u);
        // Bundle names are the last section of a version 3 header, so finding one shows that the
        // fields behind the name were read and stored before the error was thrown.
        EXPECT_EQ(header.GetBundleNames().count(InternString("bundle_a")), 1u);
    }
}

TEST_F(PersistentTest, OldBodiesTakeTheGeneratorFromTheLegacyRecord)
{
    for (uint8_t version : {0, 1}) {
        SCOPED_TRACE(int(version));
        BodySections sections;
        sections.version = version;
        // Set for both versions but written for version 1 alone, which is why version 0 is
        // expected to have received no gifts.
        sections.gifts = [](OutputArchive& out) {
            ArchiveWriteVarint(out, 1);
            ArchiveWriteCString(out, "gift_first");
        };
        sections.tail = [](OutputArchive& out) {
            // The load has to read past these eight bytes: the state comes from the two words
            // behind them, 1111 and 2222. Taking the state from here instead would give other
            // words and shift the closing flag.
            ArchiveWriteFixed64(out, uint64_t{0xDEADBEEFCAFEF00D});
            ArchiveWriteU32(out, 1111);
            ArchiveWriteU32(out, 2222);
            ArchiveWriteBool(out, true);
        };
        Persistent campaign;
        InputArchive in = test::ArchiveOver(CampaignBytes(sections));
        ASSERT_NO_THROW(campaign.Load(in));
        EXPECT_EQ(in.Remaining(), 0u);
        uint32_t first = 0;
        uint32_t second = 0;
        campaign.GetRandom().GetState(first, second);
        EXPECT_EQ(first, 1111u);
        EXPECT_EQ(second, 2222u);
        EXPECT_TRUE(campaign.IsCampaignComplete());
        EXPECT_EQ(campaign.GetReceivedGifts().size(), version >= 1 ? 1u : 0u);
        EXPECT_EQ(campaign.GetMoney(), 250);
        EXPECT_EQ(campaign.GetCurrentTerritory(), "sector_one");
        EXPECT_STREQ(campaign.GetCurrentLocationName().c_str(), "outpost");
    }
}

TEST_F(PersistentTest, TutorialSkipAndTagStartInVersion3)
{
    // Loaded over a campaign that has them all set: an older body clears them.
    for (uint8_t version : {2, 3}) {
        SCOPED_TRACE(int(version));
        BodySections sections;
        sections.version = version;
        sections.tutorialAndTag = [](OutputArchive& out) {
            ArchiveWriteBool(out, true);
            ArchiveWriteBool(out, true);
            ArchiveWriteCString(out, "post_ngp");
        };
        Persistent campaign;
        // The values set here differ from a new campaign's, so version 2 passes only if the load
        // resets what the body lacks. On a fresh campaign, a load that skipped the fields would
        // look right too.
        campaign.SetTutorialSkipped(true);
        campaign.SetTutorialSkipNoted(true);
        campaign.SetCampaignTag(InternString("old_tag"));
        InputArchive in = test::ArchiveOver(CampaignBytes(sections));
        ASSERT_NO_THROW(campaign.Load(in));
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(campaign.IsTutorialSkipped(), version >= 3);
        EXPECT_EQ(campaign.IsTutorialSkipNoted(), version >= 3);
        EXPECT_STREQ(campaign.GetCampaignTag().c_str(), version >= 3 ? "post_ngp" : "");
    }
}

TEST_F(PersistentTest, MissionCrewStartsInVersion4)
{
    for (uint8_t version : {3, 4}) {
        SCOPED_TRACE(int(version));
        BodySections sections;
        sections.version = version;
        sections.missionCrew = [](OutputArchive& out) {
            ArchiveWriteStringVector(out, std::vector<std::string>{"marlow", "brine"});
            // The ids have their own count, separate from the names. The second id is 0 and must
            // come back as an entry, giving {7, 0}, not be dropped as empty.
            ArchiveWriteVarint(out, 2);
            ArchiveWriteU32(out, 7);
            ArchiveWriteU32(out, 0);
        };
        Persistent campaign;
        // Leftovers that neither version may keep: version 3 has to empty both lists, and version
        // 4 has to replace them instead of appending.
        campaign.GetMissionCrew() = {"old"};
        campaign.GetMissionCrewActorIds() = {99};
        InputArchive in = test::ArchiveOver(CampaignBytes(sections));
        ASSERT_NO_THROW(campaign.Load(in));
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(campaign.GetMissionCrew(), (version >= 4 ? std::vector<std::string>{"marlow", "brine"}
                                                            : std::vector<std::string>{}));
        EXPECT_EQ(campaign.GetMissionCrewActorIds(),
            (version >= 4 ? std::vector<uint32_t>{7, 0} : std::vector<uint32_t>{}));
    }
}

// Older bodies end before these: their end conversations were never kept, so one already
// played may play once more.
TEST_F(PersistentTest, EndConversationsPendingConversationAndTutorialResetStartInVersion5)
{
    for (uint8_t version : {4, 5}) {
        SCOPED_TRACE(int(version));
        BodySections sections;
        sections.version = version;
        sections.conversationsAndReset = [](OutputArchive& out) {
            ArchiveWriteVarint(out, 1);
            ArchiveWriteString(out, "conversation_end");
            ArchiveWriteCString(out, "conversation_next");
            ArchiveWriteBool(out, true);
        };
        Persistent campaign;
        // Again set in advance, so that a version 4 body has something to clear and a version 5
        // body something to replace. The set must end up holding the one loaded name, without
        // old_end.
        campaign.GetPlayedEndConversations().insert(InternString("old_end"));
        campaign.SetPendingConversation(InternString("old_pending"));
        campaign.SetTutorialResetRequested(true);
        InputArchive in = test::ArchiveOver(CampaignBytes(sections));
        ASSERT_NO_THROW(campaign.Load(in));
        EXPECT_EQ(in.Remaining(), 0u);
        const bool current = version >= 5;
        EXPECT_EQ(campaign.GetPlayedEndConversations(),
                  current ? Persistent::NameSet{InternString("conversation_end")} : Persistent::NameSet{});
        EXPECT_STREQ(campaign.GetPendingConversation().c_str(), current ? "conversation_next" : "");
        EXPECT_EQ(campaign.IsTutorialResetRequested(), current);
    }
    // A played end conversation named twice is a damaged set.
    BodySections repeated;
    // The count of 2 matches the two names and the fields behind them are intact, so the repeated
    // name is the single fault. The set must report it instead of quietly keeping one copy.
    repeated.conversationsAndReset = [](OutputArchive& out) {
        ArchiveWriteVarint(out, 2);
        ArchiveWriteString(out, "conversation_end");
        ArchiveWriteString(out, "conversation_end");
        ArchiveWriteCString(out, "");
        ArchiveWriteBool(out, false);
    };
    EXPECT_EQ(LoadText(CampaignBytes(repeated)), "Duplicate value in set");
}

TEST_F(PersistentTest, SetValueKeepsTheTotalTheSumOfTheBests)
{
    Persistent campaign;
    // This reference is held while "other" is added below and is read again afterwards, so
    // GetLocationState must not move existing entries when the map grows.
    LocationState& location = campaign.GetLocationState("outpost");
    location.SetValue(7, campaign);
    EXPECT_EQ(campaign.GetReputationTotal(), 7);
    campaign.GetLocationState("other").SetValue(4, campaign);
    // A new best adds just its gain over the old one: 7, then 7 + 4 = 11, then 11 + (10 - 7) = 14.
    // Adding the full 10 would give 21.
    campaign.GetLocationState("outpost").SetValue(10, campaign);
    EXPECT_EQ(campaign.GetReputationTotal(), 14);
    EXPECT_EQ(location.m_bestReputation, 10);

    // A best from a damaged save cannot push the total past the int32 range.
    LocationState& odd = campaign.GetLocationState("odd");
    // The gain would be 5 - INT_MIN = 2147483653, already more than an int32 holds, and the
    // earlier 14 comes on top. The total therefore stops at INT_MAX, while the location's best
    // still becomes 5.
    odd.m_bestReputation = INT_MIN;
    odd.SetValue(5, campaign);
    EXPECT_EQ(campaign.GetReputationTotal(), INT_MAX);
    EXPECT_EQ(odd.m_bestReputation, 5);
}

TEST_F(PersistentTest, DamagedBodiesFailWithTheirTexts)
{
    // Writes one entry of the location map: its name as the key, its own version, the set of
    // bought shop entries, then two flags and two numbers. The version and the set are parameters
    // because the cases below damage them.
    auto location = [](OutputArchive& out, const char* name, uint8_t version, std::vector<int32_t> bought) {
        ArchiveWriteString(out, name);
        ArchiveWriteVersion(out, version);
        ArchiveWriteVarint(out, bought.size());
        for (int32_t entry : bought) {
            ArchiveWriteInt32(out, entry);
        }
        ArchiveWriteBool(out, true);
        ArchiveWriteBool(out, false);
        ArchiveWriteInt32(out, 5);
        ArchiveWriteInt32(out, 9);
    };
    struct Case
    {
        const char* what;
        // Installs the damaged writer in otherwise valid sections. The writer runs later, inside
        // CampaignBytes, when this function has returned, so it may refer to the test's own
        // location helper but not to anything local to this function.
        std::function<void(BodySections&)> damage;
        const char* text;
    };
    // Each case carries one fault, and the exact text tells which check caught it. In the last one
    // the generator lacks its second word while later sections still follow, so the load takes
    // that word from their bytes and runs out of data further on.
    const Case cases[] = {
        {"body version", [](BodySections& s) { s.version = Persistent::kBodyVersion + 1; }, "Invalid version"},
        {"repeated location",
         [&](BodySections& s) {
             s.locations = [&](OutputArchive& out) {
                 ArchiveWriteVarint(out, 2);
                 location(out, "outpost", 0, {});
                 location(out, "outpost", 0, {});
             };
         },
         "Duplicate key in map"},
        {"repeated shop entry",
         [&](BodySections& s) {
             s.locations = [&](OutputArchive& out) {
                 ArchiveWriteVarint(out, 1);
                 location(out, "outpost", 0, {4, 4});
             };
         },
         "Duplicate value in set"},
        {"location version",
         [&](BodySections& s) {
             s.locations = [&](OutputArchive& out) {
                 ArchiveWriteVarint(out, 1);
                 // Location entries carry their own version, and 0 is the one used in the intact
                 // data; the entry's 1 is refused even though the body version is valid.
                 location(out, "outpost", 1, {});
             };
         },
         "Invalid version"},
        {"repeated tip",
         [](BodySections& s) {
             s.tipNames = [](OutputArchive& out) {
                 ArchiveWriteVarint(out, 2);
                 ArchiveWriteString(out, "tip");
                 ArchiveWriteString(out, "tip");
             };
         },
         "Duplicate value in set"},
        {"repeated gift",
         [](BodySections& s) {
             s.gifts = [](OutputArchive& out) {
                 ArchiveWriteVarint(out, 2);
                 ArchiveWriteCString(out, "gift");
                 ArchiveWriteCString(out, "gift");
             };
         },
         "Duplicate value in set"},
        {"repeated territory",
         [](BodySections& s) {
             s.unlockedNodes = [](OutputArchive& out) {
                 ArchiveWriteVarint(out, 2);
                 ArchiveWriteString(out, "sector_one");
                 ArchiveWriteIntVector(out, {1});
                 // The two node lists differ on purpose: a repeated territory is an error whatever
                 // its value, and the lists are neither merged nor overwritten.
                 ArchiveWriteString(out, "sector_one");
                 ArchiveWriteIntVector(out, {2});
             };
         },
         "Duplicate key in map"},
        {"complete flag",
         [](BodySections& s) {
             s.tail = [](OutputArchive& out) {
                 ArchiveWriteU32(out, 1);
                 ArchiveWriteU32(out, 2);
                 // A stored bool must be 0 or 1. Other bytes are refused instead of being taken as
                 // true.
                 ArchiveWriteByte(out, 2);
             };
         },
         "Invalid bool value"},
        {"tutorial flag",
         [](BodySections& s) {
             s.tutorialAndTag = [](OutputArchive& out) {
                 ArchiveWriteBool(out, true);
                 // The first flag is valid, so the load gets as far as the second and fails there.
                 // It never reaches the tag, which is why none is written.
                 ArchiveWriteByte(out, 7);
             };
         },
         "Invalid bool value"},
        {"short generator", [](BodySections& s) { s.tail = [](OutputArchive& out) { ArchiveWriteU32(out, 1); }; },
         "Unexpected end of stream"},
    };
    BodySections intact;
    // The control for the cases below: were the hand-written record itself faulty, they could fail
    // for a reason other than their own damage.
    EXPECT_EQ(LoadText(CampaignBytes(intact)), "");
    for (const Case& c : cases) {
        BodySections sections;
        c.damage(sections);
        EXPECT_EQ(LoadText(CampaignBytes(sections)), c.text) << c.what;
    }
}

TEST_F(PersistentTest, FilledCampaignRoundTripsAndEveryTruncationFails)
{
    Persistent campaign;
    test::FillCampaign(campaign, 3, 20);
    const Bytes bytes = test::SavedBytes(campaign);

    Persistent loaded;
    InputArchive in = test::ArchiveOver(bytes);
    ASSERT_NO_THROW(loaded.Load(in));
    EXPECT_EQ(in.Remaining(), 0u);
    // CampaignDifference gives an empty text when the two campaigns match, so on a failure the
    // message carries what it found to differ.
    EXPECT_EQ(test::CampaignDifference(campaign, loaded), "");
    EXPECT_EQ(loaded.GetPlayTimeText(), "01:02:05");

    // Runs over every proper prefix, from no bytes to one byte short. The full size is left out
    // because it loads. Each prefix is copied and loaded from its start, so the work grows with
    // the square of the record's size; keep that in mind when filling the campaign with more.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NE(LoadText(cut), "") << "cut at " << size;
    }
}

// The fuzz targets' seeds are campaigns of the sample content; with
// ZOV_WRITE_CAMPAIGN_SEEDS set the test writes them afresh before checking them.
TEST_F(PersistentTest, FuzzSeedsAreCampaignsOfTheSampleContent)
{
    const std::filesystem::path corpus = test::SourceDir() / "Tests" / "Fuzz" / "corpus";
    // Only the presence of the variable counts, so setting it to 0 also rewrites the seeds. They
    // are written into the source tree, not into a build folder.
    if (std::getenv("ZOV_WRITE_CAMPAIGN_SEEDS")) {
        auto write = [](const std::filesystem::path& path, const Bytes& bytes) {
            std::filesystem::create_directories(path.parent_path());
            // Opening the stream empties an existing file, and the temporary stream is closed at
            // the end of the statement, so the seed is on disk before it is read back below.
            // Binary mode keeps line-end bytes unchanged on Windows.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        };
        Persistent fresh;
        fresh.SetDifficultyName("Easy");
        Persistent filled;
        test::FillCampaign(filled, 2, 6);
        BodySections legacy;
        legacy.version = 0;
        // Version 0 needs the older tail with its leading 64-bit value; the default tail would
        // leave the record eight bytes short.
        legacy.tail = [](OutputArchive& out) {
            ArchiveWriteFixed64(out, uint64_t{0});
            ArchiveWriteU32(out, 5);
            ArchiveWriteU32(out, 6);
            ArchiveWriteBool(out, false);
        };
        write(corpus / "PersistentFuzz" / "new_campaign.bin", test::SavedBytes(fresh));
        write(corpus / "PersistentFuzz" / "filled_campaign.bin", test::SavedBytes(filled));
        write(corpus / "PersistentFuzz" / "legacy_body.bin", CampaignBytes(legacy));
        OutputArchive header(256);
        // Saves the header part of the filled campaign alone, since the header seeds are loaded by
        // PersistentHeader and not by Persistent.
        filled.PersistentHeader::Save(header);
        write(corpus / "PersistentHeaderFuzz" / "filled_header.bin", test::WrittenBytes(header));
        write(corpus / "PersistentHeaderFuzz" / "version0_header.bin", HeaderBytes(0, "Regular"));
    }
    auto read = [](const std::filesystem::path& path) {
        // A file that cannot be opened gives no bytes, and an empty record does not load, so an
        // unreadable seed fails the check instead of being passed over.
        std::ifstream file(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    int seeds = 0;
    // Each file in the folder counts as a seed, not just the names written above, so whatever is
    // placed there has to load without an error. A missing folder makes the iterator throw.
    for (const auto& entry : std::filesystem::directory_iterator(corpus / "PersistentFuzz")) {
        EXPECT_EQ(LoadText(read(entry.path())), "") << entry.path();
        ++seeds;
    }
    for (const auto& entry : std::filesystem::directory_iterator(corpus / "PersistentHeaderFuzz")) {
        EXPECT_EQ(test::CorruptDataText(read(entry.path()), [](InputArchive& in) { PersistentHeader().Load(in); }), "")
            << entry.path();
        ++seeds;
    }
    // Without this, two empty folders would pass with nothing checked.
    EXPECT_GT(seeds, 0);
}

// Runs last among these tests: it adds definitions to the game's tables.
TEST_F(PersistentTest, LoadAddsEntriesForPersonasAndQuestsAddedSinceTheSave)
{
    // Saved before the new persona and quest are defined, so these bytes hold neither of them,
    // just like a save from before they were added.
    Persistent old;
    old.SetDifficultyName("Easy");
    const Bytes bytes = test::SavedBytes(old);

    pugi::xml_document personas;
    ASSERT_TRUE(
        personas.load_string("<PersonaDefinitions><Persona><Name>newcomer</Name></Persona></PersonaDefinitions>"));
    // Adds to the table the game itself uses, so the newcomer is defined from here on for the
    // whole process until the definitions are cleared.
    LoadDefinitionEntries(PersonaDefinition::GetTable(), personas.document_element(), "test.xml");
    pugi::xml_document quests;
    ASSERT_TRUE(quests.load_string("<QuestDefinitions><Quest><Name>quest_late</Name></Quest></QuestDefinitions>"));
    LoadDefinitionEntries(QuestDefinition::GetTable(), quests.document_element(), "test.xml");

    // Built after the definitions were added. What is tested is the state after the load: the
    // bytes list neither newcomer nor quest_late, yet both must be there, next to the entries that
    // did come from the save.
    Persistent loaded;
    InputArchive in = test::ArchiveOver(bytes);
    ASSERT_NO_THROW(loaded.Load(in));
    EXPECT_NE(loaded.GetCrewRoster().Find("newcomer"), nullptr);
    EXPECT_NE(loaded.GetQuestState().Find("quest_late"), nullptr);
    EXPECT_NE(loaded.GetCrewRoster().Find("marlow"), nullptr);
}

// The campaign's locations live in a hash map whose order follows how they came; the
// save writes them in name order, so one campaign reached two ways saves the same bytes.
TEST_F(PersistentTest, LocationsAreSavedInNameOrderWhateverTheirArrival)
{
    const auto bodyWith = [](const std::vector<std::string>& arrivals) {
        Persistent campaign;
        for (const std::string& name : arrivals) {
            // The value depends on the name and not on its place in the list, so the same names in
            // another order describe the same campaign. A name not met before gets its entry here.
            campaign.GetLocationState(name).m_attainableReputation = static_cast<int32_t>(name.size());
        }
        OutputArchive out(1024);
        campaign.Save(out);
        return test::WrittenBytes(out);
    };
    // The names encounter_first and encounter_fixed agree up to "encounter_fi", so the ordering
    // has to look past a long common prefix. The next line adds the locations in exactly the
    // reverse order, and the one after it in a mixed order.
    const std::vector<uint8_t> forwards = bodyWith({"encounter_first", "encounter_fixed", "bar_drift", "z", "a"});
    EXPECT_EQ(bodyWith({"a", "z", "bar_drift", "encounter_fixed", "encounter_first"}), forwards);
    EXPECT_EQ(bodyWith({"encounter_fixed", "a", "encounter_first", "z", "bar_drift"}), forwards);
}

} // namespace
} // namespace zov
