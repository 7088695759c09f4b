/*
 * Checks how a uniform grid indexes objects by their bounds and finds them again. Insert works out
 * a cell range, stores it on the object through SetCellRange and enters the object in the cells of
 * that range; Remove and later Insert calls read the stored range back to know which entries to
 * undo. Query and GetCells then turn a rectangle into cells, widened so that small objects, filed
 * under one cell only, are still found. Whatever lies beyond the grid goes to one extra outside
 * cell, and the tests read cells directly through GetCell to confirm the entries.
 */
#include "CellSystem.h"

#include "Assert.h"
#include "ICellObject.h"
#include "RecordingDebugDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zov {
namespace {

using test::RecordingDebugDraw;

// Keeps the range the grid assigns, as the grid depends on getting the same value back from
// GetCellRange. Counting the SetCellRange calls lets a test tell a skipped update from one that
// wrote the same range again. MoveTo changes the bounds only, so the index stays as it was until
// the next Insert.
class TestObject : public ICellObject
{
public:
    explicit TestObject(const fpRect& bounds, uint32_t mask = 1) : m_bounds(bounds), m_mask(mask) {}

    fpRect GetBounds() const override { return m_bounds; }
    uint32_t GetCategoryMask() const override { return m_mask; }
    CellRange GetCellRange() const override { return m_range; }
    void SetCellRange(const CellRange& range) override
    {
        m_range = range;
        ++m_rangeSets;
    }

    void MoveTo(float x, float y)
    {
        m_bounds.x = x;
        m_bounds.y = y;
    }
    int RangeSets() const { return m_rangeSets; }

private:
    fpRect m_bounds;
    uint32_t m_mask;
    CellRange m_range;
    int m_rangeSets = 0;
};

bool Holds(const CellSystem::Cell& cell, const ICellObject* object)
{
    for (const ICellObject* o : cell.objects) {
        if (o == object) {
            return true;
        }
    }
    return false;
}

// The 10 x 10 grid of 100-unit cells over (0, 0, 1000, 1000).
class CellSystemTest : public ::testing::Test
{
protected:
    CellSystem m_cells{fpRect(0, 0, 1000, 1000), fpVector2(100, 100)};

