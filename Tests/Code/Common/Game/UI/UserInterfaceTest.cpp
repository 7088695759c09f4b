#include "UserInterfaceAccess.h"

#include "BannerDefinition.h"
#include "DefinitionLoader.h"
#include "GameContext.h"
#include "LogCapture.h"
#include "Persistent.h"
#include "TacticsCursor.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Two banners share the top channel, one has the bottom to itself.
constexpr const char* kUserInterfaceBanners = R"(<Banners>
    <Banner><Name>ui_long</Name><Channel>top</Channel><Life>2</Life></Banner>
    <Banner><Name>ui_short</Name><Channel>top</Channel><Life>1</Life></Banner>
    <Banner><Name>ui_low</Name><Channel>bottom</Channel><Life>1</Life></Banner>
</Banners>)";

class UserInterfaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            // The campaign a world reaches needs the sample content.
            test::LoadTestWorldDefinitions();
            pugi::xml_document document;
            document.load_string(kUserInterfaceBanners);
            LoadDefinitionEntries(BannerDefinition::GetTable(), document.document_element(), "banners.xml");
            loadedIn = test::DefinitionTablesGeneration();
        }
    }

    std::string Shown(const char* channel) const
    {
        const UserInterface::Banner* banner = m_ui.GetShownBanner(channel);
        return banner == nullptr ? "" : banner->name;
    }

    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::UserInterfaceAccess m_ui{nullptr, m_world};
};

TEST_F(UserInterfaceTest, TurnDisplayRefreshAndSelectCallbackAreHeldForTheHud)
{
    m_ui.SetTurn("enemy");
    EXPECT_EQ(m_ui.GetTurnFaction(), "enemy");
    m_ui.SetTurn("");
    EXPECT_EQ(m_ui.GetTurnFaction(), "");
    m_ui.SetTurn("rangers");
    m_ui.ResetTurnDisplay();
    EXPECT_EQ(m_ui.GetTurnFaction(), "");

    EXPECT_FALSE(m_ui.TakeRefreshRequest());
    m_ui.Refresh();
    m_ui.Refresh();
    EXPECT_TRUE(m_ui.TakeRefreshRequest());
    EXPECT_FALSE(m_ui.TakeRefreshRequest());

    EXPECT_FALSE(m_ui.SelectActor(7));
    std::vector<uint32_t> asked;
    m_ui.SetSelectActorCallback([&](uint32_t id) {
        asked.push_back(id);
        return id == 7;
    });
    EXPECT_TRUE(m_ui.SelectActor(7));
    EXPECT_FALSE(m_ui.SelectActor(8));
    EXPECT_EQ(asked, (std::vector<uint32_t>{7, 8}));
}

TEST_F(UserInterfaceTest, OneBannerPerChannelForItsLifeWhileTheOthersWait)
{
    m_ui.ShowBanner("ui_long", "Header", "Body");
    m_ui.ShowBanner("ui_short", "", "");
    m_ui.ShowBanner("ui_low", "", "");
    EXPECT_EQ(Shown("top"), "ui_long");
    EXPECT_EQ(m_ui.GetShownBanner("top")->header, "Header");
    EXPECT_EQ(m_ui.GetShownBanner("top")->body, "Body");
    EXPECT_EQ(Shown("bottom"), "ui_low");
    EXPECT_EQ(m_ui.GetWaitingBannerCount("top"), 1u);
    EXPECT_TRUE(m_ui.IsBannerQueued("ui_short"));

    // Each entry: seconds passed, then what each channel shows.
    struct Step
    {
        float seconds;
        const char* top;
        const char* bottom;
    };
    const Step steps[] = {
        {1.0f, "ui_long", ""},  // the bottom banner's life is over
        {0.5f, "ui_long", ""},  //
        {0.5f, "ui_short", ""}, // the waiting banner starts with its whole life
        {0.75f, "ui_short", ""}, {0.25f, "", ""},
    };
    for (const Step& step : steps) {
        m_ui.Update(step.seconds);
        EXPECT_EQ(Shown("top"), step.top);
        EXPECT_EQ(Shown("bottom"), step.bottom);
    }
    EXPECT_FALSE(m_ui.IsBannerQueued("ui_short"));
    EXPECT_FALSE(m_ui.IsBannerQueued("ui_long"));
}

TEST_F(UserInterfaceTest, HidingAndClearingEndTheBannersLives)
{
    m_ui.ShowBanner("ui_long", "", "");
    m_ui.ShowBanner("ui_short", "", "");
    m_ui.Update(1.5f);
    // Asked again while shown: its whole life again.
    m_ui.ShowBanner("ui_long", "again", "");
    m_ui.Update(1.5f);
    EXPECT_EQ(Shown("top"), "ui_long");

    // The shown one leaves with the next update and the waiting one shows in its place.
    m_ui.HideBanner("ui_long");
    EXPECT_TRUE(m_ui.IsBannerQueued("ui_long")) << "until it has left";
    m_ui.Update(0.01f);
    EXPECT_FALSE(m_ui.IsBannerQueued("ui_long"));
    EXPECT_EQ(Shown("top"), "ui_short");
    EXPECT_EQ(m_ui.GetWaitingBannerCount("top"), 0u);

    // Clearing drops the waiting ones at once and ends the shown ones.
    m_ui.ShowBanner("ui_long", "", "");
    m_ui.ShowBanner("ui_low", "", "");
    m_ui.ClearBanners();
    EXPECT_FALSE(m_ui.IsBannerQueued("ui_long"));
    m_ui.Update(0.01f);
    EXPECT_EQ(Shown("top"), "");
    EXPECT_EQ(Shown("bottom"), "");
    EXPECT_FALSE(m_ui.IsBannerQueued("ui_low"));
}

TEST_F(UserInterfaceTest, AnUnknownBannerIsRefusedAndLoggedOncePerName)
{
    test::LogCapture log;
    // A script asking every round for a name the data lacks.
    for (int i = 0; i < 3; ++i) {
        m_ui.ShowBanner("ui_typo", "", "");
    }
    m_ui.ShowBanner("ui_other_typo", "", "");
    EXPECT_FALSE(m_ui.IsBannerQueued("ui_typo"));
    ASSERT_EQ(log.m_lines.size(), 2u);
    EXPECT_NE(log.m_lines[0].find("ui_typo"), std::string::npos);
    EXPECT_NE(log.m_lines[1].find("ui_other_typo"), std::string::npos);
}

TEST_F(UserInterfaceTest, HeldMoveKeysReachTheRoamOnlyWhileRoaming)
{
    UserInput input;
    m_context.SetState(GameState::Roaming);
    input.HoldAction("move_right", true);
    EXPECT_FALSE(m_ui.HandleInput(input));
    EXPECT_EQ(GetHeldMoveSnapshot(), (iVector2{1, 0}));
    EXPECT_FALSE(input.PeekDown("move_right")) << "taken for the roam";
    input.EndStep();

    // A step without keys forgets the earlier direction.
    input.EndStep();
    m_ui.HandleInput(input);
    EXPECT_EQ(GetHeldMoveSnapshot(), (iVector2{0, 0}));

    // In tactics the keys stay for the tile cursor.
    m_context.SetState(GameState::Tactics);
    input.HoldAction("move_left", true);
    m_ui.HandleInput(input);
    EXPECT_EQ(GetHeldMoveSnapshot(), (iVector2{0, 0}));
    EXPECT_TRUE(input.PeekDown("move_left"));
}

} // namespace
} // namespace zov
