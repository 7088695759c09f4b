// The front end over the sample content, drawing with the GL back ends into a
// 1080 x 1080 offscreen window (Mesa under xvfb-run where there is no display):
// - the state from its creation to its first menu (the worker loads the menus'
//   definitions and scans the save slots behind the loading screen), in ms;
// - one frame of the main menu, and one of the difficulty menu with its yes/no popup
//   over the blurred backdrop, each updated and drawn: the instructions of the frame
//   (callgrind, Mesa's drawing included) as a fraction of the frame's budget, beside
//   its wall time.
// Skipped without an OpenGL context.

#include "BlurScreen.h"
#include "Camera.h"
#include "FrameTime.h"
#include "GLGameBackends.h"
#include "GLState.h"
#include "GLTestContext.h"
#include "GameEngineRun.h"
#include "Matrix4.h"
#include "Menus.h"
#include "PopupMenu.h"
#include "PopupQueue.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "System.h"
#include "TextureSampling.h"
#include "VertexBufferPool.h"

#include "CallgrindCount.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace zov {
namespace {

constexpr int kFrontEndSize = 1080;
constexpr float kFrontEndStep = 1.0f / 60.0f;
constexpr int kCountedFrames = 10;

// The GL context and the engine on the game's hooks, for the whole run; null without a context.
test::GameEngineRun* FrontEndEngine()
{
    static test::GameEngineRun* engine = []() -> test::GameEngineRun* {
        auto context = std::make_unique<test::GLTestContext>(64, 64);
        if (!context->IsValid()) {
            return nullptr;
        }
        context.release(); // current for the whole run
        setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
        auto run = std::make_unique<test::GameEngineRun>();
        run->Start("FrontEndBench", kFrontEndSize, test::MakeGLBackends());
        return run.release();
    }();
    return engine;
}

// A front end of the benchmark's own beside the engine's states; its messages go nowhere.
std::unique_ptr<Menus> MakeFrontEnd()
{
    return std::make_unique<Menus>([](const System::SystemMessage&) { return 0; }, *System::GetSystemComponents());
}

void Step(Menus& menus)
{
    System::Update(kFrontEndStep);
    menus.Update(FrameTime{kFrontEndStep, 0.0, false});
}

// Steps until the first menu shows; false when it never does.
bool RunToFirstMenu(Menus& menus)
{
    for (int i = 0; i < 20000; ++i) {
        if (menus.IsActive() && menus.GetLoadingScreen() == nullptr && menus.GetCurrentMenu() != nullptr) {
            return true;
        }
        Step(menus);
        std::this_thread::yield();
    }
    return false;
}

// The offscreen window and the frame's batches.
struct FrontEndWindow
{
    FrontEndWindow()
        : target(std::make_unique<RenderTarget>(iVector2(kFrontEndSize, kFrontEndSize), 0, TextureSampling{}))
    {
        SetScreenFramebuffer(target->GetFramebuffer());
        context.quads = &quads;
        context.primitives = &primitives;
        context.screenIndex = 0;
    }
    ~FrontEndWindow()
    {
        SetScreenFramebuffer(0);
        DeleteRenderTarget(target);
    }

    // One frame: update, then draw into the window, finished.
    void Frame(Menus& menus)
    {
        Step(menus);
        const ScreenLayout& layout = GetScreenLayout(0);
        BindScreenTarget(layout);
        quads.SetCamera(Camera(Matrix4::Identity(), layout, true, -1024.0f, 1024.0f));
        primitives.SetScreenCamera(layout);
        menus.Render(context);
        RecycleVertexBuffers();
        glFinish();
    }

    std::unique_ptr<RenderTarget> target;
    QuadBatch quads{4095};
    PrimitiveBatch primitives;
    RenderContext context;
};

void BM_FrontEndToFirstMenu(benchmark::State& state)
{
    if (FrontEndEngine() == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Menus> menus = MakeFrontEnd();
        const bool shown = RunToFirstMenu(*menus);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        if (!shown) {
            state.SkipWithError("the front end never showed a menu");
            break;
        }
        menus.reset();
        GetPopupQueue().clear();
    }
}
BENCHMARK(BM_FrontEndToFirstMenu)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The front end at its main menu, or at the difficulty menu under the new campaign's
// confirmation popup (the backdrop, the logo and the menu blurred and darkened behind it).
void FrontEndFrame(benchmark::State& state, const char* name, bool popup)
{
    if (FrontEndEngine() == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::unique_ptr<Menus> menus = MakeFrontEnd();
    if (!RunToFirstMenu(*menus)) {
        state.SkipWithError("the front end never showed a menu");
        return;
    }
    FrontEndWindow window;
    if (popup) {
        menus->ShowDifficultyMenu();
        for (int i = 0; i < 120; ++i) {
            window.Frame(*menus);
        }
        menus->OnDifficultyChosen("Easy");
    }
    // Past the intro animations and the fades.
    for (int i = 0; i < 120; ++i) {
        window.Frame(*menus);
    }
    if (popup && (menus->GetPopupMenu() == nullptr || !menus->GetPopupMenu()->IsShowing())) {
        state.SkipWithError("no popup showing");
        return;
    }
    if (!bench::CountedInChild(state, name, kCountedFrames, [&] { window.Frame(*menus); })) {
        for (auto _ : state) {
            window.Frame(*menus);
        }
        state.counters["frameFraction"] = benchmark::Counter(
            kFrontEndStep, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        bench::ReportFrameFraction(state, name, kCountedFrames);
    }
    menus.reset();
    GetPopupQueue().clear();
}

void BM_MainMenuFrame(benchmark::State& state)
{
    FrontEndFrame(state, "BM_MainMenuFrame", false);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);

void BM_PopupOverBlurFrame(benchmark::State& state)
{
    FrontEndFrame(state, "BM_PopupOverBlurFrame", true);
}
BENCHMARK(BM_PopupOverBlurFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zov
