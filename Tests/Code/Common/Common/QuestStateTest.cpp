/*
 * Checks the quest state: objectives and their ids, completion along a chain of quests, the quests
 * listed for encounters, and the replacement of encounters. A new state already holds entries for
 * the defined quests, so the tests fetch them with Find instead of adding them. The saved form is
 * tested by round trips and by records built byte by byte: EntryBody makes one entry, and
 * WithOneEntry or Repeated puts the version, count and key before it and the objective id counter
 * after it. Those records show the load old entry versions and damage.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "CampaignTables.h"
#include "LogCapture.h"
#include "QuestState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace zov {
namespace {

using test::AppendRaw;
using test::ArchiveOver;
using test::Bytes;
using test::CorruptDataText;
using test::WrittenBytes;

class QuestStateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadCampaignTables(); }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    static std::string LoadText(const Bytes& bytes)
    {
        // Gives the error text of loading into a new state; the text is empty when the load
        // succeeds.
        return CorruptDataText(bytes, [](InputArchive& archive) { QuestState().Load(archive); });
    }

    // One quest-state entry body as written by a given record version.
    static Bytes EntryBody(uint8_t version, const char* quest, int32_t presentationState)
    {
        const std::string name = quest;
        // The length is written as a single byte, which suits the short names used here, such as 6
        // for "second".
        Bytes bytes = {version, static_cast<uint8_t>(name.size())};
        for (const char c : name) {
            bytes.push_back(static_cast<uint8_t>(c));
        }
        bytes.push_back(1); // completed
        // Version 0 kept the presentation state as a four-byte integer and version 1 keeps it in
        // one byte. For any other version the newer form is written, so an unknown version differs
        // from a valid entry in its first byte alone.
        if (version == 0) {
            AppendRaw(bytes, presentationState);
        } else {
            bytes.push_back(static_cast<uint8_t>(presentationState));
        }
        bytes.push_back(0); // no objectives
        return bytes;
    }

    // A quest state holding the entry twice under the key "second".
    static Bytes Repeated(const Bytes& body)
    {
        // State version 0, then a count of 2. The count matches the entries that follow, so the
        // repeated key is the fault the load meets.
        Bytes bytes = {0, 2};
        for (int i = 0; i < 2; ++i) {
            bytes.insert(bytes.end(), {6, 's', 'e', 'c', 'o', 'n', 'd', 1});
            bytes.insert(bytes.end(), body.begin(), body.end());
        }
        AppendRaw(bytes, int32_t{9});
        return bytes;
    }

    // A whole quest state holding one entry (sole owner, tag 1) for quest "second".
    static Bytes WithOneEntry(const Bytes& body)
    {
        Bytes bytes = {0, 1, 6, 's', 'e', 'c', 'o', 'n', 'd', 1};
        bytes.insert(bytes.end(), body.begin(), body.end());
        // The objective id counter closes the record. AnOldSaveGetsTheQuestsAddedSince relies on
        // this 9, as the next id handed out is then 10.
        AppendRaw(bytes, int32_t{9});
        return bytes;
    }
};

TEST_F(QuestStateTest, ResettingAQuestWithAnObjectiveAddsItsObjective)
{
    QuestState state;
    const QuestState::StatePtr first = state.Find("first");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->m_objectives.size(), 1u);
    const ObjectiveState& objective = first->m_objectives[0];
    EXPECT_STREQ(objective.m_name.c_str(), "kill_any");
    EXPECT_NE(objective.m_id, 0);
    EXPECT_EQ(objective.m_targetCount, 3);
    EXPECT_EQ(objective.m_position.x, std::numeric_limits<float>::infinity());

    first->m_completed = true;
    first->m_presentationState = 2;
    // The entry had its objective before the reset and must have one afterwards, not two: the
    // reset rebuilds the list instead of adding to it, and clears the completed flag and the
    // presentation state.
    state.ResetEntry(*first);
    EXPECT_FALSE(first->m_completed);
    EXPECT_EQ(first->m_presentationState, 0);
    EXPECT_EQ(first->m_objectives.size(), 1u);
    EXPECT_TRUE(state.Find("second")->m_objectives.empty());
}

TEST_F(QuestStateTest, ObjectiveIdsSkipZeroAndStopAtTheLimit)
{
    test::LogCapture log;
    QuestState state;
    std::vector<ObjectiveState> objectives;
    // The id after -1 would be 0, but AddObjective returns 0 when it adds nothing, so the counter
    // steps over it and gives 1.
    state.SetObjectiveIdCounter(-1);
    EXPECT_EQ(state.AddObjective(objectives, InternString("evacuate"), 4), 1);
    EXPECT_EQ(objectives.at(0).m_value, 4);
    EXPECT_EQ(state.AddObjective(objectives, InternString("no_such_objective"), 0), 0);

    // No id is left above the highest int32. The call must add nothing, leave the counter where it
    // is instead of wrapping, and log a line.
    state.SetObjectiveIdCounter(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(state.AddObjective(objectives, InternString("evacuate"), 0), 0);
    EXPECT_EQ(objectives.size(), 1u);
    EXPECT_EQ(state.GetObjectiveIdCounter(), std::numeric_limits<int32_t>::max());
    // Asserted because back() on an empty list is undefined. The last line is the one examined,
    // since the refused objective name above may have logged as well.
    ASSERT_FALSE(log.m_lines.empty());
    EXPECT_NE(log.m_lines.back().find("objective list"), std::string::npos) << log.m_lines.back();
}

TEST_F(QuestStateTest, SavesAndLoadsEveryEntry)
{
    QuestState saved;
    saved.CompleteQuest("first");
    saved.Find("second")->m_presentationState = 2;
    ObjectiveState& objective = saved.Find("first")->m_objectives.at(0);
    // The fields get values unlike those of a new objective, among them a negative one and a
    // finite position, so a field lost in the save makes the two states differ.
    objective.m_state = ObjectiveState::kCompleted;
    objective.m_progress = 2;
    objective.m_values = {5, -6};
    objective.m_position = {1.5f, -2.0f};
    saved.AddObjective(saved.Find("third")->m_objectives, InternString("rule_alarm"), 7);

    const Bytes bytes = test::SavedBytes(saved);
    InputArchive archive = ArchiveOver(bytes);
    QuestState loaded;
    loaded.Load(archive);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(archive.Remaining(), 0u);
    // The test never sets this flag: it comes with rule_alarm when the objective is added, and has
    // to be there after the load too.
    EXPECT_TRUE(loaded.Find("third")->m_objectives.at(0).m_hidden);
    // Equal states save to equal bytes, also after their quests were listed.
    EXPECT_EQ(test::SavedBytes(loaded), bytes);
    EXPECT_FALSE(loaded.GetAvailableQuests().empty());
    EXPECT_FALSE(loaded.GetQuestsAt("enc_a", "enc_b", false, false).empty());
    EXPECT_EQ(test::SavedBytes(loaded), bytes);
}

TEST_F(QuestStateTest, AnOldSaveGetsTheQuestsAddedSince)
{
    const Bytes bytes = WithOneEntry(EntryBody(1, "second", 1));
    InputArchive archive = ArchiveOver(bytes);
    QuestState loaded;
    loaded.Load(archive);
    // The save held one entry, so the others were created by the load from the quest table.
    EXPECT_EQ(loaded.GetEntries().size(), QuestDefinition::GetTable().GetCount());
    EXPECT_TRUE(loaded.IsCompleted("second"));
    EXPECT_EQ(loaded.Find("first")->m_objectives.size(), 1u);
    // The saved counter was 9, and the objective created for "first" took 10. No other added quest
    // used an id.
    EXPECT_EQ(loaded.GetObjectiveIdCounter(), 10);
}

TEST_F(QuestStateTest, EntryVersionZeroHeldThePresentationStateInFourBytes)
{
    const Bytes bytes = WithOneEntry(EntryBody(0, "second", 2));
    InputArchive archive = ArchiveOver(bytes);
    QuestState loaded;
    loaded.Load(archive);
    EXPECT_EQ(loaded.Find("second")->m_presentationState, 2);
    // Reading one byte instead of four would still give 2, but the three bytes left over would
    // then be taken for the fields that follow.
    EXPECT_EQ(archive.Remaining(), 0u);
}

TEST_F(QuestStateTest, DamagedRecordsFailWithTheirTexts)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* text;
    };
    Bytes badObjective = EntryBody(1, "second", 0);
    // The last byte of the entry body is its objective count, raised here from 0 to 1 to announce
    // the objective appended next.
    badObjective.back() = 1;
    const Bytes objective = {0, 4, 'n', 'o', 'n', 'e'};
    badObjective.insert(badObjective.end(), objective.begin(), objective.end());
    // Thirty zero bytes fill the rest of the objective, so the load does not run out of data and
    // the unknown name "none" is what it reports.
    badObjective.resize(badObjective.size() + 5 * 4 + 1 + 1 + 8, 0);

    // In the null entry the owner tag is 0 where a real entry has 1, and the last four zeros are
    // the id counter. The huge count reads as 4294967295 with no entries behind it, so the load
    // must end at the missing data.
    const Case cases[] = {
        {"presentation state 3", WithOneEntry(EntryBody(1, "second", 3)), "Invalid quest presentation state"},
        {"version-0 presentation state 3", WithOneEntry(EntryBody(0, "second", 3)), "Invalid quest presentation state"},
        {"entry version 2", WithOneEntry(EntryBody(2, "second", 0)), "Invalid version"},
        {"unknown quest", WithOneEntry(EntryBody(1, "sixth", 0)), "Invalid quest definition"},
        {"null entry", {0, 1, 6, 's', 'e', 'c', 'o', 'n', 'd', 0, 0, 0, 0, 0}, "Invalid quest definition"},
        {"unknown objective", WithOneEntry(badObjective), "Invalid objective definition"},
        {"repeated quest", Repeated(EntryBody(1, "second", 0)), "Duplicate key in map"},
        {"state version 1", {1}, "Invalid version"},
        {"huge count", {0, 0xff, 0xff, 0xff, 0xff, 0x0f}, "Unexpected end of stream"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadText(c.bytes), c.text) << c.what;
    }

    QuestState saved;
    saved.CompleteQuest("second");
    const Bytes bytes = test::SavedBytes(saved);
    QuestState kept;
    InputArchive truncated = ArchiveOver(Bytes(bytes.begin(), bytes.end() - 1));
    EXPECT_THROW(kept.Load(truncated), InputArchive::CorruptData);
    // With one byte missing, the fault lies in the counter at the very end, after the entries were
    // read. The target must still equal a new state, without the completed "second", so a load may
    // not store anything before the whole record has been read.
    EXPECT_EQ(kept, QuestState());
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(LoadText(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size))).empty()) << size;
    }
}

TEST_F(QuestStateTest, ObjectiveStatesPastCompletedFail)
{
    ObjectiveState objective;
    objective.m_name = InternString("evacuate");
    // One value above the valid range and one below it. Saving does not check the state, so the
    // bad value reaches the bytes and the load has to refuse it.
    for (const int32_t state : {4, -1}) {
        objective.m_state = state;
        OutputArchive archive(64);
        objective.Save(archive);
        EXPECT_EQ(CorruptDataText(WrittenBytes(archive), [](InputArchive& in) { ObjectiveState().Load(in); }),
                  "Invalid objective state")
            << state;
    }
}

TEST_F(QuestStateTest, CompletingAQuestCompletesItsChainUpToACompletedOne)
{
    QuestState state;
    EXPECT_TRUE(state.IsAvailable("first"));
    EXPECT_FALSE(state.IsAvailable("second"));
    EXPECT_FALSE(state.IsAvailable("no_such_quest"));
    // Completing "third" also completes "second", which it requires, and then "first", which
    // "second" requires.
    state.CompleteQuest("third");
    for (const char* quest : {"first", "second", "third"}) {
        EXPECT_TRUE(state.IsCompleted(quest)) << quest;
    }

    QuestState partly;
    partly.CompleteQuest("second");
    // Makes a gap by hand: "second" is completed but "first" is not. Completing "third" stops at
    // "second", since that is already completed, so the gap stays.
    partly.Find("first")->m_completed = false;
    partly.Find("second")->m_completed = true;
    partly.CompleteQuest("third");
    EXPECT_FALSE(partly.IsCompleted("first"));
    // Its requirement is met, but a completed quest no longer counts as available.
    EXPECT_FALSE(partly.IsAvailable("third"));
}

TEST_F(QuestStateTest, QuestsAreCollectedByEncounterAndAvailability)
{
    QuestState state;
    const auto names = [](const std::vector<QuestState::StatePtr>& entries) {
        std::vector<std::string> result;
        for (const auto& entry : entries) {
            result.push_back(entry->m_name.c_str());
        }
        // Sorted so that the comparisons do not depend on the order in which the quests are
        // returned.
        std::sort(result.begin(), result.end());
        return result;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(state.GetQuestsAt("enc_a", "enc_b", false, false)), (Names{"first", "second"}));
    // The one changed argument drops "second", which is not available until "first" is completed.
    EXPECT_EQ(names(state.GetQuestsAt("enc_a", "enc_b", true, false)), (Names{"first"}));
    // The same flags list fourteen quests for enc_far below, so it is the empty encounter name
    // that gives none here.
    EXPECT_EQ(names(state.GetQuestsAt("", "", false, true)), Names{});
    const Names unplaced = names(state.GetQuestsAt("enc_far", "", false, true));
    EXPECT_EQ(unplaced.size(), 2u + 12u); // elsewhere, third and the twelve chain quests
    EXPECT_EQ(std::count(unplaced.begin(), unplaced.end(), "third"), 1);

    state.CompleteQuest("first");
    const Names available = names(state.GetAvailableQuests());
    EXPECT_EQ(std::count(available.begin(), available.end(), "second"), 1);
    EXPECT_EQ(std::count(available.begin(), available.end(), "first"), 0);
}

TEST_F(QuestStateTest, EncounterReplacementsStopAfterTenSteps)
{
    QuestState state;
    mapped_const_string_ref resolved;
    EXPECT_FALSE(state.ResolveEncounter("enc_0", resolved));
    // The result is filled in even when nothing was replaced: it is then the name that was asked
    // for.
    EXPECT_STREQ(resolved.c_str(), "enc_0");

    state.CompleteQuest("chain_0");
    state.CompleteQuest("chain_1");
    EXPECT_TRUE(state.ResolveEncounter("enc_0", resolved));
    // Each completed chain quest moves the encounter one step on: chain_0 from enc_0 to enc_1, and
    // chain_1 from there to enc_2.
    EXPECT_STREQ(resolved.c_str(), "enc_2");

    for (int i = 0; i < 12; ++i) {
        state.CompleteQuest("chain_" + std::to_string(i));
    }
    EXPECT_TRUE(state.ResolveEncounter("enc_0", resolved));
    // Twelve completed quests would lead to enc_12, but the walk ends after ten steps. The same
    // limit would end a walk whose replacements lead back to one another.
    EXPECT_STREQ(resolved.c_str(), "enc_10");
}

} // namespace
} // namespace zov
