// One captured 1920 x 1080 frame: the read-back of the GL pixels and the
// uncompressed TGA file the capture writes, next to the same frame written as
// a PNG with libpng at its fastest compression (what a compressed capture
// would cost). The read-back runs in both pixel orders the GL offers. Needs a
// display (run under xvfb-run where there is none); without a GL context
// every GL case is skipped.

#include "Capturer.h"
#include "FileHandler.h"
#include "GLTestContext.h"
#include "FrameReadback.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TextureSampling.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace zov {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Frames per capture run: the writer thread drains them before the run ends.
constexpr int kFramesPerRun = 4;

// The tests' hidden window with a GL 2.1 context (which also brings the leak
// suppressions for the display and GL libraries) and a 1920 x 1080 offscreen
// target standing in for the window, made once for the whole run; null when
// there is no display or driver. The user folder is a temporary one.
struct BenchContext
{
    test::GLTestContext gl;
    std::unique_ptr<RenderTarget> target;
    std::filesystem::path userFolder;

    static BenchContext* Get()
    {
        static BenchContext* instance = Create();
        return instance;
    }

private:
    static BenchContext* Create()
    {
        auto bench = std::make_unique<BenchContext>();
        if (!bench->gl.IsValid()) {
            return nullptr;
        }
        bench->userFolder = std::filesystem::temp_directory_path() / "zov-capture-bench";
        std::filesystem::remove_all(bench->userFolder);
        std::filesystem::create_directories(bench->userFolder);
        setenv("ZOV_USER_DIR", bench->userFolder.string().c_str(), 1);
        if (std::getenv("ZOV_RESOURCE_DIR") == nullptr) {
            const std::filesystem::path resources =
                std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources";
            setenv("ZOV_RESOURCE_DIR", resources.string().c_str(), 1);
        }
        FileHandler::Init("Bundle");

        TextureSampling nearest;
        nearest.filter = 0;
        bench->target = std::make_unique<RenderTarget>(iVector2(kWidth, kHeight), 0, nearest);
        if (!bench->target->IsComplete()) {
            return nullptr;
        }
        bench->target->Bind(true);
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(kWidth, kHeight), iRect(0, 0, kWidth, kHeight));
        return bench.release(); // lives for the whole run
    }
};

// Something other than one flat colour to read back.
void DrawScene()
{
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < 8; ++i) {
        glScissor(i * 240, 0, 240, kHeight);
        glClearColor(i / 8.0f, 1.0f - i / 8.0f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void BM_Capturer_ReadBackAndWriteTga(benchmark::State& state)
{
    if (BenchContext::Get() == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        // Destruction waits for the writer: every frame is on disk when it returns.
        Capturer capturer(1, 0, true, [](RenderContext&) { DrawScene(); });
        for (int i = 0; i < kFramesPerRun; ++i) {
            capturer.CaptureFrame();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerRun);
    state.SetBytesProcessed(state.iterations() * kFramesPerRun * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_Capturer_ReadBackAndWriteTga)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBack(benchmark::State& state)
{
    if (BenchContext::Get() == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const bool bgra = state.range(0) != 0;
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    DrawScene();
    for (auto _ : state) {
        if (bgra) {
            ReadViewportPixelsBGRA(GetScreenLayout(0), pixels.data());
        } else {
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_ReadBack)->ArgName("bgra")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The frame as libpng writes it at compression level 1, from the same
// bottom-up BGRA pixels the capture holds.
void BM_Libpng_WriteFrame(benchmark::State& state)
{
    BenchContext* bench = BenchContext::Get();
    if (bench == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    DrawScene();
    ReadViewportPixelsBGRA(GetScreenLayout(0), pixels.data());
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        rows[static_cast<size_t>(y)] =
            reinterpret_cast<png_bytep>(pixels.data() + static_cast<size_t>(kHeight - 1 - y) * kWidth);
    }
    const std::string path = (bench->userFolder / "frame.png").string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (file == nullptr || png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            if (file != nullptr) {
                std::fclose(file);
            }
            state.SkipWithError("libpng could not write the frame");
            return;
        }
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_bgr(png);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_Libpng_WriteFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zov
