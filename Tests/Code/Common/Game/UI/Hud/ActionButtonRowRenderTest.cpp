/*
 * Draws a row of action buttons and the bracket indicator into an offscreen GL target, compares
 * the result with a kept image and then probes single pixels. The fixture prepares the target, the
 * sample assets and a set of test actions. The test puts each button into a different state, runs
 * a few frames of input and updates so that the widgets settle, and only then draws them, layer by
 * layer through one quad batch. Pixels are read back after the batch is flushed.
 */
#include "Action.h"
#include "ActionDefinition.h"
#include "ActionIcon.h"
#include "BracketIndicator.h"
#include "DefinitionText.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameWidgets.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "ParticleManager.h"
#include "PromptTestEnvironment.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "SpriteManager.h"
#include "TestEnvironment.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace zov {
namespace {

// With one unit per pixel, widget coordinates can be used directly as pixel positions in this
// image.
constexpr int kRowImageWidth = 480;
constexpr int kRowImageHeight = 120;
constexpr int kRowImageTolerance = 8;
constexpr float kButtonScale = 0.75f;

// The class name has to match the one registered in SetUp, since the actions are created by name
// from these entries.
constexpr const char* kRowActions = R"(<ActionDefinitions>
    <Action><Name>row_walk</Name><Class>RowTestAction</Class><Icon>Icons/Actions/walk</Icon></Action>
    <Action><Name>row_attack</Name><Class>RowTestAction</Class><Icon>Icons/Actions/attack</Icon></Action>
    <Action><Name>row_guard</Name><Class>RowTestAction</Class><Icon>Icons/Actions/guard</Icon></Action>
    <Action><Name>row_heal</Name><Class>RowTestAction</Class><Icon>Icons/Actions/heal</Icon></Action>
    <Action><Name>row_smoke</Name><Class>RowTestAction</Class><Icon>Icons/Actions/smoke_bomb</Icon></Action>
</ActionDefinitions>)";

// Adds no behaviour; it only gives the table entries a class that can be created.
class RowTestAction : public Action
{
public:
    using Action::Action;
};

// The sample action buttons and bracket drawn with GL at one virtual unit per pixel.
class ActionButtonRowRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function. Without
        // this check the fixture would go on to load assets and open a target without a usable GL
        // setup.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        m_environment = std::make_unique<test::PromptTestEnvironment>(
            "ActionButtonRowRenderTest", test::PromptTestEnvironment::Bindings{{"next_action", "Key.E"}}, true,
            test::PromptTestEnvironment::kDefaultMenus, test::PromptTestEnvironment::HudParts());
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
        // The table is static and may still hold these actions from an earlier test in the same
        // process, so they are loaded only when missing.
        if (!ActionDefinition::GetTable().FindShared("row_walk")) {
            test::LoadDefinitionText(ActionDefinition::GetTable(), "row_actions.xml", kRowActions);
        }
        RegisterActionClass<RowTestAction>("RowTestAction");
        m_particles = std::make_unique<ParticleManager>(m_environment->Assets(), "Effects/ui.pe");
        OpenQuadTarget(kRowImageWidth, kRowImageHeight);
    }

    // Runs even when SetUp stopped early; resetting an empty pointer does nothing. The particles
    // go before the environment whose assets they were made from, and the base teardown comes
    // last.
    void TearDown() override
    {
        m_particles.reset();
        m_environment.reset();
        QuadTargetTest::TearDown();
    }

    std::shared_ptr<ActionIcon> MakeButton(const char* action, float x)
    {
        const std::shared_ptr<SpriteManager> set = m_environment->Assets().GetSpriteSet("UI/ui");
        auto icon = std::make_shared<ActionIcon>(m_environment->Components(), nullptr, MenuItemDesc::Empty(),
                                                 SpriteRef(set->CreateSprite("action_wrapper")), m_particles.get());
        icon->SetAction(CreateActionByName(action));
        // The scale is set before the rectangle is read, so the width and height handed back to
        // SetPosition are the scaled ones.
        icon->SetScale(kButtonScale);
        const fpRect& rect = icon->GetAbsoluteRect();
        icon->SetPosition(fpRect(x, 30.0f, rect.w, rect.h));
        return icon;
    }

    std::unique_ptr<test::PromptTestEnvironment> m_environment;
    std::unique_ptr<ParticleManager> m_particles;
};

