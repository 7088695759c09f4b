#include "TacticsUI.h"

#include "ActionTestMission.h"
#include "DefinitionText.h"
#include "FactionDefinition.h"
#include "Actor.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "IndicatorBar.h"
#include "IndicatorBarButton.h"
#include "InteractionSimulator.h"
#include "Label.h"
#include "NullTextureBatch.h"
#include "PointerState.h"
#include "PointerTap.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "TacticsHudEnvironment.h"
#include "TurnUI.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;

// The tactics bar over the action-test mission: the crew actor is current in the
// player's turn of tactics.
class TacticsUITest : public ::testing::Test
{
public:
    explicit TacticsUITest(const std::string& switches = "")
        : m_environment("TacticsUITest", m_mission.World(), switches)
    {
        RegisterActionClasses();
        test::Turns(World()).m_turnOrder = {test::TestMission::kPlayerFaction, test::TestMission::kEnemyFaction};
        test::Turns(World()).m_currentFactionIndex = 0;
        m_bar = std::make_unique<TacticsUI>(m_environment.Components());
    }

    WorldState& World() { return m_mission.World(); }

    // Opens the pause menu; whether the interface now pauses.
    bool Pause()
    {
        m_environment.Interface().RequestPauseMenu();
        return m_environment.Interface().IsPausing();
    }

    void Step(float seconds)
    {
        m_time += seconds;
        m_bar->Update(FrameTime{seconds, m_time, false});
    }

    bool TapReachesWorld(const fpVector2& at) { return test::TapPassesWidget(*m_bar, at); }

    ActionTestMission m_mission;
    test::TacticsHudEnvironment m_environment;
    std::unique_ptr<TacticsUI> m_bar;
    double m_time = 0.0;
};

TEST_F(TacticsUITest, FindsItsAreasByNameInTheSampleArt)
{
    EXPECT_NE(m_bar->GetActionsBar(), nullptr);
    EXPECT_NE(m_bar->GetBottomBar(), nullptr);
    EXPECT_NE(m_bar->GetStatusBar(), nullptr);
    EXPECT_NE(m_bar->GetCrewNameLabel(), nullptr);
    EXPECT_NE(m_bar->GetDescriptionPanel(), nullptr);
    ASSERT_NE(m_bar->GetTurnPanel(), nullptr);
    // The banner sits at the turn panel.
    Step(0.0f);
    EXPECT_EQ(m_bar->GetTurnBanner().GetAbsoluteRect().x, m_bar->GetTurnPanel()->GetAbsoluteRect().x);
    EXPECT_EQ(m_bar->GetTurnBanner().GetAbsoluteRect().y, m_bar->GetTurnPanel()->GetAbsoluteRect().y);
    EXPECT_NE(m_bar->GetTurnBanner().GetTurnLabel(), nullptr);
    EXPECT_NE(m_bar->GetTurnBanner().GetIconPanel(), nullptr);
}

// The crew name shows for two seconds after ShowCrewName, the last one fading, and only in
// the player's own turn of tactics while nothing pauses.
TEST_F(TacticsUITest, CrewNameShowsTwoSecondsInThePlayersTurnOnly)
{
    Label& label = *m_bar->GetCrewNameLabel();
    Step(0.1f);
    EXPECT_TRUE(label.IsHidden());

    m_bar->ShowCrewName();
    struct Moment
    {
        float step;
        bool hidden;
        float alpha; // checked while shown
    };
    const Moment moments[] = {{0.5f, false, 1.0f}, {1.0f, false, 0.5f}, {0.25f, false, 0.25f}, {0.3f, true, 0.0f}};
    for (const Moment& moment : moments) {
        Step(moment.step);
        EXPECT_EQ(label.IsHidden(), moment.hidden) << m_time;
        if (!moment.hidden) {
            EXPECT_NEAR(label.GetSprite()->color.a, moment.alpha, 1e-4f) << m_time;
        }
    }

    struct Case
    {
        const char* name;
        std::function<void(TacticsUITest&)> arrange;
    };
    const std::vector<Case> cases = {
        {"the enemy's turn", [](TacticsUITest& t) { test::Turns(t.World()).m_currentFactionIndex = 1; }},
        {"roaming", [](TacticsUITest& t) { t.m_mission.Context().SetState(GameState::Roaming); }},
        {"paused", [](TacticsUITest& t) { ASSERT_TRUE(t.Pause()); }},
    };
    for (const Case& c : cases) {
        m_bar->ShowCrewName();
        c.arrange(*this);
        Step(0.1f);
        EXPECT_TRUE(label.IsHidden()) << c.name;
    }
}

