#pragma once

#include "Menu.h"
#include "Texture.h"

#include <array>
#include <cstdint>
#include <memory>

namespace zov {

class AbilityMenu;
class ExperienceMenuSub;
class Label;
class WorldState;

// The experience of a won mission ("menu_experience" of "Menus/game_menus"): the
// reward lines (objective, loot, difficulty bonus, total, share per member) one by one,
// then each member's bar counting up in the sub menu; at each level reached the ability
// menu opens in level-up mode for that level, and the count goes on when it closes.
// "continue" ends it.
//
// The experience is granted by the mission-end rules right after the menu opens; the
// menu reads the stored values and shows them, writing nothing. The world state and
// the components must outlive it. Main thread.
class ExperienceMenu : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_experience";
    static constexpr const char* kExperienceName = "upgrades";
    static constexpr const char* kStepSound = "mission_summary_show";
    static constexpr float kStepSeconds = 0.4f;
    static constexpr float kDimmedAlpha = 0.4f;

    enum Group : size_t
    {
        GroupObjective,
        GroupLoot,
        GroupBonus,
        GroupTotal,
        GroupShare,
        GroupCount
    };

    ExperienceMenu(MenuComponents* components, WorldState* world, int32_t objective, int32_t loot, int32_t bonus);
    ~ExperienceMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The share of each member: the total over the mission crew, rounded half up.
    static int32_t ShareOf(int32_t total, size_t crewCount);

    // 0 reveal, 1 count up, 2 level-up animation, 3 ability menu, 4 prompt, 5 wait.
    int32_t GetState() const { return m_state; }
    int32_t GetShare() const { return m_share; }
    ExperienceMenuSub& GetSub() const { return *m_sub; }
    AbilityMenu* GetAbilityMenu() const { return m_abilityMenu.get(); }
    Label* GetGroupLabel(Group group) const { return m_groups[group].label; }
    Label* GetGroupValue(Group group) const { return m_groups[group].value; }
    MenuItem* GetGroupIcon(Group group) const { return m_groups[group].icon; }

private:
    struct RewardGroup
    {
        Label* label = nullptr;
        Label* value = nullptr;
        MenuItem* icon = nullptr;
    };

    void Step(float dt);
    void OpenAbilityMenu();
    void PlayStepSound() const;

    WorldState* m_world;
    std::array<RewardGroup, GroupCount> m_groups;
    MenuItem* m_totalLine = nullptr;
    std::shared_ptr<ExperienceMenuSub> m_sub;
    std::shared_ptr<AbilityMenu> m_abilityMenu;
    int32_t m_levelRow = -1;
    bool m_skipping = false;
    float m_stepTimer = kStepSeconds;
    int32_t m_state = 0;
    int32_t m_share = 0;
    Texture m_background;
};

} // namespace zov
