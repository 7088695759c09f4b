#pragma once

#include "fpVector2.h"

namespace zov {

class UserInput;

// The pointer as widgets and the tactical view see it: a position in
// virtual-screen units, the button ("mouse_left", whatever the bindings put
// there), taps, double taps, a press held still, a drag, the wheel.
//
// Derived once per step from a UserInput snapshot: AdvanceTime, then Update,
// then readers, who may call ConsumeClicks or ClearButtons; the next Update
// recomputes every derived flag, so a consumed click does not come back.
// Positions, press positions and timers persist between steps. The tap,
// slide and double-tap limits are the framework constants "default", read at
// every Update. Main thread only.
class PointerState
{
public:
    // Derives this step's state from the snapshot's mouse axes and the
    // "mouse_left" action; reads without consuming anything.
    void Update(const UserInput& input);
    // Counts the time held (while down) and the time since the last tap.
    void AdvanceTime(float dt);
    // The click was handled: clears pressed, released, tap, double tap and dragging.
    void ConsumeClicks();
    // Clears hover, down, pressed, released, tap, double tap, active, holding,
    // dragging and the wheel; positions and timers stay.
    void ClearButtons();
    // Clears hover, pressed, tap, active and the wheel: the pointer's part of
    // UserInput::ClearTriggers. The wheel is this step's event like a press, so a
    // menu that took the step keeps it from the view behind (no zoom under a menu).
    void ClearTriggers();
    // Clears only the drag flag: a widget that follows the pointer itself
    // (a slider's knob) keeps enclosing scroll areas from scrolling.
    void ClearDragging() { m_dragging = false; }

    // The flags a menu on another screen than the pointer's must not see:
    // saved, cleared and written back around its input handling.
    struct ClickFlags
    {
        bool hover = false;
        bool pressed = false;
        bool released = false;
        bool tap = false;
        bool dragging = false;
    };
    ClickFlags GetClickFlags() const { return {m_hover, m_pressed, m_released, m_tap, m_dragging}; }
    void SetClickFlags(const ClickFlags& flags);
    void ClearHover() { m_hover = false; }

    const fpVector2& GetPosition() const { return m_position; }
    bool IsHover() const { return m_hover; }
    bool IsDown() const { return m_down; }
    bool WasPressed() const { return m_pressed; }
    bool WasReleased() const { return m_released; }
    // This step's release completes a tap (short and close to its press).
    bool IsTap() const { return m_tap; }
    // This step's press follows a tap closely in time and place.
    bool IsDoubleTap() const { return m_doubleTap; }
    // Something happened to the pointer this step: moved over the window, button, wheel.
    bool IsActive() const { return m_active; }
    float GetWheel() const { return m_wheel; }
    // Held still for more than 1/30 s.
    bool IsHolding() const { return m_holding; }
    // Moved past the slide distance since the press; stays set until the button is up.
    bool IsDragging() const { return m_dragging; }
    // Movement since the previous Update.
    const fpVector2& GetDelta() const { return m_delta; }
    // Where the button last went down (the drag origin).
    const fpVector2& GetPressPosition() const { return m_pressPosition; }
    const fpVector2& GetPreviousPosition() const { return m_previousPosition; }
    const fpVector2& GetTapOrigin() const { return m_tapOrigin; }
    // Seconds since the press, counted while the button is down.
    float GetDownTime() const { return m_downTime; }
    const fpVector2& GetLastTapPosition() const { return m_lastTapPosition; }
    float GetTimeSinceLastTap() const { return m_timeSinceLastTap; }

private:
    fpVector2 m_position;
    bool m_hover = false;
    bool m_down = false;
    bool m_pressed = false;
    bool m_released = false;
    bool m_tap = false;
    bool m_doubleTap = false;
    bool m_active = false;
    float m_wheel = 0.0f;
    bool m_holding = false;
    bool m_dragging = false;
    fpVector2 m_delta;
    fpVector2 m_pressPosition;
    fpVector2 m_previousPosition;
    fpVector2 m_tapOrigin;
    float m_downTime = 0.0f;
    fpVector2 m_lastTapPosition;
    // No tap yet: far beyond any double-tap limit, so the first press is never a double tap.
    float m_timeSinceLastTap = kNoTapYet;

    static constexpr float kNoTapYet = 1.0e30f;
};

} // namespace zov
