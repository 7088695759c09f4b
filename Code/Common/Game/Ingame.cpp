#include "Ingame.h"

#include "Assert.h"
#include "AssetHandler.h"
#include "AssetSet.h"
#include "BlendMode.h"
#include "FrameTime.h"
#include "GameEvents.h"
#include "IPrimitiveBatch.h"
#include "LateDefinitionLoads.h"
#include "LoadingScreen.h"
#include "Matrix4.h"
#include "PackedColor.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "Random.h"
#include "RenderContext.h"
#include "SaveSlots.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "WorkQueues.h"

#include <condition_variable>
#include <optional>
#include <utility>

namespace zov {

namespace {

// The asset set of what the world renderer and the HUD look up during play.
constexpr const char* kIngameAssetSet = "ingame";

IngameGameBuilder& InstalledBuilder()
{
    static IngameGameBuilder builder;
    return builder;
}

} // namespace

void SetIngameGameBuilder(IngameGameBuilder builder)
{
    InstalledBuilder() = std::move(builder);
}

struct Ingame::BuildShared
{
    std::mutex mutex;
    std::condition_variable finished;
    bool running = false;
    // Cleared by the state's destructor: queued completions then do nothing.
    bool alive = true;
    // Where a seeded build left its generator, for the main thread to take over.
    std::optional<std::pair<uint32_t, uint32_t>> seededState;
};

Ingame::Ingame(const System::MessageHandler& handler, SystemComponents& components)
    : Ingame(handler, components, InstalledBuilder())
{
}

Ingame::Ingame(const System::MessageHandler& handler, SystemComponents& components, IngameGameBuilder builder)
    : m_components(&components)
    , m_builder(std::move(builder))
    , m_fade(Color4(0.0f, 0.0f, 0.0f, 1.0f), 0, kFadeDuration)
    , m_handler(handler)
    , m_build(std::make_shared<BuildShared>())
{
    m_connections.push_back(LoadFailedEvent.Connect(this, &Ingame::OnLoadFailed));
    m_connections.push_back(RestartGameEvent.Connect(this, &Ingame::OnRestart));
    m_connections.push_back(QuitToMenusEvent.Connect(this, &Ingame::OnQuitToMenus));
    m_connections.push_back(EndGameEvent.Connect(this, &Ingame::OnEndGame));

    m_loadingScreen = std::make_shared<LoadingScreen>(components);
    m_loadingScreen->Start();

    // The worker runs its jobs in order: the game is built after the settings
    // save and the in-game tables.
    // The values are taken here; the write is queued first on the worker.
    ThreadedWorkQueue* worker = GetThreadedWorkQueue();
    SettingsHandler* settings = SettingsHandler::GetInstance();
    if (worker && settings) {
        settings->SaveIfDirty(true, *worker);
    }
    RequestDefinitionGroup(3);
    StartGame();
}

Ingame::~Ingame()
{
    WaitForBuild();
    {
        std::lock_guard<std::mutex> lock(m_build->mutex);
        m_build->alive = false;
    }
    m_connections.clear();
    m_game.reset();
    // The generator's patch caches are built for one stretch of play.
    PatchsetLibrary::Clear();
}

void Ingame::WaitForBuild()
{
    std::unique_lock<std::mutex> lock(m_build->mutex);
    m_build->finished.wait(lock, [this] { return !m_build->running; });
}

void Ingame::StartGame()
{
    m_ready = 0;
    // A build still running would replace the game under us.
    WaitForBuild();
    m_game.reset();
    ThreadedWorkQueue* worker = GetThreadedWorkQueue();
    if (!ASSERT_PROGRAMMER(worker != nullptr, "The in-game state needs the work queues")) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_build->mutex);
        m_build->running = true;
    }
    SetYieldBySleeping(true);
    // The state waits for this job before it is destroyed, so it may use this.
    worker->Push([this] { BuildGame(); });
}

void Ingame::PostToMainThread(std::function<void(Ingame&)> action)
{
    PumpedWorkQueue* mainThread = GetPumpedWorkQueue();
    if (!mainThread) {
        return;
    }
    std::shared_ptr<BuildShared> shared = m_build;
    Ingame* state = this;
    mainThread->Push([shared, state, action = std::move(action)] {
        // Only the main thread clears alive, and this runs there.
        bool alive = false;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            alive = shared->alive;
        }
        if (alive) {
            action(*state);
        }
    });
}

