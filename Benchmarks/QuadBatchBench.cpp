// Quads per second through the frame's quad batch (CPU transform, add, one
// upload and draw per flush) next to a plain memcpy of the same vertex bytes,
// one quad at a time and as one run, and the GL work a mixed scene costs per
// flush. The GL cases need a display (run under xvfb-run where there is none)
// and are skipped without one; the CPU fill cases run anywhere.

#include "BlendMode.h"
#include "DynamicTexture.h"
#include "FileHandler.h"
#include "GLTestContext.h"
#include "PhysicalTexture.h"
#include "PrimitiveBatch.h"
#include "QuadPlacement.h"
#include "QuadBatch.h"
#include "RenderCounters.h"
#include "Segment.h"
#include "Texture.h"
#include "VertexBufferPool.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace zov {
namespace {

constexpr int kFrameQuads = 2047;

// The tests' hidden window with a GL 2.1 context (which also brings the leak
// suppressions for the display and GL libraries) and the game's shader
// files, made once for the whole run; null when there is no display or driver.
struct BenchContext
{
    test::GLTestContext gl;
    Texture textures[3];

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
        if (std::getenv("ZOV_RESOURCE_DIR") == nullptr) {
            const std::filesystem::path resources =
                std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources";
            setenv("ZOV_RESOURCE_DIR", resources.string().c_str(), 1);
        }
        FileHandler::Init("Bundle");
        InitVertexBufferPool(1);
        std::vector<uint8_t> pixels(32 * 32 * 4, 200);
        for (Texture& texture : bench->textures) {
            texture =
                Texture(DynamicTexture::Create(kTextureRGBA8, iVector2(32, 32), TextureSampling(), 0, pixels.data()));
        }
        return bench.release(); // lives for the whole run
    }
};

void PrepareBatch(QuadBatch& batch)
{
    batch.camera.SetOrtho(Matrix4::Identity(), fpVector2(1920.0f, 1080.0f), true, -1024.0f, 1024.0f);
}

