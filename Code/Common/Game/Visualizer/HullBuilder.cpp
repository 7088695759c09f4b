/*
 * Turns the outline of a tile layer into textured hull pieces and into the lines that decals stand
 * on. BuildHull marks cells in a grid, traces outlines, loads textures, then takes one polygon at
 * a time through LayPieces, InsertCornerPoints, SurfaceLine and Simplify. The order matters:
 * LayPieces fills a list of corner kinds parallel to the vertices, InsertCornerPoints keeps it in
 * step with the points it adds, and SurfaceLine reads both. Edge normals point into the hull, so
 * outward offsets subtract them, while corner normals computed here point out.
 */
#include "HullBuilder.h"

#include "BuildTileOutline.h"
#include "HullDecoration.h"
#include "HullDefinition.h"
#include "HullGeometry.h"
#include "PhysicalTexture.h"
#include "Polygon.h"
#include "PolygonFunctions.h"
#include "TextureHandler.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "Tileset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zov {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kAngleEpsilon = 1e-5f;
// Border pieces overlap their neighbours by this much, and a run reaches this far past
// its ends; the end caps take it off the first and last run.
constexpr float kBorderOverlap = 55.0f;
constexpr float kRunOverhang = 30.0f;
// Edges this short or shorter are a one-tile step, not a corner.
constexpr float kStepLength = kTileHeight;

float Dot(const fpVector2& a, const fpVector2& b) { return a.x * b.x + a.y * b.y; }
bool NearlyEqual(float a, float b) { return std::fabs(a - b) < kAngleEpsilon; }
bool ShortEdge(float length) { return length < kStepLength || NearlyEqual(length, kStepLength); }

fpVector2 Unit(const fpVector2& v)
{
    const float length = v.Length();
    return length > 0.0f ? v / length : fpVector2::Zero();
}

// The outward bisector of the corner at b between e1 = a - b and e2 = c - b.
fpVector2 CornerNormal(const fpVector2& e1, const fpVector2& e2)
{
    // The difference of the unit edges runs along the outline, and a quarter turn faces it outward
    // at outer and inner corners alike; a sum would vanish on a straight line. With e1 = (-1, 0)
    // and e2 = (0, 1) the difference is (-0.71, -0.71) and the result (0.71, -0.71), up and to the
    // right with y downward.
    const fpVector2 bisector = Unit(Unit(e1) - Unit(e2));
    return {-bisector.y, bisector.x};
}

// The angle of e1 after turning it back by the angle of e2, in (-pi, pi].
float RelativeAngle(const fpVector2& e1, const fpVector2& e2)
{
    // For e1 = (0, -1) and e2 = (-1, 0) the raw difference is -pi/2 - pi = -3 pi/2, which the
    // second loop turns into pi/2, the turn LayPieces treats as an outer corner.
    float angle = std::atan2(e1.y, e1.x) - std::atan2(e2.y, e2.x);
    while (angle > kPi) {
        angle -= 2.0f * kPi;
    }
    while (angle <= -kPi) {
        angle += 2.0f * kPi;
    }
    return angle;
}

float PositiveAngle(const fpVector2& v)
{
    float angle = std::fmod(std::atan2(v.y, v.x), 2.0f * kPi);
    return angle < 0.0f ? angle + 2.0f * kPi : angle;
}

float TextureWidth(const Texture& t) { return t.rect.w; }
float TextureHeight(const Texture& t) { return t.rect.h; }
bool IsLoaded(const Texture& t) { return t.texture != nullptr; }

// A w x h piece with its corners at the rectangle's, mirrored by the flags.
HullPiece RectPiece(const Texture& texture, float x0, float y0, bool mx, bool my)
{
    HullPiece piece;
    const float x1 = x0 + TextureWidth(texture), y1 = y0 + TextureHeight(texture);
    piece.corners[0] = {x1, y0};
    piece.corners[1] = {x0, y0};
    piece.corners[2] = {x1, y1};
    piece.corners[3] = {x0, y1};
    piece.texture = texture;
    piece.SetMirroredUVs(mx, my);
    piece.UpdateBounds();
    return piece;
}

