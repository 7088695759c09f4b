/*
 * Checks a grid path search on maps drawn as text. TextGrid turns a drawing into the cell function
 * that FindPath queries and sets up a search over the whole map; FindPath then appends points and,
 * if asked, the cells of the route. The routes end beside the goal, and the search prefers the
 * longest route it finds, so exact results are checked on small maps and random maps are compared
 * with a breadth-first search written here. That reference repeats the movement rules, so a change
 * to the rules has to be made in it and in ExpectLegalRoute as well.
 */
#include "GridPathSearch.h"

#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zov {
namespace {

// A grid drawn as text: '#' wall, '.' free, any other character class 1
// (neither free nor wall). Row 0 first.
class TextGrid
{
public:
    explicit TextGrid(std::vector<std::string> rows) : m_rows(std::move(rows)) {}

    int32_t Width() const { return static_cast<int32_t>(m_rows.front().size()); }
    int32_t Height() const { return static_cast<int32_t>(m_rows.size()); }
    // There is no bounds check: x and y must lie inside the drawing, and a negative value would
    // turn into a huge index. Callers that may look outside have to test first, as ShortestSteps
    // does.
    int32_t Class(int32_t x, int32_t y) const
    {
        const char c = m_rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        return c == '#' ? GridPathSearch::kWall : c == '.' ? GridPathSearch::kFree : 1;
    }
    GridPathSearch::CellFunction Function() const
    {
        // The function holds a pointer to this grid, not a copy of the rows, so the grid must
        // outlive every search that uses it.
        return [this](int32_t x, int32_t y) { return Class(x, y); };
    }

    // A search over the whole grid.
    GridPathSearch MakeSearch(iVector2 start, iVector2 goal) const
    {
        GridPathSearch search;
        search.SetGridSize({Width(), Height()});
        search.SetArea({0, 0}, {Width(), Height()});
        search.SetStart(start);
        search.SetGoal(goal);
        return search;
    }

private:
    std::vector<std::string> m_rows;
};

// A loop corridor: from (1, 1) the goal (3, 1) is one step right, or the long
// way round.
const TextGrid& Loop()
{
    // Built on first use and kept until the program ends, so cell functions made from it stay
    // valid.
    static const TextGrid grid({
        "#######",
        "#.....#",
        "#.###.#",
        "#.....#",
        "#######",
    });
    return grid;
}

// Stops at (4, 1), the cell beside the goal; the goal itself is never listed. The corners at (1,
// 3) and (5, 3) are walked rather than cut diagonally, because that makes the route longer.
const std::vector<iVector2> kLongWayRound = {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3},
                                             {4, 3}, {5, 3}, {5, 2}, {5, 1}, {4, 1}};

TEST(GridPathSearch, KeepsTheLongestSuccessfulRoute)
{
    GridPathSearch search = Loop().MakeSearch({1, 1}, {3, 1});
    // Unequal sides would expose swapped axes. The centre of cell (2, 3) is (2.5 * 120, 3.5 * 60)
    // = (300, 210).
    search.SetCellSize({120.0f, 60.0f});
    std::vector<fpVector2> points;
    std::vector<iVector2> cells;
    ASSERT_TRUE(search.FindPath(Loop().Function(), points, &cells));
    EXPECT_EQ(cells, kLongWayRound);
    ASSERT_EQ(points.size(), cells.size());
    // Cell centres: (2, 3) lies at (300, 210).
    EXPECT_EQ(points[3], fpVector2(300.0f, 210.0f));
    EXPECT_EQ(points[0], fpVector2(180.0f, 90.0f));
}

TEST(GridPathSearch, ForbiddenFirstDirectionsAndTheAreaLimitTheRoute)
{
    const std::vector<iVector2> shortWay = {{1, 1}, {2, 1}};
    {
        GridPathSearch search = Loop().MakeSearch({1, 1}, {3, 1});
        // Only down and right are open from (1, 1), since (2, 2) is a wall. With down forbidden
        // the first step must go right, which already ends beside the goal.
        search.SetForbiddenDirections(GridPathSearch::kDown);
        std::vector<fpVector2> points;
        std::vector<iVector2> cells;
        ASSERT_TRUE(search.FindPath(Loop().Function(), points, &cells));
        EXPECT_EQ(cells, shortWay);
    }
    {
        // The long way leaves the area's four columns.
        GridPathSearch search = Loop().MakeSearch({1, 1}, {3, 1});
        // Columns 0 to 3 remain, so the bottom corridor is cut before column 4.
        search.SetArea({0, 0}, {4, 5});
        std::vector<fpVector2> points;
        std::vector<iVector2> cells;
        ASSERT_TRUE(search.FindPath(Loop().Function(), points, &cells));
        // The longest route left steps down and then diagonally back up to (2, 1). That diagonal
        // is allowed because only one of the two cells it passes between, (2, 2), is a wall.
        EXPECT_EQ(cells, (std::vector<iVector2>{{1, 1}, {1, 2}, {2, 1}}));
    }
    {
        GridPathSearch search = Loop().MakeSearch({1, 1}, {3, 1});
        search.SetForbiddenDirections(GridPathSearch::kDown | GridPathSearch::kRight);
        // The point already in the vector shows that a failed search neither clears the output nor
        // adds to it.
        std::vector<fpVector2> points{fpVector2(7.0f, 7.0f)};
        EXPECT_FALSE(search.FindPath(Loop().Function(), points));
        EXPECT_EQ(points.size(), 1u) << "nothing appended";
    }
}

