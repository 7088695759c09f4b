#include "BriefingEnvironment.h"
#include "EncounterDescription.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MissionDescriptionScreen.h"
#include "MissionHeader.h"
#include "MissionInfoMenu.h"
#include "MissionInfoIcon.h"
#include "PointerTap.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpriteManager.h"
#include "System.h"
#include "UserInput.h"
#include "SpaceWorldAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::BriefingEnvironment;

// The icons of a row by sprite name, each group ordered left to right.
std::map<std::string, std::vector<const MissionInfoIcon*>> IconsLeftToRight(const EncounterDescription& description)
{
    std::map<std::string, std::vector<const MissionInfoIcon*>> groups;
    for (const EncounterDescription::Icon& icon : description.GetIcons()) {
        groups[icon.icon->GetSprite()->GetName()].push_back(icon.icon.get());
    }
    for (auto& [name, icons] : groups) {
        std::sort(icons.begin(), icons.end(), [](const MissionInfoIcon* a, const MissionInfoIcon* b) {
            return a->GetPosition().x < b->GetPosition().x;
        });
    }
    return groups;
}

std::vector<std::string> States(const std::vector<const MissionInfoIcon*>& icons)
{
    std::vector<std::string> states;
    for (const MissionInfoIcon* icon : icons) {
        states.push_back(icon->GetState());
    }
    return states;
}

// One input step with the pointer hovering at a point, as the mouse reports it.
void HoverAt(MissionDescriptionScreen& screen, const fpVector2& at)
{
    UserInput input;
    input.SetDeviceType(InputDeviceMouseAndKeyboard);
    System::HandleInput(input); // the program now reads mouse and keyboard
    input.SetAxis(kInputAxisMouseHover, 1.0f);
    input.SetAxis(kInputAxisMouseX, at.x);
    input.SetAxis(kInputAxisMouseY, at.y);
    input.GetPointerState().Update(input);
    screen.HandleInput(input);
}

void RunBriefing(MissionDescriptionScreen& screen, float seconds)
{
    for (float t = 0.0f; t < seconds - 1e-4f; t += BriefingEnvironment::kStep) {
        screen.Update(BriefingEnvironment::Step());
    }
}

// A location of 3 stars with a best of 1 and 2 chests with 1 taken: the earned ones are
// the leftmost of their groups; crew slots never reveal. The header without an
// encounter of its own shows the one at the ship's node.
TEST(MissionHeader, EarnedStarsAndTakenChestsAreTheLeftmostOfTheirRows)
{
    BriefingEnvironment env("briefing_header_icons");
    LocationState& location = env.Campaign().GetLocationState("brief_mission_enc");
    location.m_attainableReputation = 3;
    location.m_bestReputation = 1;
    location.m_boughtShopEntries = {4};
    env.PutShipAt(2);
    MissionHeader header(env.Components(), &env.Context(), nullptr);
    header.Update(BriefingEnvironment::Step());

    ASSERT_NE(header.GetDescription().GetEncounter(), nullptr);
    EXPECT_STREQ(header.GetDescription().GetEncounter()->GetName().c_str(), "brief_mission_enc");
    auto rows = IconsLeftToRight(header.GetDescription());
    EXPECT_EQ(States(rows["mission_stars"]), (std::vector<std::string>{"idle", "frozen", "frozen"}));
    EXPECT_EQ(States(rows["summary_chest"]), (std::vector<std::string>{"idle", "frozen"}));
    EXPECT_EQ(States(rows["summary_crew"]), (std::vector<std::string>{"frozen", "frozen"}));
    // The row is laid out from its right end: stars, then crew, then chests.
    EXPECT_GT(rows["mission_stars"].front()->GetPosition().x, rows["summary_crew"].back()->GetPosition().x);
    EXPECT_GT(rows["summary_crew"].front()->GetPosition().x, rows["summary_chest"].back()->GetPosition().x);
}

