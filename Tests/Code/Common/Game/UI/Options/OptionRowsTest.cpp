/*
 * Checks single rows of the options screen without the screen around them, and the dots that show
 * the current page. Each row is built on the fixture's components with lambdas in place of the
 * settings, so what a row stores can be told apart from what it shows. Refresh pulls the getter's
 * value into the widget, while OnActivate and HandleInput push a change out through the setter.
 * SetUp registers the widget types and loads the menu definitions before a case builds its first
 * row.
 */
#include "CompoundButton.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "GameMenuBundle.h"
#include "GameWidgets.h"
#include "Label.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "OptionsButton.h"
#include "OptionsLabel.h"
#include "OptionsSlider.h"
#include "OptionsToggle.h"
#include "PageIndicators.h"
#include "Slider.h"
#include "SpriteManager.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

class OptionRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGameWidgets();
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
    }
    // The table is reached through a static getter and outlives the fixture, so it is emptied
    // here; otherwise one case's entries would still be there for the next.
    void TearDown() override { MenuDefinition::GetTable().Clear(); }

    test::GameMenuBundle m_bundle{"OptionRowsTest", 1920, 1080};
};

TEST_F(OptionRowsTest, TogglePressFlipsOrOnlySwitchesOnWithoutUntoggle)
{
    const struct
    {
        bool canUntoggle;
        bool before;
        bool after;
        // The setter's calls in order; an empty list means that the setter must not run at all.
        std::vector<bool> stored;
    } cases[] = {
        {true, false, true, {true}},
        {true, true, false, {false}},
        // Radio rows: pressing the one that is on changes nothing and stores nothing.
        {false, true, true, {}},
        {false, false, true, {true}},
    };
    for (const auto& c : cases) {
        std::vector<bool> stored;
        // The getter keeps returning the value from before the press, so IsOn after the press
        // shows the row's own state and not a value read back.
        OptionsToggle row(m_bundle.Components(), "menu_options_show_damage", "menu_options_show_damage_desc",
                          [&c] { return c.before; }, [&stored](bool on) { stored.push_back(on); });
        row.m_canUntoggle = c.canUntoggle;
        row.Refresh();
        ASSERT_NE(row.GetButton(), nullptr);
        EXPECT_EQ(row.IsOn(), c.before);
        EXPECT_TRUE(stored.empty()) << "a refresh never stores";

        // Through the inner button's click, as a press reaches it.
        row.OnActivate();
        EXPECT_EQ(row.IsOn(), c.after) << c.canUntoggle << c.before;
        EXPECT_EQ(stored, c.stored) << c.canUntoggle << c.before;
    }
}

TEST_F(OptionRowsTest, RowForwardsFocusToItsInnerPartAndShowsItsLook)
{
    OptionsToggle row(m_bundle.Components(), "menu_options_vsync", "menu_options_vsync_desc", nullptr, nullptr);
    ASSERT_NE(row.GetHeaderLabel(), nullptr);
    EXPECT_EQ(row.GetHeaderLabel()->GetTextKey(), "menu_options_vsync");
    EXPECT_EQ(row.GetDescriptionKey(), "menu_options_vsync_desc");
    EXPECT_TRUE(row.CanFocus());

    row.OnFocus();
    EXPECT_TRUE(row.IsFocused());
    EXPECT_TRUE(row.GetButton()->IsFocused());
    EXPECT_EQ(row.GetAnimationName(), "selected");
    row.OnBlur();
    EXPECT_FALSE(row.IsFocused());
    EXPECT_EQ(row.GetAnimationName(), "idle");

    // Without getter and setter a press only moves the widget.
    row.OnActivate();
    EXPECT_TRUE(row.IsOn());
    // With no getter there is nothing to read, so the refresh has to keep the state that the press
    // left.
    row.Refresh();
    EXPECT_TRUE(row.IsOn());
}

TEST_F(OptionRowsTest, SliderStoresItsMovesButNotItsRefresh)
{
    // The getter captures this by reference, so a new value is seen at the next Refresh. The
    // setter only records and does not write back here.
    float setting = 0.3f;
    std::vector<float> stored;
    OptionsSlider row(m_bundle.Components(), "menu_options_sound_sound", "menu_options_sound_sound_desc",
                      [&setting] { return setting; }, [&stored](float value) { stored.push_back(value); });
    Slider* slider = row.GetSlider();
    ASSERT_NE(slider, nullptr);
    row.Refresh();
    EXPECT_FLOAT_EQ(slider->m_value, 0.3f);
    setting = 0.7f;
    row.Refresh();
    EXPECT_FLOAT_EQ(slider->m_value, 0.7f);
    EXPECT_TRUE(stored.empty());

    // Edit mode: the menu's right step moves by 0.1 and stores.
    row.OnFocus();
    // A step sideways changes the value only after the press has put the slider into edit mode, so
    // the mode is asserted before any input is sent.
    row.OnActivate();
    ASSERT_TRUE(slider->IsEditing());
    UserInput input;
    input.Press("menu_right", true);
    EXPECT_TRUE(row.HandleInput(input));
    ASSERT_EQ(stored.size(), 1u);
    // One step from the refreshed 0.7 gives 0.7 + 0.1 = 0.8, compared with a tolerance because it
    // is a float sum.
    EXPECT_NEAR(stored[0], 0.8f, 1e-5f);
}

