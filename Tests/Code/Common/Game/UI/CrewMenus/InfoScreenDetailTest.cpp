// The crew card's detail view: the crew member's ability menu opened from the info
// screen, over the sample in-game menus.

#include "AbilityMenu.h"
#include "CrewMenuEnvironment.h"
#include "FrameTime.h"
#include "InfoPanelCrew.h"
#include "InfoScreen.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

TEST(InfoScreenDetail, TheAbilityMenuTakesTheCardsPlaceAndAllInputUntilItCloses)
{
    test::CrewMenuEnvironment env("InfoScreenDetail");
    env.Campaign().SetDifficultyName("Regular");
    auto screen = std::make_shared<InfoScreen>(env.Components(), &env.m_context);

    // No detail for an item card, nor for the empty crew place.
    screen->SetItem("gun_plain", "", false);
    screen->OpenDetail();
    EXPECT_FALSE(screen->IsDetailOpen());
    screen->ShowPlaceholderCharacter();
    screen->OpenDetail();
    EXPECT_FALSE(screen->IsDetailOpen());

    screen->SetItem("marlow", "", false);
    screen->OpenDetail();
    ASSERT_TRUE(screen->IsDetailOpen());
    const Menu* menu = screen->GetCrewPanel().GetDetailMenu();
    ASSERT_NE(dynamic_cast<const AbilityMenu*>(menu), nullptr);
    screen->Update(env.Tick(1.0f / 60.0f));

    // Whatever the menu does with a press, nothing behind it sees one.
    UserInput input = test::CrewMenuEnvironment::PressOf("menu_down");
    input.Press("menu_info", true);
    EXPECT_TRUE(screen->HandleInput(input));
    EXPECT_FALSE(input.PeekPressed("menu_info"));

    UserInput back = test::CrewMenuEnvironment::PressOf("menu_cancel");
    EXPECT_TRUE(screen->HandleInput(back));
    for (int i = 0; i < 240 && screen->IsDetailOpen(); ++i) {
        screen->Update(env.Tick(1.0f / 60.0f));
    }
    EXPECT_FALSE(screen->IsDetailOpen());
    EXPECT_EQ(screen->GetCrewPanel().GetDetailMenu(), nullptr);
}

} // namespace
} // namespace zov
