/*
 * Shows a long list of children through a smaller rectangle by moving a position after a target
 * with a spring. HandleInput turns drags and the wheel into changes of target and velocity, and
 * offers the input to the focused child and the navigator. Update then brings the target to the
 * focused child, clamps it, steps the spring and shifts the children, and Render draws them
 * through a scissor. The manual-scroll flag joins the two halves: while it is set, the target is
 * still clamped but no longer follows the focus.
 */
#include "ScrollArea.h"

#include "FocusNavigator.h"
#include "FrameTime.h"
#include "IRenderState.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PointerState.h"
#include "RenderContext.h"
#include "TextLayoutState.h"
#include "UserInput.h"
#include "fpRect.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

fpVector2 Scale(const fpVector2& a, const fpVector2& b)
{
    return fpVector2(a.x * b.x, a.y * b.y);
}

// The right and bottom edges count as outside, so two rectangles that touch never both contain a
// point.
bool Contains(const fpRect& rect, const fpVector2& point)
{
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.w && point.y < rect.y + rect.h;
}

// A child's absolute rectangle with the list's scrolling taken out.
fpRect Unscrolled(const MenuItem& item)
{
    const fpRect& a = item.GetAbsoluteRect();
    const fpVector2& offset = item.GetTotalScrollOffset();
    return fpRect(a.x - offset.x, a.y - offset.y, a.w, a.h);
}

void BeginDefaultPass(ITextureBatch& batch)
{
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
}

} // namespace

ScrollArea::ScrollArea(const fpRect& rect) : MenuItem(rect)
{
    Init();
}

ScrollArea::ScrollArea(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), 0)
{
    Init();
}

// Defined here because the header only declares FocusNavigator, and unique_ptr needs the complete
// type to delete it.
ScrollArea::~ScrollArea() = default;

void ScrollArea::Init()
{
    m_navigator = std::make_unique<FocusNavigator>(this);
}

void ScrollArea::GetScrollBounds(fpVector2& min, fpVector2& max) const
{
    min = fpVector2();
    max = fpVector2();
    const auto& children = GetChildren();
    if (children.empty()) {
        return;
    }
    float left = INFINITY;
    float top = INFINITY;
    float right = -INFINITY;
    float bottom = -INFINITY;
    for (const auto& child : children) {
        const fpRect r = Unscrolled(*child);
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.w);
        bottom = std::max(bottom, r.y + r.h);
    }
    const fpRect& area = GetAbsoluteRect();
    // Measured on unscrolled rectangles, so the bounds stay put while the list moves. For an area
    // at y 100 with height 200 and children from 80 to 500, min.y is -20 and max.y is -20 + (420 -
    // 200) = 200.
    min = fpVector2(std::min(0.0f, left - area.x), std::min(0.0f, top - area.y));
    max = min + fpVector2(std::max(0.0f, (right - left) - area.w), std::max(0.0f, (bottom - top) - area.h));
}

void ScrollArea::ScrollToFocused()
{
    const int index = m_navigator->GetFocusedIndex();
    const auto& children = GetChildren();
    if (index >= 0 && index < static_cast<int>(children.size()) && !m_scrolledByHand) {
        const MenuItem& child = *children[static_cast<size_t>(index)];
        const fpRect& f = child.GetAbsoluteRect();
        const fpRect u = Unscrolled(child);
        const fpRect& a = GetAbsoluteRect();
        // Visibility is tested on the scrolled rectangle, but the target comes from the unscrolled
        // one, since it is an offset from the unscrolled layout. With an area from 100 to 300, a
        // child at 350 of height 40 and no scrolling yet, the target becomes 350 + 40 - 300 = 90.
        if (f.y < a.y) {
            m_target.y = u.y - a.y;
        }
        if (f.y + f.h > a.y + a.h) {
            m_target.y = u.y + f.h - (a.y + a.h);
        }
        if (f.x < a.x) {
            m_target.x = u.x - a.x;
        }
        if (f.x + f.w > a.x + a.w) {
            m_target.x = u.x + f.w - (a.x + a.w);
        }
    }
    fpVector2 min;
    fpVector2 max;
    GetScrollBounds(min, max);
    m_target.x = std::clamp(m_target.x, min.x, max.x);
    m_target.y = std::clamp(m_target.y, min.y, max.y);
}

