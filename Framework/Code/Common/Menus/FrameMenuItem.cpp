/*
 * Adds a stretched frame behind an ordinary menu item. The constructor creates the frame when the
 * item has a "frame" property and an asset handler; otherwise m_frame stays null and the other
 * methods skip it. Update copies the fade and the rectangle into the frame, and Render draws it.
 */
#include "FrameMenuItem.h"

#include "AssetHandler.h"
#include "Frame.h"
#include "FrameCustomCorners.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"

#include <algorithm>

namespace zov {

FrameMenuItem::FrameMenuItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                             int creationFlags)
    : MenuItem(components, parent, desc, std::move(sprite), creationFlags)
{
    const std::string property = desc.GetString("frame");
    if (property.empty() || components == nullptr || components->m_assetHandler == nullptr) {
        return;
    }
    const std::string base = FrameNameFromProperty(property);
    const uint32_t white = Color4::White().ToPackedRGBA8();
    TextureHandler& textures = *components->m_assetHandler;
    if (desc.GetString("customcorners") == "true") {
        m_frame = std::make_shared<FrameCustomCorners>(textures, base, GetAbsoluteRect(), white);
    } else {
        m_frame = std::make_shared<Frame>(textures, base, GetAbsoluteRect(), white);
    }
}

FrameMenuItem::~FrameMenuItem() = default;

std::string FrameMenuItem::FrameNameFromProperty(const std::string& value)
{
    std::string name = value;
    // Only the first underscore changes: "Frames_panel_big" becomes "Frames/panel_big".
    if (const size_t at = name.find('_'); at != std::string::npos) {
        name[at] = '/';
    }
    return name;
}

void FrameMenuItem::SetCustomCorners(bool c1, bool c3, bool c7, bool c9)
{
    if (m_frame) {
        m_frame->SetCustomCorners(c1, c3, c7, c9);
    }
}

void FrameMenuItem::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    if (!m_frame) {
        return;
    }
    const Sprite* sprite = GetSprite();
    const MenuItem* parent = GetParent();
    if (sprite != nullptr || parent != nullptr) {
        // The lowest of the sprite's alpha, the parent's alpha and 1 wins: 0.8 inside a parent at
        // 0.5 gives 0.5.
        float alpha = sprite != nullptr ? std::min(1.0f, sprite->color.a) : 1.0f;
        if (parent != nullptr) {
            // A frame inside a fading panel fades with it.
            alpha = std::min(alpha, parent->GetColor().a);
        }
        // The second test restores full opacity once a fade has ended, when alpha is 1 but the
        // stored top byte is still lower. A frame that is already opaque keeps its colour
        // untouched.
        if (alpha < 1.0f || (m_frame->color >> 24) != 0xFFu) {
            m_frame->color = Color4(1.0f, 1.0f, 1.0f, alpha).ToPackedRGBA8();
        }
    }
    m_frame->rect = GetAbsoluteRect();
}

void FrameMenuItem::Render(RenderContext& context)
{
    if (IsHidden() || IsClipped()) {
        return;
    }
    if (m_frame) {
        // Drawn before the base class so that the sprite ends up on top of it.
        m_frame->Draw(context);
    }
    MenuItem::Render(context);
}

} // namespace zov
