// The process's resident memory after 1 and after 50 round trips between the front end
// and the game, in one run: the engine on the game's hooks over the sample content,
// drawing with the GL back ends into an offscreen window (Mesa under xvfb-run where
// there is no display). A trip switches to the front end and draws it until its first
// menu shows, then switches to the game, whose new campaign builds its first mission
// on the worker, and draws it until it plays. What the later trips add is what a
// player's session keeps growing by. Skipped without an OpenGL context.

#include "FrameTime.h"
#include "GLCapabilities.h"
#include "GLGameBackends.h"
#include "GLState.h"
#include "GLTestContext.h"
#include "GameEngineRun.h"
#include "Constants.h"
#include "Ingame.h"
#include "Menus.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "SaveSlots.h"
#include "ScreenLayout.h"
#include "SettingsHandler.h"
#include "ScreenTable.h"
#include "System.h"
#include "SystemComponents.h"
#include "TextureSampling.h"
#include "VertexBufferPool.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include <unistd.h>

namespace zov {
namespace {

constexpr int kTripSize = 720;
constexpr float kTripStep = 1.0f / 60.0f;
constexpr int kTrips = 50;
// Frames drawn once a state shows, so that what it draws is loaded and on the card.
constexpr int kShownFrames = 30;

// Resident bytes of this process, from the kernel's page counts.
double ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The engine and an offscreen window standing in for the screen.
class TripWindow
{
public:
    bool Start()
    {
        m_context = std::make_unique<test::GLTestContext>(64, 64);
        if (!m_context->IsValid()) {
            return false;
        }
        setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
        m_run.Start("RoundTripMemoryBench", kTripSize, test::MakeGLBackends());
        m_target = std::make_unique<RenderTarget>(iVector2(kTripSize, kTripSize), 0, TextureSampling{});
        SetScreenFramebuffer(m_target->GetFramebuffer());
        return m_run.errors.empty();
    }

    ~TripWindow()
    {
        if (m_target) {
            SetScreenFramebuffer(0);
            DeleteRenderTarget(m_target);
        }
        m_run.Stop();
    }

    // One update and one drawn frame, as the program's loop makes them.
    void Frame()
    {
        System::Update(kTripStep);
        RenderContext preRender;
        preRender.screenIndex = -1;
        preRender.dt = kTripStep;
        System::PreRender(preRender);
        const ScreenLayout& layout = GetScreenLayout(0);
        ClearScreenTarget(layout);
        BindScreenTarget(layout);
        RenderContext view;
        view.screenIndex = 0;
        view.dt = kTripStep;
        System::RenderView(view);
        RecycleVertexBuffers();
        glFinish();
    }

    // Frames until shown holds, then kShownFrames more; false when it never does
    // within three minutes (the worker builds the mission meanwhile).
    bool FramesUntil(const std::function<bool()>& shown)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!shown()) {
            if (std::chrono::steady_clock::now() > deadline || !m_run.errors.empty()) {
                return false;
            }
            Frame();
            std::this_thread::yield();
        }
        for (int i = 0; i < kShownFrames; ++i) {
            Frame();
        }
        return true;
    }

    // The front end to its first menu, then on as the player goes: the profile is
    // continued, or, while it holds no campaign, a new one starts through the intro;
    // then the game to its first playable frame. The switch back to the front end
    // leaves the game as quitting to the menus does.
    bool RoundTrip()
    {
        System::SwitchStateNow(System::kStateMenus);
        Menus* menus = nullptr;
        const bool shown = FramesUntil([&menus] {
            menus = dynamic_cast<Menus*>(System::GetCurrentState());
            return menus != nullptr && menus->IsActive() && menus->GetLoadingScreen() == nullptr &&
                   menus->GetCurrentMenu() != nullptr;
        });
        if (!shown) {
            return false;
        }
        GetPopupQueue().clear();
        const SaveSlots* slots = System::GetSystemComponents()->m_saveSlots;
        const SaveSlotInfo slot = slots->GetCurrentSlot();
        if (slot.IsIntact() && slot.GetHeader().IsNewCampaign()) {
            menus->StartNewGame(Constants::GetDefault().m_defaultDifficulty.c_str());
        } else {
            // As the profile menu does when its used slot is chosen.
            SettingsHandler::GetInstance()->SetValue("Game.LoadSaveGame", true);
            menus->OnProfileChosen();
        }
        return FramesUntil([] {
            const auto* state = dynamic_cast<const Ingame*>(System::GetCurrentState());
            return state != nullptr && state->IsReady() && state->GetLoadingPhase() == 0;
        });
    }

    const std::vector<std::string>& Errors() const { return m_run.errors; }

private:
    std::unique_ptr<test::GLTestContext> m_context;
    test::GameEngineRun m_run;
    std::unique_ptr<RenderTarget> m_target;
};

void BM_RoundTripResidentMemory(benchmark::State& state)
{
    for (auto _ : state) {
        TripWindow window;
        if (!window.Start()) {
            state.SkipWithError("no OpenGL context, or the engine did not start");
            return;
        }
        const double before = ResidentMegabytes();
        double afterOne = 0.0;
        for (int trip = 1; trip <= kTrips; ++trip) {
            if (!window.RoundTrip()) {
                const std::string why = window.Errors().empty() ? "a trip never reached its state"
                                                                : window.Errors().front();
                state.SkipWithError(why.c_str());
                return;
            }
            if (trip == 1) {
                afterOne = ResidentMegabytes();
            }
        }
        const double afterAll = ResidentMegabytes();
        state.counters["startMB"] = before;
        state.counters["after1MB"] = afterOne;
        state.counters["after50MB"] = afterAll;
        state.counters["growthPerTripKB"] = (afterAll - afterOne) * 1024.0 / (kTrips - 1);
    }
}
BENCHMARK(BM_RoundTripResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace zov
