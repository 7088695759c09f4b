#include "ButtonsUI.h"

#include "ActionTestMission.h"
#include "Camera.h"
#include "ConversationStep.h"
#include "TalkUI.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Indicator.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "TacticsHudEnvironment.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

PromptLine StripLine(const std::string& label, const std::string& action, fpVector2 position = fpVector2())
{
    PromptLine line;
    line.Set(label, action, 3, 1.0f);
    line.position = position;
    return line;
}

// Records the cameras the strip sets while it draws.
class CameraRecordingBatch : public NullTextureBatch
{
public:
    CameraRecordingBatch() : NullTextureBatch(256) {}
    void SetCamera(const Camera& camera) override
    {
        cameras.push_back(camera);
        NullTextureBatch::SetCamera(camera);
    }
    std::vector<Camera> cameras;
};

// The strip over the sample "UI/ui" art on a 1920 x 1080 screen, in a world whose
// context holds the prompt anchor and the world view rectangle.
class ButtonsUITest : public ::testing::Test
{
protected:
    explicit ButtonsUITest(const std::string& switches = "<ActionIndicatorWorldSpace>false</ActionIndicatorWorldSpace>")
        : environment("ButtonsUITest", base.World(), switches)
    {
        strip = std::make_unique<ButtonsUI>(environment.Components());
    }

    // One update, after an input step (new prompts stay invisible until one).
    void Step(float seconds)
    {
        UserInput input;
        strip->HandleInput(input);
        strip->Update(FrameTime{seconds});
    }

    const std::vector<PromptLine> twoLines{StripLine("Open", "activate"), StripLine("Leave", "cancel")};
    test::TestWorld base;
    test::TacticsHudEnvironment environment;
    std::unique_ptr<ButtonsUI> strip;
};

TEST_F(ButtonsUITest, AListHandedEveryFrameFadesInOnceAndFadesOutWhenItStops)
{
    ASSERT_NE(strip->GetArea(), nullptr);
    strip->SetPrompts(twoLines, 0);
    Step(0.05f);
    ASSERT_EQ(strip->GetIndicators().size(), 2u);
    const Indicator* first = strip->GetIndicators()[0].get();
    // Fades in at 5 per second: whole within 0.2 s, and the same indicators stay.
    for (int i = 0; i < 4; ++i) {
        strip->SetPrompts(twoLines, 0);
        Step(0.05f);
    }
    EXPECT_FLOAT_EQ(strip->GetAlpha(), 1.0f);
    for (int i = 0; i < 10; ++i) {
        strip->SetPrompts(twoLines, 0);
        Step(0.05f);
    }
    EXPECT_FLOAT_EQ(strip->GetAlpha(), 1.0f);
    EXPECT_EQ(strip->GetIndicators()[0].get(), first);
    // The calls stop: the last one's hold of 0.1 s runs out, then out at 5 per second.
    Step(0.05f);
    EXPECT_FLOAT_EQ(strip->GetAlpha(), 1.0f);
    Step(0.1f);
    EXPECT_NEAR(strip->GetAlpha(), 0.5f, 1e-5f);
    Step(0.1f);
    EXPECT_TRUE(strip->GetIndicators().empty());
    // The same list again is a change: the indicators were dropped.
    strip->SetPrompts(twoLines, 0);
    EXPECT_TRUE(strip->IsDirty());
    Step(0.01f);
    EXPECT_EQ(strip->GetIndicators().size(), 2u);
}

TEST_F(ButtonsUITest, AnEmptyListFadesTheShownLinesOutAtTenPerSecondAndStaysEmpty)
{
    strip->SetPrompts(twoLines, 0);
    Step(0.01f);
    for (int i = 0; i < 5; ++i) {
        strip->SetPrompts(twoLines, 0);
        Step(0.05f);
    }
    ASSERT_FLOAT_EQ(strip->GetAlpha(), 1.0f);
    strip->SetPrompts({}, 0);
    Step(0.05f);
    EXPECT_NEAR(strip->GetAlpha(), 0.5f, 1e-5f);
    EXPECT_EQ(strip->GetIndicators().size(), 2u);
    Step(0.05f);
    EXPECT_TRUE(strip->GetIndicators().empty());
    EXPECT_FALSE(strip->IsDirty());
    for (int i = 0; i < 5; ++i) {
        strip->SetPrompts({}, 0);
        Step(0.05f);
    }
    EXPECT_TRUE(strip->GetIndicators().empty());
}