void ScrollArea::ApplyScrollOffset()
{
    // The offset is the negated position: scrolling by 90 moves the children up by 90. The layout
    // must be updated before the loop, which compares absolute rectangles.
    SetScrollOffset(-SnapToPixelGrid(m_position));
    UpdateAbsolutePosition();
    const fpRect& area = GetAbsoluteRect();
    for (const auto& child : GetChildren()) {
        child->SetClipped(!fpRect::Overlaps(child->GetAbsoluteRect(), area));
    }
}

void ScrollArea::ResetScroll()
{
    // Cleared first, or ScrollToFocused would leave the focused child out of account.
    m_scrolledByHand = false;
    ScrollToFocused();
    m_position = m_target;
    m_velocity = fpVector2();
}

void ScrollArea::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    m_navigator->Update();
    ScrollToFocused();

    const fpVector2 d = m_target - m_position;
    // Raising the damping to the power dt makes it independent of the frame rate: two half steps
    // damp as much as one whole step. At 1/60 s the factor is about 0.785.
    m_velocity = (m_velocity + d * (dt * kStiffness)) * std::pow(kDampingPerSecond, dt);

    const float snap = std::max(GetPixelSnapSize(), 1.0f);
    // Both tests are needed: a list that is near the target but still fast is passing through it
    // and must not stop there.
    if (d.Length() <= snap && m_velocity.Length() <= 3.0f * snap) {
        m_position = m_target;
        m_velocity = fpVector2();
    } else {
        m_position += m_velocity * dt;
    }

    ApplyScrollOffset();
    MenuItem::Update(frameTime);
}

bool ScrollArea::HandleInput(UserInput& input)
{
    PointerState& pointer = input.GetPointerState();
    if (m_pointerScrollingOff) {
        m_dragLatched = false;
    } else {
        // Read before a drag clears the pointer's buttons (which zeroes the wheel too).
        const float wheel = pointer.GetWheel();
        if (!pointer.IsDragging()) {
            m_dragLatched = false;
        } else if (m_dragLatched) {
            // The target moves against the pointer so that the children go along with it: 10 units
            // down lower target.y by 10 and velocity.y by 20. The clamping is left to the next
            // Update.
            const fpVector2 movement = Scale(pointer.GetDelta(), m_axisFactors);
            m_scrolledByHand = true;
            m_target -= movement;
            m_velocity -= movement * 2.0f;
            // No child sees a click at the end of a scroll.
            pointer.ClearButtons();
        }
        if (wheel != 0.0f && Contains(GetAbsoluteRect(), pointer.GetPosition())) {
            m_scrolledByHand = true;
            m_velocity -= m_axisFactors * (wheel * 150.0f);
            m_target -= m_axisFactors * (wheel * 100.0f);
        }
    }

    bool handled = false;
    if (const auto focused = m_navigator->GetFocused(); focused && focused->HandleInput(input)) {
        handled = true;
    } else if (m_navigator->HandleInput(input)) {
        // Keyboard navigation brings the focus into view again.
        m_scrolledByHand = false;
        handled = true;
    } else {
        handled = MenuItem::HandleInput(input);
    }

    if (!m_pointerScrollingOff && !m_dragLatched && pointer.IsDragging() &&
        Contains(GetAbsoluteRect(), pointer.GetPressPosition())) {
        // The drag scrolls from the next step on.
        m_dragLatched = true;
    }
    return handled;
}

void ScrollArea::Render(RenderContext& context)
{
    if (IsHidden() || IsClipped()) {
        return;
    }
    ITextureBatch& batch = *context.quads;
    // Quads added before this point must be drawn before the scissor is set, or it would cut them
    // too.
    batch.Flush();

    std::shared_ptr<MenuItem> onTop;
    if (m_focusedOnTop) {
        onTop = m_navigator->GetFocused();
        if (onTop && !onTop->IsHidden()) {
            // Hidden during the base pass so that it is drawn once, last; a child that was hidden
            // already stays hidden.
            onTop->SetHidden(true);
        } else {
            onTop.reset();
        }
    }

    GetRenderState().EnableScissor(GetAbsoluteRect(), context.GetScreenLayout());
    BeginDefaultPass(batch);
    MenuItem::Render(context);
    if (onTop) {
        onTop->SetHidden(false);
        onTop->Render(context);
    }
    // The batched quads must be drawn while the scissor is still on.
    batch.Flush();
    GetRenderState().DisableScissor();
    BeginDefaultPass(batch);
}

} // namespace zov
