/*
 * Writes small leaderboards.xml files into temporary bundles, loads them and checks what
 * LeaderboardSystem then declares, finds and passes on. A test mounts its bundle first, because
 * the load reads from the mounted folder, and then calls Load, which gathers the declared names
 * through a signal and turns a release assert into text. The boards are reached through static
 * calls rather than through the fixture, so Find and SubmitScore work on whatever the last load
 * left behind.
 */
#include "Assert.h"
#include "LeaderboardSystem.h"
#include "TempBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

class LeaderboardSystemTest : public ::testing::Test
{
protected:
    // The file must be written and mounted before Load is called. The third test mounts bundles of
    // its own instead, since it needs a fresh one per case.
    void Mount(const std::string& leaderboards)
    {
        m_bundle.Write("Definitions/leaderboards.xml", leaderboards);
        m_bundle.Mount();
    }

    // The declared names in order, and the error text ("" when none).
    std::string Load(std::vector<std::string>& declared)
    {
        // Names are appended to the caller's vector as the signal fires, so those declared before
        // a failure are still there when the error text comes back. The tag stays in a local so
        // that the connection is held while the load runs.
        const ConnectionTagPtr tag = LeaderboardSystem::LeaderboardDeclared.Connect(
            [&declared](const std::string& name) { declared.push_back(name); });
        try {
            LeaderboardSystem::Load();
        } catch (const AssertReleaseError& error) {
            return error.what();
        }
        return "";
    }

    test::TempBundle m_bundle{"LeaderboardSystemTest"};
};

TEST_F(LeaderboardSystemTest, BoardsReadTheirWordsWithDefaults)
{
    Mount(R"(<Leaderboards>
  <!-- any element is a board -->
  <Leaderboard Name="score" Sort="Descending"/>
  <Board Name="speedrun" Display="Milliseconds" AdditionalFieldCount="2"/>
  <Leaderboard Name="odd" Sort="Sideways" Display="Stars"/>
  <Leaderboard Name="plain"/>
  <Leaderboard Name="twice" Display="Seconds"/>
  <Leaderboard Name="twice" Sort="Descending"/>
</Leaderboards>)");
    std::vector<std::string> declared;
    ASSERT_EQ(Load(declared), "");
    // Both boards named "twice" are announced, although a lookup by that name finds one board
    // afterwards.
    EXPECT_EQ(declared, (std::vector<std::string>{"score", "speedrun", "odd", "plain", "twice", "twice"}));

    struct Case
    {
        const char* name;
        int32_t sort;
        int32_t display;
        int32_t fields;
    };
    // A missing word gives ascending, numeric and 0 fields, while an unknown word such as
    // "Sideways" or "Stars" gives the Other value and not the default. "twice" ends up numeric:
    // the Seconds of its first element is not merged into the second.
    const Case cases[] = {
        {"score", LeaderboardSystem::SortDescending, LeaderboardSystem::DisplayNumeric, 0},
        {"speedrun", LeaderboardSystem::SortAscending, LeaderboardSystem::DisplayMilliseconds, 2},
        {"odd", LeaderboardSystem::SortOther, LeaderboardSystem::DisplayOther, 0},
        {"plain", LeaderboardSystem::SortAscending, LeaderboardSystem::DisplayNumeric, 0},
        // The later board of a name replaces the earlier one whole.
        {"twice", LeaderboardSystem::SortDescending, LeaderboardSystem::DisplayNumeric, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LeaderboardSystem::Leaderboard* board = LeaderboardSystem::Find(c.name);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->sort, c.sort);
        EXPECT_EQ(board->display, c.display);
        EXPECT_EQ(board->additionalFieldCount, c.fields);
    }
}

TEST_F(LeaderboardSystemTest, ScoresReachListenersOnlyForDeclaredBoards)
{
    Mount(R"(<Leaderboards><Leaderboard Name="score" Sort="Descending"/></Leaderboards>)");
    std::vector<std::string> declared;
    ASSERT_EQ(Load(declared), "");

    std::vector<std::pair<std::string, LeaderboardSystem::Submission>> submitted;
    const ConnectionTagPtr tag = LeaderboardSystem::ScoreSubmitted.Connect(
        [&submitted](const LeaderboardSystem::Leaderboard& board, const LeaderboardSystem::Submission& score) {
            submitted.emplace_back(board.name, score);
        });
    // An undeclared name is dropped quietly: no listener runs and nothing is thrown.
    LeaderboardSystem::SubmitScore("nobody", 5, {}, 0);
    EXPECT_TRUE(submitted.empty());
    LeaderboardSystem::SubmitScore("score", 1200, {7, 8}, 3);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].first, "score");
    EXPECT_EQ(submitted[0].second.score, 1200);
    EXPECT_EQ(submitted[0].second.additionalFields, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(submitted[0].second.extra, 3);
}

TEST_F(LeaderboardSystemTest, ErrorsNameTheFileAndKeepEarlierBoards)
{
    struct Case
    {
        const char* what;
        const char* content; // null: no file
        const char* messageStart;
        std::vector<std::string> declared;
    };
    const Case cases[] = {
        {"missing file", nullptr, "Could not load leaderboards definition, Could not read file", {}},
        {"broken XML",
         "<Leaderboards><Leaderboard Name=",
         "Could not load leaderboards definition, Could not parse",
         {}},
        {"board without a name",
         R"(<Leaderboards><A Name="first"/><B Sort="Ascending"/><C Name="late"/></Leaderboards>)",
         "Could not load leaderboards definition, Missing attribute: /Leaderboards/B/@Name",
         {"first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index, from pointer subtraction, gives the bundles the names
        // LeaderboardErrors0 to LeaderboardErrors2, so no case sees the file of another.
        test::TempBundle bundle(std::string("LeaderboardErrors") + std::to_string(&c - cases));
        if (c.content) {
            bundle.Write("Definitions/leaderboards.xml", c.content);
        }
        bundle.Mount();
        std::vector<std::string> declared;
        const std::string error = Load(declared);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test; the rest of the message may vary.
        EXPECT_EQ(error.rfind(c.messageStart, 0), 0u) << error;
        EXPECT_EQ(declared, c.declared);
        for (const std::string& name : c.declared) {
            EXPECT_NE(LeaderboardSystem::Find(name), nullptr);
        }
        // In the last case the load stops at B, so the well-formed board C after it is never
        // declared, while "first" before it stays.
        EXPECT_EQ(LeaderboardSystem::Find("late"), nullptr);
    }
}

} // namespace
} // namespace zov