class TacticsUINameLabelKeptTest : public TacticsUITest
{
protected:
    TacticsUINameLabelKeptTest() : TacticsUITest("<HideNameLabel>false</HideNameLabel>") {}
};

TEST_F(TacticsUINameLabelKeptTest, WithoutHidingTheNameNeverTimesOut)
{
    for (int i = 0; i < 40; ++i) {
        Step(0.5f);
    }
    EXPECT_FALSE(m_bar->GetCrewNameLabel()->IsHidden());
    test::Turns(World()).m_currentFactionIndex = 1;
    Step(0.1f);
    EXPECT_TRUE(m_bar->GetCrewNameLabel()->IsHidden());
}

TEST_F(TacticsUITest, BottomBarHasThePauseEntryBeforeTheHiddenInteraction)
{
    const IndicatorBar& bottom = *m_bar->GetBottomBar();
    ASSERT_EQ(bottom.GetEntries().size(), 2u);
    EXPECT_EQ(bottom.GetEntries()[0].action, "menu_pause");
    EXPECT_EQ(bottom.GetEntries()[0].kind, IndicatorBarEntry::Pause);
    EXPECT_EQ(m_bar->GetActivateEntry(), 1u);
    EXPECT_TRUE(bottom.GetEntries()[1].hidden);
}

class TacticsUIRoamingTest : public TacticsUITest
{
protected:
    TacticsUIRoamingTest()
        : TacticsUITest("<ShowSmallIndicatorButtons>false</ShowSmallIndicatorButtons>"
                        "<AlwaysShowIndicatorBarInteraction>true</AlwaysShowIndicatorBarInteraction>")
    {
    }
};

// In roaming the interaction rules' hint becomes the bottom bar's "activate" entry, which
// offers the captain's own "activate" action to the mission.
TEST_F(TacticsUIRoamingTest, TheInteractionHintBecomesTheActivateEntry)
{
    IndicatorBar& bottom = *m_bar->GetBottomBar();
    ASSERT_EQ(bottom.GetEntries().size(), 1u);
    EXPECT_EQ(m_bar->GetActivateEntry(), 0u);

    m_mission.Context().SetState(GameState::Roaming);
    test::Roster(World()).m_captainId = m_mission.Crew().m_id;
    std::vector<uint32_t> asked;
    m_bar->SetSelectActionCallback([&](uint32_t id, const ActionHandle&) { asked.push_back(id); });

    struct Moment
    {
        const char* hint;
        bool hidden;
    };
    for (const Moment moment : {Moment{"", true}, Moment{"Open the crate", false}, Moment{"", true}}) {
        m_mission.Sim().GetInteractionSimulator().SetHintText(moment.hint);
        Step(0.1f);
        EXPECT_EQ(bottom.GetEntries()[0].hidden, moment.hidden) << moment.hint;
    }
    EXPECT_EQ(bottom.GetEntries()[0].action, "activate");
    EXPECT_EQ(bottom.GetEntries()[0].labelText, "Open the crate");

    bottom.GetEntries()[0].onActivate();
    EXPECT_EQ(asked, std::vector<uint32_t>{m_mission.Crew().m_id});
    // Only the captain activates.
    test::Roster(World()).m_captainId = m_mission.Enemy().m_id;
    bottom.GetEntries()[0].onActivate();
    EXPECT_EQ(asked.size(), 1u);
}

// A tap on a shown button of the bottom bar never reaches the world; one beside the bar does.
TEST_F(TacticsUITest, TapsOnTheBarsButtonsAreKeptFromTheWorld)
{
    m_mission.Context().SetState(GameState::Roaming);
    RenderContext context;
    m_bar->Render(context);
    Step(0.0f);
    const fpRect buttons = m_bar->GetBottomBar()->GetButtonsBounds();
    ASSERT_GT(buttons.w, 0.0f);
    EXPECT_FALSE(TapReachesWorld(fpVector2(buttons.x + buttons.w / 2.0f, buttons.y + buttons.h / 2.0f)));
    EXPECT_TRUE(TapReachesWorld(fpVector2(buttons.x + buttons.w + 40.0f, buttons.y - 40.0f)));
    EXPECT_TRUE(TapReachesWorld(fpVector2(960.0f, 400.0f)));
}

