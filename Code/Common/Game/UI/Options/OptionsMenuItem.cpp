/*
 * Implements what the option rows share: a sprite taken from the menu sprite set, an optional
 * header label, and one inner child that receives focus and activation. A derived kind must call
 * FindInner first; until it finds a child, IsFocused is false and the forwarding calls only affect
 * the row's own animation.
 */
#include "OptionsMenuItem.h"

#include "AssetHandler.h"
#include "Label.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "SpriteManager.h"

namespace zov {

namespace {

// Gives an empty sprite reference when components, asset handler or sprite set are missing, so the
// constructor can call it without checks.
SpriteRef MakeOptionsRowSprite(MenuComponents* components, const std::string& spriteName)
{
    if (components == nullptr || components->m_assetHandler == nullptr) {
        return SpriteRef();
    }
    const std::shared_ptr<SpriteManager> sprites =
        components->m_assetHandler->GetSpriteSet(OptionsMenuItem::kSpriteSet);
    if (!sprites) {
        return SpriteRef();
    }
    return SpriteRef(sprites->CreateSprite(spriteName));
}

} // namespace

OptionsMenuItem::OptionsMenuItem(MenuComponents* components, const std::string& spriteName,
                                 const std::string& labelKey, std::string descriptionKey)
    : MenuItem(components, nullptr, MenuItemDesc::Empty(), MakeOptionsRowSprite(components, spriteName), 0)
    , m_descriptionKey(std::move(descriptionKey))
{
    m_headerLabel = FindChild<Label>("label_header");
    if (m_headerLabel != nullptr) {
        m_headerLabel->SetText(labelKey.c_str());
    }
}

OptionsMenuItem::~OptionsMenuItem() = default;

MenuItem* OptionsMenuItem::FindInner(const char* name)
{
    // Replaces any child kept earlier, so a failed lookup leaves the row without one.
    m_inner = FindChild(name);
    return m_inner.get();
}

bool OptionsMenuItem::IsFocused()
{
    return m_inner && m_inner->IsFocused();
}

void OptionsMenuItem::OnFocus()
{
    if (m_inner) {
        m_inner->OnFocus();
    }
    // Art without this animation keeps its current look.
    if (HasAnimation("selected")) {
        ShowAnimation("selected");
    }
}

void OptionsMenuItem::OnBlur()
{
    if (m_inner) {
        m_inner->OnBlur();
    }
    if (HasAnimation("idle")) {
        ShowAnimation("idle");
    }
}

void OptionsMenuItem::OnActivate()
{
    if (m_inner) {
        m_inner->OnActivate();
    }
}

} // namespace zov