void BM_QuadBatch_TransformAddFlush(benchmark::State& state)
{
    BenchContext* bench = BenchContext::Get();
    if (bench == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QuadBatch batch(kFrameQuads);
    PrepareBatch(batch);
    const Texture& texture = bench->textures[0];
    // Argument 1 puts every quad outside the camera: the GL clips them, so
    // what remains is the CPU work, the upload and the draw call.
    const float shift = state.range(0) != 0 ? 5000.0f : 0.0f;
    for (auto _ : state) {
        batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        for (int i = 0; i < kFrameQuads; ++i) {
            const float f = static_cast<float>(i);
            batch.DrawScaled(texture, fpVector2(std::fmod(f * 7.0f, 1920.0f) + shift, std::fmod(f * 3.0f, 1080.0f)),
                             0xFFFFFFFFu, 0, fpVector2(16.0f, 16.0f), f * 0.01f, 0.0f, fpVector2(1.5f, 1.5f), 0);
        }
        batch.Flush();
        RecycleVertexBuffers();
    }
    glFinish();
    state.SetItemsProcessed(state.iterations() * kFrameQuads);
}
BENCHMARK(BM_QuadBatch_TransformAddFlush)->ArgName("offscreen")->Arg(0)->Arg(1);

// The CPU side of QuadBatch alone: the same sealed template, emptied after
// each frame instead of uploaded, with a texture that has no GL image.
// Unsealed, every quad goes through the full Matrix4, the QuadDescription and
// the virtual AddQuad, as batches whose AddQuad may be overridden do.
template <bool kSealed>
class CpuFillBatch : public GenericBatch<Quad<CommonBatchVertexFormat>, kSealed>
{
    using Base = GenericBatch<Quad<CommonBatchVertexFormat>, kSealed>;

public:
    CpuFillBatch() : Base(kFrameQuads, 0.0f) {}
    void Begin(BlendMode, ITextureEffect*, const Matrix4&) override {}
    void Flush() override {}
    void Reset() { this->ResetPass(); }
};

using BatchQuad = Quad<CommonBatchVertexFormat>;

// The floor any batch could reach: the frame's quads, already transformed,
// copied into a second array of the same size.
struct PrecomputedVertices
{
    std::vector<BatchQuad> source = std::vector<BatchQuad>(kFrameQuads);
    std::vector<BatchQuad> destination = std::vector<BatchQuad>(kFrameQuads);

    PrecomputedVertices()
    {
        for (int i = 0; i < kFrameQuads; ++i) {
            for (CommonBatchVertexFormat& vertex : source[static_cast<size_t>(i)].vertices) {
                vertex = CommonBatchVertexFormat{static_cast<float>(i), 1.0f, 0.0f, 0xFFFFFFFFu, 0.5f, 0.5f};
            }
        }
    }

    void Copy()
    {
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(BatchQuad));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
};

// The middle of a list of durations (it is reordered).
double Median(std::vector<double>& seconds)
{
    if (seconds.empty()) {
        return 0.0;
    }
    const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    return *middle;
}

// Times fill (one frame's quads) and, after each frame, a memcpy of the same
// bytes; the reported time is the fill's, and "xMemcpy" the ratio of their
// median frames within this one run: a busy machine slows both alike, and a
// frame that lost its core to another process moves no median.
template <class Fill>
void TimeAgainstMemcpy(benchmark::State& state, Fill&& fill)
{
    using Clock = std::chrono::steady_clock;
    PrecomputedVertices copy;
    std::vector<double> fillSeconds;
    std::vector<double> copySeconds;
    fillSeconds.reserve(1 << 20);
    copySeconds.reserve(1 << 20);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        fill();
        const Clock::time_point filled = Clock::now();
        copy.Copy();
        const Clock::time_point copied = Clock::now();
        const double seconds = std::chrono::duration<double>(filled - start).count();
        state.SetIterationTime(seconds);
        if (fillSeconds.size() < fillSeconds.capacity()) {
            fillSeconds.push_back(seconds);
            copySeconds.push_back(std::chrono::duration<double>(copied - filled).count());
        }
    }
    const double copyMedian = Median(copySeconds);
    state.counters["xMemcpy"] = copyMedian > 0.0 ? Median(fillSeconds) / copyMedian : 0.0;
    state.SetItemsProcessed(state.iterations() * kFrameQuads);
}

Texture CpuTexture()
{
    return Texture(std::make_shared<PhysicalTexture>("bench", fpVector2(32, 32), iVector2(32, 32),
                                                     fpVector2(1.0f / 32, 1.0f / 32), 4, TextureSampling()));
}

// Positions made up front, so the loops time the batch alone.
std::vector<QuadPlacement> FramePlacements(const Texture& texture, bool rotated)
{
    std::vector<QuadPlacement> placements;
    for (int i = 0; i < kFrameQuads; ++i) {
        const float f = static_cast<float>(i);
        QuadPlacement q;
        q.position = fpVector2(std::fmod(f * 7.0f, 1920.0f), std::fmod(f * 3.0f, 1080.0f));
        q.source = texture.rect;
        if (rotated) {
            q.pivot = fpVector2(16.0f, 16.0f);
            q.angle = f * 0.01f;
            q.scale = fpVector2(1.5f, 1.5f);
        }
        placements.push_back(q);
    }
    return placements;
}

// One quad at a time. Argument 0: Draw at a position; 1: DrawScaled rotated
// and scaled about a pivot.
template <bool kSealed>
void BM_QuadBatch_CpuFill(benchmark::State& state)
{
    const Texture texture = CpuTexture();
    CpuFillBatch<kSealed> batch;
    ITextureBatch& target = batch; // as the game draws: through the interface
    const bool rotated = state.range(0) != 0;
    const std::vector<QuadPlacement> placements = FramePlacements(texture, rotated);
    TimeAgainstMemcpy(state, [&] {
        batch.Reset();
        for (const QuadPlacement& q : placements) {
            if (rotated) {
                target.DrawScaled(texture, q.position, q.color, 0, q.pivot, q.angle, q.z, q.scale, 0);
            } else {
                target.Draw(texture, q.position);
            }
        }
        benchmark::DoNotOptimize(batch.GetQuads());
        benchmark::ClobberMemory();
    });
}
BENCHMARK_TEMPLATE(BM_QuadBatch_CpuFill, true)->ArgName("rotated")->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK_TEMPLATE(BM_QuadBatch_CpuFill, false)->ArgName("rotated")->Arg(0)->Arg(1)->UseManualTime();