    const CellSystem::Cell& CellAt(float x, float y) const { return m_cells.GetCell(fpVector2(x, y)); }
};

TEST(CellSystem, GridSizeRoundsUpToWholeCells)
{
    struct Case
    {
        fpRect area;
        fpVector2 cell;
        int32_t columns;
        int32_t rows;
    };
    const Case cases[] = {
        {{0, 0, 1000, 1000}, {100, 100}, 10, 10},
        {{0, 0, 1001, 1000}, {100, 100}, 11, 10},
        {{-50, 20, 250, 90}, {100, 30}, 3, 3},
        {{0, 0, 0, 0}, {100, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        CellSystem cells(c.area, c.cell);
        EXPECT_EQ(cells.GetColumns(), c.columns) << c.area.w;
        EXPECT_EQ(cells.GetRows(), c.rows) << c.area.h;
    }
    CellSystem offset(fpRect(-50, 20, 250, 90), fpVector2(100, 30));
    // The position is taken relative to the area's origin: (60 + 50) / 100 = 1.1 gives column 1
    // and (85 - 20) / 30 = 2.17 gives row 2. The cell's corner is then -50 + 1 * 100 = 50 and 20 +
    // 2 * 30 = 80.
    const CellSystem::Cell& cell = offset.GetCell(fpVector2(60, 85));
    EXPECT_EQ(cell.col, 1);
    EXPECT_EQ(cell.row, 2);
    EXPECT_EQ(cell.rect, fpRect(50, 80, 100, 30));
}

TEST(CellSystem, SizesFromDataAreCheckedBeforeUse)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        fpRect area;
        fpVector2 cell;
    };
    // Besides zero, negative and non-finite sizes, this covers grids that are valid in form but
    // too large: 1e7 cells in a single row, and 4000 x 4000 = 16 million cells, where neither side
    // is extreme by itself.
    const Case rejected[] = {
        {{0, 0, 100, 100}, {0, 100}},   {{0, 0, 100, 100}, {100, -1}}, {{0, 0, 100, 100}, {nan, 100}},
        {{0, 0, 100, 100}, {inf, 100}}, {{0, 0, -100, 100}, {10, 10}}, {{0, nan, 100, 100}, {10, 10}},
        {{0, 0, inf, 100}, {10, 10}},   {{0, 0, 1e9f, 1e9f}, {1, 1}},  {{0, 0, 1e7f, 1}, {1, 1}},
        {{0, 0, 4000, 4000}, {1, 1}},
    };
    for (const Case& c : rejected) {
        EXPECT_THROW(CellSystem(c.area, c.cell), AssertReleaseError)
            << c.area.x << " " << c.area.y << " " << c.area.w << " " << c.area.h << " / " << c.cell.x << " "
            << c.cell.y;
    }
    // Tiny cells below 1 unit: the formula's "- 1" cannot make a count negative.
    CellSystem tiny(fpRect(0, 0, 0, 0), fpVector2(0.25f, 0.25f));
    // Rounding up as (size + cell - 1) / cell would give (0 + 0.25 - 1) / 0.25 = -3 here, so the
    // count has to be held at zero.
    EXPECT_EQ(tiny.GetColumns(), 0);
}

TEST_F(CellSystemTest, SmallObjectsGoToTheirCentresCellOthersToEveryCellTheyTouch)
{
    TestObject small(fpRect(190, 90, 10, 10)); // centre (195, 95)
    TestObject large(fpRect(180, 80, 50, 50));
    m_cells.Insert(&small);
    m_cells.Insert(&large);
    // A range is first column, first row, column count, row count and the outside flag. The small
    // object's far corner lies exactly on (200, 100), so indexing by its edges would have given
    // four cells; its centre gives one. The large one spans x 180-230 and y 80-130, hence columns
    // 1-2 and rows 0-1.
    EXPECT_EQ(small.GetCellRange(), (CellRange{1, 0, 1, 1, false}));
    EXPECT_EQ(large.GetCellRange(), (CellRange{1, 0, 2, 2, false}));
    EXPECT_TRUE(Holds(CellAt(150, 50), &small));
    EXPECT_FALSE(Holds(CellAt(250, 150), &small));
    for (const fpVector2 p : {fpVector2(150, 50), fpVector2(250, 50), fpVector2(150, 150), fpVector2(250, 150)}) {
        EXPECT_TRUE(Holds(m_cells.GetCell(p), &large)) << p.x << ", " << p.y;
    }
    // The large object's 50 does not count here; this value tracks small objects only, since they
    // are the ones a query has to widen for.
    EXPECT_FLOAT_EQ(m_cells.GetMaxSmallSize(), 10.0f);

    // A rectangle that ends exactly on a border also covers the next cell.
    EXPECT_EQ(m_cells.CellRangeOf(fpRect(100, 100, 100, 100)), (CellRange{1, 1, 2, 2, false}));
}

TEST_F(CellSystemTest, MovingAnObjectUpdatesOnlyWhenItsCellsChange)
{
    TestObject object(fpRect(110, 110, 60, 60));
    m_cells.Insert(&object);
    ASSERT_EQ(object.RangeSets(), 1);
    // The object now spans x 120-180 and y 105-165, still within column 1 and row 1, so Insert
    // must neither store a range nor add a second entry.
    object.MoveTo(120, 105);
    m_cells.Insert(&object);
    EXPECT_EQ(object.RangeSets(), 1) << "same cells: nothing changes";
    EXPECT_EQ(CellAt(150, 150).objects.size(), 1u);

    object.MoveTo(150, 110); // now reaches into column 2
    m_cells.Insert(&object);
    EXPECT_EQ(object.RangeSets(), 2);
    EXPECT_TRUE(Holds(CellAt(250, 150), &object));
    EXPECT_EQ(CellAt(150, 150).objects.size(), 1u) << "entered once per cell";

    // Both old cells must be emptied from the stored range, because the bounds already describe
    // the new place when Insert runs.
    object.MoveTo(510, 510);
    m_cells.Insert(&object);
    EXPECT_TRUE(CellAt(150, 150).objects.empty());
    EXPECT_TRUE(CellAt(250, 150).objects.empty());
    EXPECT_TRUE(Holds(CellAt(550, 550), &object));

    m_cells.Remove(&object);
    EXPECT_TRUE(object.GetCellRange().IsEmpty());
    EXPECT_TRUE(CellAt(550, 550).objects.empty());
    m_cells.Remove(&object); // not indexed: nothing to do
}

TEST_F(CellSystemTest, ObjectsReachingBeyondTheGridAreAlsoOutside)
{
    TestObject partlyLeft(fpRect(-30, 120, 80, 60));
    m_cells.Insert(&partlyLeft);
    // The object spans x -30 to 50, so its columns are clipped to column 0 and the flag records
    // the part that was cut off. Remove needs that flag to clear the outside entry as well as the
    // grid entry.
    EXPECT_EQ(partlyLeft.GetCellRange(), (CellRange{0, 1, 1, 1, true}));
    EXPECT_TRUE(Holds(CellAt(50, 150), &partlyLeft));
    const CellSystem::Cell& outside = CellAt(-1, 150);
    EXPECT_EQ(outside.col, -1);
    EXPECT_TRUE(Holds(outside, &partlyLeft));

    // Bounds far away, huge or not finite: only the outside cell, and no overflow.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a float beyond the integer range, or NaN, to an integer is undefined in C++, so
    // such bounds must be sorted out before any cell number is computed.
    TestObject faraway(fpRect(1e30f, -1e30f, 100, 100));
    TestObject huge(fpRect(-1e30f, -1e30f, 3e30f, 3e30f));
    TestObject broken(fpRect(nan, 5, 100, 100));
    for (TestObject* o : {&faraway, &huge, &broken}) {
        m_cells.Insert(o);
        EXPECT_TRUE(Holds(outside, o));
        EXPECT_TRUE(o->GetCellRange().outside);
    }
    EXPECT_EQ(CellAt(550, 550).objects.size(), 1u) << "only the huge object covers the grid";

    m_cells.Remove(&partlyLeft);
    EXPECT_FALSE(Holds(outside, &partlyLeft));
}

TEST_F(CellSystemTest, QueryFindsOverlappingObjectsOnceAndHonoursTheMask)
{
    TestObject large(fpRect(150, 150, 300, 300), 1);
    TestObject other(fpRect(160, 160, 40, 40), 2);
    TestObject touching(fpRect(450, 150, 50, 50), 1); // shares only an edge with the query
    m_cells.Insert(&large);
    m_cells.Insert(&other);
    m_cells.Insert(&touching);

    std::vector<ICellObject*> found;
    // The query ends at x = 450, where the touching object begins. Cell ranges include a shared
    // border, but the overlap test does not, so only the large object matches, and it is reported
    // once although it is entered in 16 cells.
    EXPECT_EQ(m_cells.Query(fpRect(100, 100, 350, 350), 1, found), 1);
    EXPECT_EQ(found, (std::vector<ICellObject*>{&large}));

    found.clear();
    // Mask 3 is 1 | 2, so an object qualifies when it shares at least one bit with the mask.
    EXPECT_EQ(m_cells.Query(fpRect(100, 100, 350, 350), 3, found), 2);
    EXPECT_EQ(found.size(), 2u);

    // Already in the out list: a large object is not appended again.
    EXPECT_EQ(m_cells.Query(fpRect(300, 300, 10, 10), 1, found), 0);
}

TEST_F(CellSystemTest, QueryWideningFindsSmallObjectsIndexedInANeighbouringCell)
{
    TestObject small(fpRect(204, 150, 40, 40)); // centre (224, 170) lies in column 2
    m_cells.Insert(&small);
    // The centre decides the cell, while the object's left edge at 204 lies inside the query,
    // which ends at x = 210.
    ASSERT_EQ(small.GetCellRange().col, 2);
    std::vector<ICellObject*> found;
    // The query lies wholly in column 1 but the object reaches into it.
    EXPECT_EQ(m_cells.Query(fpRect(100, 100, 110, 100), 1, found), 1);
    EXPECT_EQ(found.front(), &small);

    // The margin is half the largest small size, 40 / 2 = 20, as a small object reaches at most
    // that far from its centre. The widened rectangle is x 80-230 and y 80-220; unwidened it would
    // touch only columns 1-2 and rows 1-2, four cells.
    std::vector<const CellSystem::Cell*> cells;
    // Widened by 20 on every side: columns 0-2 of rows 0-2.
    EXPECT_EQ(m_cells.GetCells(fpRect(100, 100, 110, 100), cells), 9);
    cells.clear();
    // Widening gives x -70 to 70 and y 480 to 530: column 0 in rows 4 and 5, plus the outside
    // cell. Row 4 is present only because of the margin.
    EXPECT_EQ(m_cells.GetCells(fpRect(-50, 500, 100, 10), cells), 3);
    EXPECT_EQ(cells[0]->row, 4);
    EXPECT_EQ(cells[1]->row, 5);
    EXPECT_EQ(cells.back()->col, -1) << "the outside cell comes last";
    cells.clear();
    EXPECT_EQ(m_cells.GetCells(fpRect(-500, 500, 10, 10), cells), 1) << "wholly outside";
}

TEST_F(CellSystemTest, DebugDrawingRunsOnlyWhenSwitchedOnAndAttached)
{
    TestObject large(fpRect(150, 150, 100, 100));
    TestObject small(fpRect(310, 310, 10, 10));
    m_cells.Insert(&large);
    m_cells.Insert(&small);
    RecordingDebugDraw draw;
    m_cells.SetDebugDraw(&draw);
    m_cells.DrawDebug(fpRect(0, 0, 500, 500));
    EXPECT_TRUE(draw.GetShapes().empty()) << "the toggle is off by default";

    m_cells.SetDebugDrawEnabled(true);
    m_cells.DrawDebug(fpRect(0, 0, 500, 500));
    const auto grids = draw.GetShapes(RecordingDebugDraw::Kind::Grid);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].rect, fpRect(0, 0, 1000, 1000));
    EXPECT_EQ(grids[0].columns, 10);
    EXPECT_EQ(grids[0].rows, 10);
    const auto outlines = draw.GetShapes(RecordingDebugDraw::Kind::RectOutline);
    ASSERT_EQ(outlines.size(), 3u) << "the shown rectangle and each object once";
    EXPECT_EQ(outlines[0].rect, fpRect(0, 0, 500, 500));
    // Only the small object gets a line, from the centre of its cell (3, 3) to its own centre. The
    // large one is entered in four cells and has no single cell to be tied to.
    const auto lines = draw.GetShapes(RecordingDebugDraw::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, fpVector2(350, 350));
    EXPECT_EQ(lines[0].to, fpVector2(315, 315));
    for (const auto& shape : draw.GetShapes()) {
        EXPECT_EQ(shape.lifetime, 0.0f);
    }

    m_cells.SetDebugDraw(nullptr);
    draw.Clear();
    m_cells.DrawDebug(fpRect(0, 0, 500, 500));
    EXPECT_TRUE(draw.GetShapes().empty()) << "no debug drawing attached or current";
}

} // namespace
} // namespace zov
