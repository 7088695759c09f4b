#pragma once

#include "Menu.h"

namespace zov {

class GameContext;
class SpaceGame;

// The layer through which the in-game interface hands the space map its input, updates
// and drawing. The game context's space-map-open flag decides everything: while the map
// is open it takes all input that reaches it and draws the map; while it is closed it
// takes nothing and draws nothing. Its own layout ("ui_space_main" of "UI/ui") is never
// drawn; it only gives the menu its screen.
//
// Owned by the UserInterface; the context and the space game outlive it. Main thread only.
class SpaceMenu : public Menu
{
public:
    static constexpr const char* kSpriteSet = "UI/ui";
    static constexpr const char* kSprite = "ui_space_main";

    // Whether the bundle has the layout (or another sprite of the map's set); the
    // constructor stops without it.
    static bool IsLayoutAvailable(MenuComponents* components, const char* sprite = kSprite);

    SpaceMenu(MenuComponents* components, GameContext* gameContext, SpaceGame* spaceGame);
    ~SpaceMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

private:
    bool IsMapOpen() const;

    GameContext* m_gameContext;
    SpaceGame* m_spaceGame;
};

} // namespace zov
