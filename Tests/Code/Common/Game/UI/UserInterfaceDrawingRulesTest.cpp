// When the root interface draws its alarm panel and its prompt strip: the alarm only in
// a fight that is not paused (drawn over the whole HUD stage into a batch that keeps
// every quad it is given), the prompts not while a scene blocks everything, the buy menu
// is open or the talk box speaks (the stage lays out no prompt text, so its strip adds
// no quads: its rule is read instead).

#include "AlarmUI.h"
#include "ButtonsUI.h"
#include "ComplexLabel.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Matrix4.h"
#include "MenuTestFonts.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "QuadDescription.h"
#include "RenderContext.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "TalkUI.h"
#include "Texture.h"
#include "UserInterfaceAccess.h"
#include "WholeHudStage.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace zov {
namespace {

// Every quad as its texture and the figures that place it; all the widgets share one
// image, so the figures tell them apart.
class QuadKeepingBatch : public NullTextureBatch
{
public:
    QuadKeepingBatch() : NullTextureBatch(1u << 16) {}

    using Kept = std::array<float, 6>;

    void Draw(const Texture& texture, const fpVector2& position) override
    {
        Keep(texture, {position.x, position.y, 0, 0, 0, 0});
    }
    void DrawRotated(const Texture& texture, const fpVector2& position, float angle) override
    {
        Keep(texture, {position.x, position.y, angle, 0, 0, 0});
    }
    void Draw(const Texture& texture, const fpVector2& position, const uint32_t& /*color*/) override
    {
        Keep(texture, {position.x, position.y, 0, 0, 0, 0});
    }
    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& /*color*/,
                    const uint32_t& /*secondColor*/, const fpVector2& /*pivot*/, float angle, float /*z*/,
                    const fpVector2& scale, uint32_t /*flags*/) override
    {
        Keep(texture, {position.x, position.y, angle, scale.x, scale.y, 0});
    }
    void DrawRegion(const Texture& texture, const fpVector2& position, const fpRect& source,
                    const uint32_t& /*color*/, const uint32_t& /*secondColor*/, const fpVector2& /*pivot*/,
                    float /*angle*/, float /*z*/, const fpVector2& /*scale*/, uint32_t /*flags*/) override
    {
        Keep(texture, {position.x, position.y, source.x, source.y, source.w, source.h});
    }
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source,
                         const uint32_t& /*color*/, const uint32_t& /*secondColor*/, const fpVector2& /*pivot*/,
                         uint32_t /*flags*/) override
    {
        Keep(texture, {transform.m[12], transform.m[13], source.x, source.y, source.w, source.h});
    }
    void AddQuad(const QuadDescription& description) override
    {
        const fpRect& source = description.source;
        if (description.texture != nullptr && *description.texture) {
            kept.push_back({description.transform.m[12], description.transform.m[13], source.x, source.y, source.w,
                            source.h});
        }
    }
    void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& /*color*/,
                 float /*z*/) override
    {
        Keep(texture, {destination.x, destination.y, destination.w, destination.h, source.x, source.y});
    }

    // Whether the other batch's quads came here too, in their order and together.
    bool Holds(const QuadKeepingBatch& part) const
    {
        return !part.kept.empty() &&
               std::search(kept.begin(), kept.end(), part.kept.begin(), part.kept.end()) != kept.end();
    }

    std::vector<Kept> kept;

private:
    void Keep(const Texture& texture, const Kept& figures)
    {
        if (texture.texture) {
            kept.push_back(figures);
        }
    }
};

class UserInterfaceDrawingRules : public ::testing::Test
{
protected:
    UserInterfaceDrawingRules()
    {
        // Past every intro and fade-in: the banner holds, the talk box and prompts show.
        for (int i = 0; i < 60; ++i) {
            m_stage.Step(1.0f / 30.0f);
        }
    }

    RenderContext Context(QuadKeepingBatch& quads)
    {
        RenderContext context;
        context.quads = &quads;
        context.primitives = &m_primitives;
        return context;
    }

