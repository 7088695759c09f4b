/*
 * Derives taps, double taps, holding and dragging from the mouse axes and one action of the input
 * snapshot. Each step AdvanceTime runs first, using the down flag left by the previous step, and
 * Update then compares the new position with the remembered press, tap and previous positions. The
 * clearing methods change flags only, so that history carries on into the next step.
 */
#include "PointerState.h"

#include "FrameworkConstants.h"
#include "UserInput.h"

namespace zov {

namespace {

// The action the bindings give the pointer's button.
constexpr const char* kPointerAction = "mouse_left";
// Held longer than this (1/30 s) without sliding is holding.
constexpr float kHoldTime = 0.033333335f;

} // namespace

void PointerState::Update(const UserInput& input)
{
    const FrameworkConstants& constants = FrameworkConstants::GetDefault();
    const float tapMaximumDistance = float(constants.GetMouseTapMaximumDistance());
    const float slideDistance = float(constants.GetMouseSlideDistance());

    m_hover = input.GetAxis(kInputAxisMouseHover) > 0.0f;
    m_position = fpVector2(input.GetAxis(kInputAxisMouseX), input.GetAxis(kInputAxisMouseY));
    m_down = input.PeekDown(kPointerAction);
    m_pressed = input.PeekPressed(kPointerAction);
    m_released = input.PeekReleased(kPointerAction);

    // Done before the tap test, so a press and release that arrive in the same step count as a tap
    // with time 0 and distance 0.
    if (m_pressed) {
        m_downTime = 0.0f;
        m_tapOrigin = m_position;
    }
    m_tap = m_released && constants.GetTapTimeLimit() > m_downTime &&
            tapMaximumDistance > m_tapOrigin.DistanceTo(m_position);
    // Must come before the tap timer is reset below; otherwise a press whose own release falls in
    // the same step would be measured against itself.
    m_doubleTap = m_pressed && constants.GetDoubleTapTimeLimit() > m_timeSinceLastTap &&
                  tapMaximumDistance > m_lastTapPosition.DistanceTo(m_position);
    m_wheel = input.GetAxis(kInputAxisMouseWheel);
    m_active = m_wheel != 0.0f || m_down || m_pressed || m_released || (m_hover && m_position != m_previousPosition);

    // The active test above and this difference both need the old position, so it is overwritten
    // only afterwards.
    m_delta = m_position - m_previousPosition;
    m_previousPosition = m_position;
    if (m_tap) {
        m_timeSinceLastTap = 0.0f;
        m_lastTapPosition = m_position;
    }
    if (m_pressed) {
        m_pressPosition = m_position;
    }

    if (m_down) {
        // Tested first so that a drag continues when the pointer returns close to the press
        // position.
        if (m_dragging) {
            m_holding = false;
        } else if (m_pressPosition.DistanceTo(m_position) > slideDistance) {
            m_dragging = true;
            m_holding = false;
        } else {
            // With steps of 0.02 s, the first step after the press has 0.02 and is not holding;
            // the second has 0.04 and is.
            m_holding = m_downTime > kHoldTime;
        }
    } else {
        m_holding = false;
        m_dragging = false;
    }
}

void PointerState::AdvanceTime(float dt)
{
    if (m_down) {
        m_downTime += dt;
    }
    m_timeSinceLastTap += dt;
}

void PointerState::ConsumeClicks()
{
    // The down flag stays, so the held time goes on counting.
    m_pressed = false;
    m_released = false;
    m_tap = false;
    m_doubleTap = false;
    m_dragging = false;
}

void PointerState::ClearButtons()
{
    m_hover = false;
    m_down = false;
    m_pressed = false;
    m_released = false;
    m_tap = false;
    m_doubleTap = false;
    m_active = false;
    m_holding = false;
    m_dragging = false;
    m_wheel = 0.0f;
}

void PointerState::ClearTriggers()
{
    m_hover = false;
    m_pressed = false;
    m_tap = false;
    m_active = false;
    m_wheel = 0.0f;
}

void PointerState::SetClickFlags(const ClickFlags& flags)
{
    m_hover = flags.hover;
    m_pressed = flags.pressed;
    m_released = flags.released;
    m_tap = flags.tap;
    m_dragging = flags.dragging;
}

} // namespace zov
