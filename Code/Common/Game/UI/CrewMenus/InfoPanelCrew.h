#pragma once

#include "InfoPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class CrewMember;
class GameContext;
class Label;
class Menu;

// The crew member's card ("info_crew"): besides the common card, a row of attribute
// badges, the class and level line, the experience and the next threshold. Its detail
// view is the crew member's ability menu, which, while open, takes the card's place:
// it gets all input, updates and draws instead of the card until it reports closed.
class InfoPanelCrew : public InfoPanel
{
public:
    static constexpr const char* kSpriteName = "info_crew";
    // The experience track the card shows.
    static constexpr const char* kExperienceTrack = "upgrades";

    // One badge of the attribute row; only kind 0 is shown.
    struct AttributeRow
    {
        int32_t kind = 0;
        std::string icon;
        std::string text;
    };

    // The context is not owned and must outlive the card.
    InfoPanelCrew(MenuComponents* components, GameContext* gameContext);
    ~InfoPanelCrew() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    bool IsDetailOpen() override;
    // Opens the ability menu of the shown crew member (none without one).
    void OpenDetail() override;

    // The attribute badges and the experience lines of member.
    void SetStats(int32_t hitPoints, int32_t movement, int32_t damage, int32_t damageSpread, int32_t melee,
                  int32_t meleeSpread, const CrewMember& member);
    void ClearStats();
    // Replaces the container's children by one badge per row of kind 0, side by side
    // from its left edge.
    void BuildAttributeRows(MenuItem* container, const std::vector<AttributeRow>& rows);

    void SetPersonaName(const std::string& name) { m_personaName = name; }
    const std::string& GetPersonaName() const { return m_personaName; }
    MenuItem* GetAttributesPanel() const { return m_attributesPanel; }
    // The open detail view, or null.
    Menu* GetDetailMenu() const { return m_abilityMenu.get(); }

private:
    std::string m_personaName;
    GameContext* m_gameContext = nullptr;
    MenuItem* m_attributesPanel = nullptr;
    MenuItem* m_abilitiesPanel = nullptr;
    MenuItem* m_xpIconPanel = nullptr;
    MenuItem* m_xpIconSmallPanel = nullptr;
    Label* m_crewDescriptionLabel = nullptr;
    Label* m_expLabel = nullptr;
    Label* m_expNextLabel = nullptr;
    Label* m_crewClassLabel = nullptr;
    std::shared_ptr<Menu> m_abilityMenu;
};

} // namespace zov
