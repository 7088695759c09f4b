#pragma once

#include "BlendMode.h"
#include "Camera.h"
#include "IPrimitiveBatch.h"
#include "Matrix4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zov {

class IColorEffect;
struct ScreenLayout;
struct Segment;
struct fpRect;
struct fpVector2;
struct fpVector3;

// One vertex of the primitive batch, also its client-side array layout:
// position and packed premultiplied RGBA colour, 16 bytes.
struct PrimitiveVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;
};
static_assert(sizeof(PrimitiveVertex) == 16);

// Untextured points, lines and triangles (fades, flat backgrounds, outlines,
// debug shapes). A pass is Begin, additions, Flush; consecutive primitives of
// one type share a run and are drawn with one call. The camera persists
// between passes and is set by SetCamera or SetScreenCamera.
//
// Main thread only; the additions touch no GL state, Flush does.
class CommonPrimitiveBatch : public IPrimitiveBatch
{
public:
    enum PrimitiveType : int32_t
    {
        kPoints = 0,
        kLines = 1,
        kTriangles = 2,
    };

    struct Run
    {
        int32_t type = kPoints;
        size_t firstVertex = 0;
    };

    CommonPrimitiveBatch() = default;
    ~CommonPrimitiveBatch() override = default;

    CommonPrimitiveBatch(const CommonPrimitiveBatch&) = delete;
    CommonPrimitiveBatch& operator=(const CommonPrimitiveBatch&) = delete;

    // Starts a pass and drops the previous pass's vertices. The effect is
    // ignored: the batch always draws with its own.
    void Begin(BlendMode mode, IColorEffect* effect, const Matrix4& transform) override;
    // Draws the pass; its vertices stay until the next Begin.
    void Flush() override = 0;

    void SetCamera(const Camera& newCamera) override;
    // The screen camera: orthographic over the layout's visible rect, y down,
    // near -1024, far 1024.
    void SetScreenCamera(const ScreenLayout& layout) override;

    void AddPoint(const fpVector2& point, uint32_t color) override;
    void AddPoint(const fpVector3& point, uint32_t color) override;
    void AddLine(const Segment& segment, uint32_t color) override;
    void AddLine3D(const fpVector3& a, const fpVector3& b, uint32_t color) override;
    void AddTriangleOutline(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color) override;
    // Top, right, bottom, left edges, clockwise from (x, y).
    void AddRectOutline(const fpRect& rect, uint32_t color) override;
    // circle = (centre x, centre y, radius).
    void AddCircleOutline(const fpVector3& circle, uint32_t color) override;
    void AddBoxOutline(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color) override;
    void AddSphereOutline(const fpVector3& centre, uint32_t color, float radius) override;
    void AddTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color) override;
    // p0 in the first colour, p1 and p2 in the second.
    void AddGradientTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color0,
                             uint32_t color12) override;
    void AddFilledRect(const fpRect& rect, uint32_t color) override;
    void AddGradientRect(const fpRect& rect, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                         uint32_t bottomRight) override;
    void AddFilledCircle(const fpVector3& circle, uint32_t color) override;
    void AddFilledSphere(const fpVector3& centre, uint32_t color, float radius) override;
    void AddFilledBox(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color) override;

    // Segments of a circle of this radius: 3 x (floor(log2(trunc(r) + 1)) + 1).
    static int GetCircleSegmentCount(float radius);

    const std::vector<PrimitiveVertex>& GetVertices() const { return m_vertices; }
    const std::vector<Run>& GetRuns() const { return m_runs; }
    const Camera& GetCamera() const { return m_camera; }
    const Matrix4& GetTransform() const { return m_transform; }
    BlendMode GetBlendMode() const { return m_blendMode; }
    bool IsInBatch() const { return m_inBatch != 0; }

protected:
    // Starts a run of the type unless the last run already has it.
    void StartRun(int32_t type);
    void Push(float x, float y, float z, uint32_t color);

    std::vector<PrimitiveVertex> m_vertices;
    std::vector<Run> m_runs;
    Matrix4 m_transform = Matrix4::Identity();
    int32_t m_inBatch = 0;
    BlendMode m_blendMode = kBlendAlpha;
    Camera m_camera;
};

} // namespace zov
