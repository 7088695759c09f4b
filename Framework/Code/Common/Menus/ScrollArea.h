#pragma once

#include "MenuItem.h"
#include "fpVector2.h"

#include <memory>

namespace zov {

class FocusNavigator;

// A clipping container whose children form a list larger than itself. The
// list follows a target offset through a stiff spring; the target keeps the
// keyboard-focused child in view until the pointer moves the list by hand
// (drag or wheel), and a keyboard move makes it follow the focus again.
//
// Scrolling moves the children by relayout (their total scroll offset), not by
// a render transform, so hit tests and focus geometry stay in screen units.
// Children wholly outside the area are marked clipped and skip drawing; the
// scissor cuts the partly visible ones. Main thread only.
class ScrollArea : public MenuItem
{
public:
    // Built in code: no sprite, no components.
    explicit ScrollArea(const fpRect& rect);
    // Sprite-built; focusable in its parent menu, which then hands it the input.
    ScrollArea(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~ScrollArea() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Shifts the children by the current position and marks those outside the area clipped.
    virtual void ApplyScrollOffset();
    // Moves the target so the focused child is inside the area (unless scrolled
    // by hand), then clamps it to the scroll bounds.
    virtual void ScrollToFocused();

    // Jumps to the focused child without animation; for a rebuilt list.
    void ResetScroll();
    void ClearManualScroll() { m_scrolledByHand = false; }
    // The range the scroll position may take; both zero without children.
    void GetScrollBounds(fpVector2& min, fpVector2& max) const;

    FocusNavigator& GetNavigator() { return *m_navigator; }
    const fpVector2& GetScrollTarget() const { return m_target; }
    const fpVector2& GetScrollPosition() const { return m_position; }
    const fpVector2& GetScrollVelocity() const { return m_velocity; }
    bool IsScrolledByHand() const { return m_scrolledByHand; }
    // For owners that place the list themselves (a list that springs in).
    void SetScrollPosition(const fpVector2& position) { m_position = position; }
    void SetScrollVelocity(const fpVector2& velocity) { m_velocity = velocity; }

    // How drags and the wheel act on each axis; (0, 1) scrolls vertically only.
    fpVector2 m_axisFactors{0.0f, 1.0f};
    // Drags and the wheel are ignored; the focus still scrolls the list.
    bool m_pointerScrollingOff = false;
    // The focused child is drawn after all others.
    bool m_focusedOnTop = false;

    // Spring constants of Update: stiffness and the damping left after one second.
    static constexpr float kStiffness = 140.0f;
    static constexpr float kDampingPerSecond = 5e-7f;

protected:
    // For lists that place the focus their own way (ScrollToFocused overrides).
    void SetScrollTarget(const fpVector2& target) { m_target = target; }

private:
    void Init();

    fpVector2 m_target;
    fpVector2 m_position;
    fpVector2 m_velocity;
    bool m_scrolledByHand = false;
    bool m_dragLatched = false;
    std::unique_ptr<FocusNavigator> m_navigator;
};

} // namespace zov
