#pragma once

#include "Menu.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class IndicatorBar;
class Label;
class MissionInfoIcon;

// The lower part of the mission summary ("menu_mission_summary_sub" of
// "Menus/game_menus"): the location's stars with the best result before this run
// revealed, the territory's reputation total, and the "continue" prompt. Everything
// starts hidden; the summary above shows it step by step and ends with ShowContinue.
// Both prompts close this menu, and the summary follows it. Main thread.
class MissionSummaryMenuSub : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_mission_summary_sub";
    static constexpr const char* kStarSprite = "summary_stars";

    MissionSummaryMenuSub(MenuComponents* components, int32_t previousBest, int32_t maximumStars,
                          int32_t reputationTotal, const std::string& missionName);
    ~MissionSummaryMenuSub() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The mission and territory lines and their panels become visible.
    void ShowTotals();
    // Reveals the stars [first, end) that exist; returns how many it revealed.
    int32_t RevealStars(int32_t first, int32_t end);
    // The territory's total as it stands after the run.
    void ShowTotal(int32_t total);
    // The change label of a replay: "label_change_yes" with the gain, or
    // "label_change_no" when gain is 0.
    void ShowChange(int32_t gain);
    // Once only: "continue" is offered and highlighted.
    void ShowContinue();

    bool IsContinueShown() const { return m_continueShown; }
    const std::vector<std::shared_ptr<MissionInfoIcon>>& GetStars() const { return m_stars; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }

private:
    void LayoutStars(const FrameTime& frameTime);

    Label* m_missionLabel = nullptr;
    MenuItem* m_missionPanel = nullptr;
    std::vector<std::shared_ptr<MissionInfoIcon>> m_stars;
    Label* m_territoryLabel = nullptr;
    MenuItem* m_territoryPanel = nullptr;
    Label* m_territoryDigit = nullptr;
    Label* m_changeYes = nullptr;
    Label* m_changeNo = nullptr;
    IndicatorBar* m_indicatorBar = nullptr;
    bool m_continueShown = false;
    float m_iconSpacing = 69.0f;
};

} // namespace zov
