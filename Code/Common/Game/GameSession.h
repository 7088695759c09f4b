#pragma once

#include "IngameGame.h"

#include <memory>

namespace zov {

class Game;

// The in-game state's view of a Game.
class GameSession : public IIngameGame
{
public:
    explicit GameSession(std::unique_ptr<Game> game);
    ~GameSession() override;

    void FinishOnMainThread() override;
    bool IsLoading() const override;
    bool IsLoadingBar() const override;
    std::string GetLoadingText() const override;
    void Update(const FrameTime& frame) override;
    bool HandleInput(UserInput& input) override;
    void PreRender(RenderContext& context, float alpha) override;
    void Render(RenderContext& context) override;
    std::shared_ptr<Persistent> GetCampaign() const override;

    Game& GetGame() const { return *m_game; }

private:
    std::unique_ptr<Game> m_game;
};

// The builder of the game's in-game states (SetIngameGameBuilder): a Game
// from the services and the campaign.
std::unique_ptr<IIngameGame> BuildGameSession(SystemComponents& components, std::shared_ptr<Persistent> campaign);

} // namespace zov
