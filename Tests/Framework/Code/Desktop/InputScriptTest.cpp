/*
 * Checks how a text script of timed input actions is parsed and then handed out as updates pass.
 * Parse turns each accepted line into an entry, sorts the entries by update and reports refused
 * lines through a vector of messages. TakeDue then moves through the sorted entries, so calls
 * consume them and their order matters.
 */
#include "InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

TEST(InputScript, ReadsEntriesInUpdateOrderWithOptionalPointer)
{
    std::vector<std::string> refusals;
    InputScript script = InputScript::Parse("# the menus\n"
                                            "\n"
                                            "120 menu_accept\r\n"
                                            "  40   mouse_left  320 200 \n"
                                            "120 end_turn\n"
                                            "0 menu_down\n",
                                            refusals);
    EXPECT_TRUE(refusals.empty());
    const std::vector<InputScript::Entry>& entries = script.GetEntries();
    ASSERT_EQ(entries.size(), 4u);
    // Sorted by update; the two lines of update 120 keep their file order.
    EXPECT_EQ(entries[0].action, "menu_down");
    EXPECT_EQ(entries[1].action, "mouse_left");
    EXPECT_TRUE(entries[1].hasPointer);
    EXPECT_EQ(entries[1].x, 320);
    EXPECT_EQ(entries[1].y, 200);
    EXPECT_EQ(entries[2].action, "menu_accept");
    EXPECT_FALSE(entries[2].hasPointer);
    EXPECT_EQ(entries[3].action, "end_turn");
    EXPECT_EQ(entries[3].update, 120u);

    // An update that passed unseen still gives its entries, each once.
    EXPECT_EQ(script.TakeDue(39).size(), 1u);
    EXPECT_EQ(script.TakeDue(100).size(), 1u);
    EXPECT_TRUE(script.TakeDue(100).empty());
    EXPECT_FALSE(script.IsDone());
    // Both entries of update 120 come out together, and only then is the script done.
    EXPECT_EQ(script.TakeDue(500).size(), 2u);
    EXPECT_TRUE(script.IsDone());
}

TEST(InputScript, RefusesBadLinesByNumberAndKeepsTheOthers)
{
    struct Case
    {
        const char* line;
        const char* reason;
    };
    // The field counts 1, 3 and 5 are refused, leaving two fields or four. The 23-digit number is
    // all digits but exceeds 64 bits, so it must be refused rather than wrap round.
    const Case cases[] = {
        {"menu_accept", "expected"},
        {"12", "expected"},
        {"12 mouse_left 30", "expected"},
        {"12 mouse_left 30 40 50", "expected"},
        {"-5 menu_accept", "update number \"-5\""},
        {"1e3 menu_accept", "update number \"1e3\""},
        {"99999999999999999999999 menu_accept", "update number"},
        {"12 mouse_left x 40", "pointer position \"x 40\""},
        {"12 mouse_left 30 -1", "pointer position \"30 -1\""},
        {"12 mouse_left 30.5 40", "pointer position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> refusals;
        // The bad line sits between two good ones, which fixes its number at 2 and shows that
        // parsing goes on after a refusal.
        const InputScript script = InputScript::Parse(std::string("10 menu_accept\n") + c.line + "\n20 menu_down\n", refusals);
        ASSERT_EQ(refusals.size(), 1u);
        // rfind with position 0 can only match at the start, making this a prefix check.
        EXPECT_EQ(refusals[0].rfind("Input script line 2 refused: ", 0), 0u) << refusals[0];
        EXPECT_NE(refusals[0].find(c.reason), std::string::npos) << refusals[0];
        ASSERT_EQ(script.GetEntries().size(), 2u);
        EXPECT_EQ(script.GetEntries()[1].action, "menu_down");
    }
}

} // namespace
} // namespace zov
