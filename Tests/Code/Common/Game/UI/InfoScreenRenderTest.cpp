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
#include "QuadTargetTest.h"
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
// In target pixels, at a third of the screen's scale: the left edge 340 is 1020 on the screen,
// just past the middle at 960. 340 + 300 = 640 ends at the target's right edge, and the height
// keeps 330 of the 360 rows.
constexpr int kInfoCardLeft = 340;
constexpr int kInfoCardBottom = 0;
constexpr int kInfoCardWidth = 300;
constexpr int kInfoCardHeight = 330;
constexpr int kInfoRenderTolerance = 8;

// Each test gets a fresh campaign and set of definitions. MatchesKeptCard does the whole run from
// choosing the item to comparing the pixels, so a test only names the item, its rival and the
// image.
class InfoScreenRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The base call returns here even after a skip or a fatal failure, and nothing below may
        // run without its GL set-up.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        InitThreadInfo();
        m_bundle = std::make_unique<test::GameMenuBundle>("InfoScreenRenderTest", 1920, 1080);
        RegisterGameDefinitions();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        FontSetDefinition::GetTable().Clear();
        LoadDefinitionFile(FontSetDefinition::GetTable(), "Definitions/fontsets.xml");
        m_localization = &LocalizationHandler::CreateInstance();
        EXPECT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_fontSet = std::make_unique<FontSet>(m_bundle->Assets());
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);
        m_components = std::make_unique<MenuComponents>(&m_bundle->Assets(), nullptr, std::weak_ptr<ISoundPlayer>(),
                                                        m_fontSet.get(), "", "cancel");
        auto campaign = std::make_shared<Persistent>();
        campaign->SetDifficultyName("Regular");
        // The local pointer is empty after the move, so the campaign is set up before it.
        m_context = std::make_unique<GameContext>(std::move(campaign));
        OpenQuadTarget(kInfoRenderWidth, kInfoRenderHeight);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }

    // Users go before what they point at: the components before the font set, and both before the
    // bundle. After a skipped set-up the pointers are still null and the resets do nothing.
    void TearDown() override
    {
        m_context.reset();
        m_components.reset();
        m_fontSet.reset();
        if (m_localization != nullptr) {
            LocalizationHandler::DestroyInstance();
        }
        FontSetDefinition::GetTable().Clear();
        m_bundle.reset();
        QuadTargetTest::TearDown();
    }

    // The card of name (against compare) after its intro and the portrait's fade.
    ::testing::AssertionResult MatchesKeptCard(const std::string& name, const std::string& compare,
                                               const char* golden)
    {
        auto screen = std::make_shared<InfoScreen>(m_components.get(), m_context.get());
        screen->SetItem(name, compare, false);
        screen->SetPersonaIcon("drifter");
        // One second in 30 updates; a picture taken earlier could catch the card half faded.
        for (int i = 0; i < 30; ++i) {
            screen->Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
        }
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        RenderContext context;
        context.quads = m_batch.get();
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        screen->Render(context);
        m_batch->Flush();
        // Only the card's rectangle is read, so a change elsewhere on the screen does not fail the
        // test.
        const test::GLTestImage actual = test::ReadFramebuffer(kInfoCardLeft, kInfoCardBottom, kInfoCardWidth, kInfoCardHeight);
        // "info_crew" becomes Tests/Fixtures/Info/info_crew.tga under the source folder.
        const std::filesystem::path kept = test::SourceDir() / "Tests" / "Fixtures" / "Info" / (std::string(golden) + ".tga");
        return test::MatchesGoldenImage(golden, actual, kept, kInfoRenderTolerance);
    }

    // First: the definitions loaded here never reach the next test.
    test::ScopedDefinitionTables m_tables;
    // Members are destroyed in reverse order, so everything from here on is gone before m_tables
    // goes.
    std::unique_ptr<test::GameMenuBundle> m_bundle;
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<FontSet> m_fontSet;
    std::unique_ptr<MenuComponents> m_components;
    std::unique_ptr<GameContext> m_context;
};

TEST_F(InfoScreenRenderTest, TheCrewCardMatchesTheKeptImage)
{
    // The empty second name means there is nothing to compare with.
    EXPECT_TRUE(MatchesKeptCard("crew_robot", "", "info_crew"));
}

TEST_F(InfoScreenRenderTest, TheWeaponCardComparedWithTheCarriedOneMatchesTheKeptImage)
{
    EXPECT_TRUE(MatchesKeptCard("rivet_gun", "gun_plain", "info_weapon"));
}

} // namespace
} // namespace zov
