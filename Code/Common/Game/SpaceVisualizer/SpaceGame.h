#pragma once

#include "fpRect.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>

namespace zov {

class GameContext;
class ISpaceStatusUI;
class InputArchive;
class MenuComponents;
class OutputArchive;
class SpaceSimulator;
class SpaceVisualizer;
class SpaceWorld;
class SystemComponents;
class UserInput;
struct RenderContext;

// The space-map part of a stretch of play, owned by the Game and living as long as it:
// the space world with the player's ship, the simulator that runs the map, its drawing
// and the overlay over it. While the game context's space-map-open flag is set the in-game
// interface's space menu hands it input, updates and drawing. Saves and loads the space
// map's records in the world save.
//
// The components and the context must outlive it. Main thread only.
class SpaceGame
{
public:
    SpaceGame(SystemComponents& components, GameContext& context);
    ~SpaceGame();

    SpaceGame(const SpaceGame&) = delete;
    SpaceGame& operator=(const SpaceGame&) = delete;

    // The overlay over the map (the in-game interface makes it); null drops it.
    void SetStatusUI(std::unique_ptr<ISpaceStatusUI> statusUI);
    ISpaceStatusUI* GetStatusUI() const { return m_statusUI.get(); }

    // The overlay first, then the map.
    bool HandleInput(UserInput& input);
    void Update(float dt);
    void Render(RenderContext& context);

    // The space-map header record, then its body. A world without the player's ship
    // gets one first (of the constants' SpaceShip): every save holds it.
    void Save(OutputArchive& archive);
    // Clears the world, reads both records, then settles the map. Throws
    // InputArchive::CorruptData.
    void Load(InputArchive& archive);

    // Loads the territory's map and places the player's ship on the node (the
    // territory's start node, or the map's first, when the map has no such node).
    void RestoreSpaceMapPosition(mapped_const_string_ref territory, int32_t node);

    fpVector2 GetShipPosition() const;
    fpRect GetViewRect() const;
    // An available quest's encounter is the encounter of the campaign's node.
    bool IsQuestAtCurrentNode() const;

    SpaceWorld& GetWorld() const { return *m_world; }
    const std::shared_ptr<SpaceWorld>& GetWorldPointer() const { return m_world; }
    GameContext& GetContext() const { return *m_context; }
    SpaceSimulator& GetSimulator() const { return *m_simulator; }
    SpaceVisualizer& GetVisualizer() const { return *m_visualizer; }
    // Once, when the game starts on the main thread with a renderer.
    void CreateLineOverlay();
    // The components the overlay's menus are made with; null without engine components.
    MenuComponents* GetMenuComponents() const { return m_menuComponents.get(); }

private:
    void EnsurePlayerShip();

    SystemComponents* m_components;
    std::unique_ptr<MenuComponents> m_menuComponents;
    GameContext* m_context;
    std::shared_ptr<SpaceWorld> m_world;
    std::unique_ptr<SpaceVisualizer> m_visualizer;
    std::unique_ptr<ISpaceStatusUI> m_statusUI;
    std::unique_ptr<SpaceSimulator> m_simulator;
};

} // namespace zov