TEST_F(TacticsUITest, PausedOrCoveredTheActionsBarHidesAndTheStatusBarShowsOnlyWhileRoaming)
{
    RenderContext context;
    m_bar->Render(context);
    EXPECT_FALSE(m_bar->GetActionsBar()->IsHidden());
    EXPECT_TRUE(m_bar->GetStatusBar()->IsHidden()); // tactics
    EXPECT_TRUE(m_bar->GetBottomBar()->IsHidden());

    m_mission.Context().SetState(GameState::Roaming);
    m_bar->Render(context);
    EXPECT_FALSE(m_bar->GetStatusBar()->IsHidden());
    EXPECT_FALSE(m_bar->GetBottomBar()->IsHidden());

    ASSERT_TRUE(Pause());
    m_bar->Render(context);
    EXPECT_TRUE(m_bar->GetActionsBar()->IsHidden());
    EXPECT_TRUE(m_bar->GetDescriptionPanel()->IsHidden());
    EXPECT_TRUE(m_bar->GetStatusBar()->IsHidden());
    EXPECT_TRUE(m_bar->GetBottomBar()->IsHidden());
}

// The banner over the tactics bar: intro, idle while a faction is set, the outro once
// for an empty faction; its 3 s hold, eleven times as fast while the player's actor
// performs something that is not a base action.
class TurnUITest : public TacticsUITest
{
protected:
    TurnUI& Banner() { return m_bar->GetTurnBanner(); }

    // Steps until the banner's current animation is the one named (at most 5 s).
    void StepUntilShowing(const char* animation)
    {
        for (int i = 0; i < 300 && !(Banner().GetAnimationName() == animation && !Banner().IsAnimationPlaying());
             ++i) {
            if (std::string(animation) == "idle" && Banner().GetAnimationName() == "idle") {
                return;
            }
            Step(1.0f / 60.0f);
        }
    }
};

TEST_F(TurnUITest, AnEmptyFactionPlaysTheOutroOnceAndANewOneTheIntroAgain)
{
    m_bar->SetTurn("rangers");
    StepUntilShowing("idle");
    ASSERT_EQ(Banner().GetAnimationName(), "idle");

    // A new faction while idle: no intro, the time restarts.
    Step(1.0f);
    m_bar->SetTurn("enemy");
    Step(0.0f);
    EXPECT_EQ(Banner().GetAnimationName(), "idle");
    EXPECT_EQ(Banner().GetTime(), 0.0f);

    m_bar->SetTurn("");
    int outros = 0;
    std::string last = Banner().GetAnimationName();
    for (int i = 0; i < 120; ++i) {
        Step(1.0f / 30.0f);
        if (Banner().GetAnimationName() == "outro" && last != "outro") {
            ++outros;
        }
        last = Banner().GetAnimationName();
    }
    EXPECT_EQ(outros, 1);
    EXPECT_FALSE(Banner().IsAnimationPlaying());
    // The icon choice stays with the last faction.
    EXPECT_EQ(Banner().GetShownFaction(), "enemy");

    m_bar->SetTurn("rangers");
    Step(1.0f / 30.0f);
    EXPECT_EQ(Banner().GetAnimationName(), "intro");
}

TEST_F(TurnUITest, TheHoldRunsElevenTimesAsFastWhileTheActorPerformsANonBaseAction)
{
    struct Case
    {
        const char* action;
        bool performing;
        float expected; // seconds on the banner's clock after one second
    };
    const Case cases[] = {{"aat_shot", true, 11.0f}, {"aat_base", true, 1.0f}, {"aat_shot", false, 1.0f}};
    for (const Case& c : cases) {
        Actor& crew = m_mission.Crew();
        crew.m_currentAction = ActionHandle(&m_mission.Give(crew, c.action));
        crew.m_actionState = c.performing ? Actor::kActionPerforming : Actor::kActionSelected;
        m_bar->SetTurn("rangers");
        StepUntilShowing("idle");
        m_bar->SetTurn("rangers");
        for (int i = 0; i < 10; ++i) {
            Step(0.1f);
        }
        EXPECT_NEAR(Banner().GetTime(), c.expected, 1e-3f) << c.action << " " << c.performing;
    }
    // The whole 3 s hold in about 0.27 s.
    EXPECT_NEAR(TurnUI::kHoldSeconds / 11.0f, 0.27f, 0.01f);
}

