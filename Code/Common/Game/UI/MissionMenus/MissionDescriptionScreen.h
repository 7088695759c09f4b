#pragma once

#include "Menu.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zov {

class EncounterDescription;
class GameContext;
class IndicatorBar;
class SpaceWorld;

// What a mission is, before it is played, in one of two modes. Mode 0 is the briefing
// on the space map (owned by the space status overlay): the node of the ship or under
// the pointer, with the node's accept prompt; with the default menu switches'
// SpaceMapBriefingDynamic it is a bubble next to the node. Mode 1 is the text part of
// the mission briefing (owned by the objectives menu), with the prompts back,
// difficulty and loadout, the loadout pulsing.
//
// The owner sets the callbacks right after construction. The context and the world
// must outlive the screen. Main thread only.
class MissionDescriptionScreen : public Menu
{
public:
    static constexpr int32_t kSpaceMap = 0;
    static constexpr int32_t kMissionBriefing = 1;

    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_mission_description";
    static constexpr const char* kDynamicLayoutSprite = "menu_mission_description_dynamic";

    // The world may be null (mode 1, tests without a map).
    MissionDescriptionScreen(MenuComponents* components, int32_t mode, GameContext* context, SpaceWorld* spaceWorld);
    ~MissionDescriptionScreen() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Composes the description anew for the ship's node.
    void Refresh();

    EncounterDescription& GetDescription() const { return *m_description; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }
    int32_t GetMode() const { return m_mode; }

    std::function<void()> m_onAccept;
    std::function<void()> m_onCancel;
    std::function<void()> m_onInfo;

private:
    static const char* ChooseSprite(int32_t mode);

    std::unique_ptr<EncounterDescription> m_description;
    IndicatorBar* m_indicatorBar = nullptr;
    GameContext* m_context;
    SpaceWorld* m_spaceWorld;
    int32_t m_mode;
};

} // namespace zov
