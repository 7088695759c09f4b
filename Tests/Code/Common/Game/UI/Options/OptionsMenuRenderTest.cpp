/*
 * Walks to the sound page of the options screen with menu presses, draws it and compares the
 * result with a kept image.
 */
#include "FrameTime.h"
#include "MenuTestFixture.h"
#include "OptionsMenu.h"
#include "OptionsRenderTest.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

class OptionsMenuRenderTest : public test::OptionsRenderTest
{
protected:
    void SetUp() override { SetUpOptions("OptionsMenuRenderTest"); }
};

TEST_F(OptionsMenuRenderTest, TheSoundPageMatchesTheKeptImage)
{
    auto menu = std::make_shared<OptionsMenu>(m_components.get());
    // Down to the sound page, into it, and onto its second row.
    UserInput input;
    for (const char* action : {"menu_down", "menu_down", "menu_accept", "menu_down"}) {
        test::PressActions(input, {action}, [&menu](UserInput& in) { return menu->HandleInput(in); });
    }
    // Ten updates of 1/30 s let the screen move on by a third of a second. The time starts at 0 in
    // every run, so the same moment is drawn.
    for (int i = 0; i < 10; ++i) {
        menu->Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ASSERT_TRUE(menu->IsInPanel());

    EXPECT_TRUE(MatchesKept(Draw(*menu, 0, 0, kWidth, kHeight), "Hud", "options_menu", kTolerance));
}

} // namespace
} // namespace zov
