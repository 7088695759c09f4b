/*
 * Turns reports of touch positions into taps, holds, swipes, drags, pans, pinches and a single
 * pointer. Update advances the clock and clears the one-step results, so those set by a Touches
 * method must be read before the next Update; holds arise in Update itself. Positions carry no
 * finger identity, so their number chooses between drag and pan or pinch, and the nearest known
 * point stands for the same finger. TouchesBegan opens the tap and swipe candidates, and
 * TouchesEnded decides them.
 */
#include "GestureTracker.h"

#include <algorithm>

namespace zov {

namespace {

// A tap is at most this long and moves at most this far; past the time a
// still touch becomes a hold.
constexpr float kTapTime = 0.2f;
constexpr float kTapMaxDistance = 6.0f;
// A swipe ends within this time of its start.
constexpr float kSwipeTime = 0.25f;
// Touch points not moved for this long are forgotten (a lost end report).
constexpr float kTouchPointLifetime = 2.0f;

// Index of the position nearest to target (first on ties); positions is not empty.
size_t NearestIndex(const std::vector<fpVector2>& positions, const fpVector2& target)
{
    size_t best = 0;
    float bestDistance = positions[0].DistanceTo(target);
    for (size_t i = 1; i < positions.size(); ++i) {
        const float distance = positions[i].DistanceTo(target);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

fpVector2 GestureTracker::Midpoint(const fpVector2& a, const fpVector2& b)
{
    return (a + b) * 0.5f;
}

void GestureTracker::Update(float dt)
{
    m_clock += dt;
    m_tap = false;
    m_hold = false;
    m_swipe = false;
    m_pan = false;
    m_pointerReleased = false;
    m_pinchCentreDelta = fpVector2();

    for (TouchPoint& point : m_touchPoints) {
        point.fresh = false;
        point.age += dt;
    }
    std::erase_if(m_touchPoints, [](const TouchPoint& point) { return point.age > kTouchPointLifetime; });

    // The delta belongs to the last move report; without this, a finger held still would seem to
    // go on moving.
    if (m_drag) {
        m_dragDelta = fpVector2();
    }
    // The candidate stays open, so the hold is reported again in every Update until the finger
    // lifts, strays too far or a move report shows more fingers.
    if (m_tapCandidate && m_clock - m_tapCandidateTime > kTapTime && m_tapCandidateMaxDistance <= kTapMaxDistance) {
        m_hold = true;
        m_holdPosition = m_tapCandidateStart;
    }

    if (!m_anyTouch) {
        // A press that began and ended between two updates must not stay
        // reported once no finger is down.
        m_pointerDown = false;
        m_pointerPressed = false;
        m_touchedThisStep = false;
    } else {
        m_touchedThisStep = false;
        m_pointerPressed = !m_pointerDown;
        m_pointerDown = true;
        m_pointerPosition = m_lastTouchPosition;
    }
}

void GestureTracker::SetPointer(const fpVector2& position)
{
    // Worked out before m_pointerDown is set: the first position of a contact counts as a press,
    // and the following ones clear it.
    m_pointerPressed = !m_pointerDown;
    m_pointerDown = true;
    m_pointerPosition = position;
    m_anyTouch = true;
    m_lastTouchPosition = position;
}

void GestureTracker::TouchesBegan(const std::vector<fpVector2>& positions)
{
    m_touchedThisStep = true;
    if (positions.size() == 1) {
        const fpVector2& position = positions[0];
        SetPointer(position);
        // A candidate already open keeps its start and time, so a further finger landing in a
        // report of its own does not restart the clock.
        if (!m_swipeCandidate) {
            m_swipeCandidate = true;
            m_swipeCandidateStart = position;
            m_swipeCandidateTime = m_clock;
        }
        if (!m_tapCandidate) {
            m_tapCandidate = true;
            m_tapCandidateStart = position;
            m_tapCandidateTime = m_clock;
            m_tapCandidateMaxDistance = 0.0f;
        }
    }
    for (const fpVector2& position : positions) {
        m_touchPoints.push_back(TouchPoint{true, 0.0f, position});
    }
}

void GestureTracker::TouchesMoved(const std::vector<fpVector2>& positions)
{
    const size_t count = positions.size();

    if (m_tapCandidate) {
        if (count == 1) {
            // The greatest distance counts, not the last: a finger that strays 8 units and comes
            // back to 1 is still no tap.
            m_tapCandidateMaxDistance =
                std::max(m_tapCandidateMaxDistance, m_tapCandidateStart.DistanceTo(positions[0]));
        } else if (count > 1) {
            m_tapCandidate = false;
        }
    }

    // Skipped in the step where a touch began, because SetPointer would find the pointer already
    // down and clear m_pointerPressed before the step is over.
    if (count == 1 && !m_touchedThisStep) {
        SetPointer(positions[0]);
    }

    if (count != 1) {
        m_dragTracking = false;
        m_drag = false;
    } else if (m_dragTracking) {
        m_drag = true;
        m_dragPosition = positions[0];
        m_dragDelta = positions[0] - m_dragLast;
        m_dragLast = positions[0];
    } else {
        // The first report only sets the origin. With x at 10, 14 and 19, the drag starts at the
        // second report with a delta of 4, then 5.
        m_dragTracking = true;
        m_dragStart = positions[0];
        m_dragLast = positions[0];
    }

    if (count >= 2) {
        fpVector2 centroid;
        for (const fpVector2& position : positions) {
            centroid += position;
        }
        centroid /= float(count);
        // The last centroid starts equal to the current one, so the first pan delta is zero.
        if (!m_panTracking) {
            m_panTracking = true;
            m_panStartCentroid = centroid;
            m_panLastCentroid = centroid;
        }
        m_pan = true;
        m_panCentroid = centroid;
        m_panDelta = centroid - m_panLastCentroid;
        m_panLastCentroid = centroid;

        fpVector2 a = positions[0];
        fpVector2 b = positions[1];
        if (m_pinchTracking) {
            // The order of positions may differ between reports, so each end of the pinch follows
            // the position nearest to its last place.
            a = positions[NearestIndex(positions, m_pinchLastA)];
            b = positions[NearestIndex(positions, m_pinchLastB)];
        }
        const float distance = a.DistanceTo(b);
        // Both ends can pick the same position; the distance is then 0, and the earlier pinch
        // values stay as they are.
        if (distance > 0.0f) {
            m_pinchLastA = a;
            m_pinchLastB = b;
            const fpVector2 centre = Midpoint(a, b);
            if (!m_pinchTracking) {
                // The first report moves nothing: start from this centre.
                m_pinchTracking = true;
                m_pinchStartCentre = centre;
                m_pinchStartDistance = distance;
                m_pinchLastCentre = centre;
            }
            m_pinch = true;
            m_pinchCentre = centre;
            m_pinchDistance = distance;
            m_pinchCentreDelta = centre - m_pinchLastCentre;
            m_pinchLastCentre = centre;
        }
    }

    for (const fpVector2& position : positions) {
        const int index = NearestTouchPoint(position);
        if (index >= 0) {
            m_touchPoints[size_t(index)].position = position;
            m_touchPoints[size_t(index)].age = 0.0f;
        }
    }
}

// One report ends every gesture, even if other fingers stay down; drag, pan and pinch then start
// afresh at the next move.
void GestureTracker::TouchesEnded(const std::vector<fpVector2>& positions)
{
    if (m_anyTouch) {
        m_anyTouch = false;
        m_pointerReleased = true;
        m_pointerReleasedPosition = m_lastTouchPosition;
    }
    if (m_swipeCandidate) {
        // No least length is asked, so a quick tap counts as a swipe too, with a short or zero
        // vector.
        if (m_clock - m_swipeCandidateTime < kSwipeTime) {
            m_swipe = true;
            m_swipeStart = m_swipeCandidateStart;
            m_swipeVector = m_lastTouchPosition - m_swipeCandidateStart;
        }
        m_swipeCandidate = false;
    }
    if (m_tapCandidate) {
        // A tap takes strictly less than 0.2 seconds and a hold more than 0.2, so one candidate
        // never yields both.
        m_tap = positions.size() == 1 && m_clock - m_tapCandidateTime < kTapTime &&
                m_tapCandidateMaxDistance <= kTapMaxDistance;
        if (m_tap) {
            m_tapPosition = positions[0];
        }
        m_tapCandidate = false;
    }
    m_dragTracking = false;
    m_drag = false;
    m_panTracking = false;
    m_pan = false;
    m_pinchTracking = false;
    m_pinch = false;

    for (const fpVector2& position : positions) {
        // Looked up anew for each position, since an erase shifts the later indices.
        const int index = NearestTouchPoint(position);
        if (index >= 0) {
            m_touchPoints.erase(m_touchPoints.begin() + index);
        }
    }
}

bool GestureTracker::IsIdle() const
{
    return !m_tap && !m_hold && !m_drag && !m_swipe && !m_pan && !m_pinch && !m_pointerDown && !m_pointerReleased;
}

// Gives -1 when no touch point is left, which both callers test before indexing.
int GestureTracker::NearestTouchPoint(const fpVector2& position) const
{
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < m_touchPoints.size(); ++i) {
        const float distance = m_touchPoints[i].position.DistanceTo(position);
        if (best < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace zov
