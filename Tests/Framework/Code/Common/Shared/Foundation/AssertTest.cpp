#include "Assert.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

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
    ASSERT_RELEASE(true, part() << part());
    EXPECT_EQ(evaluated, 0);
}

TEST(Assert, IsARuntimeError)
{
    EXPECT_THROW(ASSERT_RELEASE(false, "m"), std::runtime_error);
}

TEST(Assert, BreakIfDebuggingReturnsWithoutDebugger)
{
    EXPECT_FALSE(IsDebuggerAttached());
    BreakIfDebugging();
}

} // namespace
} // namespace zov