// Walk selected, attack idle, guard cooling down for 3 turns (disabled), heal with two uses left
// and a used-up smoke bomb; the bracket with its glyph after the row.
TEST_F(ActionButtonRowRenderTest, ARowOfButtonsWithTheBracketMatchesTheKeptImage)
{
    std::vector<std::shared_ptr<ActionIcon>> row;
    const char* actions[] = {"row_walk", "row_attack", "row_guard", "row_heal", "row_smoke"};
    for (int i = 0; i < 5; ++i) {
        // Places the buttons 70 apart at x = 20, 90, 160, 230 and 300, which leaves room for the
        // bracket in the 480 wide image.
        row.push_back(MakeButton(actions[i], 20.0f + 70.0f * static_cast<float>(i)));
    }
    row[0]->SetSelected(true);
    // Cooling down, so not usable: the bar disables it.
    row[2]->SetCooldown(3);
    row[2]->SetDisabled(true);
    row[3]->SetUses(2);
    row[4]->SetDisabled(true);
    row[4]->SetUses(0);

    MenuItemDesc desc;
    // The part after "$" names the action whose key the bracket shows; SetUp bound next_action to
    // the E key.
    MenuItemDesc::Parse("bracketindicator_default__action$next_action", desc);
    auto bracket = std::make_shared<BracketIndicator>(
        m_environment->Components(), nullptr, desc,
        SpriteRef(m_environment->Assets().GetSpriteSet("UI/ui")->CreateSprite("bracketindicator_default")));

    UserInput input;
    // The binding is a keyboard key, so the input has to come from the keyboard and mouse for its
    // glyph to be shown.
    input.SetDeviceType(InputDeviceMouseAndKeyboard);
    const fpRect& last = row.back()->GetAbsoluteRect();
    // Three frames of 1/60 second let the widgets take over their states before drawing. In each
    // frame the bracket gets its input and its place before its own update.
    for (int i = 0; i < 3; ++i) {
        input.GetPointerState().Update(input);
        bracket->HandleInput(input);
        for (const auto& icon : row) {
            icon->Update(FrameTime{1.0f / 60.0f, i / 60.0, false});
        }
        // Anchored at the right edge of the last button, halfway down its height.
        bracket->Place(fpVector2(last.x + last.w, last.y + last.h * 0.5f), 1.0f);
        bracket->Update(FrameTime{1.0f / 60.0f, i / 60.0, false});
        // The used-up count takes the greyed picture's colour once the frame shows it.
        row[4]->SetUses(0);
    }

    // Clears the colour to 0 including alpha, so a pixel nothing was drawn on keeps alpha 0. The
    // last check relies on this.
    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    // Three passes over the whole row instead of one per button: all the buttons first, then the
    // pictures, then the counters, so a number lies over every picture.
    for (const auto& icon : row) {
        icon->Render(context);
    }
    for (const auto& icon : row) {
        icon->RenderPicture(context);
    }
    for (const auto& icon : row) {
        icon->RenderCounters(context);
    }
    bracket->Render(context);
    // The batch collects quads, so they must be flushed before the framebuffer is read or the
    // image would lack them.
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kRowImageWidth, kRowImageHeight);

    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "action_button_row.tga";
    // Does not end the test on a mismatch, so the pixel checks below still run and tell which part
    // is off.
    EXPECT_TRUE(test::MatchesGoldenImage("action_button_row", actual, golden, kRowImageTolerance));

    // What the kept image must show: each picture pale at its centre (the walk chevron's
    // first stroke, the reticle's dot), the disabled one dimmer; the cooldown's number
    // over the guard's picture; the bracket's stroke in its gold.
    const auto at = [&actual](float x, float y) { return actual.At(static_cast<int>(x), static_cast<int>(y)); };
    const fpVector2 attack = row[1]->GetEffectAnchor();
    // Index 0 is the red channel. The anchor is the centre of the button's picture, where the
    // reticle has its dot.
    EXPECT_GT(at(attack.x, attack.y)[0], 200);
    const fpVector2 smoke = row[4]->GetEffectAnchor();
    EXPECT_LT(at(smoke.x, smoke.y)[0], 170) << "the used-up picture is greyed";
    // The lower bound shows that the picture is dimmed but still drawn: its red lies between 60
    // and 170.
    EXPECT_GT(at(smoke.x, smoke.y)[0], 60);
    const fpRect& bracketRect = bracket->GetAbsoluteRect();
    // One pixel in from the left edge and 10 down lies on the stroke. Red well above blue, by more
    // than 60, tells gold from white or grey.
    const uint8_t* stroke = at(bracketRect.x + 1.0f, bracketRect.y + 10.0f);
    EXPECT_GT(stroke[0], 200);
    EXPECT_GT(stroke[0], stroke[2] + 60);
    EXPECT_EQ(at(2.0f, 2.0f)[3], 0) << "nothing outside the row";
}

} // namespace
} // namespace zov