void Ingame::BuildGame()
{
    std::shared_ptr<BuildShared> shared = m_build;
    std::shared_ptr<Persistent> campaign = std::move(m_handOverCampaign);
    m_handOverCampaign.reset();
    if (!campaign) {
        // A new campaign starts from what the slot's record knows of the saved one.
        campaign = std::make_shared<Persistent>();
        // A broken slot's record knows nothing: its header is not a campaign's.
        if (SaveSlots* slots = m_components->m_saveSlots; slots != nullptr && slots->GetCurrentSlot().IsIntact()) {
            static_cast<PersistentHeader&>(*campaign) = slots->GetCurrentSlot().GetHeader();
        }
    }
    // Also when the builder throws (the worker reports that): the state waits
    // for the end of this job.
    struct Finish
    {
        Ingame& state;
        std::shared_ptr<BuildShared> shared;
        ~Finish()
        {
            state.PostToMainThread([](Ingame& built) { built.OnGameBuilt(); });
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->running = false;
            }
            shared->finished.notify_all();
        }
    } finish{*this, shared};
    // With a fixed seed the build draws from a generator of its own: the main thread
    // draws from the program-wide one meanwhile, as often as its frames come.
    std::optional<Random> fixedRandom;
    std::optional<ScopedThreadRandom> fixedScope;
    if (int32_t seed = 0; GetFixedRandomSeed(seed)) {
        const uint32_t z = static_cast<uint32_t>(seed);
        fixedRandom.emplace(z, z * 16052147u);
        fixedScope.emplace(*fixedRandom);
    }
    // The world renderer finds these among the loaded assets while it is built.
    if (AssetHandler* assets = m_components->m_assetHandler; assets != nullptr && !m_assets) {
        m_assets = assets->Get<AssetSet>(InternString(kIngameAssetSet));
    }
    if (m_builder) {
        m_game = m_builder(*m_components, std::move(campaign));
    }
    if (fixedRandom) {
        uint32_t z = 0;
        uint32_t w = 0;
        fixedRandom->GetState(z, w);
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->seededState.emplace(z, w);
    }
}

void Ingame::OnGameBuilt()
{
    SetYieldBySleeping(false);
    m_ready = 1;
    std::optional<std::pair<uint32_t, uint32_t>> seededState;
    {
        std::lock_guard<std::mutex> lock(m_build->mutex);
        seededState.swap(m_build->seededState);
    }
    // A seeded run's simulation goes on from where its world's build left off, so
    // its rolls depend on the seed and the world alone: however many numbers the
    // menus and cutscenes before it drew, the same inputs replay the same mission.
    // A player's run keeps its clock-seeded sequence.
    if (Random* global = GetGlobalRandom(); global != nullptr && seededState && m_game) {
        global->SetState(seededState->first, seededState->second);
    }
    if (m_game) {
        m_game->FinishOnMainThread();
    }
    m_fade.Restart(0);
}

void Ingame::Update(const FrameTime& time)
{
    if (m_loadFailed) {
        return;
    }
    m_fade.Update(time.m_step);
    const bool ready = IsReady();
    const bool loading = !ready || (m_game && m_game->IsLoading());

    bool settled = false;
    while (!settled) {
        switch (m_loadingPhase) {
        case 0:
            if (!loading) {
                settled = true;
                break;
            }
            m_loadingScreen->SetText(ready && m_game ? m_game->GetLoadingText() : std::string());
            if (!ready || (m_game && m_game->IsLoadingBar())) {
                m_loadingPhase = 2;
                break;
            }
            m_fade.Restart(1);
            m_loadingPhase = 1;
            m_loadingScreen->Update(time);
            return;
        case 1:
            if (m_fade.IsFinished()) {
                m_loadingPhase = 2;
            } else {
                settled = true;
            }
            break;
        default:
            if (!loading) {
                m_loadingScreen->Close();
            }
            if (m_loadingScreen->IsClosing() && m_loadingScreen->GetFadeTime() <= 0.0f) {
                m_loadingPhase = 0;
                m_fade.Restart(0);
            }
            settled = true;
            break;
        }
    }
    if (m_loadingPhase != 0) {
        m_loadingScreen->Update(time);
        return;
    }
    if (m_restartRequested) {
        m_restartRequested = false;
        m_handOverCampaign = m_game ? m_game->GetCampaign() : nullptr;
        StartGame();
        return;
    }
    if (m_game) {
        FrameTime frame = time;
        if (m_paused) {
            frame.m_step = 0.0f;
        }
        m_game->Update(frame);
    }
}

bool Ingame::HandleInput(UserInput& input)
{
    // Ready first: until then the worker owns the game pointer.
    if (!IsReady() || !m_game || m_loadFailed || m_leaving || m_paused || m_game->IsLoading()) {
        return false;
    }
    return m_game->HandleInput(input);
}

void Ingame::Render(RenderContext& context)
{
    if (m_loadFailed) {
        return;
    }
    if (IsReady() && m_game && !m_game->IsLoading() && m_loadingPhase != 2) {
        m_game->Render(context);
        m_fade.Draw(context);
        return;
    }
    if (context.screenIndex == 0 || !AreScreensOverlaid()) {
        IPrimitiveBatch& primitives = *context.primitives;
        primitives.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
        primitives.AddFilledRect(context.GetScreenLayout().visibleRect, GetBlackColor());
        primitives.Flush();
    }
    m_loadingScreen->Render(context);
}

void Ingame::PreRender(RenderContext& context)
{
    if (!m_loadFailed && IsReady() && m_game && !m_game->IsLoading()) {
        m_game->PreRender(context, 1.0f);
    }
}

void Ingame::OnLoadFailed()
{
    // Fired by the loader on the worker while the game is built.
    PostToMainThread([](Ingame& state) {
        state.m_loadFailed = true;
        state.Send(System::kMessageChangeState, System::kStateMenus);
    });
}

void Ingame::OnQuitToMenus()
{
    m_leaving = true;
    Send(System::kMessageChangeState, System::kStateMenus);
}

void Ingame::OnEndGame()
{
    m_leaving = true;
    Send(System::kMessageChangeState, System::kStateIntro);
}

void Ingame::Send(int32_t type, int32_t value)
{
    if (m_handler) {
        m_handler(System::SystemMessage{type, value});
    }
}

} // namespace zov