// The same quads as one run of one texture through AddQuads.
void BM_QuadBatch_CpuFillRun(benchmark::State& state)
{
    const Texture texture = CpuTexture();
    CpuFillBatch<true> batch;
    ITextureBatch& target = batch;
    const std::vector<QuadPlacement> placements = FramePlacements(texture, state.range(0) != 0);
    TimeAgainstMemcpy(state, [&] {
        batch.Reset();
        target.AddQuads(texture, placements, nullptr);
        benchmark::DoNotOptimize(batch.GetQuads());
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_QuadBatch_CpuFillRun)->ArgName("rotated")->Arg(0)->Arg(1)->UseManualTime();

void BM_Memcpy_PrecomputedVertices(benchmark::State& state)
{
    PrecomputedVertices copy;
    for (auto _ : state) {
        copy.Copy();
    }
    state.SetItemsProcessed(state.iterations() * kFrameQuads);
}
BENCHMARK(BM_Memcpy_PrecomputedVertices);

// A HUD-like frame: atlas runs with a few texture switches, a blend change,
// a fade and outlines through the primitive batch. Reports the GL work per
// flush from the renderer's counters.
void BM_MixedScene_GlWorkPerFlush(benchmark::State& state)
{
    BenchContext* bench = BenchContext::Get();
    if (bench == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QuadBatch quads(kFrameQuads);
    PrepareBatch(quads);
    PrimitiveBatch primitives;
    primitives.SetCamera(quads.camera);
    ResetRenderCounters();
    uint64_t flushes = 0;
    for (auto _ : state) {
        quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        for (int i = 0; i < 600; ++i) {
            // Mostly one atlas, now and then a font page or an icon sheet.
            const int sheet = (i % 100 < 80) ? 0 : (i % 100 < 95 ? 1 : 2);
            quads.Draw(bench->textures[sheet],
                       fpVector2(static_cast<float>(i % 60) * 32.0f, static_cast<float>(i / 60) * 32.0f));
        }
        quads.Flush();
        quads.Begin(kBlendAdditive, nullptr, Matrix4::Identity());
        for (int i = 0; i < 100; ++i) {
            quads.Draw(bench->textures[0], fpVector2(static_cast<float>(i) * 10.0f, 500.0f));
        }
        quads.Flush();
        primitives.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        primitives.AddFilledRect(fpRect(0.0f, 0.0f, 1920.0f, 1080.0f), 0x40000000u);
        for (int i = 0; i < 20; ++i) {
            primitives.AddRectOutline(fpRect(static_cast<float>(i) * 50.0f, 100.0f, 40.0f, 40.0f), 0xFFFFFFFFu);
            primitives.AddFilledRect(fpRect(static_cast<float>(i) * 50.0f, 200.0f, 40.0f, 40.0f), 0xFF00FF00u);
        }
        primitives.Flush();
        RecycleVertexBuffers();
        flushes += 3;
    }
    glFinish();
    const RenderCounters& counters = GetRenderCounters();
    state.counters["drawCalls/flush"] = static_cast<double>(counters.drawCalls) / static_cast<double>(flushes);
    state.counters["stateChanges/flush"] = static_cast<double>(counters.stateChanges) / static_cast<double>(flushes);
    state.counters["stateCalls/flush"] = static_cast<double>(counters.stateCalls) / static_cast<double>(flushes);
    state.counters["bytes/flush"] = static_cast<double>(counters.bytesUploaded) / static_cast<double>(flushes);
}
BENCHMARK(BM_MixedScene_GlWorkPerFlush);

} // namespace
} // namespace zov
