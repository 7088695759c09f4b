/*
 * Keeps a value from 0 to 1 and places a knob at that fraction of the line between two marker
 * points. HandleInput changes the value by keys in edit mode or from the pointer while pressed,
 * both through SetValue, which clamps and reports changes. Update reads the line again from the
 * sprite and moves the knob, so a new value becomes visible at the next Update.
 */
#include "Slider.h"

#include "FrameTime.h"
#include "MenuActions.h"
#include "Panel.h"
#include "PointerState.h"
#include "Sprite.h"
#include "UserInput.h"

#include <algorithm>
#include <cmath>

namespace zov {
namespace {

// The clamped fraction of point's projection on the segment; 0 for a
// zero-length segment.
float ProjectOnRange(const fpVector2& start, const fpVector2& end, const fpVector2& point)
{
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    const float lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0.0f) {
        return 0.0f;
    }
    // The dot product ignores the distance from the line: on a range from (0, 0) to (200, 0), the
    // point (50, 30) gives 50 * 200 / 40000 = 0.25.
    const float t = ((point.x - start.x) * dx + (point.y - start.y) * dy) / lengthSquared;
    return std::clamp(t, 0.0f, 1.0f);
}

} // namespace

Slider::Slider(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : Button(components, parent, desc, std::move(sprite))
{
    m_knob = FindChild<Panel>("knob");
    ReadRange();
    // Without a usable range the orientation stays Free, and the divisions by length below are not
    // reached.
    if (m_rangeStart.x == m_rangeEnd.x && m_rangeStart.y == m_rangeEnd.y) {
        return;
    }
    const float dx = m_rangeEnd.x - m_rangeStart.x;
    const float dy = m_rangeEnd.y - m_rangeStart.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The range may lean about 25 degrees from an axis. Extents of 100 by 40 give 0.93 and count
    // as horizontal; 100 by 50 give 0.89 and 0.45 and stay Free.
    if (std::fabs(dx / length) > 0.9f) {
        m_orientation = Horizontal;
    } else if (std::fabs(dy / length) > 0.9f) {
        m_orientation = Vertical;
    }
}

Slider::~Slider() = default;

void Slider::ReadRange()
{
    m_rangeStart = fpVector2();
    m_rangeEnd = fpVector2();
    Sprite* sprite = GetSprite();
    if (!sprite) {
        return;
    }
    Sprite::MarkerPoints points;
    if (sprite->GetMarkerPoints("range", points, true, true) && points.size() == 2) {
        m_rangeStart = points[0];
        m_rangeEnd = points[1];
    }
}

void Slider::SetValue(float value, bool silent)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping, so a step beyond either end causes no callback.
    if (clamped == m_value) {
        return;
    }
    m_value = clamped;
    if (!silent && m_changeCallback) {
        m_changeCallback(m_value);
    }
}

bool Slider::HandleInput(UserInput& input)
{
    if (m_toggled) {
        if (IsMenuCancelPressed(input)) {
            OnActivate();
            return true;
        }
        float delta = 0.0f;
        if (m_orientation == Horizontal) {
            delta = IsMenuLeft(input) ? -m_step : (IsMenuRight(input) ? m_step : 0.0f);
        } else if (m_orientation == Vertical) {
            delta = IsMenuUp(input) ? -m_step : (IsMenuDown(input) ? m_step : 0.0f);
        }
        if (delta != 0.0f) {
            const float before = m_value;
            SetValue(m_value + delta, false);
            if (m_value != before) {
                PlayPressSound();
            }
            // The key counts as handled even at the end of the range, where neither value nor
            // sound follows; Button does not get to see it.
            return true;
        }
    }
    const bool result = Button::HandleInput(input);
    PointerState& pointer = input.GetPointerState();
    if (m_pressed) {
        SetValue(ProjectOnRange(m_rangeStart, m_rangeEnd, pointer.GetPosition()), false);
        // Dragging the knob must not scroll an enclosing scroll area.
        pointer.ClearDragging();
    } else if (m_directDrag) {
        OnBlur();
    }
    return result;
}

void Slider::OnActivate()
{
    m_toggled = !m_toggled;
    PlayPressSound();
}

void Slider::OnBlur()
{
    m_focused = false;
    m_toggled = false;
}

void Slider::Update(const FrameTime& frameTime)
{
    // Button::Update runs twice: this first pass has a zero step, so the frame's time is counted
    // only once, in the call at the end after the knob is placed.
    FrameTime still = frameTime;
    still.m_step = 0.0f;
    Button::Update(still);
    ReadRange();
    if (m_knob) {
        const fpRect& local = m_knob->GetLocalRect();
        const auto offset = m_knob->GetAnchorOffset();
        // Centres the knob on the point for the value: with a range from x 10 to 210, value 0.25,
        // a knob 20 wide and no anchor offset, x is 10 + 50 - 10 = 50.
        const float x = m_rangeStart.x + m_value * (m_rangeEnd.x - m_rangeStart.x) - local.w / 2 - offset.position.x;
        const float y = m_rangeStart.y + m_value * (m_rangeEnd.y - m_rangeStart.y) - local.h / 2 - offset.position.y;
        m_knob->Surface<MenuItem>::SetPosition(fpRect(x, y, local.w - offset.size.x, local.h - offset.size.y));
        const char* look = "idle";
        if (IsDisabled()) {
            look = "frozen";
        } else if (m_directDrag ? m_pressed : (m_toggled || m_hover)) {
            look = "active";
        }
        m_knob->ShowAnimation(look);
    }
    Button::Update(frameTime);
}

} // namespace zov
