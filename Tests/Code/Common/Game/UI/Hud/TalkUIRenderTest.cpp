/*
 * Draws the conversation box over the sample art into a small render target and compares the
 * pixels with a stored image. The set-up builds the menu environment, the screen layout, a test
 * world and the game's UI components in that order, since the components are built from the
 * environment and the world. The test then pushes a conversation step into the world, updates the
 * box until its line stands complete, and renders it through the fixture's quad batch.
 */
#include "ComplexLabel.h"
#include "ConversationStep.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "MenuItemFactory.h"
#include "PromptTestEnvironment.h"
#include "QuadBatch.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TalkUI.h"
#include "TestEnvironment.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// The lower part of the 1920 x 1080 screen where the box stands, at half size.
constexpr float kTalkRenderLeft = 320.0f;
constexpr float kTalkRenderTop = 570.0f;
// In target pixels. The set-up shows twice this size of the screen, 1280 x 400 units, so the image
// covers x from 320 to 1600 and y from 570 to 970.
constexpr int kTalkRenderWidth = 640;
constexpr int kTalkRenderHeight = 200;
constexpr int kTalkRenderTolerance = 8;

// The talk box over the sample art with the sample fonts and English texts, showing the
// captain's line whole (name tag, text, read-more marker, pointer towards him).
class TalkUIRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base set-up doesn't end this function by itself. The
        // tear-down still runs after this return, and resetting the empty pointers is harmless.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        const std::filesystem::path sample = test::SourceDir() / "Resources" / "Bundle";
        test::PromptTestEnvironment::ExtraFolders parts;
        for (const char* part :
             {"UI/ui", "UI/ui_talk", "Menus/game_menus", "Textures/Conversations", "Definitions/textsettings.xml",
              "Language/english_talk.csv", "Language/english_crew.csv", "Language/english_story.csv"}) {
            parts.emplace_back(sample / part, part);
        }
        m_environment = std::make_unique<test::PromptTestEnvironment>(
            "TalkUIRenderTest",
            test::PromptTestEnvironment::Bindings{{"menu_accept", "Key.Return"}, {"skip", "Key.Space"}}, true,
            test::PromptTestEnvironment::kDefaultMenus, parts);
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
        ScreenLayout& layout = GetMutableScreenLayout(0);
        // Target and virtual size are equal, so one layout unit is one screen pixel and the
        // constants above apply unscaled.
        layout.SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        m_world = std::make_unique<test::TestWorld>();
        m_components =
            std::make_unique<GameUIComponents>(*m_environment->Components(), &m_world->World(), nullptr, nullptr);
        OpenQuadTarget(kTalkRenderWidth, kTalkRenderHeight);
        ShowOnTarget(fpRect(kTalkRenderLeft, kTalkRenderTop, kTalkRenderWidth * 2.0f, kTalkRenderHeight * 2.0f));
    }

    void TearDown() override
    {
        // Reverse of the order of creation: the components were built from the world and the
        // environment, so they go first.
        m_components.reset();
        m_world.reset();
        m_environment.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::PromptTestEnvironment> m_environment;
    std::unique_ptr<test::TestWorld> m_world;
    std::unique_ptr<GameUIComponents> m_components;
};

TEST_F(TalkUIRenderTest, ALineWithItsNameTagMatchesTheKeptImage)
{
    // The style textures are found among the loaded ones.
    for (const char* name : {"Textures/Conversations/default_bg", "Textures/Conversations/default_pointer"}) {
        ASSERT_TRUE(m_environment->Assets().GetTexture(const_string_range(std::string_view(name))).texture) << name;
    }
    // Two lines are needed: the read-more marker stays hidden after a last line, and the image
    // should have it.
    const std::shared_ptr<SequenceConversation> step = test::PushConversationStep(
        m_world->World(), {test::MakeTestDialog({{"marlow", "briefing_hauler"}, {"marlow", "briefing_go_1"}})});
    step->m_speakerId = 1;

    TalkUI box(*m_components);
    // 40 steps of 1/30 second are about 1.33 seconds, well past the box's quarter-second fade.
    for (int i = 0; i < 40; ++i) {
        box.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ASSERT_NE(box.GetDialogLabel(), nullptr);
    // Completing the text here keeps the image independent of the reveal speed; the update that
    // follows lets the box react to the finished line.
    box.GetDialogLabel()->FinishReveal();
    box.Update(FrameTime{1.0f / 30.0f, 2.0, false});
    ASSERT_TRUE(box.IsShowingLine());

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    box.Render(context);
    // Batched quads must reach the target before its pixels are read.
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kTalkRenderWidth, kTalkRenderHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "talk_box.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("talk_box", actual, golden, kTalkRenderTolerance));
}

} // namespace
} // namespace zov
