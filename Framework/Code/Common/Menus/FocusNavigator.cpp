/*
 * Tracks the focused child of the owner as an index and turns menu input into focus changes.
 * HandleInput maps a press to a direction, Move asks FindNext for the target, and SetFocus blurs
 * the old child and focuses the new one. GetFocused hides a child that can no longer focus but
 * leaves the index alone, which is how Update notices the loss and moves the focus on.
 */
#include "FocusNavigator.h"

#include "MenuActions.h"
#include "MenuItem.h"
#include "RectGeometry.h"
#include "Segment.h"

#include <cmath>

namespace zov {

namespace {

// A child farther away than this along a unit direction is missed by both rays and can then only
// qualify through the half-plane test.
constexpr float kRayLength = 10000.0f;

fpVector2 CentreOf(const fpRect& r)
{
    return fpVector2(r.x + r.w / 2, r.y + r.h / 2);
}

float DistanceBetween(const fpVector2& a, const fpVector2& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

FocusNavigator::FocusNavigator(MenuItem* owner) : m_owner(owner) {}

bool FocusNavigator::IsFocusable(const MenuItem* item)
{
    return item != nullptr && const_cast<MenuItem*>(item)->CanFocus();
}

std::shared_ptr<MenuItem> FocusNavigator::GetFocused() const
{
    const auto& children = m_owner->GetChildren();
    if (m_focusedIndex < 0 || m_focusedIndex >= static_cast<int32_t>(children.size())) {
        return nullptr;
    }
    const std::shared_ptr<MenuItem>& child = children[static_cast<size_t>(m_focusedIndex)];
    return child->CanFocus() ? child : nullptr;
}

// The previous child is blurred before the search, so focusing the same child again sends it
// OnBlur and then OnFocus. CanFocus is not checked here; the callers in this class check it first.
bool FocusNavigator::SetFocus(MenuItem* item)
{
    ClearFocus();
    const auto& children = m_owner->GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == item) {
            // Stored before OnFocus, so the callback already sees the new index.
            m_focusedIndex = static_cast<int32_t>(i);
            item->OnFocus();
            return true;
        }
    }
    return false;
}

bool FocusNavigator::FocusFirst()
{
    for (const auto& child : m_owner->GetChildren()) {
        if (child->CanFocus()) {
            return SetFocus(child.get());
        }
    }
    return false;
}

bool FocusNavigator::FocusLast()
{
    const auto& children = m_owner->GetChildren();
    // The decrement happens inside the test because i is unsigned: the loop still visits index 0
    // and stops without using a wrapped value.
    for (size_t i = children.size(); i-- > 0;) {
        if (children[i]->CanFocus()) {
            return SetFocus(children[i].get());
        }
    }
    return false;
}

// OnBlur goes out only if the child can still focus; the index is reset either way.
void FocusNavigator::ClearFocus()
{
    if (const std::shared_ptr<MenuItem> focused = GetFocused()) {
        focused->OnBlur();
    }
    m_focusedIndex = -1;
}

// Repeats OnFocus on the current child without a blur, for instance after Blur, which keeps the
// index.
void FocusNavigator::RefreshFocus()
{
    if (const std::shared_ptr<MenuItem> focused = GetFocused()) {
        focused->OnFocus();
    } else {
        FocusFirst();
    }
}

void FocusNavigator::Blur()
{
    if ((m_flags & FocusFirstWhenNone) != 0) {
        return;
    }
    if (const std::shared_ptr<MenuItem> focused = GetFocused()) {
        focused->OnBlur();
    }
}

bool FocusNavigator::HandleInput(UserInput& input)
{
    // Accept with nothing focused falls through to the direction checks.
    if (IsMenuAcceptPressed(input)) {
        if (const std::shared_ptr<MenuItem> focused = GetFocused()) {
            focused->OnActivate();
            return true;
        }
    }
    fpVector2 direction;
    if (IsMenuUp(input)) {
        // Y grows downwards, so up is negative. The first direction that matches wins, giving at
        // most one move per call.
        direction = fpVector2(0.0f, -1.0f);
    } else if (IsMenuDown(input)) {
        direction = fpVector2(0.0f, 1.0f);
    } else if (IsMenuLeft(input)) {
        direction = fpVector2(-1.0f, 0.0f);
    } else if (IsMenuRight(input)) {
        direction = fpVector2(1.0f, 0.0f);
    } else {
        return false;
    }
    return Move(direction);
}

bool FocusNavigator::Move(const fpVector2& direction)
{
    const std::shared_ptr<MenuItem> focused = GetFocused();
    if (!focused) {
        return FocusFirst();
    }
    const std::shared_ptr<MenuItem> next = FindNext(focused.get(), direction, m_flags);
    return next && SetFocus(next.get());
}

// Sorts each focusable child into one of three groups and keeps the best of each. For a centre of
// (50, 50) moving right, a child whose rectangle crosses y = 50 further right is a ray hit, and
// one crossing it on the left is a wrap candidate. A child centred at (150, 200) that misses both
// rays has a dot product of 100 and competes in the half-plane at a distance of about 180.
std::shared_ptr<MenuItem> FocusNavigator::FindNext(const MenuItem* current, const fpVector2& d, uint32_t flags) const
{
    if (current == nullptr) {
        return nullptr;
    }
    const fpVector2 m = CentreOf(current->GetLocalRect());
    const Segment forward(m, fpVector2(m.x + kRayLength * d.x, m.y + kRayLength * d.y));
    const Segment backward(m, fpVector2(m.x - kRayLength * d.x, m.y - kRayLength * d.y));

    std::shared_ptr<MenuItem> ray;
    std::shared_ptr<MenuItem> wrap;
    std::shared_ptr<MenuItem> halfPlane;
    float rayDistance = 0.0f;
    float wrapDistance = 0.0f;
    float halfPlaneDistance = 0.0f;
    for (const auto& child : m_owner->GetChildren()) {
        if (child.get() == current || !child->CanFocus()) {
            continue;
        }
        const fpRect& r = child->GetLocalRect();
        fpVector2 hit;
        if (IntersectRectSegment(r, forward, hit)) {
            const float distance = DistanceBetween(m, hit);
            if (!ray || distance < rayDistance) {
                ray = child;
                rayDistance = distance;
            }
        } else if (IntersectRectSegment(r, backward, hit)) {
            const float distance = DistanceBetween(m, hit);
            // The farthest hit wins, so moving right from the end of a row lands on its far left
            // child.
            if (!wrap || distance > wrapDistance) {
                wrap = child;
                wrapDistance = distance;
            }
        } else {
            const fpVector2 centre = CentreOf(r);
            const fpVector2 v(centre.x - m.x, centre.y - m.y);
            // Requires the centre to lie more than half a unit ahead, which leaves out children
            // level with the current one.
            if (d.x * v.x + d.y * v.y > 0.5f) {
                const float distance = std::hypot(v.x, v.y);
                if (!halfPlane || distance < halfPlaneDistance) {
                    halfPlane = child;
                    halfPlaneDistance = distance;
                }
            }
        }
    }

    if (ray) {
        return ray;
    }
    // Directions from HandleInput and Update are unit axis vectors, so 0.5 separates horizontal
    // from vertical.
    const bool horizontal = std::fabs(d.x) > 0.5f;
    const bool wrapAllowed = (flags & (horizontal ? WrapHorizontal : WrapVertical)) != 0;
    const bool wrapFirst = (flags & (horizontal ? WrapFirstHorizontal : WrapFirstVertical)) != 0;
    // Trying wrap first still needs the matching wrap flag; without it, or without a candidate,
    // the half-plane child is used.
    if (wrapFirst) {
        return wrapAllowed && wrap ? wrap : halfPlane;
    }
    if (halfPlane) {
        return halfPlane;
    }
    return wrapAllowed ? wrap : nullptr;
}

void FocusNavigator::Update()
{
    const auto& children = m_owner->GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        const std::shared_ptr<MenuItem> child = children[i];
        if (static_cast<int32_t>(i) != m_focusedIndex && child->CanFocus() && child->IsFocused()) {
            SetFocus(child.get());
        }
    }
    if (!GetFocused() && m_focusedIndex >= 0 && m_focusedIndex < static_cast<int32_t>(children.size())) {
        // The focused child stopped being focusable: pass the focus on from it.
        const std::shared_ptr<MenuItem> lost = children[static_cast<size_t>(m_focusedIndex)];
        // Called directly because ClearFocus, and so SetFocus, would skip a child that can no
        // longer focus. Resetting the index then keeps the loss from being handled again on the
        // next update.
        lost->OnBlur();
        m_focusedIndex = -1;
        // The lost child serves only as the starting point of a move to the right; if that finds
        // nothing, the first focusable child is taken.
        const std::shared_ptr<MenuItem> next = FindNext(lost.get(), fpVector2(1.0f, 0.0f), m_flags);
        if (!next || !SetFocus(next.get())) {
            FocusFirst();
        }
    }
    if (m_focusedIndex < 0 && (m_flags & FocusFirstWhenNone) != 0) {
        FocusFirst();
    }
}

} // namespace zov
