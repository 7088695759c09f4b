// Where the move-target marker stands: on the floor of the tile the walk ends on, under
// the feet the actor will have there, in tactics and while roaming alike.

#include "PathVisualizer.h"

#include "ActionDefinition.h"
#include "ActionRoam.h"
#include "NullTextureDevice.h"
#include "PathDisplayWorld.h"
#include "ScopedDefinitionTables.h"
#include "Sprite.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

using test::kStep;
using PathWorld = test::PathDisplayWorld;

TEST(PathMarkerPlacement, TheMarkerStandsOnTheFloorOfTheTileTheWalkEndsOn)
{
    test::ScopedDefinitionTables tables;
    test::BundleIngameAssets bundle("PathMarkerPlacement", std::make_shared<NullTextureDevice>());
    ASSERT_TRUE(bundle.IsLoaded());
    for (const bool roaming : {false, true}) {
        SCOPED_TRACE(roaming ? "roaming" : "tactics");
        // A floor row at y 3 (its floor line at 240); the walk ends on (4, 3).
        PathWorld world;
        world.Shape({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, PathWorld::kFloor);
        world.StartRange({1, 3});
        world.ReachChain({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
        world.AddCurrentActor({1, 3});
        world.Plan({{2, 3}, {3, 3}, {4, 3}});
        if (roaming) {
            world.Context().SetState(GameState::Roaming);
            auto roam = ActionHandle(new ActionRoam(std::make_shared<ActionDefinition>()));
            static_cast<ActionRoam&>(*roam).m_path.m_nodes = {PathNode{&world.Node({4, 3}), 0, 0},
                                                              PathNode{&world.Node({3, 3}), 0, 0}};
            world.World().GetCurrentActor()->m_currentAction = roam;
        }
        PathVisualizer display(&bundle.Assets(), world.World());
        world.AnnounceRange();
        display.Update(kStep);
        const Sprite* marker = display.GetEndMarker();
        ASSERT_NE(marker, nullptr);
        // The bounds come relative to the marker's position.
        const fpRect bounds = marker->GetWorldBounds();
        const fpRect drawn(marker->position.x + bounds.x, marker->position.y + bounds.y, bounds.w, bounds.h);
        // An actor standing on (4, 3) has its feet at (540, 240).
        EXPECT_NEAR(drawn.x + drawn.w * 0.5f, 540.0f, 2.0f) << "centred on the destination";
        EXPECT_GT(drawn.y + drawn.h, 240.0f - 8.0f) << "its shadow reaches the floor";
        EXPECT_LT(drawn.y + drawn.h, 240.0f + 8.0f) << "and does not sink below it";
        EXPECT_GT(drawn.y, 240.0f - 60.0f) << "the whole marker within the tile above the floor";
    }
}

// The roaming view draws any marker there is, so a marker whose route is gone must go:
// a walk planned in tactics before the mission ended, a route dropped while the walker
// stands between two nodes (on a ladder, mid-step), a walker that is gone.
TEST(PathMarkerPlacement, RoamingDropsTheMarkerOnceItsRouteIsGone)
{
    test::ScopedDefinitionTables tables;
    test::BundleIngameAssets bundle("PathMarkerPlacementRoam", std::make_shared<NullTextureDevice>());
    ASSERT_TRUE(bundle.IsLoaded());
    enum class Gone
    {
        TacticsPlanLeft,
        RouteDroppedBetweenNodes,
        WalkerGone,
    };
    for (const Gone gone : {Gone::TacticsPlanLeft, Gone::RouteDroppedBetweenNodes, Gone::WalkerGone}) {
        SCOPED_TRACE(static_cast<int>(gone));
        PathWorld world;
        world.Shape({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, PathWorld::kFloor);
        world.StartRange({1, 3});
        world.ReachChain({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
        Actor& actor = world.AddCurrentActor({1, 3});
        PathVisualizer display(&bundle.Assets(), world.World());
        if (gone == Gone::TacticsPlanLeft) {
            world.Plan({{2, 3}, {3, 3}, {4, 3}});
            world.AnnounceRange();
            display.Update(kStep);
            ASSERT_NE(display.GetEndMarker(), nullptr) << "the planned walk is marked in tactics";
            world.Context().SetState(GameState::Roaming);
            actor.m_currentNode = nullptr;
            actor.m_currentAction.reset();
        } else {
            world.Context().SetState(GameState::Roaming);
            auto roam = ActionHandle(new ActionRoam(std::make_shared<ActionDefinition>()));
            static_cast<ActionRoam&>(*roam).m_path.m_nodes = {PathNode{&world.Node({4, 3}), 0, 0}};
            actor.m_currentAction = roam;
            display.Update(kStep);
            ASSERT_NE(display.GetEndMarker(), nullptr) << "the clicked route is marked";
            if (gone == Gone::RouteDroppedBetweenNodes) {
                actor.m_currentNode = nullptr;
                static_cast<ActionRoam&>(*roam).m_path.m_nodes.clear();
            } else {
                test::Turns(world.World()).m_activeActors.clear();
            }
        }
        display.Update(kStep);
        EXPECT_EQ(display.GetEndMarker(), nullptr) << "a marker without a route stays on screen";
    }
}

} // namespace
} // namespace zov
