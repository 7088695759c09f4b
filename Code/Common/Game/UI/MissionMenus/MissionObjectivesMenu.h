#pragma once

#include "Menu.h"

#include <functional>
#include <memory>

namespace zov {

class EncounterDefinition;
class GameContext;
class MissionDescriptionScreen;
class MissionObjectivesScreen;

// The mission briefing the encounter rules open before the loadout: a menu without art
// of its own that shows the objectives screen over the mission's description, whose
// prompts are back, difficulty and loadout. Accept and cancel call the opener's action,
// then close the menu; info calls its action and the menu stays. It takes every input
// while it is open.
//
// The components and the context must outlive it. Main thread.
class MissionObjectivesMenu : public Menu
{
public:
    // A null encounter describes the one at the ship's node.
    MissionObjectivesMenu(MenuComponents* components, GameContext* context,
                          const EncounterDefinition* encounter = nullptr);
    ~MissionObjectivesMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    MissionObjectivesScreen& GetObjectivesScreen() const { return *m_objectivesScreen; }
    MissionDescriptionScreen& GetDescriptionScreen() const { return *m_descriptionScreen; }

    // Set by the opener; each may be empty.
    std::function<void()> m_onAccept;
    std::function<void()> m_onCancel;
    std::function<void()> m_onInfo;

private:
    std::shared_ptr<MissionObjectivesScreen> m_objectivesScreen;
    std::shared_ptr<MissionDescriptionScreen> m_descriptionScreen;
};

} // namespace zov
