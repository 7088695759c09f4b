#pragma once

#include "MenuItem.h"

#include <memory>

namespace zov {

class Frame;

// A nine-piece frame stretched over the widget's rectangle, under its sprite
// and children. Property "frame" names the frame with its first "_" read as
// "/" (a sprite name cannot hold a slash: frame$Frames_panel is Frames/panel);
// "customcorners" = "true" picks the frame with alternate corners. Without a
// "frame" property, or without components, there is no frame.
class FrameMenuItem : public MenuItem
{
public:
    FrameMenuItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                  int creationFlags);
    ~FrameMenuItem() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    void SetCustomCorners(bool c1, bool c3, bool c7, bool c9);
    Frame* GetFrame() const { return m_frame.get(); }

    // The frame's texture base name for a "frame" property value.
    static std::string FrameNameFromProperty(const std::string& value);

private:
    std::shared_ptr<Frame> m_frame;
};

} // namespace zov
