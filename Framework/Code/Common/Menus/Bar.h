#pragma once

#include "MenuItem.h"

namespace zov {

// A fill bar cropped from its sprite: the sprite's active child "bar" holds the
// image that is cropped. Vertical bars fill from the bottom; horizontal ones
// from the left, with an optional end cap (the child widget "bar_endcap") kept
// at the end of the fill. In frame mode the value also picks a frame of the
// sprite's timeline: full shows frame 0, empty the last one. Game code sets
// the two modes directly before the first SetValue. Not focusable.
class Bar : public MenuItem
{
public:
    Bar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite, int creationFlags);

    // Clamped to [0, 1]; nothing when it equals the current value.
    void SetValue(float value);
    float GetValue() const { return m_value; }

    bool m_horizontal = false;
    bool m_frameMode = false;

private:
    void ApplyFrame();
    void ApplyCrop();

    MenuItem* m_endCap = nullptr; // a child of this bar; lives as long as it
    float m_value = 1.0f;
};

} // namespace zov
