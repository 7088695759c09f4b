/*
 * Turns tile maps, traced outlines and hull points into Box2D fixtures. The tile-map path
 * flood-fills a layer from outside and writes a grid of cell codes, which is the input for outline
 * tracing; AddOutlineChains takes such polylines and makes wall chains of them. The hull path
 * strips collinear points, cuts the hull into pieces of at most eight points and passes each
 * through SetPolygonChecked. All input is filtered before Box2D sees it, because a failed Box2D
 * assertion ends the program. The functions keep no state between calls.
 */
#include "EntityBodies.h"

#include "IntGrid.h"
#include "PhysicsUnits.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "Tileset.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr int32_t kOutlineOpen = 1;
// The value BuildTileMapOutlineGrid expects in a flood cell once the fill has reached it; cells
// left at 0 or 1 were not reached.
constexpr int32_t kOutlineOutsideMark = 2;
// Box2D welds polygon points closer than half its slop and refuses chain vertices
// within its slop of each other.
constexpr float kPolygonWeldSquared = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
constexpr float kChainSlopSquared = b2_linearSlop * b2_linearSlop;
// Box2D asserts a polygon area above its epsilon; stay clear of it.
constexpr float kMinPolygonArea = 16.0f * b2_epsilon;

bool IsOpenSpaceTile(const Tileset& tileset, uint32_t word)
{
    const int32_t index = static_cast<int32_t>(word & TileWord::kTileIndexMask);
    // An index beyond the tileset counts as closed, so the flood stops at it and GetTile is not
    // called out of range.
    if (index >= tileset.GetTileCount()) {
        return false;
    }
    const int32_t special = tileset.GetTile(index).special;
    return index != 0 ? special == TileSpecial_Ladder : special != TileSpecial_Hole;
}

// Packs a tile word into an outline cell: 0 for empty, 1 for a full block, and for a slope 1 in
// the low byte with the corner code in bits 8 to 11. BuildTileMapOutlineGrid unpacks it again:
// 0x701 >> 8 gives corner 7.
uint16_t OutlineCellOfWord(uint32_t word)
{
    if ((word & TileWord::kSolid) == 0) {
        return 0;
    }
    if ((word & TileWord::kSlopeCrossing) != 0) {
        return 1;
    }
    // The top three bits pick the slope. The even values have no slope and fall through to a full
    // block.
    switch (word >> 29) {
    case 1:
        return 0x701;
    case 3:
        return 0x301;
    case 5:
        return 0x501;
    case 7:
        return 0x101;
    default:
        return 1;
    }
}

