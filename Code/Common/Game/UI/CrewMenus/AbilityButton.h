#pragma once

#include "CompoundButton.h"
#include "Texture.h"
#include "UIEffectList.h"

#include <cstdint>
#include <string>

namespace zov {

class Label;
class ParticleManager;

// One level entry of the ability menu's list ("button_ability"): the perk's name as
// caption, its icon centred on "panel_icon", its level in "label_level", a focus mark
// "panel_ability_focus" (hidden until asked for) and particle effects over the icon.
// Focusable also while disabled. The particle manager belongs to the menu and must
// outlive the button. Main thread.
class AbilityButton : public CompoundButton
{
public:
    AbilityButton(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                  ParticleManager* particles);
    ~AbilityButton() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // levelIndex -1 shows no level text. A perk without a definition shows an empty row.
    void SetAbility(const std::string& perkName, const std::string& category, int32_t levelIndex);
    // The texture of that name; nothing when unchanged, "" clears it.
    void SetIcon(const std::string& textureName);
    void SetFocusMark(bool on);
    void AddEffect(const char* effectName, bool allowDuplicates);

    const std::string& GetPerkName() const { return m_perkName; }
    const std::string& GetCategory() const { return m_category; }
    int32_t GetLevelIndex() const { return m_levelIndex; }
    const std::string& GetIconName() const { return m_iconName; }
    bool IsFocusMarkShown() const;
    Label* GetLevelLabel() const { return m_levelLabel; }
    size_t GetEffectCount() const { return m_effects.GetCount(); }

    // Where the list places the button, relative to the list; its height may exceed
    // the button's so the last one can scroll to the middle.
    fpRect m_layoutRect;

private:
    std::string m_perkName;
    std::string m_category;
    int32_t m_levelIndex = -1;
    std::string m_iconName;
    Texture m_icon;
    MenuItem* m_iconPanel = nullptr;
    MenuItem* m_focusMark = nullptr;
    Label* m_levelLabel = nullptr;
    UIEffectList m_effects;
};

} // namespace zov
