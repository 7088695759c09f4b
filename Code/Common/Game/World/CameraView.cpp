/*
 * Builds the world-to-screen matrix, its inverse and the visible world rectangle from the centre,
 * zoom and viewport. Update computes all three into locals and stores them together, so they
 * describe the same view. WorldToScreen and ScreenToWorld read the stored matrices, and
 * ClampCentre runs Update both before and after it moves the centre.
 */
#include "CameraView.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zov {

namespace {

// Halves away from zero, as the renderer's pixel grid expects.
float RoundHalfAway(float value)
{
    // Each sign needs its own branch: 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) = -3,
    // where floor alone would give -2.
    return value > 0.0f ? std::floor(value + 0.5f) : std::ceil(value - 0.5f);
}

// The general inverse by cofactor expansion. A singular matrix divides by zero and gives
// non-finite values, which Update refuses.
Matrix4 Inverse(const Matrix4& a)
{
    // The cofactors are written already transposed, so r only needs dividing by the determinant at
    // the end.
    const float* m = a.m;
    Matrix4 r;
    float* inv = r.m;
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // The first row of m times the first column of the unscaled inverse gives the determinant, so
    // no further minors have to be computed.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    const float scale = 1.0f / det;
    for (float& value : r.m) {
        value *= scale;
    }
    return r;
}

fpVector2 TransformPoint(const Matrix4& m, float x, float y)
{
    return {x * m.m[0] + y * m.m[4] + m.m[12], x * m.m[1] + y * m.m[5] + m.m[13]};
}

bool IsFinite(const Matrix4& m)
{
    // A single NaN or infinite element is enough to reject the matrix.
    return std::all_of(std::begin(m.m), std::end(m.m), [](float value) { return std::isfinite(value); });
}

} // namespace

namespace {

// Row vectors, translation in the fourth row: only x and y of the plane are used.
fpVector2 TransformAffine(const Matrix4& matrix, const fpVector2& point)
{
    const float* m = matrix.m;
    return fpVector2(point.x * m[0] + point.y * m[4] + m[12], point.x * m[1] + point.y * m[5] + m[13]);
}

} // namespace

fpVector2 CameraView::WorldToScreen(const fpVector2& point) const
{
    return TransformAffine(m_viewMatrix, point);
}

fpVector2 CameraView::ScreenToWorld(const fpVector2& point) const
{
    return TransformAffine(m_inverseViewMatrix, point);
}

void CameraView::Update()
{
    const float zoom = m_zoom.y;
    Matrix4 view;
    // The order matters: the centre goes to the origin, then the zoom scales around it, then the
    // origin goes to the middle of the viewport. With centre (100, 50), zoom 2 and a viewport of
    // 800 by 600 at (0, 0), the translation becomes (-200 + 400, -100 + 300) = (200, 200), and the
    // world point (100, 50) lands on (400, 300).
    Matrix4::Multiply(view, Matrix4::Translation(-m_centre.x, -m_centre.y, 0.0f), Matrix4::Scaling(zoom, zoom, 1.0f));
    // view is both an input and the output here, so this relies on Multiply accepting that.
    Matrix4::Multiply(
        view, view, Matrix4::Translation(m_viewport.x + m_viewport.w / 2.0f, m_viewport.y + m_viewport.h / 2.0f, 0.0f));
    // Snapping comes before the inversion, so ScreenToWorld and the visible rectangle follow the
    // rounded view and not the exact centre.
    if (m_pixelSnap) {
        view.m[12] = RoundHalfAway(view.m[12]);
        view.m[13] = RoundHalfAway(view.m[13]);
    }
    const Matrix4 inverse = Inverse(view);
    const fpRect visible =
        fpRect::FromPoints(TransformPoint(inverse, m_viewport.x, m_viewport.y),
                           TransformPoint(inverse, m_viewport.x + m_viewport.w, m_viewport.y + m_viewport.h));
    // Nothing has been stored up to this point, so returning here leaves the last good view whole.
    if (!IsFinite(view) || !IsFinite(inverse) || !IsFinite(visible)) {
        return;
    }
    m_viewMatrix = view;
    m_inverseViewMatrix = inverse;
    m_visibleRect = visible;
}

void CameraView::ClampCentre(const fpRect& bounds)
{
    // Callers move the centre and clamp at once: the view must be that of the moved
    // centre, or the clamp would put the centre back where the view was last built.
    Update();
    // A reference, not a copy: it stays correct below because m_visibleRect changes only in the
    // closing Update.
    const fpRect& v = m_visibleRect;
    if (bounds.w > v.w) {
        // The centre may come no nearer to an edge than half the view. With bounds from 0 to 1000
        // and a view 400 wide it stays within 200 to 800, so 900 becomes 800. It is taken from the
        // visible rectangle, so it includes any pixel snapping.
        m_centre.x = std::min(std::max(v.x + v.w / 2.0f, bounds.x + v.w / 2.0f), bounds.x + bounds.w - v.w / 2.0f);
    } else {
        m_centre.x = bounds.x + bounds.w / 2.0f;
    }
    if (bounds.h > v.h) {
        m_centre.y = std::min(std::max(v.y + v.h / 2.0f, bounds.y + v.h / 2.0f), bounds.y + bounds.h - v.h / 2.0f);
    } else {
        m_centre.y = bounds.y + bounds.h / 2.0f;
    }
    // The matrices still belong to the centre before the clamp, so they are rebuilt.
    Update();
}

} // namespace zov
