#pragma once

#include "MenuItem.h"

namespace zov {

// A free-running sprite animation: the widget owns its whole sprite tree (no
// child widgets) and advances and draws it as one. Property "mode": "once"
// plays the timeline once and stops on its last frame, "play_all" rewinds the
// sprite and every descendant, anything else loops.
class Animation : public MenuItem
{
public:
    Animation(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
};

} // namespace zov
