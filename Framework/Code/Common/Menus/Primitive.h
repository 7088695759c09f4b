#pragma once

#include "MenuItem.h"

#include <cstdint>

namespace zov {

// A flat or outlined rectangle over the widget's rectangle in the widget
// colour, drawn on top of its sprite and children. Property "mode": "fill"
// (default) or "outline"; any other word fills.
class Primitive : public MenuItem
{
public:
    static constexpr int32_t kFill = 0;
    static constexpr int32_t kOutline = 1;

    Primitive(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
              int creationFlags);

    void Render(RenderContext& context) override;

    int32_t m_mode = kFill;
};

} // namespace zov