// Mirror flags of diagonal and inner-corner pieces by the corner normal's angle.
void SideFlags(float angle, bool& f0, bool& f1)
{
    // f0 is set when the normal points right and f1 when it points up, y being downward. A normal
    // at 3 pi/4, down and left, keeps both false, as does an angle off the four diagonals.
    f0 = f1 = false;
    if (NearlyEqual(angle, 7.0f * kPi / 4.0f)) {
        f0 = f1 = true;
    } else if (NearlyEqual(angle, kPi / 4.0f)) {
        f0 = true;
    } else if (NearlyEqual(angle, 5.0f * kPi / 4.0f)) {
        f1 = true;
    }
}

// The rectangle of a w x h texture beside b on the side the flags give.
fpRect SideRect(const fpVector2& b, const Texture& texture, bool f0, bool f1)
{
    // The rectangle touches b with one corner and fills the quadrant the normal points into. For b
    // = (100, 100), a 40 x 30 texture and both flags set, it spans x 100 to 140 and y 70 to 100.
    const float w = TextureWidth(texture), h = TextureHeight(texture);
    return fpRect::FromPoints({b.x - w * (f0 ? 0.0f : 1.0f), b.y - h * (f1 ? 1.0f : 0.0f)},
                              {b.x + w * (f0 ? 1.0f : 0.0f), b.y + h * (f1 ? 0.0f : 1.0f)});
}

// Moves against the sign of value, so a piece shifted by its normal's components sinks back toward
// the hull; a zero component gives no shift.
float SignShift(float value, float shift) { return value > 0.0f ? -shift : value < 0.0f ? shift : 0.0f; }

HullPiece DiagonalPiece(const HullTextureSet& set, const fpVector2& b, const fpVector2& cn)
{
    const float a = PositiveAngle(cn);
    const bool swNe = NearlyEqual(a, 3.0f * kPi / 4.0f) || NearlyEqual(a, 7.0f * kPi / 4.0f);
    const Texture& texture = set[swNe ? kHullDiagonalSwNe : kHullDiagonalSeNw];
    bool f0 = false, f1 = false;
    SideFlags(a, f0, f1);
    const fpRect rect = SideRect(b, texture, f0, f1);
    return RectPiece(texture, rect.x + SignShift(cn.x, 35.0f), rect.y + SignShift(cn.y, 20.0f), f0, f1);
}

// Border pieces from s to end along the edge whose normal is nn.
void AppendBorderRun(const HullTextureSet& set, const fpVector2& s, const fpVector2& end, const fpVector2& nn,
                     bool trimmed, std::vector<HullPiece>& pieces)
{
    const Texture& border = set[kHullBorder];
    const float w0 = TextureWidth(border);
    // A run covers the edge plus the overhang at both ends. When trimmed, 55 units come off the
    // far end for the end cap; on the first run the caller moves s forward instead.
    const float length = (end - s).Length() + 2.0f * kRunOverhang - (trimmed ? kBorderOverlap : 0.0f);
    // A border no wider than its overlap cannot advance along the run.
    if (!std::isfinite(length) || w0 > length || w0 <= kBorderOverlap) {
        return;
    }
    const float rem = length - w0;
    // Rounding up keeps the overlap at kBorderOverlap or more and ends the last piece exactly at
    // the run's end. With an edge of 400 and a border 155 wide, length is 460, rem 305 and count
    // 4, so five pieces stand 76.25 apart; the last starts at 275 and ends at 430, the edge plus
    // its overhang.
    const auto count = static_cast<int64_t>(std::ceil(rem / (w0 - kBorderOverlap)));
    const float step = count > 0 ? rem / static_cast<float>(count) : 0.0f;
    const fpVector2 t = Unit({nn.y, -nn.x});
    const fpVector2 base = s + 5.0f * nn;
    for (int64_t j = 0; j <= count; ++j) {
        HullPiece piece;
        piece.Place(border, base + (static_cast<float>(j) * step - kRunOverhang) * t, -nn);
        pieces.push_back(std::move(piece));
    }
}

// Stored per vertex. LayPieces leaves kCornerNone on the two end vertices and on outer right
// angles beside a short edge.
enum CornerKind : int32_t
{
    kCornerNone = 0,
    kCornerInner = 1,
    kCornerOuter = 2,
    kCornerStep = 3,
};