    // Whether the alarm panel's own quads are among what the root draws.
    bool DrawsAlarm()
    {
        test::UserInterfaceAccess& ui = m_stage.Interface();
        QuadKeepingBatch all;
        RenderContext context = Context(all);
        ui.Render(context);
        QuadKeepingBatch alarmOnly;
        RenderContext alarmContext = Context(alarmOnly);
        ui.GetAlarmPanel()->Render(alarmContext);
        EXPECT_FALSE(alarmOnly.kept.empty());
        return all.Holds(alarmOnly);
    }

    WorldState& World() { return m_stage.Crew().World(); }
    GameContext& Game() { return *World().GetContext(); }

    // Made first: the stage mounts its own bundle after the fonts' one.
    test::MenuTestFonts m_fonts;
    test::WholeHudStage m_stage{"UserInterfaceDrawingRules"};
    NullPrimitiveBatch m_primitives;
};

TEST_F(UserInterfaceDrawingRules, TheAlarmPanelShowsOnlyInAFightThatIsNotPaused)
{
    ASSERT_NE(m_stage.Interface().GetAlarmPanel(), nullptr);
    struct Case
    {
        const char* text;
        GameState state;
        bool paused;
        bool alarm;
    };
    const Case cases[] = {
        {"fight", GameState::Tactics, false, true},
        {"roaming", GameState::Roaming, false, false},
        {"paused fight", GameState::Tactics, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Game().SetState(c.state);
        test::UserInterfaceAccess& ui = m_stage.Interface();
        if (c.paused != ui.IsPausing()) {
            ui.TogglePauseMenu();
        }
        m_stage.Step(1.0f / 30.0f);
        ASSERT_EQ(ui.IsPausing(), c.paused);
        EXPECT_EQ(DrawsAlarm(), c.alarm);
    }
}

TEST_F(UserInterfaceDrawingRules, ThePromptStripGivesWayToABlockingSceneAndTheBuyMenu)
{
    test::UserInterfaceAccess& ui = m_stage.Interface();
    ASSERT_NE(ui.GetButtonsUI(), nullptr);
    ASSERT_FALSE(ui.IsTalkSpeaking()) << "the stage's line has been told";
    struct Case
    {
        const char* text;
        int32_t blocking;
        bool buy;
        bool prompts;
    };
    const Case cases[] = {
        {"nothing blocks", 0, false, true},
        {"blocked", 1, false, true},
        {"everything blocked", 2, false, false},
        {"buying", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        World().m_blockingRequests.m_current = c.blocking;
        if (c.buy) {
            ui.OpenBuyMenu("gun_plain", "popup_confirm_buy_generic_title", "Buy?", "Price", "", [](bool) {});
            ASSERT_NE(ui.GetMenu(UserInterface::MenuSlot::Buy), nullptr);
        }
        EXPECT_EQ(ui.ShowsPromptStrip(), c.prompts);
    }
}

// With a font the captain's next line is revealed letter by letter: the strip waits.
TEST_F(UserInterfaceDrawingRules, ThePromptStripWaitsWhileTheTalkBoxSpeaks)
{
    test::UserInterfaceAccess& ui = m_stage.Interface();
    TalkUI* talk = ui.GetTalkUI();
    ASSERT_NE(talk, nullptr);
    ASSERT_NE(talk->GetDialogLabel(), nullptr);
    talk->GetDialogLabel()->SetFont(m_fonts.Components().m_fontSet->FindFont("ingame_small"));
    SequenceConversation* step = CurrentSequence<SequenceConversation>(World().m_sequenceQueue);
    ASSERT_NE(step, nullptr);
    step->m_lineIndex = 1;
    m_stage.Step(1.0f / 60.0f);
    m_stage.Step(1.0f / 60.0f);
    ASSERT_TRUE(talk->IsSpeaking());
    EXPECT_FALSE(ui.ShowsPromptStrip());

    talk->GetDialogLabel()->FinishReveal();
    for (int i = 0; i < 5 && talk->IsSpeaking(); ++i) {
        m_stage.Step(1.0f / 60.0f);
    }
    ASSERT_FALSE(talk->IsSpeaking());
    EXPECT_TRUE(ui.ShowsPromptStrip());
}

} // namespace
} // namespace zov