TEST(MissionInfoIcon, RevealsOnlyWhenFrozenAndSettlesIntoIdleAfterItsIntro)
{
    BriefingEnvironment env("briefing_icon_states");
    const std::shared_ptr<SpriteManager> set = env.Components()->m_assetHandler->GetSpriteSet("Menus/game_menus");
    MissionInfoIcon icon(set->CreateSprite("summary_stars"));
    EXPECT_EQ(icon.GetState(), "frozen");
    icon.Hide(true); // from frozen: the hide clip
    EXPECT_EQ(icon.GetState(), "outro");
    icon.Reveal(true); // not frozen: nothing
    EXPECT_EQ(icon.GetState(), "outro");
    icon.SetState("frozen", true);
    icon.Reveal(true);
    EXPECT_EQ(icon.GetState(), "intro");
    for (int i = 0; i < 60; ++i) {
        icon.Update(BriefingEnvironment::Step());
    }
    EXPECT_EQ(icon.GetState(), "idle");
}

// The accept prompt of the ship's node, and what the map briefing says there.
TEST(MissionDescriptionScreen, TheShipsNodeDecidesTheAcceptPromptAndTheIconRow)
{
    struct Case
    {
        const char* what;
        int32_t node;
        int32_t reputation;
        const char* prompt; // empty: hidden
        bool icons;
    };
    const Case cases[] = {
        {"mission", 2, 0, "menu_mission_description_accept_mission", true},
        {"a bar has the shop prompt and no icon row", 3, 0, "menu_mission_description_accept_shop", false},
        {"gate at its reputation", 4, 10, "menu_mission_description_accept_unlock", false},
        {"gate short of it", 4, 9, "", false},
        {"gated exit short of it", 5, 9, "menu_mission_description_accept_exit", false},
        {"gated exit at it", 5, 12, "menu_mission_description_accept_unlock", false},
        {"nothing there", 6, 0, "", false},
    };
    BriefingEnvironment env("briefing_prompts");
    env.Campaign().GetLocationState("brief_mission_enc").m_attainableReputation = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.Campaign().AddReputation(c.reputation - env.Campaign().GetReputationTotal());
        env.PutShipAt(c.node);
        MissionDescriptionScreen screen(env.Components(), MissionDescriptionScreen::kSpaceMap, &env.Context(),
                                        &env.World());
        ASSERT_TRUE(screen.GetDescription().HasBubble());
        IndicatorBar& bar = *screen.GetIndicatorBar();
        ASSERT_EQ(bar.GetEntries().size(), 2u);
        const std::string prompt = c.prompt;
        EXPECT_EQ(bar.GetEntries()[1].hidden, prompt.empty());
        if (!prompt.empty()) {
            EXPECT_EQ(bar.GetEntries()[1].labelKey, prompt);
        }
        EXPECT_EQ(!screen.GetDescription().GetIcons().empty(), c.icons);
        MenuItem* icons = screen.FindChild("panel_mission_menu")->FindChild("panel_icons").get();
        EXPECT_EQ(icons->IsHidden(), !c.icons);
    }
}

TEST(MissionDescriptionScreen, ANodeWithNothingThereSaysSoUnderAnEmptyTitle)
{
    BriefingEnvironment env("briefing_empty_node");
    env.PutShipAt(6);
    MissionDescriptionScreen screen(env.Components(), MissionDescriptionScreen::kSpaceMap, &env.Context(),
                                    &env.World());
    MenuItem& bubble = *screen.FindChild("panel_mission_menu");
    EXPECT_EQ(bubble.FindChild<Label>("label_header")->GetDisplayText(), "");
    EXPECT_EQ(bubble.FindChild<Label>("label_description")->GetDisplayText(),
              LocalizationHandler::GetTextOrKey("encounter_desc_empty"));
    // Without a title there is no bubble to show.
    RunBriefing(screen, 0.5f);
    EXPECT_TRUE(bubble.IsHidden());
}

