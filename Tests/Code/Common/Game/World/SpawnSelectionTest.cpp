/*
 * Checks how a list of spawn entries becomes a list of picks under several limits at once: the
 * entry's own maximum, available pre-placed actors, the budget of actors and cost, and the
 * allowances in SpawnCounts. Select wraps the entries in a list and runs SelectSpawns on the
 * fixture's members. The count and cost come back as what is left over, and pre-placed actors are
 * marked as taken, so tests inspect those members after the call. The random generator is created
 * anew with a fixed seed for each test.
 */
#include "SpawnSelection.h"

#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "GroupDefinition.h"
#include "Random.h"
#include "SpawnCounts.h"
#include "SpawnEntryList.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace zov {
namespace {

// Costs of 1 and 3 make the leftover budget show which actors were taken. The rare actor sets no
// cost, as its tests depend on its total limit of 2.
constexpr const char* kSelectionActors = R"(<ActorDefinitions>
    <Actor><Name>select_grunt</Name><SpawnCost>1</SpawnCost></Actor>
    <Actor><Name>select_brute</Name><SpawnCost>3</SpawnCost></Actor>
    <Actor><Name>select_guard</Name><SpawnCost>1</SpawnCost></Actor>
    <Actor><Name>select_rare</Name><MaxSpawnCount Total="2"/></Actor>
</ActorDefinitions>)";

// The pack includes a name without an actor definition, which must be skipped without spoiling the
// group. The pair names one definition twice, so a single use needs an allowance of 2.
constexpr const char* kGroups = R"(<GroupDefinitions>
    <Group><Name>select_pack</Name><Entries><Entry>select_grunt</Entry><Entry>select_brute</Entry><Entry>no_such_actor</Entry></Entries></Group>
    <Group><Name>select_pair</Name><Entries><Entry>select_rare</Entry><Entry>select_rare</Entry></Entries></Group>
</GroupDefinitions>)";

// Count of picks per definition name.
std::map<std::string, int> Tally(const std::vector<SpawnPick>& picks)
{
    // Names that were not picked get no key, so comparing with an expected map also proves that
    // nothing else was picked.
    std::map<std::string, int> tally;
    for (const SpawnPick& pick : picks) {
        ++tally[pick.m_definition->GetName().c_str()];
    }
    return tally;
}

class SpawnSelectionTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static pugi::xml_document actors;
        static pugi::xml_document groups;
        // One name stands for both tables, since they are filled together. They outlive the suite,
        // so a repeated setup must not load them again.
        if (ActorDefinition::GetTable().Find("select_grunt")) {
            return;
        }
        ASSERT_TRUE(actors.load_string(kSelectionActors));
        ASSERT_TRUE(groups.load_string(kGroups));
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "actors.xml");
        LoadDefinitionEntries(GroupDefinition::GetTable(), groups.document_element(), "groups.xml");
    }
    // The same seed before each test keeps the random sequence independent of which tests ran
    // earlier.
    void SetUp() override { CreateGlobalRandom(11); }
    void TearDown() override { DestroyGlobalRandom(); }

    // A max of 0 sets no limit of its own: such an entry is reused until a budget, an allowance or
    // the supply of pre-placed actors runs out.
    static SpawnEntryList::Entry Entry(const char* name, int32_t max = 0, bool preplaced = false, int32_t priority = 0)
    {
        SpawnEntryList::Entry entry;
        entry.m_name = InternString(name);
        entry.m_max = max;
        entry.m_preplaced = preplaced;
        entry.m_priority = priority;
        return entry;
    }

    // Resets the budget on each call, but m_counts and m_preplaced carry over between calls in the
    // same test unless the test changes them.
    std::vector<SpawnPick> Select(std::vector<SpawnEntryList::Entry> entries, int32_t count, float cost)
    {
        SpawnEntryList list;
        list.m_entries = std::move(entries);
        m_count = count;
        m_cost = cost;
        return SelectSpawns(list, m_counts, m_preplaced, m_count, m_cost);
    }

    SpawnCounts m_counts;
    std::vector<PreplacedActor> m_preplaced;
    int32_t m_count = 0;
    float m_cost = 0.0f;
};

TEST_F(SpawnSelectionTest, AnEntryWithMaxOneIsUsedOnce)
{
    // Both entries stop at their own maximum long before the budget does: 10 - 3 = 7 actors left,
    // and 100 - (1 + 2 * 3) = 93 cost left.
    const std::vector<SpawnPick> picks = Select({Entry("select_grunt", 1), Entry("select_brute", 2)}, 10, 100.0f);
    EXPECT_EQ(Tally(picks), (std::map<std::string, int>{{"select_brute", 2}, {"select_grunt", 1}}));
    EXPECT_EQ(m_count, 7);
    EXPECT_FLOAT_EQ(m_cost, 93.0f);
}

