// The info cards: portraits loaded in the background, the property text's line break,
// the crew card's experience lines.

#include "InfoPanel.h"

#include "CrewMember.h"
#include "CrewRoster.h"
#include "FrameTime.h"
#include "InfoPanelAttribute.h"
#include "InfoPanelCrew.h"
#include "InfoPanelMisc.h"
#include "InfoPanelWeapon.h"
#include "InfoScreenEnvironment.h"
#include "Label.h"
#include "PumpWorkQueuesUntil.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace zov {
namespace {

constexpr const char* kMarlowPortrait = "Textures/Portraits/marlow";
constexpr const char* kRobotPortrait = "Textures/Portraits/crew_robot";

FrameTime PanelStep(float seconds)
{
    FrameTime time;
    time.m_step = seconds;
    return time;
}

class InfoPanelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (AreWorkQueuesCreated()) {
            DestroyWorkQueues();
        }
    }

    // Pumps the main-thread queue for a while, for loads that might come.
    static void PumpFor(std::chrono::milliseconds duration)
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            PumpWorkQueues();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void SetPortrait(InfoPanel& panel, const char* portrait) { panel.SetInfo("name", "", "", portrait, Rarity(), 0); }

    test::InfoScreenEnvironment m_env{"InfoPanelTest"};
};

TEST_F(InfoPanelTest, APortraitAskedForTwiceLoadsOnceAndFadesInOnce)
{
    CreateWorkQueues();
    auto panel = std::make_shared<InfoPanelMisc>(m_env.Components());
    SetPortrait(*panel, kMarlowPortrait);
    SetPortrait(*panel, kMarlowPortrait);
    ASSERT_TRUE(test::PumpWorkQueuesUntil([&] { return panel->GetImage().texture != nullptr; }));
    EXPECT_EQ(std::string_view(panel->GetImage().name), kMarlowPortrait);

    panel->Update(PanelStep(0.075f));
    // Half way through the fade; the same name again neither reloads nor restarts it.
    EXPECT_NEAR(panel->GetFadeTime(), 0.075f, 1e-6f);
    SetPortrait(*panel, kMarlowPortrait);
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(panel->GetReleaseQueueSize(), 0u);
    panel->Update(PanelStep(0.1f));
    EXPECT_GE(panel->GetFadeTime(), InfoPanel::kFadeInTime);
}

TEST_F(InfoPanelTest, OfTwoQuickPortraitsOnlyTheLastIsShownAndTheFirstIsReleasedAtTheNextUpdate)
{
    CreateWorkQueues();
    auto panel = std::make_shared<InfoPanelMisc>(m_env.Components());
    SetPortrait(*panel, kMarlowPortrait);
    SetPortrait(*panel, kRobotPortrait);
    // The worker serves them in order: once the robot is shown, marlow has arrived too.
    ASSERT_TRUE(test::PumpWorkQueuesUntil([&] { return panel->GetImage().texture != nullptr; }));
    EXPECT_EQ(std::string_view(panel->GetImage().name), kRobotPortrait);
    EXPECT_EQ(panel->GetReleaseQueueSize(), 1u);
    EXPECT_NE(m_env.Assets().FindTexture(const_string_range(std::string_view(kMarlowPortrait))).texture, nullptr);

    panel->Update(PanelStep(0.0f));
    EXPECT_EQ(panel->GetReleaseQueueSize(), 0u);
    EXPECT_EQ(m_env.Assets().FindTexture(const_string_range(std::string_view(kMarlowPortrait))).texture, nullptr);
    EXPECT_EQ(std::string_view(panel->GetImage().name), kRobotPortrait);
}

TEST_F(InfoPanelTest, WithoutWorkQueuesAPortraitLoadsAtOnceAndAnEmptyNameDropsIt)
{
    auto panel = std::make_shared<InfoPanelMisc>(m_env.Components());
    SetPortrait(*panel, kMarlowPortrait);
    EXPECT_EQ(std::string_view(panel->GetImage().name), kMarlowPortrait);
    EXPECT_EQ(panel->GetFadeTime(), 0.0f);
    SetPortrait(*panel, "");
    EXPECT_EQ(panel->GetImage().texture, nullptr);
    // A name the bundle lacks leaves the card without a picture.
    SetPortrait(*panel, "Textures/Portraits/nobody");
    EXPECT_EQ(panel->GetImage().texture, nullptr);
}