// The pointer rests over the mission node for a while, then leaves it. Only a hover of
// more than 0.5 s brings its description, which stays once the hover ends.
TEST(MissionDescriptionScreen, AHoverLongerThanHalfASecondShowsTheHoveredNode)
{
    struct Case
    {
        float hover;
        int32_t shown;
    };
    for (const Case& c : {Case{0.4f, 1}, Case{0.6f, 2}}) {
        SCOPED_TRACE(c.hover);
        BriefingEnvironment env("briefing_hover");
        env.PutShipAt(1);
        // The ship has not reached its node yet: no bubble of its own stands in the way.
        env.World().GetPlayerShip()->m_position = fpVector2(300.0f, 800.0f);
        MissionDescriptionScreen screen(env.Components(), MissionDescriptionScreen::kSpaceMap, &env.Context(),
                                        &env.World());
        HoverAt(screen, fpVector2(20.0f, 20.0f));
        HoverAt(screen, env.Node(2).position);
        EXPECT_EQ(screen.GetDescription().GetHoverNodeId(), 2);
        RunBriefing(screen, c.hover);
        EXPECT_EQ(screen.GetDescription().GetShownNodeId(), c.shown);
        HoverAt(screen, fpVector2(450.0f, 800.0f));
        EXPECT_EQ(screen.GetDescription().GetHoverNodeId(), -1);
        RunBriefing(screen, 1.0f);
        EXPECT_EQ(screen.GetDescription().GetShownNodeId(), c.shown);
    }
}

// The ship's node asks for the bubble below right; next to the right edge it goes left.
TEST(MissionDescriptionScreen, ABubbleThatWouldLeaveTheScreenOnTheRightFlipsLeft)
{
    struct Case
    {
        int32_t node;
        bool left;
    };
    for (const Case& c : {Case{1, false}, Case{5, true}}) {
        SCOPED_TRACE(c.node);
        BriefingEnvironment env("briefing_flip");
        env.PutShipAt(c.node);
        test::SpaceWorldAccess::ManualCamera(env.World()) = true;
        MissionDescriptionScreen screen(env.Components(), MissionDescriptionScreen::kSpaceMap, &env.Context(),
                                        &env.World());
        RunBriefing(screen, 0.3f);
        const MenuItem& bubble = *screen.FindChild("panel_mission_menu");
        ASSERT_FALSE(bubble.IsHidden());
        EXPECT_EQ((screen.GetDescription().GetCorner() & 1) != 0, c.left);
        const fpRect& rect = bubble.GetAbsoluteRect();
        const float nodeX = env.Node(c.node).position.x;
        if (c.left) {
            EXPECT_LE(rect.x + rect.w, nodeX - EncounterDescription::kBubbleOffset + 1.0f);
        } else {
            EXPECT_GE(rect.x, nodeX + EncounterDescription::kBubbleOffset - 1.0f);
        }
        EXPECT_LE(rect.x + rect.w, 1921.0f);
    }
}

// A minimised window has no height: the bubble stays where it was instead of being
// placed through a division by zero.
TEST(MissionDescriptionScreen, AWindowOfNoHeightKeepsTheBubblesLastPlace)
{
    BriefingEnvironment env("briefing_no_height");
    // Next to the right edge: the first placement turned the bubble to the left.
    env.PutShipAt(5);
    test::SpaceWorldAccess::ManualCamera(env.World()) = true;
    MissionDescriptionScreen screen(env.Components(), MissionDescriptionScreen::kSpaceMap, &env.Context(),
                                    &env.World());
    RunBriefing(screen, 0.3f);
    const MenuItem& bubble = *screen.FindChild("panel_mission_menu");
    ASSERT_FALSE(bubble.IsHidden());
    ASSERT_NE(screen.GetDescription().GetCorner() & 1, 0);
    const fpRect before = bubble.GetAbsoluteRect();
    GetMutableScreenLayout(0).SetTarget(iVector2(1920, 0), iRect{0, 0, 1920, 0});
    screen.Refresh();
    screen.GetDescription().Update(BriefingEnvironment::Step());
    const fpRect after = bubble.GetAbsoluteRect();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y));
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