TEST_F(SpawnSelectionTest, APreplacedEntryFitsOnlyWhileAMatchingActorIsAvailable)
{
    const mapped_const_string_ref guard = InternString("select_guard");
    // Only indices 0 and 3 qualify: 1 has another name and 2 is already unavailable.
    m_preplaced = {{guard, true}, {InternString("select_grunt"), true}, {guard, false}, {guard, true}};
    const std::vector<SpawnPick> picks = Select({Entry("select_guard", 0, true)}, 10, 100.0f);
    ASSERT_EQ(picks.size(), 2u);
    // A pick stores the index into m_preplaced, and the actor at that index is marked unavailable
    // so that it cannot be picked twice.
    EXPECT_EQ(picks[0].m_preplaced, 0);
    EXPECT_EQ(picks[1].m_preplaced, 3);
    EXPECT_FALSE(m_preplaced[0].m_available);
    EXPECT_TRUE(m_preplaced[1].m_available);
    EXPECT_FALSE(m_preplaced[3].m_available);
    // Pre-placed actors use up the count as well: 10 - 2 = 8.
    EXPECT_EQ(m_count, 8);

    // A pre-placed actor without an actor definition is never taken.
    m_preplaced = {{InternString("no_such_actor"), true}};
    EXPECT_TRUE(Select({Entry("no_such_actor", 0, true)}, 10, 100.0f).empty());
}

TEST_F(SpawnSelectionTest, AGroupEntryTakesEveryExistingMemberWithinTheBudget)
{
    // Each use takes a grunt and a brute: 2 actors costing 4.
    std::vector<SpawnPick> picks = Select({Entry("select_pack")}, 5, 9.0f);
    EXPECT_EQ(Tally(picks), (std::map<std::string, int>{{"select_brute", 2}, {"select_grunt", 2}}));
    EXPECT_EQ(m_count, 1);
    EXPECT_FLOAT_EQ(m_cost, 1.0f);

    // Too few left for the whole group: nothing.
    EXPECT_TRUE(Select({Entry("select_pack")}, 1, 100.0f).empty());
    EXPECT_TRUE(Select({Entry("select_pack")}, 10, 3.5f).empty());
    EXPECT_TRUE(Select({Entry("no_such_thing"), Entry("")}, 10, 100.0f).empty());
}

TEST_F(SpawnSelectionTest, SpawnCountsLimitTheActorsTaken)
{
    m_counts.Register(InternString("select_rare"), 40, 0); // one of two already alive
    EXPECT_EQ(Tally(Select({Entry("select_rare")}, 10, 100.0f)), (std::map<std::string, int>{{"select_rare", 1}}));
    m_counts.Clear();
    // The group names the definition twice: both taken in one use, and no more after it.
    const std::vector<SpawnPick> picks = Select({Entry("select_pair")}, 10, 100.0f);
    EXPECT_EQ(Tally(picks), (std::map<std::string, int>{{"select_rare", 2}}));
    EXPECT_EQ(m_counts.GetRemaining(InternString("select_rare"), 0), 2); // the selection changes no counts
}

TEST_F(SpawnSelectionTest, LowerPrioritiesAreTriedFirstAfterEveryFit)
{
    // Priority 0 takes brutes while the cost allows; then grunts fill what is left, and
    // each grunt is followed by another try of the brute.
    const std::vector<SpawnPick> picks =
        Select({Entry("select_grunt", 0, false, 1), Entry("select_brute", 0, false, 0)}, 5, 8.0f);
    // Two brutes use 6 of the cost of 8. A third does not fit in the remaining 2, so two grunts
    // finish it, with one of the five actors unused.
    ASSERT_EQ(picks.size(), 4u);
    EXPECT_STREQ(picks[0].m_definition->GetName().c_str(), "select_brute");
    EXPECT_STREQ(picks[1].m_definition->GetName().c_str(), "select_brute");
    EXPECT_STREQ(picks[2].m_definition->GetName().c_str(), "select_grunt");
    EXPECT_STREQ(picks[3].m_definition->GetName().c_str(), "select_grunt");
    // m_entry is the position in the list as passed in, not the order by priority: the brute is
    // tried first but sits at index 1.
    EXPECT_EQ(picks[0].m_entry, 1);
    EXPECT_EQ(picks[2].m_entry, 0);
    EXPECT_FLOAT_EQ(m_cost, 0.0f);
}

} // namespace
} // namespace zov
