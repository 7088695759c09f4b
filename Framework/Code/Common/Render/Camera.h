#pragma once

#include "Matrix4.h"

namespace zov {

struct RenderContext;
struct ScreenLayout;
struct fpRect;
struct fpVector2;

// The orthographic projection over rect. With yDown the rect's top edge maps
// to the top of the viewport. Depth z maps to (z + zNear) / (zNear - zFar).
void BuildOrthoProjection(Matrix4& out, const fpRect& rect, bool yDown, float zNear, float zFar);

// Projection, view and their product, copied by value into the batches.
// Matrices use row vectors (p' = p x M); viewProjection = view x projection.
//
// Near and far are signed distances along the view axis. Screen drawing uses
// the identity view, yDown true, near -1024 and far 1024 over a screen's
// visible rect.
struct Camera
{
    Matrix4 projection;
    Matrix4 view;
    Matrix4 viewProjection;
    bool isOrthographic = false;

    // Matrices are left for a later set-up.
    Camera() = default;

    // Orthographic over the layout's visible rect.
    Camera(const Matrix4& viewMatrix, const ScreenLayout& layout, bool yDown, float zNear, float zFar);
    // Orthographic over a rect.
    Camera(const Matrix4& viewMatrix, const fpRect& rect, bool yDown, float zNear, float zFar);
    // Orthographic over (0, 0, size).
    Camera(const Matrix4& viewMatrix, const fpVector2& size, bool yDown, float zNear, float zFar);
    // Perspective with a vertical field of view (radians) for the context's screen.
    Camera(const RenderContext& context, const Matrix4& viewMatrix, float fovY, float zNear, float zFar,
           float eyeSeparation);
    // Perspective with a horizontal field of view (radians) for the context's screen.
    Camera(const RenderContext& context, float fovX, const Matrix4& viewMatrix, float zNear, float zFar,
           float eyeSeparation);

    void SetScreenOrtho(const Matrix4& viewMatrix, const ScreenLayout& layout, bool yDown, float zNear, float zFar);
    void SetOrtho(const Matrix4& viewMatrix, const fpRect& rect, bool yDown, float zNear, float zFar);
    void SetOrtho(const Matrix4& viewMatrix, const fpVector2& size, bool yDown, float zNear, float zFar);
    // Looks along -z; depth of -near is 0, of -far is 1. For stereo eyes the
    // view and projection are shifted by eyeSeparation.
    void SetPerspective(const RenderContext& context, const Matrix4& viewMatrix, float fovY, float zNear, float zFar,
                        float eyeSeparation);
    // Converts fovX to fovY for the context's screen, then SetPerspective.
    void SetPerspectiveHorizontal(const RenderContext& context, const Matrix4& viewMatrix, float fovX, float zNear,
                                  float zFar, float eyeSeparation);
};

} // namespace zov
