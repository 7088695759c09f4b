#include "ConsoleCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

struct Call
{
    std::string command;
    std::vector<std::string> arguments;
    bool operator==(const Call&) const = default;
};

// The registry is process-wide: every command a test runs is registered again
// here, bound to this test's own record.
class ConsoleCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Register("set", 2);
        Register("flag", 0);
        Register("backwards", -1);
    }

    void Register(const std::string& name, int count)
    {
        RegisterConsoleCommand({name, count, [this, name](const std::vector<std::string>& arguments) {
                                    m_calls.push_back({name, arguments});
                                }});
    }

    std::vector<Call> m_calls;
};

TEST_F(ConsoleCommandTest, ArgumentsRunTheCommandsTheyName)
{
    struct Case
    {
        std::vector<std::string> words;
        std::vector<Call> expected;
    };
    const Case cases[] = {
        {{"-set", "Screen.VSync", "0"}, {{"set", {"Screen.VSync", "0"}}}},
        // Too few words left: nothing runs and the rest is skipped word by word.
        {{"-set", "Screen.VSync"}, {}},
        {{"-other", "-set", "Screen.VSync", "0"}, {{"set", {"Screen.VSync", "0"}}}},
        // Words after a command are its arguments even when they look like commands.
        {{"-set", "-x", "0"}, {{"set", {"-x", "0"}}}},
        {{"-set", "-flag", "-flag", "-flag"}, {{"set", {"-flag", "-flag"}}, {"flag", {}}}},
        {{"-", "set", "--set", "a", "b"}, {}},
        {{"-Set", "a", "b"}, {}},
        {{"-flag", "-flag"}, {{"flag", {}}, {"flag", {}}}},
        // A negative count takes no words and the walk still moves on.
        {{"-backwards", "-flag"}, {{"backwards", {}}, {"flag", {}}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        m_calls.clear();
        RunCommandArguments(c.words);
        EXPECT_EQ(m_calls, c.expected) << ::testing::PrintToString(c.words);
    }
}

TEST_F(ConsoleCommandTest, RegisteringAgainReplacesTheCommand)
{
    std::vector<std::string> replaced;
    RegisterConsoleCommand(
        {"set", 1, [&replaced](const std::vector<std::string>& arguments) { replaced = arguments; }});
    RunCommandArguments({"-set", "a", "b"});
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(replaced, (std::vector<std::string>{"a"}));
    Register("set", 2); // the lambda above is about to go out of scope
}

TEST_F(ConsoleCommandTest, AHandlerMayReplaceItsOwnCommand)
{
    int firstCalls = 0;
    RegisterConsoleCommand({"flag", 0, [this, &firstCalls](const std::vector<std::string>&) {
                                ++firstCalls;
                                Register("flag", 0);
                            }});
    RunCommandArguments({"-flag", "-flag"});
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(m_calls, (std::vector<Call>{{"flag", {}}}));
}

TEST_F(ConsoleCommandTest, CommandLineSkipsTheProgramName)
{
    const char* argv[] = {"-flag", "-set", "Screen.VSync", "1"};
    RunCommandLine(4, argv);
    EXPECT_EQ(m_calls, (std::vector<Call>{{"set", {"Screen.VSync", "1"}}}));
}

TEST_F(ConsoleCommandTest, TextIsSplitAtQuotes)
{
    struct Case
    {
        std::string text;
        std::vector<Call> expected;
    };
    const Case cases[] = {
        {R"(-set "Screen.VSync" "0")", {{"set", {"Screen.VSync", "0"}}}},
        {R"("-set""Screen.VSync""0")", {{"set", {"Screen.VSync", "0"}}}},
        {R"(-set "Game.Difficulty" " hard mode ")", {{"set", {"Game.Difficulty", "hard mode"}}}},
        // Unquoted words stay one word, which names no command.
        {"-set Screen.VSync 0", {}},
        {R"( "" -flag "  " )", {{"flag", {}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        m_calls.clear();
        RunCommandText(c.text);
        EXPECT_EQ(m_calls, c.expected) << c.text;
    }
}

} // namespace
} // namespace zov