bool IsFiniteVec(const b2Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero when the three lie
// on one line.
float CrossOf(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain: the strictly convex hull, counter-clockwise in Box2D's axes.
std::vector<b2Vec2> ConvexHullOf(std::vector<b2Vec2> points)
{
    std::sort(points.begin(), points.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(points.size() * 2);
    size_t k = 0;
    for (const b2Vec2& p : points) {
        // Popping on zero as well as on a right turn is what makes the hull strictly convex,
        // without points in the middle of an edge.
        while (k >= 2 && CrossOf(hull[k - 2], hull[k - 1], p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    // Protects the finished lower half: the upper pass may only pop points it added itself. It
    // walks back from the second-last point to the first, for four points 2, 1, 0.
    const size_t lower = k + 1;
    for (size_t i = points.size(); i-- > 1;) {
        const b2Vec2& p = points[i - 1];
        while (k >= lower && CrossOf(hull[k - 2], hull[k - 1], p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    // The upper pass ends on the starting point again, so the last entry is a duplicate and is cut
    // off.
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

} // namespace

bool BuildTileMapOutlineGrid(const TileMap& tileMap, TileOutlineGrid& grid)
{
    grid = TileOutlineGrid{};
    grid.m_cellWidth = kTileWidth;
    grid.m_cellHeight = kTileHeight;
    grid.m_outsideValue = 2;
    if (!tileMap.HasCurrentLayer()) {
        return false;
    }
    const TileMapLayer& layer = tileMap.GetCurrentLayer();
    // Testing cell (0, 0) also turns away a layer without cells, so width and height are at least
    // 1 below.
    if (!layer.m_tileset || !layer.HasCell(0, 0)) {
        return false;
    }
    const Tileset& tileset = *layer.m_tileset;
    const int32_t width = layer.m_width;
    const int32_t height = layer.m_height;

    // Open space reached from beyond the grid is outside the ship.
    IntGrid flood(width + 2, height + 2);
    for (int32_t y = 0; y < height + 2; ++y) {
        for (int32_t x = 0; x < width + 2; ++x) {
            // The flood grid has a ring one cell wide around the layer, hence the shift by one.
            // The ring is open by definition, and testing it first keeps GetCell from being asked
            // for column or row -1.
            const bool border = x == 0 || y == 0 || x == width + 1 || y == height + 1;
            const bool open = border || IsOpenSpaceTile(tileset, layer.GetCell(x - 1, y - 1));
            flood.Set(x, y, open ? kOutlineOpen : 0);
        }
    }
    // The corner belongs to the ring, which touches every edge cell of the layer, so one fill from
    // here finds all openings to the outside.
    flood.SetSeed(iVector2(0, 0));
    flood.FloodFill();

    grid.m_width = width;
    grid.m_height = height;
    grid.m_cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width);
            // Being reached by the fill wins over the tile's own bits. Open space enclosed by the
            // hull is not reached and gets its code from its word.
            grid.m_cells[index] =
                flood.Get(x + 1, y + 1) == kOutlineOutsideMark ? uint16_t{2} : OutlineCellOfWord(layer.GetCell(x, y));
        }
    }

    // A slope open towards outside would leave a wedge of hull without a wall.
    std::vector<uint16_t> shaped = grid.m_cells;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width);
            const int32_t corner = (grid.m_cells[index] >> 8) & 0xF;
            int32_t dx = 0;
            int32_t dy = 0;
            switch (corner) {
            case 1:
                dx = -1, dy = -1;
                break;
            case 3:
                dx = 1, dy = -1;
                break;
            case 5:
                dx = -1, dy = 1;
                break;
            case 7:
                dx = 1, dy = 1;
                break;
            default:
                continue;
            }
            // dx and dy point to the slope's open side, for corner 1 the cells to the left and
            // above. They can step off the grid, to -1 or width, so the lookup goes through the
            // accessor and not the array.
            if (GetOutlineCellOr2(grid, x + dx, y) == 2 || GetOutlineCellOr2(grid, x, y + dy) == 2) {
                shaped[index] = 1;
            }
        }
    }
    grid.m_cells = std::move(shaped);
    return true;
}

int32_t AddOutlineChains(b2Body& body, const std::vector<OutlinePolyline>& polylines, const fpVector2& offset,
                         const b2FixtureDef& def)
{
    int32_t made = 0;
    std::vector<b2Vec2> vertices;
    for (const OutlinePolyline& polyline : polylines) {
        if (polyline.empty()) {
            continue;
        }
        // The repeated closing point is left out, since CreateLoop joins the last vertex to the
        // first itself. Five points whose ends meet give four vertices.
        const bool loop = polyline.size() > 1 && polyline.front() == polyline.back();
        const size_t count = loop ? polyline.size() - 1 : polyline.size();
        vertices.clear();
        bool finite = true;
        for (size_t i = 0; i < count; ++i) {
            const b2Vec2 v = ToPhysics(polyline[i] + offset);
            // The flag is needed beside the vertex list: a NaN point fails the distance test below
            // and would vanish from the list unnoticed. One bad point drops the whole polyline.
            finite = finite && IsFiniteVec(v);
            if (vertices.empty() || b2DistanceSquared(vertices.back(), v) > kChainSlopSquared) {
                vertices.push_back(v);
            }
        }
        if (loop) {
            // The loop above compares neighbours only in list order, so the seam between last and
            // first vertex needs its own check.
            while (vertices.size() > 1 && b2DistanceSquared(vertices.back(), vertices.front()) <= kChainSlopSquared) {
                vertices.pop_back();
            }
        }
        if (!finite || vertices.size() < (loop ? 3u : 2u)) {
            continue;
        }
        b2ChainShape chain;
        const int32_t n = static_cast<int32_t>(vertices.size());
        if (loop) {
            chain.CreateLoop(vertices.data(), n);
        } else {
            // Ghost vertices: the end segments extended.
            const b2Vec2 previous = vertices[0] + (vertices[0] - vertices[1]);
            // For vertices (0, 0) and (1, 0) the ghosts are (-1, 0) and (2, 0). Both lines need
            // two vertices, which the size check has ensured.
            const b2Vec2 next = vertices[n - 1] + (vertices[n - 1] - vertices[n - 2]);
            chain.CreateChain(vertices.data(), n, previous, next);
        }
        b2FixtureDef chainDef = def;
        // CreateFixture clones the shape, so pointing at a local is fine; def itself stays
        // untouched for the next polyline.
        chainDef.shape = &chain;
        body.CreateFixture(&chainDef);
        ++made;
    }
    return made;
}

void RemoveCollinearPoints(std::vector<b2Vec2>& points)
{
    bool removed = true;
    while (removed && points.size() >= 3) {
        removed = false;
        const size_t n = points.size();
        // Each removal gives two points new neighbours, so the scan starts over. In (0,0), (1,0),
        // (2,0), (2,2) the second point has cross product 0 and goes. A point equal to its
        // neighbour goes the same way.
        for (size_t i = 0; i < n; ++i) {
            const b2Vec2& a = points[(i + n - 1) % n];
            const b2Vec2& b = points[i];
            const b2Vec2& c = points[(i + 1) % n];
            if (std::fabs((c.y - b.y) * (b.x - a.x) - (c.x - b.x) * (b.y - a.y)) < 1e-5f) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
}

bool SetPolygonChecked(b2PolygonShape& shape, const b2Vec2* points, int32_t count)
{
    if (count < 3 || count > b2_maxPolygonVertices) {
        return false;
    }
    std::vector<b2Vec2> welded;
    for (int32_t i = 0; i < count; ++i) {
        if (!IsFiniteVec(points[i])) {
            return false;
        }
        // Does the same welding as Box2D beforehand, so that the point count checked here is the
        // one Box2D will end up with.
        const bool unique = std::none_of(welded.begin(), welded.end(), [&](const b2Vec2& kept) {
            return b2DistanceSquared(points[i], kept) < kPolygonWeldSquared;
        });
        if (unique) {
            welded.push_back(points[i]);
        }
    }
    if (welded.size() < 3) {
        return false;
    }
    const std::vector<b2Vec2> hull = ConvexHullOf(welded);
    if (hull.size() < 3) {
        return false;
    }
    float area = 0.0f;
    for (size_t i = 1; i + 1 < hull.size(); ++i) {
        // Sums a triangle fan from the first hull point; the hull runs counter-clockwise, so the
        // terms are positive.
        area += 0.5f * CrossOf(hull[0], hull[i], hull[i + 1]);
    }
    for (size_t i = 0; i < hull.size(); ++i) {
        if (b2DistanceSquared(hull[i], hull[(i + 1) % hull.size()]) <= kPolygonWeldSquared) {
            return false;
        }
    }
    // Negated so that a NaN area, possible when huge finite coordinates overflow, is refused too.
    if (!(area > kMinPolygonArea)) {
        return false;
    }
    shape.Set(hull.data(), static_cast<int32_t>(hull.size()));
    return true;
}

int32_t AddHullPolygons(b2Body& body, std::vector<b2Vec2> points, const b2FixtureDef& def)
{
    int32_t made = 0;
    // Twelve points without collinear ones give two pieces: 0 to 7, then 0, 6, 7, 8, 9, 10, 11.
    // Each round removes five points from a list of more than eight, so the loop ends. A piece
    // that is refused is skipped and the rest still gets its turn.
    for (;;) {
        RemoveCollinearPoints(points);
        if (points.size() < 3) {
            return made;
        }
        const int32_t count = std::min(static_cast<int32_t>(points.size()), b2_maxPolygonVertices);
        b2PolygonShape shape;
        if (SetPolygonChecked(shape, points.data(), count)) {
            b2FixtureDef polygonDef = def;
            polygonDef.shape = &shape;
            body.CreateFixture(&polygonDef);
            ++made;
        }
        if (points.size() <= static_cast<size_t>(b2_maxPolygonVertices)) {
            return made;
        }
        // Keep the first point and the last two just used: the next piece shares a
        // triangle with this one.
        points.erase(points.begin() + 1, points.begin() + 6);
    }
}

b2PolygonShape MakeBoxShape(const fpRect& rect)
{
    b2PolygonShape shape;
    if (!IsFinite(rect)) {
        shape.SetAsBox(0.0f, 0.0f);
        return shape;
    }
    const fpVector2 half(rect.w * 0.5f, rect.h * 0.5f);
    // SetAsBox takes half extents and a centre, while the rectangle has a corner and full size: x
    // 10, y 20, w 40, h 60 becomes half (20, 30) around (30, 50), then scaled.
    shape.SetAsBox(half.x * kPhysicsScale, half.y * kPhysicsScale,
                   b2Vec2((rect.x + half.x) * kPhysicsScale, (rect.y + half.y) * kPhysicsScale), 0.0f);
    return shape;
}

} // namespace zov
