#pragma once

#include "MenuComponents.h"

namespace zov {

class Simulator;
class UserInterface;
class WorldState;

// The components every HUD widget and in-game menu is made with: the engine's widget
// services with the game's menu sounds, plus the mission they show. Widgets made by the
// factory receive it as their MenuComponents and reach the mission through Of().
// Nothing here is owned; the user interface that builds it outlives its widgets.
class GameUIComponents : public MenuComponents
{
public:
    GameUIComponents(const MenuComponents& engine, WorldState* world, Simulator* simulator,
                     UserInterface* userInterface);
    ~GameUIComponents() override;

    // The game's record behind a widget's components; null for the engine's plain ones
    // (front-end screens, tests without a mission).
    static GameUIComponents* Of(MenuComponents* components);

    WorldState* m_world;
    Simulator* m_simulator;
    UserInterface* m_userInterface;
};

} // namespace zov
