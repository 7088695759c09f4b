/*
 * Builds the projection, view and combined matrices of a camera. The constructors forward to the
 * setters, which narrow down to two: the rect form of SetOrtho and SetPerspective. Both finish by
 * multiplying view by projection, so code that changes either matrix directly must redo that
 * product.
 */
#include "Camera.h"

#include "RenderContext.h"
#include "ScreenLayout.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cmath>

namespace zov {

namespace {

// Width over height of the context's visible rect; 0 when the height is not positive.
float ScreenAspect(const RenderContext& context)
{
    const fpRect& visible = context.GetScreenLayout().visibleRect;
    return visible.h > 0.0f ? visible.w / visible.h : 0.0f;
}

} // namespace

// Scale and offset go together: for a rect with y = 0 and h = 100, yDown gives m[5] = -0.02 and
// m[13] = 1, so y = 0 lands on 1 and y = 100 on -1. Width, height and zNear - zFar are divisors
// and must not be zero.
void BuildOrthoProjection(Matrix4& out, const fpRect& rect, bool yDown, float zNear, float zFar)
{
    const float l = rect.x;
    const float r = rect.x + rect.w;
    const float t = rect.y;
    const float b = rect.y + rect.h;
    out = Matrix4::Zero();
    out.m[0] = 2.0f / (r - l);
    out.m[5] = yDown ? 2.0f / (t - b) : 2.0f / (b - t);
    out.m[10] = 1.0f / (zNear - zFar);
    out.m[12] = (l + r) / (l - r);
    out.m[13] = yDown ? (t + b) / (b - t) : (t + b) / (t - b);
    out.m[14] = zNear / (zNear - zFar);
    out.m[15] = 1.0f;
}

Camera::Camera(const Matrix4& viewMatrix, const ScreenLayout& layout, bool yDown, float zNear, float zFar)
{
    SetScreenOrtho(viewMatrix, layout, yDown, zNear, zFar);
}

Camera::Camera(const Matrix4& viewMatrix, const fpRect& rect, bool yDown, float zNear, float zFar)
{
    SetOrtho(viewMatrix, rect, yDown, zNear, zFar);
}

Camera::Camera(const Matrix4& viewMatrix, const fpVector2& size, bool yDown, float zNear, float zFar)
{
    SetOrtho(viewMatrix, size, yDown, zNear, zFar);
}

Camera::Camera(const RenderContext& context, const Matrix4& viewMatrix, float fovY, float zNear, float zFar,
               float eyeSeparation)
{
    SetPerspective(context, viewMatrix, fovY, zNear, zFar, eyeSeparation);
}

Camera::Camera(const RenderContext& context, float fovX, const Matrix4& viewMatrix, float zNear, float zFar,
               float eyeSeparation)
{
    SetPerspectiveHorizontal(context, viewMatrix, fovX, zNear, zFar, eyeSeparation);
}

void Camera::SetScreenOrtho(const Matrix4& viewMatrix, const ScreenLayout& layout, bool yDown, float zNear, float zFar)
{
    SetOrtho(viewMatrix, layout.visibleRect, yDown, zNear, zFar);
}

void Camera::SetOrtho(const Matrix4& viewMatrix, const fpRect& rect, bool yDown, float zNear, float zFar)
{
    BuildOrthoProjection(projection, rect, yDown, zNear, zFar);
    view = viewMatrix;
    Matrix4::Multiply(viewProjection, view, projection);
    isOrthographic = true;
}

void Camera::SetOrtho(const Matrix4& viewMatrix, const fpVector2& size, bool yDown, float zNear, float zFar)
{
    SetOrtho(viewMatrix, fpRect(0.0f, 0.0f, size.x, size.y), yDown, zNear, zFar);
}

void Camera::SetPerspective(const RenderContext& context, const Matrix4& viewMatrix, float fovY, float zNear,
                            float zFar, float eyeSeparation)
{
    const float aspect = ScreenAspect(context);
    const float f = 1.0f / std::tan(fovY * 0.5f);
    projection = Matrix4::Zero();
    projection.m[0] = f / aspect;
    projection.m[5] = f;
    projection.m[10] = zFar / (zNear - zFar);
    // Puts -z into w, so the divide by w shrinks things with their distance along -z.
    projection.m[11] = -1.0f;
    projection.m[14] = zNear * zFar / (zNear - zFar);
    view = viewMatrix;

    float eye = 0.0f;
    if (context.stereoEye == 1) {
        eye = 1.0f;
    } else if (context.stereoEye == 2) {
        eye = -1.0f;
    }
    // Row vectors keep the translation in m[12], so this moves the scene sideways in view space.
    // Any stereoEye other than 1 or 2 leaves eye at 0 and both matrices unshifted.
    view.m[12] += 0.06523f * eye * eyeSeparation;
    // This term is multiplied by z and then divided by w = -z, so it slides the image by the same
    // amount at every depth.
    projection.m[8] += 0.130469f * eye * eyeSeparation;

    // Must follow the eye shifts, or the product would lack them.
    Matrix4::Multiply(viewProjection, view, projection);
    isOrthographic = false;
}

void Camera::SetPerspectiveHorizontal(const RenderContext& context, const Matrix4& viewMatrix, float fovX, float zNear,
                                      float zFar, float eyeSeparation)
{
    const float aspect = ScreenAspect(context);
    // Half-angle tangents scale with the aspect, the angles do not: 90 degrees across at aspect 2
    // gives tan 45 / 2 = 0.5, about 53 degrees vertically.
    const float fovY = 2.0f * std::atan(std::tan(fovX * 0.5f) / aspect);
    SetPerspective(context, viewMatrix, fovY, zNear, zFar, eyeSeparation);
}

} // namespace zov
