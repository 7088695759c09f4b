#pragma once

#include "BlendMode.h"

#include <cstdint>

namespace zov {

class IColorEffect;
struct Camera;
struct Matrix4;
struct ScreenLayout;
struct Segment;
struct fpRect;
struct fpVector2;
struct fpVector3;

// The draw interface of the primitive batches: untextured points, lines and
// triangles (fades, flat backgrounds, outlines, debug shapes). A pass is
// Begin, additions, Flush; consecutive primitives of one type share a run.
// The camera persists between passes. Colours are packed premultiplied RGBA.
// The frame's batch reaches draw code through RenderContext as this
// interface. Main thread only.
class IPrimitiveBatch
{
public:
    virtual ~IPrimitiveBatch() = default;

    // Starts a pass and drops the previous pass's primitives. The effect is
    // ignored: a batch draws with its own.
    virtual void Begin(BlendMode mode, IColorEffect* effect, const Matrix4& transform) = 0;
    // Draws the pass.
    virtual void Flush() = 0;

    virtual void SetCamera(const Camera& camera) = 0;
    // The screen camera: orthographic over the layout's visible rect, y down,
    // near -1024, far 1024.
    virtual void SetScreenCamera(const ScreenLayout& layout) = 0;

    virtual void AddPoint(const fpVector2& point, uint32_t color) = 0;
    virtual void AddPoint(const fpVector3& point, uint32_t color) = 0;
    virtual void AddLine(const Segment& segment, uint32_t color) = 0;
    virtual void AddLine3D(const fpVector3& a, const fpVector3& b, uint32_t color) = 0;
    virtual void AddTriangleOutline(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color) = 0;
    // Top, right, bottom, left edges, clockwise from (x, y).
    virtual void AddRectOutline(const fpRect& rect, uint32_t color) = 0;
    // circle = (centre x, centre y, radius).
    virtual void AddCircleOutline(const fpVector3& circle, uint32_t color) = 0;
    virtual void AddBoxOutline(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color) = 0;
    virtual void AddSphereOutline(const fpVector3& centre, uint32_t color, float radius) = 0;
    virtual void AddTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color) = 0;
    // p0 in the first colour, p1 and p2 in the second.
    virtual void AddGradientTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color0,
                                     uint32_t color12) = 0;
    virtual void AddFilledRect(const fpRect& rect, uint32_t color) = 0;
    virtual void AddGradientRect(const fpRect& rect, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                                 uint32_t bottomRight) = 0;
    virtual void AddFilledCircle(const fpVector3& circle, uint32_t color) = 0;
    virtual void AddFilledSphere(const fpVector3& centre, uint32_t color, float radius) = 0;
    virtual void AddFilledBox(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color) = 0;
};

} // namespace zov
