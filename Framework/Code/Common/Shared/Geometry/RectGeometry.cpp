/*
 * Answers geometric questions about axis-aligned rectangles: where points and boxes lie, how far
 * shapes must move to separate, and where segments, rays and moving boxes make contact. The
 * functions share no state; results come back by value or through reference arguments. Region
 * codes, view keeping, the circle's edge bands and the box sweep solve each axis with a small
 * helper and then combine the two answers. The triangle test instead builds on the bounds and the
 * line-side test. Sizes are expected to be non-negative.
 */
#include "RectGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Circle.h"
#include "Segment.h"

namespace zov {

namespace {

// Serves two purposes in the sweep: the shortest move on an axis that counts as motion, and the
// tolerance for recognising the -1 result of SweepAxis.
constexpr float kSweepSlack = 0.00001f;

// Both borders count as outside: with start 10 and size 5, the values 10, 12 and 15 give 0, 1 and
// 2.
int RegionColumn(float start, float size, float value)
{
    if (value <= start) {
        return 0;
    }
    if (value >= start + size) {
        return 2;
    }
    return 1;
}

// Spans that merely touch count as apart. A span that sticks out on both sides still gives 1,
// because only a complete miss gives 0 or 2.
template <typename T>
int SpanRegion(T start, T size, T otherStart, T otherSize)
{
    if (otherStart + otherSize <= start) {
        return 0;
    }
    if (otherStart >= start + size) {
        return 2;
    }
    return 1;
}

// Keeps the span [viewStart, viewStart + viewSize) over [targetStart, targetStart + targetSize).
void KeepSpanInView(float& viewStart, float viewSize, float targetStart, float targetSize)
{
    // The oversize case must come first, since such a target can never fit and would otherwise be
    // aligned to one end. For a view 0..10 and a target 12..15 the last branch gives 15 - 10 = 5.
    if (targetSize > viewSize) {
        viewStart = targetStart + targetSize / 2.0f - viewSize / 2.0f;
    } else if (targetStart < viewStart) {
        viewStart = targetStart;
    } else if (targetStart + targetSize > viewStart + viewSize) {
        viewStart = targetStart + targetSize - viewSize;
    }
}

// Push along one axis for a circle in an edge band; false when they do not touch.
bool BandPush(float rectStart, float rectSize, float centre, float radius, float& push)
{
    if (centre + radius < rectStart || centre - radius > rectStart + rectSize) {
        return false;
    }
    // The rectangle's middle decides the side the circle leaves by. For a rectangle 0..10 and
    // radius 2, centre 9 gives 10 - 7 = 3 and centre 1 gives 0 - 3 = -3.
    if (rectStart + rectSize / 2.0f < centre) {
        push = (rectStart + rectSize) - (centre - radius);
    } else {
        push = rectStart - (centre + radius);
    }
    // A circle that exactly touches the border needs a push of 0 and is reported as not touching.
    return push != 0.0f;
}

// One axis of SweepBox: positive for an overlap, minus the fraction of the move at
// which contact starts, or -1 for no contact on this axis.
float SweepAxis(float a0, float aSize, float b0, float bSize, float target)
{
    const float a1 = a0 + aSize;
    const float b1 = b0 + bSize;
    // Strict comparisons let boxes that share only a border through to the motion test, so a box
    // resting against another can still slide along it or move away.
    if (a0 < b1 && b0 < a1) {
        const float overlap = b0 <= a0 ? b1 - a0 : a1 - b0;
        // Only the sign of this value matters for detecting an initial overlap, but it also stays
        // above every contact value, which is never positive.
        return std::min(overlap, std::min(aSize, bSize));
    }
    // Without enough motion on this axis the gap cannot close, and the divisions below would be by
    // almost zero.
    const float motion = std::fabs(a0 - target);
    if (motion < kSweepSlack) {
        return -1.0f;
    }
    if (b0 > a0) {
        // The gap is divided by the distance moved. With a at 0..2, b starting at 5 and target 10,
        // contact comes at (5 - 2) / 10, returned as -0.3. A move that ends short of b, or goes
        // the other way, gives -1.
        return target + aSize > b0 ? -(b0 - a1) / motion : -1.0f;
    }
    return b1 > target ? -(a0 - b1) / motion : -1.0f;
}

} // namespace

iRect MakeIntRect(const iVector2& a, const iVector2& b)
{
    const int32_t x = std::min(a.x, b.x);
    const int32_t y = std::min(a.y, b.y);
    return {x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y};
}

iRect IntersectIntRects(const iRect& r, const iRect& s)
{
    const int32_t x = std::max(r.x, s.x);
    const int32_t y = std::max(r.y, s.y);
    const int32_t right = std::min(r.x + r.w, s.x + s.w);
    const int32_t bottom = std::min(r.y + r.h, s.y + s.h);
    return {x, y, std::max(0, right - x), std::max(0, bottom - y)};
}

// For a 10 x 10 rectangle at the origin, the point (12, 5) is in row 1 and column 2, which gives
// 5. A point on the border gets an outside code.
int GetPointRegion(const fpRect& r, const fpVector2& p)
{
    return RegionColumn(r.y, r.h, p.y) * 3 + RegionColumn(r.x, r.w, p.x);
}

// Follows the same border rule as RegionColumn, in integer arithmetic; the two must change
// together.
int GetIntPointRegion(const iRect& r, const iVector2& p)
{
    const auto column = [](int32_t start, int32_t size, int32_t value) {
        return value <= start ? 0 : (value >= start + size ? 2 : 1);
    };
    return column(r.y, r.h, p.y) * 3 + column(r.x, r.w, p.x);
}

int GetRectRegion(const fpRect& r, const fpRect& s)
{
    return SpanRegion(r.y, r.h, s.y, s.h) * 3 + SpanRegion(r.x, r.w, s.x, s.w);
}

int GetIntRectRegion(const iRect& r, const iRect& s)
{
    return SpanRegion(r.y, r.h, s.y, s.h) * 3 + SpanRegion(r.x, r.w, s.x, s.w);
}

// Each of the four values is the distance s must travel to leave r by one side: px and py along
// the positive axes, nx and ny along the negative ones. With r at 0..10 and s at 8..12 on x, px is
// 2 and nx is 12.
bool GetRectPenetration(const fpRect& r, const fpRect& s, fpVector2& move)
{
    const float px = r.x + r.w - s.x;
    const float py = r.y + r.h - s.y;
    const float nx = s.x + s.w - r.x;
    const float ny = s.y + s.h - r.y;
    // A value of 0 means the borders just touch, which is not an overlap.
    if (px <= 0.0f || py <= 0.0f || nx <= 0.0f || ny <= 0.0f) {
        return false;
    }
    fpVector2 best(px, 0.0f);
    float amount = px;
    // The strict comparisons keep the earlier candidate on ties, in the order +x, +y, -x, -y.
    if (py < amount) {
        best = {0.0f, py};
        amount = py;
    }
    if (nx < amount) {
        best = {-nx, 0.0f};
        amount = nx;
    }
    if (ny < amount) {
        best = {0.0f, -ny};
    }
    move = best;
    return true;
}

bool IntersectRectSegment(const fpRect& rect, const Segment& segment, fpVector2& point)
{
    // The bounds test spares the four side tests for segments whose bounds miss the rectangle.
    if (!fpRect::Overlaps(segment.GetMinSizeBounds(), rect)) {
        return false;
    }
    const fpVector2 topLeft(rect.x, rect.y);
    const fpVector2 topRight(rect.x + rect.w, rect.y);
    const fpVector2 bottomLeft(rect.x, rect.y + rect.h);
    const fpVector2 bottomRight(rect.x + rect.w, rect.y + rect.h);
    const Segment sides[4] = {
        {topLeft, topRight},
        {topLeft, bottomLeft},
        {bottomRight, bottomLeft},
        {bottomRight, topRight},
    };
    for (const Segment& side : sides) {
        if (segment.Intersect(side, point)) {
            return true;
        }
    }
    return false;
}

bool RectSegmentIntersects(const fpRect& rect, const Segment& segment)
{
    fpVector2 unused;
    return IntersectRectSegment(rect, segment, unused);
}

float RaycastRect(const fpRect& rect, const fpVector2& origin, const fpVector2& direction, float maxT,
                  fpVector2* normal)
{
    float best = maxT;
    const auto tryX = [&](float sideX, float nx) {
        // For a side at x = 10, origin x = 0 and direction x = 2, t is 5; y is then the height at
        // which the ray meets that side's line.
        const float t = (sideX - origin.x) / direction.x;
        const float y = origin.y + direction.y * t;
        // Strict limits make a ray that meets the line exactly at a corner miss this side.
        // Comparing with best, which starts at maxT, keeps the nearest hit and leaves the normal
        // in step with it.
        if (t < best && rect.y < y && y < rect.y + rect.h) {
            best = t;
            if (normal != nullptr) {
                *normal = {nx, 0.0f};
            }
        }
    };
    const auto tryY = [&](float sideY, float ny) {
        const float t = (sideY - origin.y) / direction.y;
        const float x = origin.x + direction.x * t;
        if (t < best && rect.x < x && x < rect.x + rect.w) {
            best = t;
            if (normal != nullptr) {
                *normal = {0.0f, ny};
            }
        }
    };
    // A side is tried only when the ray heads toward it from its outer side. That keeps the
    // divisor non-zero and t non-negative, and it is why an origin inside tries no side.
    if (direction.x > 0.0f && origin.x <= rect.x) {
        tryX(rect.x, -1.0f);
    }
    if (direction.x < 0.0f && origin.x >= rect.x + rect.w) {
        tryX(rect.x + rect.w, 1.0f);
    }
    if (direction.y > 0.0f && origin.y <= rect.y) {
        tryY(rect.y, -1.0f);
    }
    if (direction.y < 0.0f && origin.y >= rect.y + rect.h) {
        tryY(rect.y + rect.h, 1.0f);
    }
    return best;
}

// Distances are taken to the side's infinite lines, so p should lie on or near the rectangle. Ties
// within one axis go to the right or bottom side: the centre of a 10 x 4 rectangle gives (0, 1).
fpVector2 GetRectHitNormal(const fpRect& rect, const fpVector2& p)
{
    const float left = std::fabs(p.x - rect.x);
    const float right = std::fabs(p.x - (rect.x + rect.w));
    const float top = std::fabs(p.y - rect.y);
    const float bottom = std::fabs(p.y - (rect.y + rect.h));
    if (std::min(left, right) < std::min(top, bottom)) {
        return left < right ? fpVector2(-1.0f, 0.0f) : fpVector2(1.0f, 0.0f);
    }
    return top < bottom ? fpVector2(0.0f, -1.0f) : fpVector2(0.0f, 1.0f);
}

// Only the view's position changes; each axis is settled on its own, so one may be centred while
// the other is aligned or left alone.
void KeepRectInView(fpRect& view, const fpRect& target)
{
    KeepSpanInView(view.x, view.w, target.x, target.w);
    KeepSpanInView(view.y, view.h, target.y, target.h);
}

bool IsRectOnNegativeSide(const fpRect& rect, const fpVector2& p0, const fpVector2& p1)
{
    const float dx = p1.x - p0.x;
    const float dy = p1.y - p0.y;
    // The corner with the largest cross product decides for all four.
    const float cx = dy >= 0.0f ? rect.x : rect.x + rect.w;
    // The cross product grows with y when dx is positive and shrinks with x when dy is positive,
    // hence the choice of corner. When p0 equals p1 the result is 0, so a zero-length edge never
    // counts as separating.
    const float cy = dx >= 0.0f ? rect.y + rect.h : rect.y;
    return dx * (cy - p0.y) - dy * (cx - p0.x) < 0.0f;
}

fpRect GetTriangleBounds(const fpVector2& a, const fpVector2& b, const fpVector2& c)
{
    const float minX = std::min({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y});
    const float maxX = std::max({a.x, b.x, c.x});
    const float maxY = std::max({a.y, b.y, c.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

// The bounds test covers the rectangle's two axes and the three line tests cover the triangle's
// edges; one separating axis is enough to rule out an overlap.
bool RectTriangleOverlap(const fpRect& rect, const fpVector2& a, const fpVector2& b, const fpVector2& c)
{
    if (!fpRect::Overlaps(GetTriangleBounds(a, b, c), rect)) {
        return false;
    }
    // The inside lies left of every edge taken in counter-clockwise order.
    const float winding = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // Swapping b and c for a negative winding gives the three edge tests the same inner side. For
    // (0,0), (1,0), (0,1) the winding is 1 and the order stays.
    const fpVector2& second = winding >= 0.0f ? b : c;
    const fpVector2& third = winding >= 0.0f ? c : b;
    return !IsRectOnNegativeSide(rect, a, second) && !IsRectOnNegativeSide(rect, second, third) &&
           !IsRectOnNegativeSide(rect, third, a);
}

bool RectTriangleOverlap(const fpVector2& a, const fpVector2& b, const fpVector2& c, const fpRect& rect)
{
    return RectTriangleOverlap(rect, a, b, c);
}

fpVector2 CirclePenetration(const Circle& circle, const fpRect& rect)
{
    const int region = GetPointRegion(rect, circle.centre);
    if (region > 8) {
        return fpVector2::Zero();
    }
    // Inside the rectangle or beside one of its sides, the push is along an axis. The corner
    // regions 0, 2, 6 and 8 need the distance to the corner instead.
    if (region == 1 || region == 3 || region == 4 || region == 5 || region == 7) {
        float oy = 0.0f;
        float ox = 0.0f;
        if (!BandPush(rect.y, rect.h, circle.centre.y, circle.radius, oy) ||
            !BandPush(rect.x, rect.w, circle.centre.x, circle.radius, ox)) {
            return fpVector2::Zero();
        }
        // The shorter push wins and ties go to x. For a 10 x 10 rectangle at the origin and a
        // circle at (12, 5) with radius 3, ox is 1 and oy is -8, so the result is (1, 0).
        return std::fabs(ox) > std::fabs(oy) ? fpVector2(0.0f, oy) : fpVector2(ox, 0.0f);
    }
    const float left = rect.x;
    const float right = rect.x + rect.w;
    const float top = rect.y;
    const float bottom = rect.y + rect.h;
    const bool atRight = region == 2 || region == 8;
    const bool atBottom = region == 6 || region == 8;
    const fpVector2 corner(atRight ? right : left, atBottom ? bottom : top);
    const fpVector2 opposite(atRight ? left : right, atBottom ? top : bottom);
    const fpVector2 toCentre = circle.centre - corner;
    const float l = toCentre.Length();
    // Near a corner the circle's bounding box can overlap the rectangle while the circle itself
    // does not, so the true distance decides.
    if (l > circle.radius) {
        return fpVector2::Zero();
    }
    const fpVector2 u = fpVector2::Normalized(toCentre);
    const fpVector2 across = opposite - corner;
    const float o = across.x * u.x + across.y * u.y;
    float m = 0.0f;
    if (o > l + circle.radius) {
        m = 0.0f;
    } else if (o / 2.0f < l) {
        // The centre moves away from the corner until it is one radius from it. With the corner at
        // (10, 10), the centre at (13, 14) and radius 6, l is 5 and the push is (0.6, 0.8).
        m = circle.radius - l;
    } else {
        m = o - (l + circle.radius);
    }
    return u * m;
}

// Adding the result to b makes the intervals just touch: for 0..4 and 3..8 it is 1, which moves b
// to 4..9. Equal middles take the negative direction.
float IntervalPenetration(float a0, float a1, float b0, float b1)
{
    if (b0 > a1 || a0 > b1) {
        return 0.0f;
    }
    if ((a0 + a1) / 2.0f < (b0 + b1) / 2.0f) {
        return a1 - b0;
    }
    return a0 - b1;
}

bool SweepBox(fpRect& a, const fpVector2& target, const fpRect& b, fpVector2* normal)
{
    const float vx = SweepAxis(a.x, a.w, b.x, b.w, target.x);
    const float vy = SweepAxis(a.y, a.h, b.y, b.h, target.y);
    if (vx > 0.0f && vy > 0.0f) {
        return false;
    }
    // No contact on one axis means the boxes stay apart there, so the whole move is free.
    if (std::fabs(vx + 1.0f) < kSweepSlack || std::fabs(vy + 1.0f) < kSweepSlack) {
        a.x = target.x;
        a.y = target.y;
        return true;
    }
    // The boxes meet only once both axes have made contact, so the later one counts: -0.3 and -0.5
    // give 0.5. An axis that overlaps from the start is positive and drops out of the minimum.
    const float fraction = -std::min(vx, vy);
    const float dx = target.x - a.x;
    const float dy = target.y - a.y;
    a.x += dx * fraction;
    a.y += dy * fraction;
    if (normal != nullptr && (dx != 0.0f || dy != 0.0f)) {
        const float sx = dx < 0.0f ? 1.0f : -1.0f;
        const float sy = dy < 0.0f ? 1.0f : -1.0f;
        // The axis that made contact last is the one that was hit, and its normal points against
        // the motion. Equal values mean a corner hit and give a diagonal normal.
        if (vy > vx) {
            *normal = {sx, 0.0f};
        } else if (vx > vy) {
            *normal = {0.0f, sy};
        } else {
            *normal = fpVector2::Normalized({sx, sy});
        }
    }
    return false;
}

bool SweepBox(fpRect& a, const fpVector2& target, const fpRect& b)
{
    return SweepBox(a, target, b, nullptr);
}

} // namespace zov
