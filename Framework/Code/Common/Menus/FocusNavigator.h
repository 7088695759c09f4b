#pragma once

#include "fpVector2.h"

#include <cstdint>
#include <memory>

namespace zov {

class MenuItem;
class UserInput;

// Moves keyboard and gamepad focus between the direct children of its owner,
// by their local rectangles. The focused index survives updates and is
// corrected when its child stops being focusable. Main thread only.
class FocusNavigator
{
public:
    enum Flags : uint32_t
    {
        FocusFirstWhenNone = 1,  // an update with nothing focused focuses the first focusable child
        WrapHorizontal = 2,      // horizontal moves may wrap around
        WrapVertical = 4,        // vertical moves may wrap around
        WrapFirstHorizontal = 8, // horizontal moves try the wrap candidate first
        WrapFirstVertical = 16,  // vertical moves try the wrap candidate first
        DefaultFlags = FocusFirstWhenNone | WrapHorizontal | WrapVertical,
    };

    // owner must outlive the navigator (a menu owns its navigator).
    explicit FocusNavigator(MenuItem* owner);

    // Accept activates the focused child; a direction moves the focus.
    bool HandleInput(UserInput& input);
    // Without a focused child, FocusFirst.
    bool Move(const fpVector2& direction);
    // The child that a move from current in direction d reaches: the nearest
    // hit by the forward ray, else (by the flags) the nearest in the half-plane
    // or the farthest hit by the backward ray (wrap). Empty when none.
    std::shared_ptr<MenuItem> FindNext(const MenuItem* current, const fpVector2& d, uint32_t flags) const;
    // False (and nothing focused) when item is not a child of the owner.
    bool SetFocus(MenuItem* item);
    bool FocusFirst();
    bool FocusLast();
    void ClearFocus();
    void RefreshFocus();
    // OnBlur to the focused child, keeping the index (skipped with flag 1).
    void Blur();
    // The focused child while it can focus; empty otherwise.
    std::shared_ptr<MenuItem> GetFocused() const;
    // Follows children that report IsFocused and repairs a lost focus.
    void Update();

    static bool IsFocusable(const MenuItem* item);

    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    int32_t GetFocusedIndex() const { return m_focusedIndex; }
    MenuItem* GetOwner() const { return m_owner; }

private:
    uint32_t m_flags = DefaultFlags;
    MenuItem* m_owner = nullptr;
    int32_t m_focusedIndex = -1;
};

} // namespace zov