TEST(GridPathSearch, StartWithoutOpenNeighboursFailsAtOnce)
{
    const TextGrid boxed({
        "#####",
        "#.#.#",
        "#####",
    });
    GridPathSearch search = boxed.MakeSearch({1, 1}, {3, 1});
    std::vector<fpVector2> points;
    EXPECT_FALSE(search.FindPath(boxed.Function(), points));
    // The start is found to be closed in before any search call is made, so the counter stays at
    // 0.
    EXPECT_EQ(search.GetCallCount(), 0);

    // Cells that are neither free nor wall are not stepped on.
    const TextGrid other({
        "#####",
        "#.x.#",
        "#####",
    });
    GridPathSearch second = other.MakeSearch({1, 1}, {3, 1});
    EXPECT_FALSE(second.FindPath(other.Function(), points));
}

TEST(GridPathSearch, EmptyCellFunctionThrowsAtTheFirstQuery)
{
    GridPathSearch search = Loop().MakeSearch({1, 1}, {3, 1});
    std::vector<fpVector2> points;
    // An empty std::function throws when it is called, so the exception comes from the first cell
    // query and passes through FindPath to the caller.
    EXPECT_THROW(search.FindPath(GridPathSearch::CellFunction(), points), std::bad_function_call);
    // The search is usable afterwards.
    EXPECT_TRUE(search.FindPath(Loop().Function(), points));
}

TEST(GridPathSearch, WallCornersTraceTheCorridor)
{
    const TextGrid corridor({
        "#####",
        "#...#",
        "#####",
    });
    // Expected points for cells 10 units wide. Cell (2, 1) covers x 20 to 30 and y 10 to 20, so
    // corners 0 to 3 are (20, 10), (30, 10), (20, 20) and (30, 20).
    struct Case
    {
        int32_t mode;
        bool includeEnds;
        std::vector<fpVector2> expected;
    };
    const Case cases[] = {
        // Entering (2, 1) from the left: corners 2, 3, 1, 0.
        {GridPathSearch::kOutputCorners, false, {{20, 20}, {30, 20}, {30, 10}, {20, 10}}},
        // Midpoints of the walls above and below follow corners 1 and 2.
        {GridPathSearch::kOutputCornersAndMidpoints,
         false,
         {{20, 20}, {25, 20}, {30, 20}, {30, 10}, {25, 10}, {20, 10}}},
        // With the ends, corners shared with the previous cell are emitted once.
        {GridPathSearch::kOutputCorners,
         true,
         {{10, 10}, {10, 20}, {20, 20}, {20, 10}, {30, 20}, {30, 10}, {40, 20}, {40, 10}}},
    };
    for (const Case& c : cases) {
        GridPathSearch search = corridor.MakeSearch({1, 1}, {3, 1});
        search.SetCellSize({10.0f, 10.0f});
        search.SetOutputMode(c.mode);
        search.SetIncludeEnds(c.includeEnds);
        std::vector<fpVector2> points;
        std::vector<iVector2> cells;
        ASSERT_TRUE(search.FindPath(corridor.Function(), points, &cells));
        EXPECT_EQ(points, c.expected) << "mode " << c.mode << " ends " << c.includeEnds;
        // Without the ends the start cell is still listed among the cells although it gives no
        // points; with them the goal cell is listed too. In the corner modes points and cells
        // therefore do not pair up by index.
        const std::vector<iVector2> expectedCells =
            c.includeEnds ? std::vector<iVector2>{{1, 1}, {2, 1}, {3, 1}} : std::vector<iVector2>{{1, 1}, {2, 1}};
        EXPECT_EQ(cells, expectedCells);
    }
}

