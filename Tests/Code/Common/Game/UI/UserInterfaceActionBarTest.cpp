/*
 * Exercises state that the root interface keeps for its bars: a pending refresh, the callbacks
 * behind the action buttons, and the list of button prompts. The setters store it and the Take
 * calls read and clear it, so the order of calls within a test matters. The interface is built
 * without components over a bare world, and nothing is drawn.
 */
#include "UserInterfaceAccess.h"

#include "GameContext.h"
#include "Persistent.h"
#include "PromptLine.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

class UserInterfaceActionBarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }

    // The world takes a pointer to the context and the interface a reference to the world, so the
    // three are declared in that order and destroyed in reverse.
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::UserInterfaceAccess m_ui{nullptr, m_world};
};

TEST_F(UserInterfaceActionBarTest, ARefreshStaysForcedUntilTheBarRebuilds)
{
    bool forced = true;
    // Nothing is pending, yet the call still writes its argument, which was true on entry.
    EXPECT_FALSE(m_ui.TakeActionBarRefresh(forced));
    EXPECT_FALSE(forced);
    m_ui.RefreshActionBar(true);
    // An unforced request does not weaken the forced one before it. Taking the refresh clears both
    // marks, so the next unforced request comes back as pending but not forced.
    m_ui.RefreshActionBar(false);
    EXPECT_TRUE(m_ui.TakeActionBarRefresh(forced));
    EXPECT_TRUE(forced);
    m_ui.RefreshActionBar(false);
    EXPECT_TRUE(m_ui.TakeActionBarRefresh(forced));
    EXPECT_FALSE(forced);
}

TEST_F(UserInterfaceActionBarTest, TheBarReachesTheStoredCallbacksUntilDisconnected)
{
    std::vector<uint32_t> calls;
    EXPECT_FALSE(m_ui.SelectAction(1, nullptr));
    m_ui.SetSelectActionCallback([&](uint32_t id, const ActionHandle&) { calls.push_back(id); });
    // The added 100 and 200 show which callback ran: ids 1, 2 and 3 arrive as 1, 102 and 203.
    m_ui.SetDeselectActionCallback([&](uint32_t id) { calls.push_back(id + 100); });
    m_ui.SetActionButtonCallback([&](uint32_t id, const ActionHandle&) { calls.push_back(id + 200); });
    EXPECT_TRUE(m_ui.SelectAction(1, nullptr));
    EXPECT_TRUE(m_ui.DeselectAction(2));
    EXPECT_TRUE(m_ui.PressActionButton(3, nullptr));
    EXPECT_EQ(calls, (std::vector<uint32_t>{1, 102, 203}));
    m_ui.SetActionButtonCallback(nullptr);
    EXPECT_FALSE(m_ui.PressActionButton(3, nullptr));
}

TEST_F(UserInterfaceActionBarTest, PromptStripRebuildsOnlyForAChangedList)
{
    PromptLine line;
    line.position = fpVector2(5.0f, 6.0f);
    line.Set("Use", "interact", 3, 1.0f);
    EXPECT_EQ(line.text, "Use");
    EXPECT_EQ(line.inputAction, "interact");
    EXPECT_EQ(line.kind, 3);
    EXPECT_EQ(line.position, fpVector2(5.0f, 6.0f)) << "Set keeps the position";

    const std::vector<PromptLine> lines{line};
    m_ui.SetButtonPrompts(lines, 0, true);
    EXPECT_TRUE(m_ui.TakePromptsChanged());
    // Same lines and same mode, so no rebuild is asked for, but the new fade value is still
    // stored.
    m_ui.SetButtonPrompts(lines, 0, false);
    EXPECT_FALSE(m_ui.TakePromptsChanged());
    EXPECT_FALSE(m_ui.GetPromptFade());

    // The lines are unchanged, but the mode goes from 0 to 4, which is enough to ask for a
    // rebuild.
    m_ui.SetButtonPromptsAt(lines, fpVector2(100.0f, 40.0f), true);
    EXPECT_TRUE(m_ui.TakePromptsChanged()) << "another layout mode";
    EXPECT_EQ(m_ui.GetPromptMode(), 4);
    EXPECT_EQ(m_ui.GetPromptAnchor(), fpVector2(100.0f, 40.0f));
    ASSERT_EQ(m_ui.GetPromptLines().size(), 1u);
    EXPECT_EQ(m_ui.GetPromptLines()[0], line);
}

} // namespace
} // namespace zov