TEST_F(ButtonsUITest, WithoutFadeAChangeShowsAtOnceAndStays)
{
    strip->SetPromptsAndFade(twoLines, 1, 0);
    Step(0.01f);
    EXPECT_FLOAT_EQ(strip->GetAlpha(), 1.0f);
    EXPECT_EQ(strip->GetIndicators().size(), 2u);
    EXPECT_EQ(strip->GetLayoutMode(), 1);
    // Never handed again: it stays.
    for (int i = 0; i < 20; ++i) {
        Step(0.1f);
    }
    EXPECT_FLOAT_EQ(strip->GetAlpha(), 1.0f);
    EXPECT_EQ(strip->GetIndicators().size(), 2u);
}

TEST_F(ButtonsUITest, ANewModeAloneWaitsForANewList)
{
    strip->SetPromptsAndFade(twoLines, 0, 0);
    Step(0.01f);
    ASSERT_EQ(strip->GetLayoutMode(), 0);
    strip->SetPromptsAndFade(twoLines, 2, 0);
    Step(0.01f);
    EXPECT_EQ(strip->GetLayoutMode(), 0);
    EXPECT_FALSE(strip->IsDirty());
    strip->SetPromptsAndFade({StripLine("Open", "activate")}, 2, 0);
    Step(0.01f);
    EXPECT_EQ(strip->GetLayoutMode(), 2);
}

// The indicators land where their mode puts them: the top-left of their bounds
// (glyphs and label) at the computed point.
TEST_F(ButtonsUITest, TheModesPlaceTheIndicatorsInTheArea)
{
    const fpRect area = strip->GetArea()->GetAbsoluteRect();
    const fpVector2 centre(area.x + area.w * 0.5f, area.y + area.h * 0.5f);

    strip->SetPromptsAndFade(twoLines, 0, 0);
    Step(0.01f);
    Step(0.01f);
    {
        SCOPED_TRACE("mode 0: a column from the centre towards smaller y");
        const fpRect a = strip->GetIndicators()[0]->GetBoundsWithText();
        const fpRect b = strip->GetIndicators()[1]->GetBoundsWithText();
        EXPECT_NEAR(a.x + a.w * 0.5f, centre.x, 1e-3f);
        EXPECT_NEAR(a.y + a.h * 0.5f, centre.y, 1e-3f);
        EXPECT_NEAR(b.y + b.h * 0.5f, centre.y - a.h, 1e-3f);
    }
    strip->SetPromptsAndFade({StripLine("Open", "activate"), StripLine("Leave", "cancel"), StripLine("Go", "")}, 1, 0);
    Step(0.01f);
    Step(0.01f);
    {
        SCOPED_TRACE("mode 1: a row centred on the area, 50 apart");
        const auto& row = strip->GetIndicators();
        const fpRect a = row[0]->GetBoundsWithText();
        const fpRect b = row[1]->GetBoundsWithText();
        const fpRect c = row[2]->GetBoundsWithText();
        EXPECT_NEAR(b.x, a.x + a.w + ButtonsUI::kRowGap, 1e-3f);
        EXPECT_NEAR(c.x, b.x + b.w + ButtonsUI::kRowGap, 1e-3f);
        EXPECT_NEAR((a.x + c.x + c.w) * 0.5f, centre.x, 1e-3f);
        EXPECT_NEAR(b.y + b.h * 0.5f, centre.y, 1e-3f);
    }
    const fpVector2 spot(300.0f, 200.0f);
    strip->SetPromptsAndFade({StripLine("Here", "activate", spot)}, 3, 0);
    Step(0.01f);
    Step(0.01f);
    {
        SCOPED_TRACE("mode 3: centred on the line's own position");
        const fpRect a = strip->GetIndicators()[0]->GetBoundsWithText();
        EXPECT_NEAR(a.x + a.w * 0.5f, spot.x, 1e-3f);
        EXPECT_NEAR(a.y + a.h * 0.5f, spot.y, 1e-3f);
    }
    strip->SetPosition(fpVector2(700.0f, 400.0f));
    strip->SetPromptsAndFade({StripLine("There", "activate")}, 4, 0);
    Step(0.01f);
    Step(0.01f);
    {
        SCOPED_TRACE("mode 4: centred on the strip position");
        const fpRect a = strip->GetIndicators()[0]->GetBoundsWithText();
        EXPECT_NEAR(a.x + a.w * 0.5f, 700.0f, 1e-3f);
        EXPECT_NEAR(a.y + a.h * 0.5f, 400.0f, 1e-3f);
    }
}