// Before a mission: back, difficulty and the loadout, which pulses; each prompt calls
// its owner's action once.
TEST(MissionDescriptionScreen, TheMissionBriefingOffersCancelDifficultyAndAPulsingLoadout)
{
    BriefingEnvironment env("briefing_mode_one");
    env.PutShipAt(2);
    MissionDescriptionScreen screen(env.Components(), MissionDescriptionScreen::kMissionBriefing, &env.Context(),
                                    nullptr);
    std::vector<std::string> calls;
    screen.m_onCancel = [&] { calls.push_back("cancel"); };
    screen.m_onInfo = [&] { calls.push_back("info"); };
    screen.m_onAccept = [&] { calls.push_back("accept"); };
    const std::vector<IndicatorBarEntry>& entries = screen.GetIndicatorBar()->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].action, "menu_cancel");
    EXPECT_EQ(entries[1].action, "menu_info");
    EXPECT_EQ(entries[1].labelKey, "menu_mission_difficulty_set");
    EXPECT_EQ(entries[2].action, "menu_accept");
    EXPECT_EQ(entries[2].labelKey, "loadout_title");
    EXPECT_FALSE(entries[0].highlighted || entries[1].highlighted);
    EXPECT_TRUE(entries[2].highlighted);
    // The text is the mission's, with no title or icons of its own.
    EXPECT_TRUE(screen.GetDescription().GetIcons().empty());

    screen.Update(BriefingEnvironment::Step());
    for (const char* action : {"menu_info", "menu_accept", "menu_cancel"}) {
        UserInput input;
        input.Press(action, true);
        screen.HandleInput(input);
        screen.Update(BriefingEnvironment::Step());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"info", "accept", "cancel"}));

    // While a conversation is on the screen the bar hides and nothing is taken.
    env.Context().m_conversationOnScreen = true;
    screen.Update(BriefingEnvironment::Step());
    EXPECT_TRUE(screen.GetIndicatorBar()->IsHidden());
    UserInput cancel;
    cancel.Press("menu_cancel", true);
    EXPECT_FALSE(screen.HandleInput(cancel));
    EXPECT_EQ(calls.size(), 3u);
}

// The information screen of a gated node offers the unlock only once the campaign has
// earned the node's reputation; a mission node shows its stars.
TEST(MissionInfoMenu, TheUnlockPromptWaitsForTheNodesReputation)
{
    BriefingEnvironment env("briefing_info_menu");
    env.Campaign().GetLocationState("brief_mission_enc").m_attainableReputation = 3;
    env.Campaign().AddReputation(9);
    env.PutShipAt(4);
    MissionInfoMenu menu(env.Components(), &env.World());
    menu.Update(BriefingEnvironment::Step());
    ASSERT_NE(menu.GetUnlockIndicator(), nullptr);
    EXPECT_TRUE(menu.GetUnlockIndicator()->IsHidden());
    env.Campaign().AddReputation(1);
    menu.Invalidate();
    menu.Update(BriefingEnvironment::Step());
    EXPECT_FALSE(menu.GetUnlockIndicator()->IsHidden());

    env.PutShipAt(2);
    menu.Update(BriefingEnvironment::Step());
    EXPECT_TRUE(menu.GetUnlockIndicator()->IsHidden());
    EXPECT_EQ(menu.GetStarIcons().size(), 3u);
    EXPECT_EQ(menu.GetChestIcons().size(), 2u);
    EXPECT_EQ(menu.GetCrewIcons().size(), 2u);
}

} // namespace
} // namespace zov