// Counts the quads drawn with one texture.
class TextureCount : public NullTextureBatch
{
public:
    explicit TextureCount(const Texture& texture) : NullTextureBatch(4096), m_texture(texture) {}

    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override
    {
        NullTextureBatch::DrawScaled(texture, position, color, secondColor, pivot, angle, z, scale, flags);
        if (texture.texture == m_texture.texture && texture.rect == m_texture.rect) {
            ++count;
        }
    }
    using NullTextureBatch::DrawScaled;
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& secondColor, const fpVector2& pivot, uint32_t flags) override
    {
        NullTextureBatch::DrawTransformed(texture, transform, source, color, secondColor, pivot, flags);
        if (texture.texture == m_texture.texture && texture.rect == m_texture.rect) {
            ++count;
        }
    }

    int count = 0;

private:
    Texture m_texture;
};

// Factions whose icon fades keep label and icon for 3 s, fade them over the next second,
// then hide the label; the icon is the UI art's region named by the faction. The plate
// behind them goes with them: no empty plate stays while the banner idles on.
TEST_F(TurnUITest, TheIconAndLabelHoldThreeSecondsThenFadeOverOne)
{
    Texture icon;
    ASSERT_TRUE(m_environment.Assets().GetSpriteSet("UI/ui")->FindTexture("faction_icon_rangers", icon))
        << "the faction icon comes with the UI art";
    Texture plate;
    ASSERT_TRUE(m_environment.Assets().GetSpriteSet("UI/ui")->FindTexture("turn_banner_back", plate));
    m_bar->SetTurn("rangers");
    StepUntilShowing("idle");
    m_bar->SetTurn("rangers");

    struct Moment
    {
        float until; // banner seconds
        float alpha;
        bool drawn;
    };
    const Moment moments[] = {{2.9f, 1.0f, true}, {3.5f, 0.5f, true}, {4.2f, 0.0f, false}};
    for (const Moment& moment : moments) {
        while (Banner().GetTime() < moment.until - 1e-4f) {
            Step(0.1f);
        }
        TextureCount quads(icon);
        RenderContext context;
        context.quads = &quads;
        Banner().Render(context);
        EXPECT_EQ(quads.count, moment.drawn ? 1 : 0) << moment.until;
        // The plate as the bar draws it, after the update that carries the fade down.
        Step(0.0f);
        TextureCount plates(plate);
        context.quads = &plates;
        Banner().Render(context);
        EXPECT_EQ(plates.count, moment.drawn ? 1 : 0) << moment.until;
        EXPECT_NEAR(Banner().GetTurnLabel()->GetSprite()->color.a, moment.alpha, 0.02f) << moment.until;
        EXPECT_EQ(Banner().GetTurnLabel()->IsHidden(), moment.alpha == 0.0f) << moment.until;
    }
    // A new turn brings both back at once.
    m_bar->SetTurn("enemy");
    EXPECT_FALSE(Banner().GetTurnLabel()->IsHidden());
    EXPECT_EQ(Banner().GetTurnLabel()->GetSprite()->color.a, 1.0f);
}

// A faction without an icon shows its label only, and keeps it: there is nothing to fade.
TEST_F(TurnUITest, AFactionWithoutAnIconShowsItsLabelAndKeepsIt)
{
    test::LoadDefinitionText(FactionDefinition::GetTable(), "turn_factions.xml",
                             "<FactionDefinitions><Faction><Name>turn_plain</Name>"
                             "<LocalizedNameId>faction_enemy_name</LocalizedNameId></Faction></FactionDefinitions>");
    TacticsUI bar(m_environment.Components());
    TurnUI& banner = bar.GetTurnBanner();
    bar.SetTurn("turn_plain");
    for (int i = 0; i < 60; ++i) {
        bar.Update(FrameTime{0.1f, 0.1 * i, false});
    }
    ASSERT_GT(banner.GetTime(), TurnUI::kHoldSeconds + 1.0f);
    NullTextureBatch quads(4096);
    RenderContext context;
    context.quads = &quads;
    banner.Render(context);
    EXPECT_FALSE(banner.GetTurnLabel()->IsHidden());
    EXPECT_EQ(banner.GetTurnLabel()->GetSprite()->color.a, 1.0f);
    EXPECT_EQ(banner.GetTurnLabel()->GetTextKey(), "faction_enemy_name");
}

} // namespace
} // namespace zov
