/*
 * Adapts a Game to the interface of the in-game state by passing each call straight on. The
 * session owns its Game, which must not be null, because no method checks the pointer before using
 * it.
 */
#include "GameSession.h"

#include "Game.h"
#include "GameContext.h"

#include <utility>

namespace zov {

GameSession::GameSession(std::unique_ptr<Game> game) : m_game(std::move(game)) {}

// Defined here because the header only forward-declares Game, and unique_ptr needs the complete
// type to delete it.
GameSession::~GameSession() = default;

void GameSession::FinishOnMainThread()
{
    m_game->FinishOnMainThread();
}

bool GameSession::IsLoading() const
{
    return m_game->IsLoading();
}

bool GameSession::IsLoadingBar() const
{
    return m_game->IsLoadingBar();
}

std::string GameSession::GetLoadingText() const
{
    return m_game->GetLoadingText();
}

void GameSession::Update(const FrameTime& frame)
{
    m_game->Update(frame);
}

bool GameSession::HandleInput(UserInput& input)
{
    return m_game->HandleInput(input);
}

void GameSession::PreRender(RenderContext& context, float alpha)
{
    m_game->PreRender(context, alpha);
}

void GameSession::Render(RenderContext& context)
{
    m_game->Render(context);
}

// The campaign comes from the Game's context; the session keeps no pointer of its own.
std::shared_ptr<Persistent> GameSession::GetCampaign() const
{
    return m_game->GetContext().GetCampaignPointer();
}

std::unique_ptr<IIngameGame> BuildGameSession(SystemComponents& components, std::shared_ptr<Persistent> campaign)
{
    return std::make_unique<GameSession>(std::make_unique<Game>(components, std::move(campaign)));
}

} // namespace zov
