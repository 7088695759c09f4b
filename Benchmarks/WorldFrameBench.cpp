// The world renderer's frame over a full ship: the sample's first encounter with 30
// actors, 200 game objects, 20 projectiles with trails, 2,000 decorations and the fog
// of the rooms nobody has seen, on the engine's null back ends, ambient occlusion off
// and on. Per frame (LateUpdate, then Render, at 1920 x 1080): the lit batch's flushes,
// the draw calls and state changes the GL batch would issue for them (one draw and one
// texture bind per run of quads of one texture, one change per switch of blend mode,
// effect or depth mode between flushes), the quads, and the flushes of the screen's
// quad batch. The CPU time of LateUpdate plus Render is timed, and its share of a 60 Hz
// frame is counted in instructions under callgrind (valgrind on the PATH).
//
// Run from the source tree, or with ZOV_SOURCE_DIR naming it.

#include "BusySampleMission.h"
#include "CallgrindCount.h"
#include "NullLightOverlayBatch.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "SampleGameHost.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "Variant.h"
#include "VisualizerAccess.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

using namespace zov;

constexpr int kCountedFrames = 10;
constexpr uint32_t kSeed = 7;

test::SampleGameHost& Host()
{
    static test::SampleGameHost host("WorldFrameBench");
    return host;
}

// What one frame asked of the lit batch and the screen's quad batch.
struct FrameCounts
{
    double flushes = 0.0;
    double drawCalls = 0.0;
    double stateChanges = 0.0;
    double quads = 0.0;
};

FrameCounts CountFrame(const NullLightOverlayBatch& batch)
{
    FrameCounts counts;
    const NullLightOverlayBatch::FlushRecord* previous = nullptr;
    for (const NullLightOverlayBatch::FlushRecord& flush : batch.GetFlushes()) {
        counts.flushes += 1.0;
        if (previous == nullptr || previous->blend != flush.blend || previous->effect != flush.effect ||
            previous->depthMode != flush.depthMode) {
            counts.stateChanges += 1.0;
        }
        previous = &flush;
        const PhysicalTexture* texture = nullptr;
        for (size_t i = flush.firstQuad; i < flush.firstQuad + flush.quadCount; ++i) {
            const PhysicalTexture* next = batch.GetDrawnQuads()[i].texture.get();
            if (i == flush.firstQuad || next != texture) {
                counts.drawCalls += 1.0;
                counts.stateChanges += 1.0;
                texture = next;
            }
        }
        counts.quads += static_cast<double>(flush.quadCount);
    }
    return counts;
}

// The mission at 1920 x 1080 with its frame's batches.
class WorldFrame
{
public:
    explicit WorldFrame(bool ambientOcclusion)
    {
        test::SampleGameHost& host = Host();
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        SettingsHandler::GetInstance()->SetValue("Visualizer.EnableAO", int32_t{ambientOcclusion ? 1 : 0});
        m_mission = std::make_unique<test::BusySampleMission>(host, kSeed);
        m_context.quads = &m_quads;
        m_context.primitives = &m_primitives;
        m_context.screenIndex = 0;
        m_context.dt = 1.0f / 60.0f;
        if (m_mission->IsReady()) {
            m_batch = dynamic_cast<NullLightOverlayBatch*>(
                test::VisualizerAccess::GetLightOverlayBatch(m_mission->GetVisualizer()));
        }
    }

    ~WorldFrame()
    {
        m_mission.reset();
        SettingsHandler::GetInstance()->SetValue("Visualizer.EnableAO", int32_t{0});
    }

    bool IsReady() const { return m_batch != nullptr; }
    test::BusySampleMission& Mission() { return *m_mission; }

    // The fixed update between frames, the records of the last frame dropped.
    void Prepare()
    {
        m_mission->Step();
        m_batch->ClearRecords();
    }

    void Draw()
    {
        Visualizer& visualizer = m_mission->GetVisualizer();
        visualizer.LateUpdate(m_context, 0.5f);
        visualizer.Render(m_context);
    }

    FrameCounts Counts() const { return CountFrame(*m_batch); }
    const NullTextureBatch& Quads() const { return m_quads; }

private:
    std::unique_ptr<test::BusySampleMission> m_mission;
    NullTextureBatch m_quads{1 << 16};
    NullPrimitiveBatch m_primitives;
    RenderContext m_context;
    NullLightOverlayBatch* m_batch = nullptr;
};

void RunWorldFrame(benchmark::State& state, bool ambientOcclusion, const char* name)
{
    WorldFrame frame(ambientOcclusion);
    if (!frame.IsReady()) {
        state.SkipWithError("the sample encounter did not start on the null back ends");
        return;
    }
    if (bench::CountedInChild(state, name, kCountedFrames, [&] { frame.Draw(); }, [&] { frame.Prepare(); })) {
        return;
    }
    FrameCounts last;
    size_t screenFlushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame.Prepare();
        const size_t flushesBefore = frame.Quads().GetFlushCount();
        state.ResumeTiming();
        frame.Draw();
        state.PauseTiming();
        last = frame.Counts();
        screenFlushes = frame.Quads().GetFlushCount() - flushesBefore;
        state.ResumeTiming();
    }
    state.counters["lit_flushes"] = last.flushes;
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["state_changes"] = last.stateChanges;
    state.counters["lit_quads"] = last.quads;
    state.counters["screen_flushes"] = static_cast<double>(screenFlushes);
    state.counters["draw_items"] =
        static_cast<double>(test::VisualizerAccess::GetDrawList(frame.Mission().GetVisualizer()).size());
    state.counters["game_objects_and_actors"] =
        static_cast<double>(frame.Mission().CountEntities(EntityType::GameObject));
    state.counters["projectiles"] = static_cast<double>(frame.Mission().CountEntities(EntityType::Projectile));
    state.counters["trails"] =
        static_cast<double>(test::VisualizerAccess::GetTrails(frame.Mission().GetVisualizer()).size());
    state.counters["decorations"] = static_cast<double>(frame.Mission().CountDecorations());
    bench::ReportFrameFraction(state, name, kCountedFrames);
}

void BM_WorldFrameAOOff(benchmark::State& state)
{
    RunWorldFrame(state, false, "BM_WorldFrameAOOff");
}
BENCHMARK(BM_WorldFrameAOOff)->Unit(benchmark::kMillisecond);

void BM_WorldFrameAOOn(benchmark::State& state)
{
    RunWorldFrame(state, true, "BM_WorldFrameAOOn");
}
BENCHMARK(BM_WorldFrameAOOn)->Unit(benchmark::kMillisecond);

} // namespace