// The weapon card's property text on a single line 700 wide, or on two lines of the
// double label, with the one break as late as it can go.
TEST_F(InfoPanelTest, AThreePartPropertyTextBreaksOnceAsLateAsPossible)
{
    InfoPanelWeapon panel(m_env.Components());
    Label* single = panel.FindChild<Label>("label_properties_single");
    Label* twoLines = panel.FindChild<Label>("label_properties_double");
    ASSERT_NE(single, nullptr);
    ASSERT_NE(twoLines, nullptr);
    // Room for exactly one and two lines of the test font.
    const fpRect& rect = twoLines->GetAbsoluteRect();
    single->SetPosition(fpRect(rect.x, rect.y, 700.0f, 20.0f));
    twoLines->SetPosition(fpRect(rect.x, rect.y, 700.0f, 36.0f));

    const auto x = [](int count) { return std::string(static_cast<size_t>(count), 'x'); };
    struct Case
    {
        const char* what;
        std::string text;
        bool fitsOneLine;
        std::string shown;
    };
    const Case cases[] = {
        {"fits on one line", x(20) + " - " + x(20) + " - " + x(20), true, ""},
        // 210 + 16 + 210 fits the first line, the last part the second.
        {"break before the last part", x(30) + " - " + x(30) + " - " + x(80), false,
         x(30) + " - " + x(30) + "\n" + x(80)},
        // The first two parts together would wrap to a third line.
        {"break before the middle part", x(60) + " - " + x(60) + " - " + x(10), false,
         x(60) + "\n" + x(60) + " - " + x(10)},
        // A part wider than a line never fits: the text is shown as it is.
        {"no break fits", x(120) + " - " + x(10) + " - " + x(10), false, x(120) + " - " + x(10) + " - " + x(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel.SetProperties(c.text, " - ");
        EXPECT_EQ(single->IsHidden(), !c.fitsOneLine);
        EXPECT_EQ(twoLines->IsHidden(), c.fitsOneLine);
        EXPECT_EQ(panel.FindChild("panel_properties_single")->IsHidden(), !c.fitsOneLine);
        EXPECT_EQ(panel.FindChild("panel_properties_double")->IsHidden(), c.fitsOneLine);
        if (!c.fitsOneLine) {
            EXPECT_EQ(twoLines->GetDisplayText(), c.shown);
        }
    }
}

TEST_F(InfoPanelTest, TheCrewCardShowsBadgesLevelAndTheNextThresholdOrTheCap)
{
    const CrewMember& member = *m_env.Campaign().GetCrewRoster().Find("crew_robot");
    CrewMember& editable = const_cast<CrewMember&>(member);
    const int32_t cap = member.GetUpgradeValue("upgrades");
    ASSERT_GT(cap, 0);
    InfoPanelCrew panel(m_env.Components(), &m_env.Context());
    Label* next = panel.FindChild<Label>("label_exp_next");
    Label* exp = panel.FindChild<Label>("label_exp");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(exp, nullptr);

    struct Case
    {
        int32_t xp;
        std::string next;
    };
    const Case cases[] = {
        {0, test::InfoScreenEnvironment::Text("info_next_level") + " 100"},
        {120, test::InfoScreenEnvironment::Text("info_next_level") + " 250"},
        {cap, test::InfoScreenEnvironment::Text("info_max_level")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xp);
        editable.SetUpgradeValue("upgrades", c.xp);
        panel.SetStats(8, 4, 10, 5, 2, 0, member);
        EXPECT_EQ(exp->GetDisplayText(), std::to_string(c.xp));
        EXPECT_EQ(next->GetDisplayText(), c.next);
    }

    // Four badges side by side: hit points, move, the shot range and the melee value.
    MenuItem* row = panel.GetAttributesPanel();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetChildren().size(), 4u);
    const char* texts[] = {"8", "4", "10-15", "2"};
    float x = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        auto* badge = dynamic_cast<InfoPanelAttribute*>(row->GetChildren()[i].get());
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->GetAttributeLabel()->GetDisplayText(), texts[i]);
        EXPECT_NE(badge->GetIcon().texture, nullptr);
        EXPECT_FLOAT_EQ(badge->GetLocalRect().x, x);
        x += badge->GetLocalRect().w;
    }
    EXPECT_FALSE(panel.FindChild("panel_icon_xp")->IsHidden());

    panel.ClearStats();
    EXPECT_TRUE(row->GetChildren().empty());
    EXPECT_EQ(next->GetDisplayText(), "");
    EXPECT_TRUE(panel.FindChild("panel_icon_xp")->IsHidden());
}

} // namespace
} // namespace zov
