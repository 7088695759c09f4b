#pragma once

#include "Camera.h"
#include "IPrimitiveBatch.h"
#include "Matrix4.h"

#include <cstddef>
#include <cstdint>

namespace zov {

// The primitive batch of runs without a window: it draws nothing and counts
// what it is given, one shape per call, by the kind of run the shape goes to
// (points, lines, triangles). Begin starts a new pass's counts, as it drops a
// real batch's vertices; the counts stay readable after Flush.
class NullPrimitiveBatch : public IPrimitiveBatch
{
public:
    enum ShapeKind : int32_t
    {
        kPoints = 0,
        kLines = 1,
        kTriangles = 2,
    };

    void Begin(BlendMode mode, IColorEffect* effect, const Matrix4& transform) override;
    void Flush() override;
    void SetCamera(const Camera& camera) override;
    void SetScreenCamera(const ScreenLayout& layout) override;

    void AddPoint(const fpVector2& point, uint32_t color) override;
    void AddPoint(const fpVector3& point, uint32_t color) override;
    void AddLine(const Segment& segment, uint32_t color) override;
    void AddLine3D(const fpVector3& a, const fpVector3& b, uint32_t color) override;
    void AddTriangleOutline(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color) override;
    void AddRectOutline(const fpRect& rect, uint32_t color) override;
    void AddCircleOutline(const fpVector3& circle, uint32_t color) override;
    void AddBoxOutline(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color) override;
    void AddSphereOutline(const fpVector3& centre, uint32_t color, float radius) override;
    void AddTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color) override;
    void AddGradientTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color0,
                             uint32_t color12) override;
    void AddFilledRect(const fpRect& rect, uint32_t color) override;
    void AddGradientRect(const fpRect& rect, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                         uint32_t bottomRight) override;
    void AddFilledCircle(const fpVector3& circle, uint32_t color) override;
    void AddFilledSphere(const fpVector3& centre, uint32_t color, float radius) override;
    void AddFilledBox(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color) override;

    // Shapes of the kind in the current (or last) pass.
    size_t GetShapeCount(ShapeKind kind) const { return m_shapes[kind]; }
    // The colour of the last shape given (the first colour of a gradient).
    uint32_t GetLastColor() const { return m_lastColor; }
    size_t GetPassCount() const { return m_passes; }
    size_t GetFlushCount() const { return m_flushes; }
    bool IsInBatch() const { return m_inBatch; }
    BlendMode GetBlendMode() const { return m_blendMode; }
    const Matrix4& GetTransform() const { return m_transform; }
    const Camera& GetCamera() const { return m_camera; }

private:
    void Take(ShapeKind kind, uint32_t color);

    Camera m_camera;
    Matrix4 m_transform = Matrix4::Identity();
    BlendMode m_blendMode = kBlendAlpha;
    size_t m_shapes[3] = {0, 0, 0};
    uint32_t m_lastColor = 0;
    size_t m_passes = 0;
    size_t m_flushes = 0;
    bool m_inBatch = false;
};

} // namespace zov
