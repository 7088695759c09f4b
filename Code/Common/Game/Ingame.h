#pragma once

#include "ConnectionTag.h"
#include "IngameGame.h"
#include "ScreenFade.h"
#include "StateSurface.h"
#include "System.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zov {

class AssetSet;
class LoadingScreen;
class Persistent;
class SystemComponents;

// State Ingame: a stretch of play. It builds its game on the worker behind the
// loading screen, runs and draws it, rebuilds it from the same campaign on a
// restart and leaves for the menus or the intro when the game asks.
//
// The game pointer belongs to the worker while a build runs: the main thread
// touches the game only once the build's completion (posted to the main-thread
// queue) has set ready. The load-failure listener runs on the worker too and
// only queues its effect. Destroying the state waits for a running build, and
// completions queued for a destroyed state do nothing.
class Ingame : public StateSurface
{
public:
    static constexpr float kFadeDuration = 0.25f;

    // The state registry's form: builds its games with the installed builder
    // (SetIngameGameBuilder); without one it runs no game.
    Ingame(const System::MessageHandler& handler, SystemComponents& components);
    // Builds its games with builder. The components must outlive the state.
    Ingame(const System::MessageHandler& handler, SystemComponents& components, IngameGameBuilder builder);
    ~Ingame() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& time) override;
    void Render(RenderContext& context) override;
    void PreRender(RenderContext& context) override;

    // Drops the current game and queues the build of a new one.
    void StartGame();

    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }

    // Event listeners, public so tests can drive them without the global events.
    void OnLoadFailed();
    void OnRestart() { m_restartRequested = true; }
    void OnQuitToMenus();
    void OnEndGame();

    bool IsReady() const { return m_ready != 0; }
    bool HasLoadFailed() const { return m_loadFailed; }
    int32_t GetLoadingPhase() const { return m_loadingPhase; }
    const LoadingScreen& GetLoadingScreen() const { return *m_loadingScreen; }
    // Null until ready.
    IIngameGame* GetGame() const { return IsReady() ? m_game.get() : nullptr; }

private:
    // The build job's side shared with the worker: it outlives the state when
    // a completion is still queued.
    struct BuildShared;

    void BuildGame();
    // Runs action on the main thread unless the state is gone by then.
    void PostToMainThread(std::function<void(Ingame&)> action);
    void OnGameBuilt();
    void WaitForBuild();
    void Send(int32_t type, int32_t value);

    SystemComponents* m_components;
    IngameGameBuilder m_builder;
    std::vector<ConnectionTagPtr> m_connections;
    bool m_paused = false;
    bool m_loadFailed = false;
    // The in-game assets (the world renderer's textures, sprite set and particle file),
    // loaded by the build before the game and held while the state lives; the game goes
    // first.
    std::shared_ptr<AssetSet> m_assets;
    std::unique_ptr<IIngameGame> m_game;
    std::shared_ptr<LoadingScreen> m_loadingScreen;
    ScreenFade m_fade;
    bool m_restartRequested = false;
    std::shared_ptr<Persistent> m_handOverCampaign;
    System::MessageHandler m_handler;
    int32_t m_ready = 0;
    int32_t m_loadingPhase = 0;
    bool m_leaving = false;
    std::shared_ptr<BuildShared> m_build;
};

// The builder that the registered Ingame states use; the game's own builds the Game.
void SetIngameGameBuilder(IngameGameBuilder builder);

} // namespace zov
