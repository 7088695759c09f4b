#pragma once

#include "Menu.h"

#include <memory>

namespace zov {

class EncounterDefinition;
class EncounterDescription;
class GameContext;
class Label;

// The title line of a mission with its icon row (stars, crew slots, chests): on top of
// the objectives screen, and over the space map when its briefing is not a bubble.
// Without an encounter it shows the one of the ship's node. The context must outlive
// the header. Main thread only.
class MissionHeader : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_mission_header";

    MissionHeader(MenuComponents* components, GameContext* context, const EncounterDefinition* encounter);
    ~MissionHeader() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The header label's own height at construction; 0 without the label. The space
    // status overlay keeps its pointers below it.
    float GetHeaderHeight() const { return m_headerHeight; }
    void SetHeaderVisible(bool visible);

    EncounterDescription& GetDescription() const { return *m_description; }
    Label* GetHeaderLabel() const { return m_headerLabel; }

private:
    std::unique_ptr<EncounterDescription> m_description;
    Label* m_headerLabel = nullptr;
    float m_headerHeight = 0.0f;
};

} // namespace zov
