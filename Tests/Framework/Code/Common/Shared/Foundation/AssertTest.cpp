/*
 * Covers two kinds of assertion. ASSERT_RELEASE throws an AssertReleaseError carrying the streamed
 * message, while ASSERT_PROGRAMMER either aborts or, once aborting is switched off, logs and
 * returns false so that the caller can step around the mistake. In both, the message parts are
 * evaluated only on failure.
 */
#include "Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

// Returns the message of the chosen failure. The final text marks a missing exception, which an
// empty string could not do because case 1 expects an empty message.
std::string Fail(int which)
{
    try {
        switch (which) {
        case 0:
            ASSERT_RELEASE(false, "abc");
            break;
        case 1:
            ASSERT_RELEASE(false, "");
            break;
        case 2:
            ASSERT_RELEASE(1 + 1 == 3, "value " << 42 << " and " << 1.5f);
            break;
        }
    } catch (const AssertReleaseError& e) {
        return e.what();
    }
    return "<no throw>";
}

TEST(Assert, MessageIsTheWholeText)
{
    EXPECT_EQ(Fail(0), "abc");
    EXPECT_EQ(Fail(1), "");
    EXPECT_EQ(Fail(2), "value 42 and 1.5");
}

TEST(Assert, HoldingConditionEvaluatesNoMessagePart)
{
    int evaluated = 0;
    auto part = [&] {
        ++evaluated;
        return "x";
    };
    // The macro supplies the stream in front of the message, which is what makes this chain of two
    // texts valid.
    ASSERT_RELEASE(true, part() << part());
    EXPECT_EQ(evaluated, 0);
}

TEST(Assert, IsARuntimeError)
{
    EXPECT_THROW(ASSERT_RELEASE(false, "m"), std::runtime_error);
}

TEST(ProgrammerAssert, AbortsNamingTheMistakeWithFileAndLine)
{
    int* missing = nullptr;
    // The statement runs in a child process, whose error output must match the pattern; the
    // brackets are escaped because it is a regular expression.
    EXPECT_DEATH(ASSERT_PROGRAMMER(missing != nullptr, "Context " << 7 << " is null"),
                 "AssertTest.cpp:[0-9]+: Programmer error: Context 7 is null \\(failed: missing != nullptr\\)");
}

TEST(ProgrammerAssert, HoldingConditionIsTrueAndEvaluatesNoMessagePart)
{
    int evaluated = 0;
    auto part = [&] {
        ++evaluated;
        return "x";
    };
    EXPECT_TRUE(ASSERT_PROGRAMMER(evaluated == 0, part()));
    EXPECT_EQ(evaluated, 0);
}

// The logger lambda captures nothing, so it collects its lines here.
std::vector<std::string> g_logged;

// The release path: the mistake is logged once per site, nothing is thrown,
// and the caller steps around it.
TEST(ProgrammerAssert, ReleaseBuildsLogOncePerSiteAndLetTheCallerGoOn)
{
    // Remember the old mode, so that it can be restored below and later tests in the same process
    // still see it.
    const bool aborted = SetProgrammerErrorsAbort(false);
    SetProgrammerErrorLogger([](const char* file, int line, const std::string& text) {
        g_logged.push_back(std::string(file).substr(std::string(file).find_last_of('/') + 1) + ":" +
                           std::to_string(line) + " " + text);
    });
    int skipped = 0;
    for (int i = 0; i < 3; ++i) {
        // The condition fails on each pass and returns false three times, but only the first pass,
        // with index 0, is logged.
        if (!ASSERT_PROGRAMMER(i < 0, "Index " << i << " from our own code")) {
            ++skipped;
        }
    }
    EXPECT_NO_THROW(ASSERT_PROGRAMMER(false, "another site"));
    SetProgrammerErrorLogger(nullptr);
    SetProgrammerErrorsAbort(aborted);

    EXPECT_EQ(skipped, 3);
    // Four failures came from two sites, hence two lines.
    ASSERT_EQ(g_logged.size(), 2u);
    EXPECT_NE(g_logged[0].find("AssertTest.cpp:"), std::string::npos) << g_logged[0];
    EXPECT_NE(g_logged[0].find("Programmer error: Index 0 from our own code (failed: i < 0)"), std::string::npos)
        << g_logged[0];
    EXPECT_NE(g_logged[1].find("another site"), std::string::npos);
    for (const std::string& line : g_logged) {
        EXPECT_EQ(line.find("cache integrity"), std::string::npos);
    }
}

TEST(Assert, BreakIfDebuggingReturnsWithoutDebugger)
{
    // This test presumes a run without a debugger attached.
    EXPECT_FALSE(IsDebuggerAttached());
    BreakIfDebugging();
}

} // namespace
} // namespace zov
