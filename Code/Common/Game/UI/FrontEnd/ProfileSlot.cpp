/*
 * Builds a button on a sprite looked up by set and name, and draws an optional icon over one of
 * its child panels. The constructor finds the panel once, SetIcon fetches the texture, and Render
 * needs both.
 */
#include "ProfileSlot.h"

#include "AssetHandler.h"
#include "FrontEndLayout.h"
#include "ITextureBatch.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "SpriteManager.h"

#include <cmath>

namespace zov {
namespace {

// A free function because its result is an argument of the base constructor, which runs before the
// slot's own members exist.
SpriteRef MakeSlotSprite(MenuComponents* components, const std::string& spriteSet, const std::string& spriteName)
{
    if (components == nullptr || components->m_assetHandler == nullptr) {
        return SpriteRef();
    }
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(spriteSet);
    return set != nullptr ? SpriteRef(set->CreateSprite(spriteName)) : SpriteRef();
}

} // namespace

ProfileSlot::ProfileSlot(MenuComponents* components, MenuItem* parent, const std::string& spriteSet,
                         const std::string& spriteName)
    : Button(components, parent, MenuItemDesc::Empty(), MakeSlotSprite(components, spriteSet, spriteName))
{
    m_iconPanel = FindChild("panel_icon").get();
}

ProfileSlot::~ProfileSlot() = default;

void ProfileSlot::SetIcon(const std::string& textureName)
{
    // Without an asset handler the current icon stays as it is.
    if (m_components == nullptr || m_components->m_assetHandler == nullptr) {
        return;
    }
    m_iconTexture = m_components->m_assetHandler->GetTexture(const_string_range(std::string_view(textureName)));
}

void ProfileSlot::Render(RenderContext& context)
{
    // Goes past Button's own Render to MenuItem's. The icon is drawn afterwards so that it lies on
    // top.
    MenuItem::Render(context);
    if (!m_iconTexture.texture || m_iconPanel == nullptr || m_iconPanel->IsHidden()) {
        return;
    }
    const float scale = GetDefaultMenuDefinition().m_uiTextureScale[0];
    const fpRect& panel = m_iconPanel->GetAbsoluteRect();
    const float w = m_iconTexture.rect.w * scale;
    const float h = m_iconTexture.rect.h * scale;
    // Rounded to whole units: a panel at x 100, 64 wide, with an icon 25 wide after scaling gives
    // 119.5, drawn at 120.
    const fpVector2 position(std::round(panel.x + (panel.w - w) / 2.0f), std::round(panel.y + (panel.h - h) / 2.0f));
    const uint32_t color = m_iconPanel->GetColor().ToPackedRGBA8();
    context.quads->DrawScaled(m_iconTexture, position, color, color, fpVector2(), 0.0f, 0.0f, fpVector2(scale, scale),
                              0);
}

} // namespace zov
