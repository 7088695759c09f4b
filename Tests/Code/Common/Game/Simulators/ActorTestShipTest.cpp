/*
 * Verifies the shared test ship itself: that its tile graph joins the named cells with the
 * expected kinds of edge, that the ladder can be climbed from bottom to top, and that the door and
 * both actors start in the state other tests rely on.
 */
#include "ActorTestShip.h"

#include "TileGraphBuilder.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::ActorTestShip;

TEST(ActorTestShipTest, TheShipHasTheEdgesItsTestsWalk)
{
    test::ActorTestShipMission mission;
    const ActorTestShip& ship = mission.fixture;
    struct Case
    {
        iVector2 from;
        iVector2 to;
        int32_t kind;
    };
    // Edges are directed, so a ledge appears twice: a drop on the way down and a jump on the way
    // back up.
    const Case cases[] = {
        {ActorTestShip::kDeckEndCell, ActorTestShip::kDropLandingCell, GraphEdge::kDrop},
        {ActorTestShip::kDropLandingCell, ActorTestShip::kDeckEndCell, GraphEdge::kJump},
        {ActorTestShip::kStepCell, ActorTestShip::kStepFloorCell, GraphEdge::kDrop},
        {ActorTestShip::kStepFloorCell, ActorTestShip::kStepCell, GraphEdge::kJump},
        {ActorTestShip::kSlopeCell, ActorTestShip::kStepCell, GraphEdge::kSlope},
        {{4, 2}, ActorTestShip::kDoorCell, GraphEdge::kWalk},
    };
    for (const Case& c : cases) {
        const PathCursor edge = ship.Edge(c.from, c.to);
        ASSERT_TRUE(edge.IsValid()) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_EQ(edge.GetEdge().m_type, c.kind) << c.from.x << "," << c.from.y;
    }
    // The ladder climbs from the floor to the deck in kind-1 edges.
    GraphNode* node = ship.Node(ActorTestShip::kLadderBottomCell);
    // Climbs one edge at a time, taking a climb edge to a smaller tile y, which is upward here.
    // The limit of 8 steps bounds the walk; a ladder that is longer, or leads elsewhere, fails the
    // comparison after the loop.
    for (int guard = 0; guard < 8 && node != ship.Node(ActorTestShip::kLadderTopCell); ++guard) {
        GraphNode* next = nullptr;
        for (const PathEdge& e : node->m_edges) {
            if (e.m_type == GraphEdge::kClimb && e.m_to->m_tile.y < node->m_tile.y) {
                next = e.m_to;
            }
        }
        ASSERT_NE(next, nullptr) << "ladder stops at row " << node->m_cell.y;
        node = next;
    }
    EXPECT_EQ(node, ship.Node(ActorTestShip::kLadderTopCell));
    // The door's node must exist and carry the closed flag, although the walk edge into it was
    // found above: a closed door marks the node and does not remove the edge.
    EXPECT_NE(ship.Node(ActorTestShip::kDoorCell)->m_dynamicFlags & NodeFlag::kDoorClosed, 0);
    EXPECT_EQ(ship.captain->m_currentNode, ship.Node(ActorTestShip::kCaptainCell));
    EXPECT_EQ(ship.enemy->m_currentNode, ship.Node(ActorTestShip::kEnemyCell));
    EXPECT_EQ(ship.captain->m_tileMap, ship.ship->m_id);
    EXPECT_EQ(ship.captain->m_airHeight, 0.0f);
}

} // namespace
} // namespace zov