// The menus' default switch: prompts of every mode but 2 stand in the world.
class ButtonsUIWorldSpaceTest : public ButtonsUITest
{
protected:
    ButtonsUIWorldSpaceTest() : ButtonsUITest("") {}
};

TEST_F(ButtonsUIWorldSpaceTest, ModesZeroOneThreeAndFourDrawInTheWorldAndTwoOnTheScreen)
{
    GameContext& context = base.Context();
    context.m_worldViewRect = fpRect(1000.0f, 500.0f, 960.0f, 540.0f);
    context.m_promptAnchor = fpVector2(1200.4f, 620.5f);
    Matrix4 world;
    BuildOrthoProjection(world, context.m_worldViewRect, true, -1024.0f, 1024.0f);
    for (int mode : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        // A new list each time: a new mode alone would wait for one.
        strip->SetPromptsAndFade({StripLine("Open " + std::to_string(mode), "activate", fpVector2(1300.0f, 700.0f))},
                                 mode, 0);
        Step(0.01f);
        Step(0.01f);
        CameraRecordingBatch batch;
        RenderContext render;
        render.quads = &batch;
        strip->Render(render);
        const bool inWorld = mode != 2;
        // World drawing sets the world's camera, then gives the screen's back.
        ASSERT_EQ(batch.cameras.size(), inWorld ? 2u : 1u);
        EXPECT_EQ(batch.cameras.front().projection == world, inWorld);
        EXPECT_FALSE(batch.cameras.back().projection == world);
        if (mode == 0) {
            // Centred on the anchor on whole units, halves away from zero.
            const fpRect a = strip->GetIndicators()[0]->GetBoundsWithText();
            EXPECT_NEAR(a.x + a.w * 0.5f, 1200.0f, 1e-3f);
            EXPECT_NEAR(a.y + a.h * 0.5f, 621.0f, 1e-3f);
        }
    }
}

// The conversation rules and game code call the root before its widgets exist (they are
// made at the first frame call): what they handed over reaches the widgets.
TEST(UserInterfacePromptsAndTalk, TheRootHandsEarlierPromptsAndTalkCallbacksToTheWidgetsItMakes)
{
    for (bool hideStrip : {false, true}) {
        SCOPED_TRACE(hideStrip);
        test::ActionTestMission mission;
        test::TacticsHudEnvironment environment(
            "UserInterfacePromptsAndTalk", mission.World(),
            std::string("<ActionIndicatorWorldSpace>false</ActionIndicatorWorldSpace>") +
                (hideStrip ? "<HideButtonsUI>true</HideButtonsUI>" : ""));
        test::UserInterfaceAccess ui(environment.Components(), mission.World());
        ui.Init(nullptr, nullptr);
        std::vector<int32_t> answers;
        ui.SetTalkCallbacks(
            [&answers](int32_t choice) {
                answers.push_back(choice);
                return false;
            },
            nullptr);
        ui.SetButtonPromptsAt({StripLine("Open", "activate")}, fpVector2(640.0f, 300.0f), false);

        test::PushConversationStep(mission.World(), {test::MakeTestDialog({{"nobody", "tbt_hello"}})});
        for (int i = 0; i < 3; ++i) {
            ui.Update(FrameTime{1.0f / 60.0f});
        }
        ASSERT_NE(ui.GetTalkUI(), nullptr);
        ASSERT_TRUE(ui.GetTalkUI()->IsShowingLine());
        EXPECT_TRUE(ui.IsTalkShowing());
        for (int i = 0; i < 2; ++i) {
            UserInput accept;
            accept.Press("menu_accept", true);
            EXPECT_TRUE(ui.HandleInput(accept));
        }
        EXPECT_EQ(answers, std::vector<int32_t>{0});

        EXPECT_EQ(ui.GetButtonsUI() == nullptr, hideStrip);
        if (const ButtonsUI* strip = ui.GetButtonsUI()) {
            EXPECT_EQ(strip->GetLayoutMode(), 4);
            EXPECT_EQ(strip->GetIndicators().size(), 1u);
        }
    }
}

} // namespace
} // namespace zov
