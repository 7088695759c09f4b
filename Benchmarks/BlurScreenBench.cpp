// The menus' blurred backdrop over a scene of 200 filled rectangles, at 1920 x 1080
// and 3840 x 2160, with the blur and with it switched off (the scene drawn straight
// to the window and darkened). Each reports its time per frame as a fraction of the
// 16.7 ms frame; compare the rows with each other (Mesa's software renderer under
// xvfb-run, not a GPU). Skipped without an OpenGL context.

#include "BlendMode.h"
#include "BlurScreen.h"
#include "Camera.h"
#include "DebugToggles.h"
#include "FileHandler.h"
#include "GLState.h"
#include "GLTestContext.h"
#include "Matrix4.h"
#include "PackedColor.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TextureSampling.h"
#include "ThreadInfo.h"
#include "VertexBufferPool.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zov {
namespace {

constexpr double kBlurFrameSeconds = 1.0 / 60.0;

// The GL context and a bundle holding the shipped shaders; null without a context.
test::GLTestContext* BlurBenchContext()
{
    static test::GLTestContext* context = [] {
        auto made = std::make_unique<test::GLTestContext>(64, 64);
        if (!made->IsValid()) {
            return static_cast<test::GLTestContext*>(nullptr);
        }
        InitThreadInfo();
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("blur-bench-" + std::to_string(getpid()));
        const std::filesystem::path bundle = root / "Resources" / "Bundle";
        std::filesystem::create_directories(bundle);
        std::filesystem::copy(std::filesystem::path(ZOV_SOURCE_DIR) / "Resources" / "Bundle" / "Shaders",
                              bundle / "Shaders",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        setenv("ZOV_RESOURCE_DIR", (root / "Resources").string().c_str(), 1);
        setenv("ZOV_USER_DIR", (root / "User").string().c_str(), 1);
        FileHandler::Init("Bundle");
        InitVertexBufferPool(1);
        BlurScreen::CreateInstance();
        return made.release(); // lives for the whole run
    }();
    return context;
}

void BM_BlurScreen(benchmark::State& state)
{
    if (BlurBenchContext() == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeclareDebugToggle("disableBlur") = state.range(2) == 0;
    SetScreenCount(1);
    ScreenLayout& layout = GetMutableScreenLayout(0);
    layout.SetTarget(iVector2(width, height), iRect(0, 0, width, height));
    layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
    auto window = std::make_unique<RenderTarget>(iVector2(width, height), 0, TextureSampling{});
    SetScreenFramebuffer(window->GetFramebuffer());

    QuadBatch quads(2047);
    PrimitiveBatch primitives;
    RenderContext context;
    context.quads = &quads;
    context.primitives = &primitives;
    BlurScreen& blur = *BlurScreen::GetInstance();
    for (auto _ : state) {
        BindScreenTarget(layout);
        blur.Begin(context);
        primitives.SetScreenCamera(layout);
        primitives.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        for (int i = 0; i < 200; ++i) {
            const float x = static_cast<float>((i * 97) % 1800);
            const float y = static_cast<float>((i * 53) % 1000);
            primitives.AddFilledRect(fpRect(x, y, 120.0f, 80.0f), PackColor(40 + i % 200, 90, 200 - i % 150, 200));
        }
        primitives.Flush();
        blur.End(context, false);
        RecycleVertexBuffers();
        glFinish();
    }
    state.counters["frameFraction"] = benchmark::Counter(
        kBlurFrameSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SetScreenFramebuffer(0);
    DeleteRenderTarget(window);
    DeclareDebugToggle("disableBlur") = false;
}
BENCHMARK(BM_BlurScreen)
    ->ArgNames({"w", "h", "blur"})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zov
