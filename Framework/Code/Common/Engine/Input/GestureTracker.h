#pragma once

#include "fpVector2.h"

#include <vector>

namespace zov {

// Turns raw touch reports into taps, holds, drags, swipes, pans and pinches,
// plus a one-finger pointer (down, pressed, released) that mouse-style code
// can read. Positions are in whatever units the touches arrive in; the
// distance limits below are in those units.
//
// Reports are flags with their data. Update clears the one-step reports (tap,
// hold, swipe, pan, pointer released, pinch centre delta) and keeps the
// lasting ones (drag, pinch, pointer down) until the touches end. A platform
// calls Update once per step and the Touches* operations as its touch events
// arrive. Main thread only.
class GestureTracker
{
public:
    struct TouchPoint
    {
        bool fresh = false; // added since the last Update
        float age = 0.0f;   // seconds since added or last moved
        fpVector2 position;
    };

    // Advances the clock by dt seconds and ages the stored touch points.
    void Update(float dt);
    // Each call passes every position of the touches concerned.
    void TouchesBegan(const std::vector<fpVector2>& positions);
    void TouchesMoved(const std::vector<fpVector2>& positions);
    void TouchesEnded(const std::vector<fpVector2>& positions);

    // No tap, hold, drag, swipe, pan, pinch, pointer down or pointer release.
    bool IsIdle() const;

    static fpVector2 Midpoint(const fpVector2& a, const fpVector2& b);

    bool HasTap() const { return m_tap; }
    const fpVector2& GetTapPosition() const { return m_tapPosition; }

    // A single touch kept still (within the tap distance) past the tap time.
    bool HasHold() const { return m_hold; }
    const fpVector2& GetHoldPosition() const { return m_holdPosition; }

    bool HasDrag() const { return m_drag; }
    const fpVector2& GetDragPosition() const { return m_dragPosition; }
    const fpVector2& GetDragDelta() const { return m_dragDelta; }
    const fpVector2& GetDragStart() const { return m_dragStart; }

    bool HasSwipe() const { return m_swipe; }
    const fpVector2& GetSwipeStart() const { return m_swipeStart; }
    const fpVector2& GetSwipeVector() const { return m_swipeVector; }

    bool HasPan() const { return m_pan; }
    const fpVector2& GetPanCentroid() const { return m_panCentroid; }
    const fpVector2& GetPanDelta() const { return m_panDelta; }
    const fpVector2& GetPanStartCentroid() const { return m_panStartCentroid; }

    bool HasPinch() const { return m_pinch; }
    const fpVector2& GetPinchCentre() const { return m_pinchCentre; }
    const fpVector2& GetPinchCentreDelta() const { return m_pinchCentreDelta; }
    float GetPinchDistance() const { return m_pinchDistance; }
    float GetPinchStartDistance() const { return m_pinchStartDistance; }

    bool IsPointerDown() const { return m_pointerDown; }
    bool WasPointerPressed() const { return m_pointerPressed; }
    const fpVector2& GetPointerPosition() const { return m_pointerPosition; }
    bool WasPointerReleased() const { return m_pointerReleased; }
    const fpVector2& GetPointerReleasedPosition() const { return m_pointerReleasedPosition; }

    const std::vector<TouchPoint>& GetTouchPoints() const { return m_touchPoints; }

private:
    void SetPointer(const fpVector2& position);
    // Index of the stored touch point nearest to position (first on ties), -1 when none.
    int NearestTouchPoint(const fpVector2& position) const;

    std::vector<TouchPoint> m_touchPoints;

    bool m_tap = false;
    fpVector2 m_tapPosition;
    bool m_hold = false;
    fpVector2 m_holdPosition;
    bool m_drag = false;
    fpVector2 m_dragPosition;
    fpVector2 m_dragDelta;
    fpVector2 m_dragStart;
    bool m_swipe = false;
    fpVector2 m_swipeStart;
    fpVector2 m_swipeVector;
    bool m_pan = false;
    fpVector2 m_panCentroid;
    fpVector2 m_panDelta;
    fpVector2 m_panStartCentroid;
    bool m_pinch = false;
    fpVector2 m_pinchCentre;
    fpVector2 m_pinchCentreDelta;
    float m_pinchDistance = 0.0f;
    float m_pinchStartDistance = 0.0f;
    bool m_pointerDown = false;
    bool m_pointerPressed = false;
    fpVector2 m_pointerPosition;
    bool m_pointerReleased = false;
    fpVector2 m_pointerReleasedPosition;

    float m_clock = 0.0f;

    bool m_tapCandidate = false;
    fpVector2 m_tapCandidateStart;
    float m_tapCandidateTime = 0.0f;
    float m_tapCandidateMaxDistance = 0.0f;

    bool m_dragTracking = false;
    fpVector2 m_dragLast;

    bool m_swipeCandidate = false;
    fpVector2 m_swipeCandidateStart;
    float m_swipeCandidateTime = 0.0f;

    bool m_panTracking = false;
    fpVector2 m_panLastCentroid;

    bool m_pinchTracking = false;
    fpVector2 m_pinchStartCentre;
    fpVector2 m_pinchLastCentre;
    fpVector2 m_pinchLastA;
    fpVector2 m_pinchLastB;

    bool m_touchedThisStep = false;
    bool m_anyTouch = false;
    fpVector2 m_lastTouchPosition;
};

} // namespace zov