// Caps, runs, diagonals and corners of one outline; marks its corner kinds.
void LayPieces(const HullTextureSet& set, const Polygon& polygon, std::vector<int32_t>& kinds,
               std::vector<HullPiece>& pieces)
{
    const std::vector<fpVector2>& v = polygon.GetPoints();
    const std::vector<fpVector2>& n = polygon.GetNormals();
    const size_t count = v.size();
    if (count < 2 || n.size() + 1 < count) {
        return;
    }
    const bool caps = IsLoaded(set[kHullBorderEnd]);
    const auto along = [&](size_t k) { return fpVector2(n[k].y, -n[k].x); };
    if (caps) {
        const float we = TextureWidth(set[kHullBorderEnd]);
        HullPiece start;
        // The start cap reaches 10 units back beyond the first point; the end cap is placed so
        // that its far side lies 10 units beyond the last, whatever its width.
        start.Place(set[kHullBorderEnd], v[0] + 5.0f * n[0] - 10.0f * along(0), -n[0]);
        pieces.push_back(std::move(start));
        HullPiece end;
        end.Place(set[kHullBorderEnd], v[count - 1] + 5.0f * n[count - 2] + (10.0f - we) * along(count - 2),
                  -n[count - 2]);
        std::swap(end.uA, end.uB);
        pieces.push_back(std::move(end));
    }
    for (size_t i = 1; i < count; ++i) {
        fpVector2 s = v[i - 1];
        if (i == 1 && caps) {
            // Makes room for the start cap; after the overhang is taken back, the border begins 25
            // units from the first point.
            s += kBorderOverlap * along(0);
        }
        if (i + 1 < count) {
            const fpVector2 e1 = s - v[i], e2 = v[i + 1] - v[i];
            if (ShortEdge(e1.Length()) || ShortEdge(e2.Length())) {
                // Beside a short edge, a turn other than an outer right angle is bridged by a
                // diagonal piece, and the kind tells the later steps to lead the surface line
                // around it.
                if (!NearlyEqual(RelativeAngle(e1, e2), kPi / 2.0f)) {
                    kinds[i] = kCornerStep;
                    pieces.push_back(DiagonalPiece(set, v[i], CornerNormal(e1, e2)));
                }
            }
        }
        AppendBorderRun(set, s, v[i], n[i - 1], caps && i == count - 1, pieces);
    }
    for (size_t i = 1; i + 1 < count; ++i) {
        const fpVector2 e1 = v[i - 1] - v[i], e2 = v[i + 1] - v[i];
        if (ShortEdge(e1.Length()) || ShortEdge(e2.Length())) {
            continue;
        }
        const fpVector2 cn = CornerNormal(e1, e2);
        const float a = PositiveAngle(cn);
        const float turn = RelativeAngle(e1, e2);
        if (NearlyEqual(turn, kPi / 2.0f)) {
            kinds[i] = kCornerOuter;
            const Texture& texture = set[kHullCornerOut];
            // These flags are the opposite of what SideFlags gives for the same angle: the outer
            // art needs no mirroring at 7 pi/4, the inner art none at 3 pi/4.
            bool g0 = true, g1 = true;
            if (NearlyEqual(a, 7.0f * kPi / 4.0f)) {
                g0 = g1 = false;
            } else if (NearlyEqual(a, kPi / 4.0f)) {
                g0 = false;
            } else if (NearlyEqual(a, 5.0f * kPi / 4.0f)) {
                g1 = false;
            }
            const float w = TextureWidth(texture), h = TextureHeight(texture);
            const fpVector2 c = v[i] + fpVector2((w / 2.0f - 5.0f) * cn.x, (h / 2.0f - 5.0f) * cn.y);
            pieces.push_back(RectPiece(texture, c.x - w / 2.0f, c.y - h / 2.0f, g0, g1));
        } else if (NearlyEqual(turn, -kPi / 2.0f)) {
            kinds[i] = kCornerInner;
            const Texture& texture = set[kHullCornerIn];
            bool f0 = false, f1 = false;
            SideFlags(a, f0, f1);
            const fpRect rect = SideRect(v[i], texture, f0, f1);
            // Inner corners go to the front of the shared list, ahead of the runs already laid,
            // and sit 20 units back along the normal into the hull.
            pieces.insert(pieces.begin(), RectPiece(texture, rect.x - 20.0f * cn.x, rect.y - 20.0f * cn.y, f0, f1));
        }
    }
}

