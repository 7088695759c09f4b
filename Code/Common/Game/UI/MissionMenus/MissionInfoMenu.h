#pragma once

#include "Menu.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class Label;
class MissionInfoIcon;
class SpaceWorld;

// Everything about the ship's current node on one screen: title, first objective,
// text, reputation stars, chests, crew slots, or at a "bar" the portraits of the
// recruits it offers. Rebuilt whenever the campaign's current node changes. The world
// (and its context) must outlive the menu. Main thread only.
class MissionInfoMenu : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_mission_info";
    static constexpr const char* kPortraitFrame = "loadout_button_portrait";
    // Icons of a row stand this far apart (virtual units).
    static constexpr float kIconSpacing = 90.0f;

    MissionInfoMenu(MenuComponents* components, SpaceWorld* spaceWorld);
    ~MissionInfoMenu() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The next update builds the panels anew.
    void Invalidate() { m_shownNodeId = -1; }

    const std::vector<std::shared_ptr<MissionInfoIcon>>& GetStarIcons() const { return m_starIcons; }
    const std::vector<std::shared_ptr<MissionInfoIcon>>& GetChestIcons() const { return m_chestIcons; }
    const std::vector<std::shared_ptr<MissionInfoIcon>>& GetCrewIcons() const { return m_crewIcons; }
    const std::vector<std::shared_ptr<MenuItem>>& GetRecruitItems() const { return m_recruitItems; }
    MenuItem* GetUnlockIndicator() const { return m_unlockIndicator; }

private:
    void Rebuild();
    void LayoutRows(const FrameTime& frameTime);
    std::shared_ptr<MissionInfoIcon> MakeIcon(const char* sprite, bool revealed) const;

    int32_t m_shownNodeId = -1;
    SpaceWorld* m_spaceWorld;
    Label* m_headerLabel = nullptr;
    Label* m_objectiveLabel = nullptr;
    Label* m_descriptionLabel = nullptr;
    MenuItem* m_repPanel = nullptr;
    MenuItem* m_chestsPanel = nullptr;
    MenuItem* m_crewPanel = nullptr;
    MenuItem* m_rulesPanel = nullptr;
    MenuItem* m_barCrewPanel = nullptr;
    MenuItem* m_rulesIndicator = nullptr;
    MenuItem* m_startIndicator = nullptr;
    MenuItem* m_unlockIndicator = nullptr;
    std::vector<std::shared_ptr<MissionInfoIcon>> m_starIcons;
    std::vector<std::shared_ptr<MissionInfoIcon>> m_chestIcons;
    std::vector<std::shared_ptr<MissionInfoIcon>> m_crewIcons;
    // Never filled: the layout has the panel, the rules have no icons yet.
    std::vector<std::shared_ptr<MissionInfoIcon>> m_rulesIcons;
    std::vector<std::shared_ptr<MenuItem>> m_recruitItems;
    std::vector<Texture> m_recruitPortraits;
};

} // namespace zov
