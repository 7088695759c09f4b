// The space map's camera follows the ship across a map wider than the screen: the view
// is clamped to the map where the centre has moved to, not where it was last drawn.

#include "SpaceGame.h"

#include "CameraView.h"
#include "SpaceActor.h"
#include "SpaceMapPlay.h"
#include "SpaceSimulator.h"
#include "SpaceVisualsFixture.h"
#include "SpaceWorld.h"
#include "UserInput.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

// A start, a neighbour far to the right, and a node farther still that widens the map.
constexpr const char* kWideMap = R"(<Graph><Nodes>
    <Node><Id>1</Id><Position>0;0</Position><Name>w_start</Name></Node>
    <Node><Id>2</Id><Position>1200;0</Position><Name>w_far</Name></Node>
    <Node><Id>3</Id><Position>3000;0</Position><Name>w_edge</Name></Node>
  </Nodes><Edges><Edge First="1" Second="2"/></Edges></Graph>)";

test::SpaceMapPlay::Content WideContent()
{
    test::SpaceMapPlay::Content content;
    content.maps = {{"wide_space", kWideMap}};
    content.territories = "<Territory><Name>wide_territory</Name><Map>wide_space</Map>"
                          "<StartNode>w_start</StartNode></Territory>";
    return content;
}

bool Inside(const fpRect& rect, const fpVector2& point)
{
    return point.x >= rect.x && point.x <= rect.x + rect.w && point.y >= rect.y && point.y <= rect.y + rect.h;
}

TEST(SpaceCameraFollow, TheViewFollowsTheShipAcrossAMapWiderThanTheScreen)
{
    // A 960-unit wide view over a map 3000 units wide and more.
    test::UseOneSpaceScreen(iVector2(960, 540), fpVector2(960.0f, 540.0f));
    test::SpaceMapPlay play("SpaceCameraFollow", WideContent());
    play.Open("wide_territory", 1);
    SpaceWorld& world = play.Game().GetWorld();
    const SpaceActor* ship = world.GetPlayerShip();
    ASSERT_NE(ship, nullptr);
    play.Run(0.5f);
    const CameraView& camera = world.GetCamera();
    const float startX = camera.m_centre.x;
    ASSERT_GT(world.GetBounds().w, camera.m_visibleRect.w) << "the map is wider than the view";
    ASSERT_FALSE(Inside(camera.m_visibleRect, play.Node(2)->position)) << "the far node starts out of view";

    UserInput right;
    right.Press("move_right", true);
    play.Step(right);
    ASSERT_TRUE(ship->m_moving);
    // The view eases after the ship and has it in view once it rests.
    play.Run(6.0f);
    EXPECT_TRUE(Inside(camera.m_visibleRect, ship->m_position))
        << "the ship at " << ship->m_position.x << " is out of view, centre " << camera.m_centre.x << ", view "
        << camera.m_visibleRect.x << " + " << camera.m_visibleRect.w;
    EXPECT_FALSE(ship->m_moving);
    EXPECT_EQ(play.CurrentNode(), 2);
    EXPECT_GT(camera.m_centre.x, startX + 600.0f);
    // The centre and the view drawn agree.
    EXPECT_NEAR(camera.m_visibleRect.x + camera.m_visibleRect.w / 2.0f, camera.m_centre.x, 0.5f);
}

} // namespace
} // namespace zov