TEST(GridPathSearch, CallLimitEndsAnExplosiveSearch)
{
    // Pillars on every other cell: every free cell lies along a wall, so every
    // cell is a junction; the goal is walled in, so no route ever succeeds.
    std::vector<std::string> rows;
    for (int32_t y = 0; y < 15; ++y) {
        std::string row;
        for (int32_t x = 0; x < 15; ++x) {
            row += (x % 2 == 0 && y % 2 == 0) ? '#' : '.';
        }
        rows.push_back(row);
    }
    // These rows seal off the goal at (11, 12). Its only free neighbour is (12, 12), which has
    // walls on all eight sides, so no route can end there.
    rows[11] = "#.#.#.#.#.#####";
    rows[12] = "..........##.##";
    rows[13] = ".#.#.#.#.#######";
    // The text above is 16 characters long; the grid takes its width from the first row, so the
    // row is cut to the same 15.
    rows[13].resize(15);
    const TextGrid pillars(rows);
    GridPathSearch search = pillars.MakeSearch({1, 1}, {11, 12});
    std::vector<fpVector2> points;
    EXPECT_FALSE(search.FindPath(pillars.Function(), points));
    // The false result alone would look the same for a search that had simply run out of cells;
    // the counter shows that the limit was reached.
    EXPECT_GE(search.GetCallCount(), GridPathSearch::kMaxCalls);
}

// Brute force over the same moves: the least number of steps from start to a
// cell beside the goal, never entering the goal; -1 when there is none.
int32_t ShortestSteps(const TextGrid& grid, iVector2 start, iVector2 goal)
{
    const auto cls = [&](int32_t x, int32_t y) {
        // Cells outside the grid count as not being walls, so the outer edge gives no wall to
        // follow. The lambda also keeps Class from being asked about positions it cannot index.
        return (x < 0 || y < 0 || x >= grid.Width() || y >= grid.Height()) ? GridPathSearch::kFree : grid.Class(x, y);
    };
    const auto wall = [&](int32_t x, int32_t y) { return cls(x, y) == GridPathSearch::kWall; };
    const auto beside = [&](iVector2 c) {
        const int32_t dx = std::abs(c.x - goal.x);
        const int32_t dy = std::abs(c.y - goal.y);
        return std::max(dx, dy) == 1;
    };
    // -1 marks a cell not reached yet, so the array serves as the visited set as well as the
    // result.
    std::vector<int32_t> distance(static_cast<size_t>(grid.Width() * grid.Height()), -1);
    const auto index = [&](iVector2 c) { return static_cast<size_t>(c.y * grid.Width() + c.x); };
    std::deque<iVector2> queue{start};
    distance[index(start)] = 0;
    while (!queue.empty()) {
        const iVector2 c = queue.front();
        queue.pop_front();
        // Cells leave the queue in order of distance, so the first one beside the goal is the
        // nearest. The start is excluded: even when it touches the goal, a route needs at least
        // one step.
        if (c != start && beside(c)) {
            return distance[index(c)];
        }
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const iVector2 n(c.x + dx, c.y + dy);
                // The order matters: the bounds are tested before distance is indexed with n.
                if ((dx == 0 && dy == 0) || n == goal || n.x < 0 || n.y < 0 || n.x >= grid.Width() ||
                    n.y >= grid.Height() || distance[index(n)] >= 0 || cls(n.x, n.y) != GridPathSearch::kFree) {
                    continue;
                }
                // A cell can be stepped on only if a wall touches one of its four sides, so routes
                // follow walls and do not cross open space.
                if (!(wall(n.x - 1, n.y) || wall(n.x + 1, n.y) || wall(n.x, n.y - 1) || wall(n.x, n.y + 1))) {
                    continue;
                }
                // A diagonal step is refused only when both cells it passes between are walls; a
                // single wall may be cut around.
                if (dx != 0 && dy != 0 && wall(c.x + dx, c.y) && wall(c.x, c.y + dy)) {
                    continue;
                }
                // Set when the cell is queued, not when it is taken out, so that no cell is queued
                // twice.
                distance[index(n)] = distance[index(c)] + 1;
                queue.push_back(n);
            }
        }
    }
    return -1;
}

