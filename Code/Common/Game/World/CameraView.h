#pragma once

#include "Matrix4.h"
#include "fpRect.h"
#include "fpVector2.h"

namespace zov {

// Maps world coordinates to the screen for one viewport: the world state's camera, and
// the same record in the world renderer and the space map. Its owner sets Centre, Zoom
// and Viewport and calls Update; the matrices and VisibleRect are only valid after it.
//
// Points are row vectors: p' = p x ViewMatrix, the translation in the fourth row.
// A world point p is shown at (p - Centre) * Zoom.y + the viewport's centre.
class CameraView
{
public:
    // Rebuilds ViewMatrix, InverseViewMatrix and VisibleRect. When the result would not be
    // finite (a zoom of 0, a zoom or centre that is not finite) the previous matrices and
    // rectangle are kept: callers turn the visible rectangle into tile numbers.
    void Update();

    // Moves Centre so the visible rectangle stays inside bounds, each axis by itself;
    // an axis on which the view is at least as large as bounds is centred on bounds.
    // The view is rebuilt from Centre first, so a centre just moved is the one clamped.
    // Then Update.
    void ClampCentre(const fpRect& bounds);

    // The affine part of the view transform and of its inverse: where a world point is
    // shown, and which world point a screen point shows. Valid after Update.
    fpVector2 WorldToScreen(const fpVector2& point) const;
    fpVector2 ScreenToWorld(const fpVector2& point) const;

    // Rounds the view's translation to whole pixels.
    bool m_pixelSnap = false;
    // Callers set both components to the same value; the transform uses y for both axes.
    fpVector2 m_zoom{1.0f, 1.0f};
    // The world point shown at the centre of the viewport.
    fpVector2 m_centre;
    Matrix4 m_viewMatrix = Matrix4::Identity();
    Matrix4 m_inverseViewMatrix = Matrix4::Identity();
    // The screen rectangle the view draws into, set by the owner before Update.
    fpRect m_viewport;
    // The world rectangle seen through the viewport.
    fpRect m_visibleRect;
};

} // namespace zov
