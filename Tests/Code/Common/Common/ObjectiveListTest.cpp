/*
 * Checks mission objective lists from three sides: which names may enter a list, which candidates
 * an existing list accepts, and what bytes a list becomes. Lists are built through
 * AddMissionObjective with the fixture's QuestState, then saved to bytes and loaded back. The
 * damage tests alter one field or cut the bytes and look at the load's error text. The suite's
 * definition tables must be loaded before an objective can be looked up by name.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "CampaignTables.h"
#include "ObjectiveList.h"
#include "QuestState.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::ArchiveOver;
using test::Bytes;
using test::CorruptDataText;
using test::WrittenBytes;

class ObjectiveListTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadCampaignTables(); }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    // An unknown name adds no entry, so a misspelt one gives a shorter list rather than an error.
    ObjectiveList ListOf(std::initializer_list<const char*> names)
    {
        ObjectiveList list;
        for (const char* name : names) {
            AddMissionObjective(list, m_quests, InternString(name), 0);
        }
        return list;
    }

    static Bytes Saved(const ObjectiveList& list)
    {
        OutputArchive archive(64);
        SaveObjectiveList(list, archive);
        return WrittenBytes(archive);
    }

    QuestState m_quests;
};

TEST_F(ObjectiveListTest, AddsKnownObjectivesWithTheirGroup)
{
    ObjectiveList list;
    AddMissionObjective(list, m_quests, InternString("evacuate"), 2);
    AddMissionObjective(list, m_quests, InternString("not_an_objective"), 3);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_value, 2);
    // The unknown name came after the known one, so this equality also shows that a refused
    // objective uses up no id.
    EXPECT_EQ(list[0].m_id, m_quests.GetObjectiveIdCounter());
}

TEST_F(ObjectiveListTest, ItemsJoinOnlyWithoutSharedGroupsAndWithTheirRequirement)
{
    struct Case
    {
        std::initializer_list<const char*> list;
        const char* candidate;
        bool accepted;
    };
    // The entries rule_alarm and rule_short_alarm exclude each other in either order, while
    // evacuate needs kill_any: refused beside rule_alarm alone, accepted once kill_any is there
    // too.
    const Case cases[] = {
        {{}, "kill_any", true},
        {{"rule_alarm", "evacuate"}, "kill_any", true},
        {{"rule_alarm"}, "rule_short_alarm", false},
        {{"kill_any", "rule_short_alarm"}, "rule_alarm", false},
        {{}, "evacuate", false},
        {{"rule_alarm"}, "evacuate", false},
        {{"rule_alarm", "kill_any"}, "evacuate", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanAddMissionItem(ListOf(c.list), c.candidate), c.accepted) << c.candidate;
    }

    // Entries without an objective definition are skipped.
    ObjectiveList list = ListOf({"rule_alarm"});
    // Under its own name this entry refuses rule_short_alarm, as the third case shows, so the
    // rename alone explains the acceptance.
    list[0].m_name = InternString("retired_rule");
    EXPECT_TRUE(CanAddMissionItem(list, "rule_short_alarm"));
}

TEST_F(ObjectiveListTest, SavesAndLoads)
{
    const ObjectiveList empty;
    EXPECT_EQ(Saved(empty), (Bytes{0, 0}));
    InputArchive emptyIn = ArchiveOver({0, 0});
    // Starts with an entry, so the empty result shows that a load replaces the list instead of
    // appending to it.
    ObjectiveList loaded = ListOf({"kill_any"});
    LoadObjectiveList(loaded, emptyIn);
    EXPECT_TRUE(loaded.empty());

    ObjectiveList saved = ListOf({"kill_any", "rule_alarm"});
    saved[0].m_progress = 2;
    saved[1].m_values = {1, 2, 3};
    const Bytes bytes = Saved(saved);
    InputArchive in = ArchiveOver(bytes);
    LoadObjectiveList(loaded, in);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST_F(ObjectiveListTest, DamagedListsFailWithTheirTexts)
{
    const auto load = [](InputArchive& archive) {
        ObjectiveList list;
        LoadObjectiveList(list, archive);
    };
    ObjectiveList list = ListOf({"kill_any"});
    list[0].m_state = 4;
    EXPECT_EQ(CorruptDataText(Saved(list), load), "Invalid objective state");
    // Reset so that the missing definition is the single fault left to report.
    list[0].m_state = 0;
    list[0].m_name = InternString("gone");
    EXPECT_EQ(CorruptDataText(Saved(list), load), "Invalid objective definition");
    EXPECT_EQ(CorruptDataText({1, 0}, load), "Invalid version");
    // The count reads as 268435455 with no entry behind it, so the load has to stop at the end of
    // the stream.
    EXPECT_EQ(CorruptDataText({0, 0xff, 0xff, 0xff, 0x7f}, load), "Unexpected end of stream");

    const Bytes bytes = Saved(ListOf({"kill_any", "evacuate"}));
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(CorruptDataText(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size)), load).empty())
            << size;
    }
}

TEST_F(ObjectiveListTest, AnUnknownCandidateIsADataFault)
{
    // A list entry without a definition is skipped, but a candidate without one is an error.
    EXPECT_FALSE(test::ReleaseErrorText([] { CanAddMissionItem({}, "no_such_rule"); }).empty());
}

} // namespace
} // namespace zov
