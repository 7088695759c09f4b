#include "BriefingEnvironment.h"
#include "EncounterDescription.h"
#include "LocationState.h"
#include "MissionDescriptionScreen.h"
#include "MissionInfoIcon.h"
#include "SpaceWorldAccess.h"
#include "Sprite.h"
#include "System.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::BriefingEnvironment;

// The pointer at a place on the screen; inside false: it has left the window there.
void PointAt(MissionDescriptionScreen& screen, const fpVector2& at, bool inside)
{
    UserInput input;
    input.SetDeviceType(InputDeviceMouseAndKeyboard);
    System::HandleInput(input); // the program now reads mouse and keyboard
    input.SetAxis(kInputAxisMouseHover, inside ? 1.0f : 0.0f);
    input.SetAxis(kInputAxisMouseX, at.x);
    input.SetAxis(kInputAxisMouseY, at.y);
    input.GetPointerState().Update(input);
    screen.HandleInput(input);
}

void RunMapTooltip(MissionDescriptionScreen& screen, float seconds)
{
    for (float t = 0.0f; t < seconds - 1e-4f; t += BriefingEnvironment::kStep) {
        screen.Update(BriefingEnvironment::Step());
    }
}

// The node's bubble is as wide as its icon row: a location with many stars (the hauler's
// eleven) once spilled its first and last icons past the frame. Composed again for a row
// that fits, the bubble goes back to its designed width.
TEST(MapTooltip, TheBubbleHoldsItsWholeIconRow)
{
    struct Case
    {
        int32_t stars;
        bool grows;
    };
    for (const Case& c : {Case{11, true}, Case{3, false}}) {
        SCOPED_TRACE(c.stars);
        BriefingEnvironment env("map_tooltip_row");
        env.Campaign().GetLocationState("brief_mission_enc").m_attainableReputation = c.stars;
        env.PutShipAt(2);
        test::SpaceWorldAccess::ManualCamera(env.World()) = true;
        MissionDescriptionScreen screen(env.Components(), MissionDescriptionScreen::kSpaceMap, &env.Context(),
                                        &env.World());
        RunMapTooltip(screen, 0.3f);
        const MenuItem& bubble = *screen.FindChild("panel_mission_menu");
        ASSERT_FALSE(bubble.IsHidden());
        const fpRect frame = bubble.FindChild("frame_border")->GetAbsoluteRect();
        const EncounterDescription& description = screen.GetDescription();
        ASSERT_EQ(description.GetIcons().size(), static_cast<size_t>(c.stars + 2 + 2));
        for (const EncounterDescription::Icon& icon : description.GetIcons()) {
            const float left = icon.icon->GetPosition().x;
            const float width = icon.icon->GetSprite()->GetLocalBounds().w;
            EXPECT_GE(left, frame.x) << icon.offset;
            EXPECT_LE(left + width, frame.x + frame.w) << icon.offset;
        }
        EXPECT_EQ(description.GetWidthGrowth() > 0.0f, c.grows);
        EXPECT_LE(frame.x + frame.w, static_cast<float>(BriefingEnvironment::kWidth) + 0.5f);
    }
}

// Wherever the node stands, its bubble stays on the screen, also with the corner kept from
// the last placement (the camera following the ship chooses no fresh corner).
TEST(MapTooltip, TheBubbleStaysOnTheScreenWithAKeptCorner)
{
    for (const int32_t node : {1, 2, 5}) {
        SCOPED_TRACE(node);
        BriefingEnvironment env("map_tooltip_edge");
        env.PutShipAt(node);
        test::SpaceWorldAccess::ManualCamera(env.World()) = false;
        MissionDescriptionScreen screen(env.Components(), MissionDescriptionScreen::kSpaceMap, &env.Context(),
                                        &env.World());
        RunMapTooltip(screen, 0.3f);
        const MenuItem& bubble = *screen.FindChild("panel_mission_menu");
        ASSERT_FALSE(bubble.IsHidden());
        const fpRect frame = bubble.FindChild("frame_border")->GetAbsoluteRect();
        EXPECT_GE(frame.x, -0.5f);
        EXPECT_LE(frame.x + frame.w, static_cast<float>(BriefingEnvironment::kWidth) + 0.5f);
        EXPECT_GE(frame.y, -0.5f);
        EXPECT_LE(frame.y + frame.h, static_cast<float>(BriefingEnvironment::kHeight) + 0.5f);
    }
}

// A quick move off the window leaves the pointer's last place over the node: the bubble
// must still go, and come back when the pointer returns to the node.
TEST(MapTooltip, ThePointerLeavingTheWindowTakesTheBubbleAway)
{
    BriefingEnvironment env("map_tooltip_leave");
    env.PutShipAt(1);
    // The ship has not reached its node yet: no bubble of its own stands in the way.
    env.World().GetPlayerShip()->m_position = fpVector2(300.0f, 800.0f);
    MissionDescriptionScreen screen(env.Components(), MissionDescriptionScreen::kSpaceMap, &env.Context(),
                                    &env.World());
    const MenuItem& bubble = *screen.FindChild("panel_mission_menu");
    const fpVector2 node = env.Node(2).position;
    PointAt(screen, fpVector2(20.0f, 20.0f), true);
    PointAt(screen, node, true);
    RunMapTooltip(screen, 0.8f);
    ASSERT_FALSE(bubble.IsHidden());
    EXPECT_EQ(screen.GetDescription().GetShownNodeId(), 2);

    PointAt(screen, node, false);
    RunMapTooltip(screen, 1.0f);
    EXPECT_EQ(screen.GetDescription().GetHoverNodeId(), -1);
    EXPECT_TRUE(bubble.IsHidden());

    PointAt(screen, node + fpVector2(1.0f, 0.0f), true);
    EXPECT_EQ(screen.GetDescription().GetHoverNodeId(), 2);
    RunMapTooltip(screen, 0.8f);
    EXPECT_FALSE(bubble.IsHidden());
}

} // namespace
} // namespace zov
