#pragma once

#include "Menu.h"

#include <memory>
#include <vector>

namespace zov {

class EncounterDefinition;
class GameContext;
class Label;
class MissionHeader;
class MissionObjectiveItem;
struct ObjectiveState;

// The list of a mission's objectives ("menu_mission_objectives" of "Menus/game_menus")
// under the mission's title line, with the campaign's difficulty. Built once: with no
// objective states it lists the encounter's visible objectives without progress (the
// briefing); with states it shows their progress at that moment (the pause menu) and
// does not follow later changes. Without an encounter (none given and none at the
// ship's node) the list stays empty.
//
// The components and the context must outlive it. Main thread.
class MissionObjectivesScreen : public Menu
{
public:
    // A null encounter means the encounter of the ship's current node.
    MissionObjectivesScreen(MenuComponents* components, GameContext* context, const EncounterDefinition* encounter,
                            const std::vector<ObjectiveState>& states);
    ~MissionObjectivesScreen() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Writes the campaign's difficulty into "label_difficulty".
    void RefreshDifficulty();
    void SetHeaderVisible(bool visible);
    // The screen and its header each play "intro" once when they have one.
    void PlayIntro();

    const std::vector<std::shared_ptr<MissionObjectiveItem>>& GetItems() const { return m_items; }
    // The encounter the list was built for; null when none.
    const EncounterDefinition* GetEncounter() const { return m_encounter; }
    MissionHeader* GetHeader() const { return m_header.get(); }

private:
    void AddRow(const fpVector2& at, const char* textKey, int32_t current, int32_t target, bool completed,
                float& nextY);

    std::vector<std::shared_ptr<MissionObjectiveItem>> m_items;
    std::unique_ptr<MissionHeader> m_header;
    GameContext* m_context = nullptr;
    const EncounterDefinition* m_encounter = nullptr;
    MenuItem* m_listPanel = nullptr;
};

} // namespace zov