// Every step of the route is a move the rules allow.
void ExpectLegalRoute(const TextGrid& grid, const std::vector<iVector2>& route, iVector2 start, iVector2 goal)
{
    // Must come first, since front and back need a non-empty route. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), start);
    const iVector2 last = route.back();
    EXPECT_EQ(std::max(std::abs(last.x - goal.x), std::abs(last.y - goal.y)), 1) << "ends beside the goal";
    // Reads neighbours without a bounds check, which relies on the grid having a solid wall
    // border: a free cell then has all its neighbours inside.
    const auto wall = [&](int32_t x, int32_t y) { return grid.Class(x, y) == GridPathSearch::kWall; };
    for (size_t i = 1; i < route.size(); ++i) {
        const iVector2 c = route[i - 1];
        const iVector2 n = route[i];
        const int32_t dx = n.x - c.x;
        const int32_t dy = n.y - c.y;
        ASSERT_TRUE(std::abs(dx) <= 1 && std::abs(dy) <= 1 && (dx != 0 || dy != 0)) << "step " << i;
        EXPECT_NE(n, goal);
        EXPECT_EQ(grid.Class(n.x, n.y), GridPathSearch::kFree);
        EXPECT_TRUE(wall(n.x - 1, n.y) || wall(n.x + 1, n.y) || wall(n.x, n.y - 1) || wall(n.x, n.y + 1));
        if (dx != 0 && dy != 0) {
            EXPECT_FALSE(wall(c.x + dx, c.y) && wall(c.x, c.y + dy)) << "squeezed between walls at step " << i;
        }
        // Without this check a route could satisfy every step rule and still grow longer by
        // walking in circles.
        EXPECT_EQ(std::count(route.begin(), route.end(), n), 1) << "cell visited twice";
    }
}

// The search keeps the longest route it finds, not the shortest, so it agrees
// with a brute-force shortest path on whether a route exists (it never finds
// one where none exists) and is never shorter than it.
TEST(GridPathSearch, AgreesWithBruteForceOnRandomGrids)
{
    // Constant arguments, so that a failing round can be repeated.
    Random random(12345, 67890);
    int32_t found = 0;
    int32_t unreachable = 0;
    for (int32_t round = 0; round < 300; ++round) {
        // Small and dense, so that few searches run into the call limit.
        const int32_t width = 5 + random.NextInt(6);
        const int32_t height = 5 + random.NextInt(4);
        std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // The closed border keeps every free cell away from the edge, as the unchecked
                // neighbour lookups in ExpectLegalRoute require.
                const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                if (border || random.NextInt(100) < 35) {
                    rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
                }
            }
        }
        const TextGrid grid(rows);
        const auto pick = [&] {
            // Draws interior cells until one is free, so it ends only if the grid has a free cell.
            for (;;) {
                const iVector2 c(1 + random.NextInt(width - 2), 1 + random.NextInt(height - 2));
                if (grid.Class(c.x, c.y) == GridPathSearch::kFree) {
                    return c;
                }
            }
        };
        const iVector2 start = pick();
        const iVector2 goal = pick();
        if (start == goal) {
            continue;
        }
        GridPathSearch search = grid.MakeSearch(start, goal);
        std::vector<fpVector2> points;
        std::vector<iVector2> route;
        const bool ok = search.FindPath(grid.Function(), points, &route);
        const int32_t shortest = ShortestSteps(grid, start, goal);
        // Adds the round to each failure message until the end of this iteration, including those
        // raised inside ExpectLegalRoute.
        SCOPED_TRACE("round " + std::to_string(round));
        // The strict direction of the comparison: where the brute force finds no route, the search
        // must not report one.
        if (shortest < 0) {
            EXPECT_FALSE(ok);
            ++unreachable;
            continue;
        }
        // A missed route is not a failure here and enters neither tally, because a search may stop
        // at its call limit before it finds one.
        if (ok) {
            ++found;
            ExpectLegalRoute(grid, route, start, goal);
            // A route of n cells has n - 1 steps. By default each cell gives one point, hence the
            // equal sizes below.
            EXPECT_GE(static_cast<int32_t>(route.size()) - 1, shortest);
            EXPECT_EQ(points.size(), route.size());
        }
    }
    // Both outcomes were exercised.
    EXPECT_GT(found, 30);
    // Guards against a test that passes without testing: if nearly all the maps gave the same
    // outcome, the other branch would hardly be checked.
    EXPECT_GT(unreachable, 30);
}

// Where only one route exists the search and the brute force give the same one.
TEST(GridPathSearch, AgreesWithBruteForceWhereTheRouteIsUnique)
{
    const TextGrid corridor({
        "##############",
        "#............#",
        "##############",
    });
    // The route stops one cell before the goal, so it has goalX - 2 steps: 1 for goal 3 and 10 for
    // goal 12. A goal at 2 would leave no step that does not enter it.
    for (int32_t goalX = 3; goalX <= 12; ++goalX) {
        GridPathSearch search = corridor.MakeSearch({1, 1}, {goalX, 1});
        std::vector<fpVector2> points;
        std::vector<iVector2> route;
        ASSERT_TRUE(search.FindPath(corridor.Function(), points, &route)) << goalX;
        EXPECT_EQ(static_cast<int32_t>(route.size()) - 1, ShortestSteps(corridor, {1, 1}, {goalX, 1}));
    }
}

} // namespace
} // namespace zov
