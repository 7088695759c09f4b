#include "DebugToggles.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

// The table is program-wide: each case uses names of its own.
TEST(DebugToggles, OnlyADeclaredToggleCanBeRaised)
{
    EXPECT_FALSE(RaiseDebugToggle("test.undeclared"));
    EXPECT_FALSE(IsDebugToggleOn("test.undeclared"));
    // Raising an unknown name does not declare it either.
    EXPECT_FALSE(RaiseDebugToggle("test.undeclared"));

    std::atomic<bool>& flag = DeclareDebugToggle("test.declared");
    EXPECT_FALSE(flag.load());
    EXPECT_FALSE(IsDebugToggleOn("test.declared"));
    EXPECT_TRUE(RaiseDebugToggle("test.declared"));
    EXPECT_TRUE(flag.load());
    EXPECT_TRUE(IsDebugToggleOn("test.declared"));
    EXPECT_FALSE(IsDebugToggleOn("test.declare")) << "names compare exactly";
}

TEST(DebugToggles, DeclaringAgainKeepsTheFlagAndItsValue)
{
    std::atomic<bool>& first = DeclareDebugToggle("test.twice");
    ASSERT_TRUE(RaiseDebugToggle("test.twice"));
    // Other declarations move nothing.
    for (int i = 0; i < 100; ++i) {
        DeclareDebugToggle("test.filler" + std::to_string(i));
    }
    std::atomic<bool>& second = DeclareDebugToggle("test.twice");
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(second.load());
}

} // namespace
} // namespace zov
