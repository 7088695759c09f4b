/*
 * Reduces drawing to bookkeeping: the shape calls discard their geometry and go through Take,
 * which counts the shape and remembers its colour. Begin opens a pass and clears the shape counts,
 * and Flush closes it but leaves them readable. Whether a pass is open is recorded but not
 * checked, so shapes given outside one are counted as well.
 */
#include "NullPrimitiveBatch.h"

namespace zov {

// The kind is used directly as an index into m_shapes, so the enum values must stay within 0 to 2
// unless the array grows.
void NullPrimitiveBatch::Take(ShapeKind kind, uint32_t color)
{
    ++m_shapes[kind];
    m_lastColor = color;
}

void NullPrimitiveBatch::Begin(BlendMode mode, IColorEffect* /*effect*/, const Matrix4& transform)
{
    m_blendMode = mode;
    m_transform = transform;
    m_inBatch = true;
    // Only the per-pass counts restart; the last colour and the pass and flush totals carry on
    // across passes.
    m_shapes[kPoints] = m_shapes[kLines] = m_shapes[kTriangles] = 0;
    ++m_passes;
}

void NullPrimitiveBatch::Flush()
{
    // The pass count rises in Begin and the flush count here, so a Begin without its Flush leaves
    // the two unequal.
    m_inBatch = false;
    ++m_flushes;
}

void NullPrimitiveBatch::SetCamera(const Camera& camera)
{
    m_camera = camera;
}

// Reworks the same m_camera that SetCamera assigns, so the order of the two calls matters.
void NullPrimitiveBatch::SetScreenCamera(const ScreenLayout& layout)
{
    m_camera.SetScreenOrtho(Matrix4::Identity(), layout, true, -1024.0f, 1024.0f);
}

void NullPrimitiveBatch::AddPoint(const fpVector2& /*point*/, uint32_t color)
{
    Take(kPoints, color);
}

void NullPrimitiveBatch::AddPoint(const fpVector3& /*point*/, uint32_t color)
{
    Take(kPoints, color);
}

void NullPrimitiveBatch::AddLine(const Segment& /*segment*/, uint32_t color)
{
    Take(kLines, color);
}

void NullPrimitiveBatch::AddLine3D(const fpVector3& /*a*/, const fpVector3& /*b*/, uint32_t color)
{
    Take(kLines, color);
}

void NullPrimitiveBatch::AddTriangleOutline(const fpVector2& /*p0*/, const fpVector2& /*p1*/, const fpVector2& /*p2*/,
                                            uint32_t color)
{
    Take(kLines, color);
}

// One call is one shape: a rectangle outline adds 1 to the line count, not 4 for its sides.
void NullPrimitiveBatch::AddRectOutline(const fpRect& /*rect*/, uint32_t color)
{
    Take(kLines, color);
}

void NullPrimitiveBatch::AddCircleOutline(const fpVector3& /*circle*/, uint32_t color)
{
    Take(kLines, color);
}

void NullPrimitiveBatch::AddBoxOutline(const fpVector3& /*centre*/, const fpVector3& /*halfExtents*/, uint32_t color)
{
    Take(kLines, color);
}

void NullPrimitiveBatch::AddSphereOutline(const fpVector3& /*centre*/, uint32_t color, float /*radius*/)
{
    Take(kLines, color);
}

void NullPrimitiveBatch::AddTriangle(const fpVector2& /*p0*/, const fpVector2& /*p1*/, const fpVector2& /*p2*/,
                                     uint32_t color)
{
    Take(kTriangles, color);
}

// Only the first corner's colour is remembered.
void NullPrimitiveBatch::AddGradientTriangle(const fpVector2& /*p0*/, const fpVector2& /*p1*/, const fpVector2& /*p2*/,
                                             uint32_t color0, uint32_t /*color12*/)
{
    Take(kTriangles, color0);
}

void NullPrimitiveBatch::AddFilledRect(const fpRect& /*rect*/, uint32_t color)
{
    Take(kTriangles, color);
}

// Counts as a single shape, with the top-left colour standing for all four.
void NullPrimitiveBatch::AddGradientRect(const fpRect& /*rect*/, uint32_t topLeft, uint32_t /*topRight*/,
                                         uint32_t /*bottomLeft*/, uint32_t /*bottomRight*/)
{
    Take(kTriangles, topLeft);
}

void NullPrimitiveBatch::AddFilledCircle(const fpVector3& /*circle*/, uint32_t color)
{
    Take(kTriangles, color);
}

void NullPrimitiveBatch::AddFilledSphere(const fpVector3& /*centre*/, uint32_t color, float /*radius*/)
{
    Take(kTriangles, color);
}

void NullPrimitiveBatch::AddFilledBox(const fpVector3& /*centre*/, const fpVector3& /*halfExtents*/, uint32_t color)
{
    Take(kTriangles, color);
}

} // namespace zov
