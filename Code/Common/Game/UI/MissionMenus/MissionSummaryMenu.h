#pragma once

#include "Menu.h"
#include "Texture.h"
#include "fpVector2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class EncounterDefinition;
class Label;
class LocationState;
class MissionInfoIcon;
class MissionSummaryMenuSub;
class WorldState;

// The reputation count of a won mission ("menu_mission_summary" of "Menus/game_menus"):
// row by row the stars of completed objectives, the master-loot chests taken, the stars
// lost to casualties and the total, each step 0.4 s apart with "mission_summary_show";
// then the lower part (MissionSummaryMenuSub) adds the run's new stars to the
// location's best and the territory's total, and offers "continue". A skip input runs
// the remaining steps one per update, silently.
//
// The opener stores the run's result as the location's best right after opening it,
// before the first update: the new stars are read from the location then. The location
// (held by the campaign) and the components must outlive the menu. Main thread.
class MissionSummaryMenu : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_mission_summary";
    static constexpr const char* kStarSprite = "summary_stars";
    static constexpr const char* kStepSound = "mission_summary_show";
    static constexpr float kStepSeconds = 0.4f;

    enum Row : size_t
    {
        RowObjectives,
        RowMasterLoot,
        RowCasualties,
        RowTotal,
        RowCount
    };

    MissionSummaryMenu(MenuComponents* components, const LocationState& location,
                       const EncounterDefinition* encounter, int32_t previousBest, int32_t objectiveStars,
                       int32_t objectiveStarsAvailable, int32_t chestsAvailable, int32_t chestsTaken,
                       int32_t casualties);
    ~MissionSummaryMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // 0 rows, 1 new stars, 2 continue, 3 waiting.
    int32_t GetPhase() const { return m_phase; }
    bool IsSkipping() const { return m_skipping; }
    MissionSummaryMenuSub& GetSub() const { return *m_sub; }
    const std::vector<std::shared_ptr<MissionInfoIcon>>& GetIcons(Row row) const { return m_rows[row].icons; }
    Label* GetRowLabel(Row row) const { return m_rows[row].label; }
    MenuItem* GetRowPanel(Row row) const { return m_rows[row].panel; }
    const fpVector2& GetIconSpacing() const { return m_iconSpacing; }

private:
    struct SummaryRow
    {
        Label* label = nullptr;
        MenuItem* panel = nullptr;
        std::vector<std::shared_ptr<MissionInfoIcon>> icons;
    };

    void LayoutRows(const FrameTime& frameTime);
    void Step();
    void PlayStepSound() const;
    bool IsRowShown(const SummaryRow& row) const { return row.panel != nullptr && !row.panel->IsHidden(); }

    WorldState* m_world = nullptr;
    const LocationState& m_location;
    std::shared_ptr<MissionSummaryMenuSub> m_sub;
    Texture m_background;
    bool m_skipping = false;
    float m_stepTimer = kStepSeconds;
    int32_t m_phase = 0;
    int32_t m_previousBest = 0;
    int32_t m_reputationTotal = 0;
    std::array<SummaryRow, RowCount> m_rows;
    MenuItem* m_totalLine = nullptr;
    fpVector2 m_iconSpacing{69.0f, 69.0f};
};

} // namespace zov
