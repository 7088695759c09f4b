/*
 * Builds a column of buttons at run time and keeps it centred by recomputing every position before
 * each update and each render. AddButton creates a button and makes it a child; AddWiredButton
 * also records it in m_buttons, which LayoutButtons stacks, and in m_wiredButtons, which
 * DisableUnwired reads. Positions are never cached, so changes to the button list, spacing or
 * offset show at the next pass.
 */
#include "DynamicMenu.h"

#include <algorithm>

#include "AssetHandler.h"
#include "CompoundButton.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "ScreenTable.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace zov {

DynamicMenu::DynamicMenu(MenuComponents* components, const std::string& spriteSetPath, const std::string& spriteName)
    : Menu(components, spriteSetPath, spriteName), m_spriteSetPath(spriteSetPath)
{
    const MenuDefinitionValues& values = GetDefaultMenuDefinition();
    // The small-screen margin counts twice, once for each of the two buttons that meet at a gap: a
    // margin of 6 gives a spacing of 12.
    m_buttonSpacing = IsSmallScreen() ? 2 * values.m_smallScreenDynamicButtonMargin : values.m_buttonPadding;
}

DynamicMenu::~DynamicMenu() = default;

std::shared_ptr<CompoundButton> DynamicMenu::AddButton(const std::string& textKey, std::function<void()> onClick)
{
    const std::shared_ptr<SpriteManager> set = GetComponents()->m_assetHandler->GetSpriteSet(m_spriteSetPath);
    // A missing sprite set and a missing sprite both end as an empty pointer, so the one test
    // below covers them.
    SpritePtr sprite = set != nullptr ? set->CreateSprite("button_big") : SpritePtr();
    if (!sprite) {
        return nullptr;
    }
    auto button = std::make_shared<CompoundButton>(GetComponents(), this, MenuItemDesc::Empty(),
                                                   SpriteRef(std::move(sprite)));
    button->SetText(textKey.c_str());
    button->m_clickCallback = std::move(onClick);
    if (IsSmallScreen()) {
        button->m_hitMargin = fpVector2(0.0f, static_cast<float>(GetDefaultMenuDefinition().m_smallScreenDynamicButtonHitPadding));
    }
    AddChild(button);
    return button;
}

void DynamicMenu::AddWiredButton(const std::string& textKey, const std::function<void()>* callback)
{
    // The lambda keeps the pointer, not a copy of the function, so a callback assigned later is
    // still found at the click. The pointed-to function must therefore stay at its address for as
    // long as the button can be clicked.
    std::shared_ptr<CompoundButton> button = AddButton(textKey, [callback] {
        if (*callback) {
            (*callback)();
        }
    });
    if (button) {
        // The raw pointer is taken before the move below empties button. It stays valid because
        // m_buttons shares ownership, so an entry removed there must not be left behind here.
        m_wiredButtons.emplace_back(button.get(), callback);
        m_buttons.push_back(std::move(button));
    }
}

void DynamicMenu::DisableUnwired()
{
    for (const auto& [button, callback] : m_wiredButtons) {
        button->SetDisabled(!*callback);
    }
}

void DynamicMenu::LayoutButtons()
{
    const size_t count = m_buttons.size();
    if (count == 0) {
        return;
    }
    fpRect bounds;
    Sprite* own = GetSprite();
    if (own == nullptr || !own->GetMarkerRect("dynamic_bounds", bounds)) {
        bounds = GetAbsoluteRect();
        if (const std::shared_ptr<MenuItem> status = FindChild("statusbar_top")) {
            bounds.y += status->GetAbsoluteRect().h;
            bounds.h -= status->GetAbsoluteRect().h;
        }
        if (const std::shared_ptr<MenuItem> prompts = FindChild("indicatorbar_bot")) {
            bounds.h -= prompts->GetAbsoluteRect().h;
        }
    }
    // A column taller than its bounds closes up its gaps rather than run into the
    // panels and bars around it.
    float spacing = static_cast<float>(m_buttonSpacing);
    float heights = 0.0f;
    for (const std::shared_ptr<CompoundButton>& button : m_buttons) {
        heights += button->GetAbsoluteRect().h;
    }
    // Four buttons of 80 in a height of 380 with spacing 30 need 410, so the gap becomes (380 -
    // 320) / 3 = 20. The count test keeps the division away from zero, and the clamp stops buttons
    // from overlapping when they alone exceed the bounds.
    if (count > 1 && heights + spacing * static_cast<float>(count - 1) > bounds.h) {
        spacing = std::max(0.0f, (bounds.h - heights) / static_cast<float>(count - 1));
    }
    // The index that falls on the centre line: 1 for three buttons, 1.5 for four, which puts four
    // rows at -1.5, -0.5, 0.5 and 1.5 steps.
    const float middle = (static_cast<float>(count) - 1.0f) / 2.0f;
    for (size_t i = 0; i < count; ++i) {
        CompoundButton& button = *m_buttons[i];
        const fpRect& rect = button.GetAbsoluteRect();
        const float x = bounds.x + (bounds.w - rect.w) / 2.0f;
        const float y = bounds.y + (bounds.h - rect.h) / 2.0f + m_verticalOffset +
                        (static_cast<float>(i) - middle) * (spacing + rect.h);
        button.SetPosition(fpRect(x, y, rect.w, rect.h));
    }
}

void DynamicMenu::Update(const FrameTime& frameTime)
{
    LayoutButtons();
    Menu::Update(frameTime);
}

void DynamicMenu::Render(RenderContext& context)
{
    LayoutButtons();
    Menu::Render(context);
}

} // namespace zov
