/*
 * Draws one slide of an info card with GL and compares the picture with a kept image. The fixture
 * loads the fonts and English texts over the sample menus and opens a small render target that
 * shows the whole 1920 x 1080 screen. The test then opens the card, moves one slide on, runs a
 * second of updates so the change can finish, and reads the pixels back. The localization and the
 * font table are shared by the process, so set-up fills them and tear-down empties them.
 */
#include "CompoundButton.h"
#include "DefinitionLoader.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameMenuBundle.h"
#include "InfoCardMenu.h"
#include "LocalizationHandler.h"
#include "MenuItemFactory.h"
#include "PumpedWorkQueue.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "TestEnvironment.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// A third of the 1920 x 1080 screen per axis.
constexpr int kCardRenderWidth = 640;
constexpr int kCardRenderHeight = 360;
constexpr int kCardRenderTolerance = 8;

// The sample game data with its fonts and English texts, so the card's labels draw.
class InfoCardRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or a fatal failure in the call above only returns from that call, so both flags
        // are checked before the rest of the set-up runs.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        InitThreadInfo();
        m_bundle = std::make_unique<test::GameMenuBundle>("InfoCardRenderTest", 1920, 1080);
        MenuItemFactory::Register("compoundbutton", MenuItemFactory::MakeCreator<CompoundButton>());
        FontSetDefinition::GetTable().Clear();
        LoadDefinitionFile(FontSetDefinition::GetTable(), "Definitions/fontsets.xml");
        m_localization = &LocalizationHandler::CreateInstance();
        EXPECT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_fontSet = std::make_unique<FontSet>(m_bundle->Assets());
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);
        m_components = std::make_unique<MenuComponents>(&m_bundle->Assets(), nullptr, std::weak_ptr<ISoundPlayer>(),
                                                        m_fontSet.get(), "", "cancel");
        OpenQuadTarget(kCardRenderWidth, kCardRenderHeight);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }

    // googletest calls this after a skipped set-up too, hence the null check on the localization.
    // The components go before the font set and the bundle they point into.
    void TearDown() override
    {
        m_components.reset();
        m_fontSet.reset();
        if (m_localization != nullptr) {
            LocalizationHandler::DestroyInstance();
        }
        FontSetDefinition::GetTable().Clear();
        m_bundle.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::GameMenuBundle> m_bundle;
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<FontSet> m_fontSet;
    std::unique_ptr<MenuComponents> m_components;
};

TEST_F(InfoCardRenderTest, TheSecondSlideOfACardMatchesTheKeptImage)
{
    InfoCardMenu menu(m_components.get());
    menu.ShowCard("card_turns");
    menu.ChangeSlide(1);
    // 30 steps of 1/30 s make one second, with the clock running from 0 to 29/30.
    for (int i = 0; i < 30; ++i) {
        menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ASSERT_EQ(menu.GetAnimationName(), "idle");

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    menu.Render(context);
    // The quads have to reach the target before the pixels are read back.
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kCardRenderWidth, kCardRenderHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "info_card.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("info_card", actual, golden, kCardRenderTolerance));
}

} // namespace
} // namespace zov