// Extra points beside inner and step corners, so the surface line bends there.
void InsertCornerPoints(const HullTextureSet& set, std::vector<fpVector2>& v, std::vector<int32_t>& kinds)
{
    const float r = std::max(TextureWidth(set[kHullCornerIn]), TextureHeight(set[kHullCornerIn]));
    for (size_t k = 1; k + 1 < v.size(); ++k) {
        if (kinds[k] != kCornerInner) {
            continue;
        }
        const fpVector2 p = v[k], toPrev = v[k - 1] - p, toNext = v[k + 1] - p;
        const float lp = toPrev.Length(), ln = toNext.Length();
        // Both edges must have room, or the corner gets no points. Points added earlier count: on
        // an edge of 150 between two inner corners with r = 100, the first can use 100, and the
        // second then finds 50 and is skipped.
        if (lp >= r && ln >= r && lp > 0.0f && ln > 0.0f) {
            // The following point goes in first, because inserting before k would shift its place.
            // kinds gets the same insertions, or its entries would stop matching the points.
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(k) + 1, p + toNext * (r / ln));
            kinds.insert(kinds.begin() + static_cast<std::ptrdiff_t>(k) + 1, kCornerNone);
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(k), p + toPrev * (r / lp));
            kinds.insert(kinds.begin() + static_cast<std::ptrdiff_t>(k), kCornerNone);
            k += 2;
        }
    }
    const float d = TextureHeight(set[kHullDiagonalSwNe]);
    for (size_t k = 1; k + 1 < v.size(); ++k) {
        if (kinds[k] != kCornerStep) {
            continue;
        }
        const fpVector2 p = v[k];
        const fpVector2 toPrev = v[k - 1] - p;
        // Unlike at inner corners, the two sides are treated separately: an edge no longer than d
        // gets no point, and the other may still get one.
        if (toPrev.Length() > d) {
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(k), p + toPrev * (d / toPrev.Length()));
            kinds.insert(kinds.begin() + static_cast<std::ptrdiff_t>(k), kCornerNone);
            ++k;
        }
        const fpVector2 toNext = v[k + 1] - p;
        if (toNext.Length() > d) {
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(k) + 1, p + toNext * (d / toNext.Length()));
            kinds.insert(kinds.begin() + static_cast<std::ptrdiff_t>(k) + 1, kCornerNone);
            ++k;
        }
    }
}

// The line the decals stand on: off units outside the outline, cut across outer corners
// and pushed out at inner and step corners.
std::vector<fpVector2> SurfaceLine(const Polygon& polygon, const std::vector<int32_t>& kinds, float off)
{
    const std::vector<fpVector2>& v = polygon.GetPoints();
    const std::vector<fpVector2>& n = polygon.GetNormals();
    std::vector<fpVector2> line;
    const size_t m = v.size();
    for (size_t k = 1; k < m && k - 1 < n.size(); ++k) {
        const bool last = k == m - 1;
        const fpVector2 a = v[k - 1], b = v[k], c = last ? fpVector2::Zero() : v[k + 1];
        const fpVector2 nk = n[k - 1];
        const int32_t kp = kinds[k - 1], kc = kinds[k];
        const fpVector2 e1 = a - b, e2 = c - b;
        const float l1 = e1.Length();
        // A plain vertex adds an offset point for each adjoining edge, and Simplify drops one
        // where the two coincide. On an edge no longer than a tile beside a step corner the point
        // is left out, since the step adds its own, pushed out further.
        if (kp == kCornerNone && !(kc == kCornerStep && l1 <= kTileWidth)) {
            line.push_back(a - off * nk);
        }
        if (kc == kCornerNone) {
            if (!(kp == kCornerStep && l1 <= kTileWidth)) {
                line.push_back(b - off * nk);
            }
            continue;
        }
        if (last) {
            continue;
        }
        const fpVector2 cn = CornerNormal(e1, e2);
        if (kc == kCornerInner) {
            line.push_back(b + (off + 27.0f) * cn);
        } else if (kc == kCornerStep) {
            line.push_back(b + (off + 50.0f) * cn);
        } else {
            // An outer corner becomes two points joined by a diagonal cut. With b = (0, 0), e1 to
            // the left, e2 downward and off = 40 they are (0, -40) and (40, 0), the outward
            // offsets of the two edges.
            line.push_back(b - off * Unit(e2));
            line.push_back(b - off * Unit(e1));
        }
    }
    return line;
}

