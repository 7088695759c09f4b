#include "CompoundButton.h"
#include "DefaultMenuSwitches.h"
#include "DynamicMenu.h"
#include "FrameTime.h"
#include "GameMenuBundle.h"
#include "MenuItemDesc.h"
#include "SpriteManager.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

class DynamicMenuTest : public ::testing::Test
{
protected:
    // 600 high: the sample "main_menu" has neither bounds marker nor bars, so the
    // column is centred in the whole screen.
    test::GameMenuBundle m_bundle{"DynamicMenuTest", 1000, 600};
    // The built-in spacing and paddings.
    test::ScopedDefaultMenuSwitches m_switches;
    std::shared_ptr<DynamicMenu> m_menu =
        std::make_shared<DynamicMenu>(m_bundle.Components(), "Menus/game_menus", "main_menu");
};

TEST_F(DynamicMenuTest, StacksTheAppendedButtonsCentredInTheScreen)
{
    m_menu->m_buttonSpacing = 18;
    for (const char* key : {"menu_start", "menu_title", "menu_quit"}) {
        std::shared_ptr<CompoundButton> button = m_menu->AddButton(key, {});
        ASSERT_NE(button, nullptr);
        button->SetPosition(fpRect(0.0f, 0.0f, 480.0f, 100.0f));
        m_menu->m_buttons.push_back(button);
    }
    // Made but not appended: a child that keeps its place.
    std::shared_ptr<CompoundButton> loose = m_menu->AddButton("menu_quit", {});
    loose->SetPosition(fpRect(5.0f, 7.0f, 480.0f, 100.0f));

    m_menu->Update(FrameTime{});
    const float tops[] = {132.0f, 250.0f, 368.0f};
    for (size_t i = 0; i < 3; ++i) {
        const fpRect& rect = m_menu->m_buttons[i]->GetAbsoluteRect();
        EXPECT_FLOAT_EQ(rect.y, tops[i]) << i;
        EXPECT_FLOAT_EQ(rect.x, 260.0f) << i;
        EXPECT_FLOAT_EQ(rect.h, 100.0f) << i;
    }
    EXPECT_FLOAT_EQ(loose->GetAbsoluteRect().y, 7.0f);

    m_menu->m_verticalOffset = -32.0f;
    m_menu->Update(FrameTime{});
    EXPECT_FLOAT_EQ(m_menu->m_buttons[0]->GetAbsoluteRect().y, 100.0f);
}

// The pause menu's four buttons at 1080p were taller than the room between the
// objectives and the bottom bar: the gaps close up so the column keeps to its bounds,
// and never go below nothing.
TEST_F(DynamicMenuTest, AColumnTallerThanItsBoundsClosesUpItsGaps)
{
    struct Case
    {
        int buttons;
        float height;
        float firstTop;
        float step;
    };
    // The screen is 600 high; spacing 18 fits three 100-high buttons as they are.
    const Case cases[] = {{3, 100.0f, 132.0f, 118.0f}, {5, 110.0f, 0.0f, 122.5f}, {6, 110.0f, -30.0f, 110.0f}};
    for (const Case& c : cases) {
        auto menu = std::make_shared<DynamicMenu>(m_bundle.Components(), "Menus/game_menus", "main_menu");
        menu->m_buttonSpacing = 18;
        for (int i = 0; i < c.buttons; ++i) {
            std::shared_ptr<CompoundButton> button = menu->AddButton("menu_start", {});
            ASSERT_NE(button, nullptr);
            button->SetPosition(fpRect(0.0f, 0.0f, 480.0f, c.height));
            menu->m_buttons.push_back(button);
        }
        menu->Update(FrameTime{});
        for (int i = 0; i < c.buttons; ++i) {
            EXPECT_FLOAT_EQ(menu->m_buttons[static_cast<size_t>(i)]->GetAbsoluteRect().y,
                            c.firstTop + c.step * static_cast<float>(i))
                << c.buttons << " buttons, button " << i;
        }
    }
}

TEST_F(DynamicMenuTest, CompoundButtonHandsItsCaptionToTheInnerLabel)
{
    std::shared_ptr<CompoundButton> button = m_menu->AddButton("menu_start", {});
    ASSERT_NE(button, nullptr);
    Label* inner = button->GetInnerLabel();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(button->GetTextKey(), "menu_start");

    // The key reaches the inner label at the next update.
    button->Update(FrameTime{});
    EXPECT_EQ(inner->GetTextKey(), "menu_start");
    EXPECT_EQ(button->GetTextKey(), "");
    button->SetText("menu_quit");
    button->Update(FrameTime{});
    EXPECT_EQ(inner->GetTextKey(), "menu_quit");
    EXPECT_EQ(button->GetTextKey(), "");

    // The key the inner label shows already: the button keeps its own.
    button->SetText("menu_quit");
    button->Update(FrameTime{});
    EXPECT_EQ(button->GetTextKey(), "menu_quit");
}

TEST_F(DynamicMenuTest, CompoundButtonWithoutInnerLabelShowsTheTextItself)
{
    // The plain "menu_button" art has no "label_inner".
    SpritePtr sprite = m_bundle.Assets().GetSpriteSet("Menus/game_menus")->CreateSprite("menu_button");
    ASSERT_TRUE(sprite);
    auto button = std::make_shared<CompoundButton>(m_bundle.Components(), m_menu.get(), MenuItemDesc::Empty(),
                                                   SpriteRef(std::move(sprite)));
    EXPECT_EQ(button->GetInnerLabel(), nullptr);
    button->SetText("menu_start");
    button->Update(FrameTime{});
    EXPECT_EQ(button->GetTextKey(), "menu_start");
}

} // namespace
} // namespace zov