TEST_F(OptionRowsTest, LabelRowIsSkippedAndButtonRowClicksWhileDisabled)
{
    // The header and description keys are empty and the text is given literally; a font name that
    // does not exist must not cost the row its text.
    OptionsLabel label(m_bundle.Components(), "", "", "Build 1.2.3.4", "no_such_font");
    ASSERT_NE(label.GetTextLabel(), nullptr);
    EXPECT_EQ(label.GetTextLabel()->GetDisplayText(), "Build 1.2.3.4");
    EXPECT_FALSE(label.CanFocus());

    int clicks = 0;
    OptionsButton button(m_bundle.Components(), "menu_options_reset", "menu_options_reset_desc",
                         [] { return std::string("menu_cancel"); }, [&clicks] { ++clicks; });
    ASSERT_NE(button.GetButton(), nullptr);
    EXPECT_EQ(button.GetButton()->GetTextKey(), "menu_cancel");
    button.SetDisabled(true);
    button.Update(FrameTime{});
    EXPECT_TRUE(button.GetButton()->IsDisabled());
    EXPECT_TRUE(button.GetButton()->CanFocus());
    // Disabled changes the state of the inner button but stops neither focus nor click, so the
    // count still goes up.
    button.OnActivate();
    EXPECT_EQ(clicks, 1);
}

TEST_F(OptionRowsTest, PageDotsAreMadeOnceCentredAndFollowTheCurrentPage)
{
    SpritePtr sprite = m_bundle.Assets().GetSpriteSet("Menus/game_menus")->CreateSprite("options_pages_slot");
    ASSERT_TRUE(sprite);
    auto dots = std::make_shared<PageIndicators>(m_bundle.Components(), nullptr, MenuItemDesc::Empty(),
                                                 SpriteRef(std::move(sprite)));
    // The size is read before any dots exist, because the expected positions below are worked out
    // from it.
    const fpRect own = dots->GetLocalRect();
    ASSERT_GT(own.w, 0.0f);

    // A single page needs no dots, so the widget hides and makes none.
    dots->SetPages(0, 1);
    EXPECT_TRUE(dots->IsHidden());
    EXPECT_TRUE(dots->GetDots().empty());

    dots->SetPages(1, 3);
    EXPECT_FALSE(dots->IsHidden());
    // A copy of the pointers, compared after the next SetPages to prove that the same dots are
    // kept and not made anew.
    const std::vector<PageIndicator*> made = dots->GetDots();
    ASSERT_EQ(made.size(), 3u);
    const float w = made[0]->GetLocalRect().w;
    const float h = made[0]->GetLocalRect().h;
    for (size_t j = 0; j < 3; ++j) {
        // The three dots together are 3w wide and start 1.5w left of the middle. With own.w = 100
        // and w = 20 they lie at 20, 40 and 60 and end at 80, which leaves 20 on both sides.
        EXPECT_FLOAT_EQ(made[j]->GetLocalRect().x, static_cast<float>(j) * w + own.w / 2 - 1.5f * w) << j;
        EXPECT_FLOAT_EQ(made[j]->GetLocalRect().y, own.h / 2 - h / 2) << j;
        EXPECT_EQ(made[j]->m_selected, j == 1) << j;
    }
    // SetPages sets the selected flag at once; the animation name is looked at after an update.
    dots->Update(FrameTime{});
    EXPECT_EQ(made[1]->GetAnimationName(), "selected");

    dots->SetPages(2, 3);
    EXPECT_EQ(dots->GetDots(), made);
    EXPECT_FALSE(made[1]->m_selected);
    EXPECT_TRUE(made[2]->m_selected);
    dots->Update(FrameTime{});
    EXPECT_EQ(made[1]->GetAnimationName(), "idle");
    EXPECT_EQ(made[2]->GetAnimationName(), "selected");
    EXPECT_EQ(dots->GetChildren().size(), 3u);
}

} // namespace
} // namespace zov
