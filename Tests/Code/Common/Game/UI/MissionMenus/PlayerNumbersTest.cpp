#include "AssetHandler.h"
#include "Bar.h"
#include "CrewMenuEnvironment.h"
#include "ExperienceRow.h"
#include "GameUIComponents.h"
#include "Label.h"
#include "LocationState.h"
#include "MissionInfoIcon.h"
#include "MissionSummaryMenu.h"
#include "SpriteManager.h"
#include "UserInterface.h"
#include "WidgetModalMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// Numbers a player compares with what is drawn beside them, on the sample art.
class PlayerNumbers : public ::testing::Test
{
protected:
    test::CrewMenuEnvironment m_env{"PlayerNumbers"};
};

// The bar beside "shown / next" is as full as that fraction: a level-0 member at 100 of
// 250 (level 0 starts at 100) is 40 % of the way, not at an empty bar.
TEST_F(PlayerNumbers, TheExperienceBarFillsAsItsCounterReads)
{
    SpriteManager* sprites = m_env.Components()->m_assetHandler->GetSpriteSet("Menus/game_menus").get();
    ASSERT_NE(sprites, nullptr);
    ExperienceRow row(m_env.Components(), nullptr, sprites, fpVector2(), std::string(), true);
    ASSERT_NE(row.GetBar(), nullptr);
    const struct
    {
        int32_t start;
        int32_t next;
        float shown;
        const char* text;
        float fill;
    } cases[] = {
        {100, 250, 100.0f, "100 / 250", 0.4f},
        {100, 250, 250.0f, "250 / 250", 1.0f},
        {250, 500, 250.0f, "250 / 500", 0.5f},
        {250, 250, 250.0f, "250 / 250", 1.0f}, // a flat step: full
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        row.ShowProgress(c.start, c.next, 0, c.shown);
        EXPECT_EQ(row.GetExpLabel()->GetDisplayText(), c.text);
        EXPECT_NEAR(row.GetBar()->GetValue(), c.fill, 1e-5f);
    }
}

// A location worth 11 stars (10 from its objective, one chest) puts all 11 of the total
// row's icons inside the row's track, the first one where a shorter row starts.
TEST_F(PlayerNumbers, EverySummaryIconStaysInsideItsRow)
{
    Persistent& campaign = m_env.Campaign();
    LocationState& location = campaign.GetLocationState("pn_location");
    location.m_attainableReputation = 11;
    m_env.m_ui.OpenMissionSummaryMenu(location, nullptr, 0, 10, 10, 1, 1, 0, [] {});
    auto* slot = dynamic_cast<WidgetModalMenu*>(m_env.m_ui.GetMenu(UserInterface::MenuSlot::Summary));
    ASSERT_NE(slot, nullptr);
    auto* menu = dynamic_cast<MissionSummaryMenu*>(&slot->GetMenu());
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 600 && menu->GetRowPanel(MissionSummaryMenu::RowTotal)->IsHidden(); ++i) {
        slot->Update(1.0f / 60.0f);
    }
    slot->Update(1.0f / 60.0f);
    for (const MissionSummaryMenu::Row r : {MissionSummaryMenu::RowObjectives, MissionSummaryMenu::RowTotal}) {
        const fpRect panel = menu->GetRowPanel(r)->GetAbsoluteRect();
        const auto& icons = menu->GetIcons(r);
        ASSERT_EQ(icons.size(), r == MissionSummaryMenu::RowTotal ? 11u : 10u);
        for (size_t i = 0; i < icons.size(); ++i) {
            const float x = icons[i]->GetPosition().x;
            EXPECT_GE(x, panel.x) << "row " << r << " icon " << i;
            EXPECT_LE(x, panel.x + panel.w) << "row " << r << " icon " << i;
        }
    }
}

} // namespace
} // namespace zov
