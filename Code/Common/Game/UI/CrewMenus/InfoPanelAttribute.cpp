/*
 * Builds one badge from its sprite and draws an icon centred on the sprite's icon panel. The
 * constructor creates the sprite and looks up the children once, Set fills in text and icon, and
 * Render draws the icon after the item itself. If the art or a child is missing, the steps that
 * need it are skipped.
 */
#include "InfoPanelAttribute.h"

#include "AssetHandler.h"
#include "ITextureBatch.h"
#include "InfoPanel.h"
#include "Label.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"
#include "SpriteManager.h"
#include "TextLayoutState.h"

namespace zov {
namespace {

SpriteRef MakeAttributeSprite(MenuComponents* components)
{
    if (components == nullptr || components->m_assetHandler == nullptr ||
        !SpriteManager::SpriteSetExists(InfoPanel::kSpriteSet)) {
        // Without the art the card stays an empty item.
        return SpriteRef();
    }
    // The sprite is checked as well as the set, so a set without it also gives an empty reference.
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(InfoPanel::kSpriteSet);
    return set != nullptr && set->HasSprite(InfoPanelAttribute::kSpriteName)
               ? SpriteRef(set->CreateSprite(InfoPanelAttribute::kSpriteName))
               : SpriteRef();
}

} // namespace

InfoPanelAttribute::InfoPanelAttribute(MenuComponents* components)
    : MenuItem(components, nullptr, MenuItemDesc::Empty(), MakeAttributeSprite(components), 0)
{
    m_attributeLabel = FindChild<Label>("label_attribute");
    m_iconPanel = FindChild("panel_icon").get();
}

InfoPanelAttribute::~InfoPanelAttribute() = default;

void InfoPanelAttribute::Set(std::string_view iconName, const std::string& text)
{
    if (m_attributeLabel != nullptr) {
        m_attributeLabel->SetLiteralText(text);
    }
    MenuComponents* components = GetComponents();
    // Assigned on every call: without an asset handler the previous icon is cleared, not kept.
    m_icon = components != nullptr && components->m_assetHandler != nullptr
                 ? components->m_assetHandler->GetTexture(const_string_range(iconName))
                 : Texture();
}

void InfoPanelAttribute::Render(RenderContext& context)
{
    MenuItem::Render(context);
    if (m_icon.texture == nullptr || m_iconPanel == nullptr || context.quads == nullptr) {
        return;
    }
    const float scale = GetDefaultMenuDefinition().m_uiTextureScale[0];
    const fpRect& rect = m_iconPanel->GetAbsoluteRect();
    // Half the scaled icon size is taken off the panel's centre: a panel at x 100, 40 wide, with a
    // 64 wide icon at scale 0.5 gives 100 + 20 - 16 = 104. The snap comes last because the halves
    // can leave fractions.
    const fpVector2 position = SnapToPixelGrid(fpVector2(rect.x + rect.w / 2 - m_icon.rect.w * scale / 2,
                                                         rect.y + rect.h / 2 - m_icon.rect.h * scale / 2));
    context.quads->DrawScaled(m_icon, position, 0xFFFFFFFFu, 0xFFFFFFFFu, fpVector2(0.0f, 0.0f), 0.0f, 0.0f,
                              fpVector2(scale, scale), 0);
}

} // namespace zov
