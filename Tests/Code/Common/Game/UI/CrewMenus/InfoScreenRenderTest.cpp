// The info screen's crew and weapon cards drawn with GL over the sample art, against
// kept images (under xvfb-run).

#include "DefinitionLoader.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "GameMenuBundle.h"
#include "InfoPanel.h"
#include "InfoScreen.h"
#include "LocalizationHandler.h"
#include "Persistent.h"
#include "PumpedWorkQueue.h"
#include "GameMenuRenderTest.h"
#include "RenderContext.h"
#include "ScopedDefinitionTables.h"
#include "TestEnvironment.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// A third of the 1920 x 1080 screen per axis; the card stands on its right half and
// only that part is kept.
constexpr int kInfoRenderWidth = 640;
constexpr int kInfoRenderHeight = 360;
constexpr int kInfoCardLeft = 340;
constexpr int kInfoCardBottom = 0;
constexpr int kInfoCardWidth = 300;
constexpr int kInfoCardHeight = 330;
constexpr int kInfoRenderTolerance = 8;

class InfoScreenRenderTest : public test::GameMenuRenderTest
{
protected:
    void SetUp() override
    {
        if (!SetUpMenus("InfoScreenRenderTest", iVector2(1920, 1080), iVector2(kInfoRenderWidth, kInfoRenderHeight))) {
            return;
        }
        RegisterGameDefinitions();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        auto campaign = std::make_shared<Persistent>();
        campaign->SetDifficultyName("Regular");
        m_context = std::make_unique<GameContext>(std::move(campaign));
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }

    void TearDown() override
    {
        m_context.reset();
        GameMenuRenderTest::TearDown();
    }

    // The card of name (against compare) after its intro and the portrait's fade.
    ::testing::AssertionResult MatchesKeptCard(const std::string& name, const std::string& compare, const char* golden)
    {
        auto screen = std::make_shared<InfoScreen>(m_components.get(), m_context.get());
        screen->SetItem(name, compare, false);
        screen->SetPersonaIcon("drifter");
        for (int i = 0; i < 30; ++i) {
            screen->Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
        }
        return MatchesKept(Draw(*screen, kInfoCardLeft, kInfoCardBottom, kInfoCardWidth, kInfoCardHeight), "Info",
                           golden, kInfoRenderTolerance);
    }

    std::unique_ptr<GameContext> m_context;
};

TEST_F(InfoScreenRenderTest, TheCrewCardMatchesTheKeptImage)
{
    EXPECT_TRUE(MatchesKeptCard("crew_robot", "", "info_crew"));
}

TEST_F(InfoScreenRenderTest, TheWeaponCardComparedWithTheCarriedOneMatchesTheKeptImage)
{
    EXPECT_TRUE(MatchesKeptCard("rivet_gun", "gun_plain", "info_weapon"));
}

} // namespace
} // namespace zov