// Drops repeated points and points in the middle of a straight stretch.
void Simplify(std::vector<fpVector2>& line)
{
    if (line.size() < 3) {
        return;
    }
    size_t p = 0;
    while (p + 2 < line.size()) {
        // q goes when it repeats a, or when the directions a to q and q to r differ by less than
        // about 8 degrees. p stays after an erase, so the next point is tested against the same a;
        // the line's first and last points remain.
        const fpVector2 &a = line[p], &q = line[p + 1], &r = line[p + 2];
        if (fpVector2::Equals(a, q, kAngleEpsilon) ||
            std::fabs(Dot(Unit(q - a), Unit(r - q)) - 1.0f) < 0.01f) {
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(p) + 1);
        } else {
            ++p;
        }
    }
}

} // namespace

// Builds a rectangle standing on p: the base runs w units along d after a quarter turn, and d,
// expected to have unit length, carries the height. With d = (0, -1) the base runs along (1, 0),
// so p is the bottom left corner.
void HullPiece::Place(const Texture& source, const fpVector2& p, const fpVector2& d)
{
    const float w = TextureWidth(source), h = TextureHeight(source);
    corners[3] = p;
    corners[2] = p + w * fpVector2(-d.y, d.x);
    corners[0] = corners[2] + h * d;
    corners[1] = p + h * d;
    texture = source;
    SetMirroredUVs(false, true);
    UpdateBounds();
}

// A mirror flag swaps the pair of coordinates on its axis. For a rectangle from x = 10 to 30, uA
// and uB are 10 and 30 times the scale, or 30 and 10 when mirrored. The texture has to be set
// first; without one the coordinates become zero.
void HullPiece::SetMirroredUVs(bool mx, bool my)
{
    const fpVector2 scale = texture.texture != nullptr ? texture.texture->GetTexelScale() : fpVector2::Zero();
    const fpRect& r = texture.rect;
    const float fx = mx ? 1.0f : 0.0f, fy = my ? 1.0f : 0.0f;
    uA = (r.x + r.w * fx) * scale.x;
    vA = (r.y + r.h * fy) * scale.y;
    uB = (r.x + r.w * (1.0f - fx)) * scale.x;
    vB = (r.y + r.h * (1.0f - fy)) * scale.y;
}

