#pragma once

#include "MenuItem.h"
#include "Texture.h"

#include <cstdint>
#include <string>

namespace zov {

class CrewMember;
class Label;

// The ability menu's description of one ability ("menu_ability_top" of
// "Menus/game_menus"): the perk's name, icon, text, level and stats, and the crew
// member's portrait, class, level and experience. Its owner places it over the menu's
// rectangle and drives it. Main thread.
class AbilityMenuTop : public MenuItem
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_ability_top";

    explicit AbilityMenuTop(MenuComponents* components);
    ~AbilityMenuTop() override;

    void Render(RenderContext& context) override;

    // Shows perk (of level entry levelIndex of category) as an ability of crew. A perk
    // without a definition leaves the ability's part empty. A placeholder still waiting
    // to be unlocked (unlocked false) names its level alone.
    void ShowAbility(const CrewMember& crew, const std::string& perkName, const std::string& category,
                     int32_t levelIndex, bool unlocked = true);
    // For a crew member who has reached no ability yet: says so, beside the crew's
    // portrait, class, level and experience.
    void ShowNoAbilities(const CrewMember& crew);

    // The lines under the ability's name, each ending with "\n", and their count:
    // cooldown, uses and charges of the perk's first action, or that it is passive.
    static std::string StatsText(const std::string& perkName, int32_t& lineCount);

    const std::string& GetPerkName() const { return m_perkName; }
    const std::string& GetIconName() const { return m_iconName; }
    const std::string& GetPortraitName() const { return m_portraitName; }

private:
    Label* FindLabel(const char* name) const { return FindChild<Label>(name); }
    void SetLabelText(const char* name, const std::string& text) const;
    // The crew member's part of the card: header, portrait, class, level and experience.
    void ShowCrew(const CrewMember& crew);
    Texture LoadTexture(const std::string& name) const;

    std::string m_perkName;
    std::string m_iconName;
    std::string m_portraitName;
    Texture m_icon;
    Texture m_portrait;
    Texture m_background;
    MenuItem* m_iconPanel = nullptr;
    MenuItem* m_portraitPanel = nullptr;
};

} // namespace zov
