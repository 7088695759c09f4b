#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zov {

class Persistent;
class SystemComponents;
class UserInput;
struct FrameTime;
struct RenderContext;

// What the in-game state asks of the game it runs: the Game of a stretch of
// play, or a scripted stand-in in the state's tests. Made on the worker
// thread; everything else, destruction included, on the main thread.
class IIngameGame
{
public:
    virtual ~IIngameGame() = default;

    virtual void FinishOnMainThread() = 0;
    virtual bool IsLoading() const = 0;
    virtual bool IsLoadingBar() const = 0;
    virtual std::string GetLoadingText() const = 0;
    virtual void Update(const FrameTime& frame) = 0;
    virtual bool HandleInput(UserInput& input) = 0;
    virtual void PreRender(RenderContext& context, float alpha) = 0;
    virtual void Render(RenderContext& context) = 0;
    // The campaign the game plays, handed to the next game on a restart.
    virtual std::shared_ptr<Persistent> GetCampaign() const = 0;
};

// Builds a game from the services and a campaign (never null). Worker thread.
using IngameGameBuilder =
    std::function<std::unique_ptr<IIngameGame>(SystemComponents& components, std::shared_ptr<Persistent> campaign)>;

} // namespace zov