void HullPiece::UpdateBounds()
{
    fpVector2 lo = corners[0], hi = corners[0];
    for (const fpVector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    bounds = fpRect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

void HullGeometry::Clear()
{
    backDecals.clear();
    frontDecals.clear();
    pieces.clear();
}

bool LoadHullTexture(Texture& slot, std::string_view name, TextureHandler& textures)
{
    slot = name.empty() ? Texture() : textures.GetTexture(const_string_range(name));
    return IsLoaded(slot);
}

bool LoadHullTextures(HullTextureSet& set, const HullDefinition& definition, TextureHandler& textures)
{
    // Building a string_view from a null pointer is undefined, so a null name becomes an empty
    // view, which loads nothing.
    const auto view = [](const mapped_const_string_ref& name) {
        return name.c_str() != nullptr ? std::string_view(name.c_str()) : std::string_view();
    };
    // The result is ignored because end caps are optional. The chain below stops at its first
    // failure and leaves later slots untouched.
    LoadHullTexture(set[kHullBorderEnd], view(definition.m_borderEndTexture), textures);
    return LoadHullTexture(set[kHullBorder], view(definition.m_borderTexture), textures) &&
           LoadHullTexture(set[kHullCornerIn], view(definition.m_cornerInTexture), textures) &&
           LoadHullTexture(set[kHullCornerOut], view(definition.m_cornerOutTexture), textures) &&
           LoadHullTexture(set[kHullDiagonalSwNe], view(definition.m_diagonalSwNeTexture), textures) &&
           LoadHullTexture(set[kHullDiagonalSeNw], view(definition.m_diagonalSeNwTexture), textures);
}

bool BuildHull(const TileMap& map, HullGeometry& geometry, TextureHandler& textures, Random& random)
{
    geometry.Clear();
    if (map.m_hull == nullptr || !map.HasCurrentLayer()) {
        return false;
    }
    const TileMapLayer& layer = map.GetCurrentLayer();
    const int32_t width = layer.m_width, height = layer.m_height;
    if (width <= 0 || height <= 0 || layer.m_cells.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return false;
    }
    const auto word = [&](int32_t x, int32_t y) { return TileMap::GetTile(layer, x, y); };
    constexpr uint32_t kExterior = 0x10000, kExteriorMask = 0x30000;

    int32_t minX = width, maxX = 0, minY = height, maxY = 0;
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t j = 0; j < width; ++j) {
            if ((word(j, i) & kExterior) == 0) {
                minX = std::min(minX, j);
                maxX = std::max(maxX, j);
                minY = std::min(minY, i);
                maxY = std::max(maxY, i);
            }
        }
    }
    // A zero span puts everything before the ship's first column or row at 0, the rest at 1.
    const auto relative = [](int32_t k, int32_t lo, int32_t hi) {
        // Cell middles are divided by the span, not the cell count: with lo = 2 and hi = 12,
        // column 2 gives 0.05, column 7 gives 0.55 and column 12 is clamped to 1.
        const float offset = static_cast<float>(k - lo) + 0.5f;
        if (hi == lo) {
            return offset > 0.0f ? 1.0f : 0.0f;
        }
        return std::clamp(offset / static_cast<float>(hi - lo), 0.0f, 1.0f);
    };
    std::vector<fpVector2> uvGrid(static_cast<size_t>(width) * static_cast<size_t>(height));
    TileOutlineGrid grid;
    grid.m_width = width;
    grid.m_height = height;
    grid.m_cellWidth = kTileWidth;
    grid.m_cellHeight = kTileHeight;
    grid.m_cells.resize(uvGrid.size());
    const Tileset* tileset = layer.m_tileset.get();
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t j = 0; j < width; ++j) {
            const size_t index = static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j);
            uvGrid[index] = {relative(j, minX, maxX), relative(i, minY, maxY)};
            const bool inside = 0 < j && j + 1 < width && 0 < i && i + 1 < height;
            const auto open = [&](int32_t x, int32_t y) { return (word(x, y) & kExteriorMask) == kExterior; };
            const uint32_t w = word(j, i);
            // A tile index the tileset does not have is an empty tile, not a hole.
            const auto tile = static_cast<int32_t>(w & TileWord::kTileIndexMask);
            const bool hole = tileset != nullptr && tile < tileset->GetTileCount() &&
                              tileset->GetTile(tile).special == TileSpecial_Hole;
            uint16_t value = (w & kExterior) == 0 ? 1 : 0;
            // A cell with no open neighbour on its four sides counts as hull, even if it is
            // exterior itself or a hole, which fills one-cell gaps. inside comes first so that the
            // neighbour reads stay within the layer.
            if (inside && !open(j - 1, i) && !open(j + 1, i) && !open(j, i - 1) && !open(j, i + 1)) {
                value = 1;
            } else if (hole) {
                value = 2;
            }
            grid.m_cells[index] = value;
        }
    }
    std::vector<OutlinePolyline> outlines;
    BuildTileOutline(grid, outlines);
    grid = TileOutlineGrid();
    if (outlines.empty()) {
        return false;
    }
    std::vector<Polygon> polygons;
    polygons.reserve(outlines.size());
    for (OutlinePolyline& outline : outlines) {
        // Brings the outlines to one winding, which decides the side the edge normals face and so
        // which side counts as outside.
        if (PolygonSignedArea(outline) < 0.0f) {
            std::reverse(outline.begin(), outline.end());
        }
        polygons.emplace_back(std::move(outline));
    }

    HullTextureSet set;
    if (!LoadHullTextures(set, *map.m_hull, textures)) {
        return false;
    }
    const float off = TextureHeight(set[kHullBorder]) - 10.0f;
    for (Polygon& polygon : polygons) {
        std::vector<int32_t> kinds(polygon.GetVertexCount(), kCornerNone);
        LayPieces(set, polygon, kinds, geometry.pieces);
        std::vector<fpVector2> points = polygon.GetPoints();
        InsertCornerPoints(set, points, kinds);
        // SurfaceLine reads points and normals from the polygon, so the enlarged point list has to
        // be stored first.
        polygon.SetPoints(std::move(points));
        std::vector<fpVector2> line = SurfaceLine(polygon, kinds, off);
        Simplify(line);
        polygon.SetPoints(std::move(line));
    }
    DecorateHull(map, polygons, geometry, textures, GetHullDecalIndex(), uvGrid, random);
    return true;
}

} // namespace zov
