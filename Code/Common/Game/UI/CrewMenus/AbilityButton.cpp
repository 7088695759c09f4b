/*
 * Fills and draws one row of the ability list. The constructor looks up the row's optional parts
 * in the layout, SetAbility writes caption, icon and level into them from the perk tables, and
 * Update and Render add the icon and the particle effects to what CompoundButton already does.
 * Parts missing from the layout stay null, and each use checks for that.
 */
#include "AbilityButton.h"

#include "AssetHandler.h"
#include "CrewMenuData.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "Label.h"
#include "MenuComponents.h"
#include "PerkDefinition.h"
#include "RenderContext.h"

namespace zov {

AbilityButton::AbilityButton(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                             SpriteRef sprite, ParticleManager* particles)
    : CompoundButton(components, parent, desc, std::move(sprite)), m_effects(particles)
{
    m_inputWhileDisabled = true;
    m_iconPanel = FindChild("panel_icon").get();
    m_focusMark = FindChild("panel_ability_focus").get();
    m_levelLabel = FindChild<Label>("label_level");
    SetFocusMark(false);
}

AbilityButton::~AbilityButton() = default;

// The perk, category and index are stored even when the perk has no definition, so the getters
// still report what was asked for.
void AbilityButton::SetAbility(const std::string& perkName, const std::string& category, int32_t levelIndex)
{
    m_perkName = perkName;
    m_category = category;
    m_levelIndex = levelIndex;
    const PerkDefinition* perk = FindMenuPerk(perkName);
    if (perk == nullptr) {
        // Unknown to the tables: an empty row rather than a wrong one.
        SetText("");
        if (Label* inner = GetInnerLabel()) {
            inner->SetText("");
        }
        SetIcon("");
        if (m_levelLabel != nullptr) {
            m_levelLabel->SetLiteralText("");
        }
        return;
    }
    SetText(("perk_" + perkName).c_str());
    SetIcon(perk->GetIcon().c_str());
    if (m_levelLabel == nullptr) {
        return;
    }
    if (levelIndex < 0) {
        m_levelLabel->SetLiteralText("");
    } else {
        // The index counts from 0 and the text from 1: levelIndex 2 fills the argument with "3".
        m_levelLabel->SetText("ability_category_upgrades_level");
        m_levelLabel->SetArgument(0, std::to_string(levelIndex + 1));
    }
}

// The name is remembered before the texture is fetched, so a repeated call with the same name does
// no second lookup, even if the first one left no texture.
void AbilityButton::SetIcon(const std::string& textureName)
{
    if (textureName == m_iconName) {
        return;
    }
    m_iconName = textureName;
    m_icon = Texture();
    if (!textureName.empty() && m_components != nullptr && m_components->m_assetHandler != nullptr) {
        m_icon = m_components->m_assetHandler->GetTexture(const_string_range(std::string_view(textureName)));
    }
}

void AbilityButton::SetFocusMark(bool on)
{
    if (m_focusMark != nullptr) {
        m_focusMark->SetHidden(!on);
    }
}

bool AbilityButton::IsFocusMarkShown() const
{
    return m_focusMark != nullptr && !m_focusMark->IsHidden();
}

void AbilityButton::AddEffect(const char* effectName, bool allowDuplicates)
{
    m_effects.Add(effectName, allowDuplicates);
}

void AbilityButton::Update(const FrameTime& frameTime)
{
    // The base goes first, then the effects are moved to the centre of the icon panel, or of the
    // whole button without one, so that they follow the row as the list scrolls.
    CompoundButton::Update(frameTime);
    const fpRect& area = m_iconPanel != nullptr ? m_iconPanel->GetAbsoluteRect() : GetAbsoluteRect();
    m_effects.SetPosition(fpVector2(area.x + area.w / 2.0f, area.y + area.h / 2.0f));
    m_effects.Update(frameTime.m_step);
}

void AbilityButton::Render(RenderContext& context)
{
    if (IsHidden() || IsClipped()) {
        return;
    }
    // Drawing order sets the layers: button, icon, then effects on top.
    CompoundButton::Render(context);
    if (m_icon.texture && m_iconPanel != nullptr && context.quads != nullptr) {
        DrawMenuTexture(context, m_icon, m_iconPanel->GetAbsoluteRect(), m_iconPanel->GetColor().ToPackedRGBA8());
    }
    m_effects.Render(context);
}

} // namespace zov
