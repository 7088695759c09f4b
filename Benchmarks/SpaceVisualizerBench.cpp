// The space map's visuals over a territory of 200 nodes and 400 edges with 50 particle
// effects (the pings of 50 bars not yet visited), all in view, on a temporary bundle of
// flat stand-in art and the null back ends:
//   BM_SpaceDrawListSort         the map's sort (std::sort with the insertion index as
//                                the last key) against std::stable_sort of the same
//                                shuffled list; "speed" is stable_sort's time over ours.
//   BM_SpaceVisualizerUpdate     one update, as a fraction of a frame (callgrind).
//   BM_SpaceVisualizerRender     one render (lines, draw list, sort, drawing), as a
//                                fraction of a frame (callgrind); "blend_flushes" counts
//                                the batch flushes that switches of blend mode cause.

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "CallgrindCount.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "Persistent.h"
#include "PngTestFile.h"
#include "RenderContext.h"
#include "ScopedDefinitionTables.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SideBySide.h"
#include "SpaceActor.h"
#include "SpaceDrawItem.h"
#include "SpaceVisualizer.h"
#include "SpaceVisualsFixture.h"
#include "SpaceWorld.h"
#include "SystemComponents.h"
#include "TempBundle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zov;

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr float kSpacing = 100.0f;
constexpr int kCountedCalls = 20;

// 200 nodes on a grid, joined to their right and lower neighbours (370 edges) and by 30
// diagonals; every fourth node a bar, every fourth after it a mission.
std::string GridMap()
{
    std::string text = "<Graph><Nodes>";
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int x = i % kColumns;
        const int y = i / kColumns;
        text += "<Node><Id>" + std::to_string(i + 1) + "</Id><Position>" + std::to_string(x * kSpacing + 50.0f) + " " +
                std::to_string(y * kSpacing + 50.0f) + "</Position>";
        if (i % 4 == 0) {
            text += "<Encounter>vis_bar</Encounter>";
        } else if (i % 4 == 1) {
            text += "<Encounter>vis_mission</Encounter>";
        }
        text += "</Node>";
    }
    text += "</Nodes><Edges>";
    int diagonals = 0;
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int x = i % kColumns;
        const int y = i / kColumns;
        const auto edge = [&text, i](int other) {
            text += "<Edge First=\"" + std::to_string(i + 1) + "\" Second=\"" + std::to_string(other + 1) + "\"/>";
        };
        if (x + 1 < kColumns) {
            edge(i + 1);
        }
        if (y + 1 < kRows) {
            edge(i + kColumns);
        }
        if (x + 1 < kColumns && y + 1 < kRows && (x + y) % 5 == 0 && diagonals < 30) {
            edge(i + kColumns + 1);
            ++diagonals;
        }
    }
    return text + "</Edges></Graph>";
}

class SpaceMapFrame
{
public:
    SpaceMapFrame()
    {
        test::WriteSpaceStandInTextures(m_bundle);
        m_bundle.Write("Effects/mote.png", test::PngTestFile::Grey(2, 2, 0x40));
        // Only the bars' ping is defined: 50 effects in all.
        m_bundle.Write("Effects/ingame.pe",
                       "<ParticleEffects><ParticleEffect><Name>map_ping</Name><Declaration>Emitter</Declaration>"
                       "<Parameters><Parameter><Name>Texture</Name><Value>mote.png</Value></Parameter>"
                       "<Parameter><Name>EmitterLoop</Name><Value>1</Value></Parameter>"
                       "<Parameter><Name>EmitterSpawnRate</Name><Value>8</Value></Parameter>"
                       "<Parameter><Name>ParticleLife</Name><Value>1</Value></Parameter>"
                       "</Parameters></ParticleEffect></ParticleEffects>");
        m_bundle.Write("SpaceMaps/grid.ge", GridMap());
        m_bundle.Mount();
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        SettingsHandler::CreateInstance();
        test::LoadSpaceVisualsDefinitions();
        test::UseOneSpaceScreen(iVector2(1920, 1080), fpVector2(1920.0f, 1080.0f));
        m_scene = std::make_unique<test::SpaceVisualsScene>("grid", fpRect(0.0f, 0.0f, 2000.0f, 1125.0f));
        for (SpaceMapNode& node : m_scene->Graph().GetNodes()) {
            node.reachable = true;
            node.locked = false;
        }
        m_scene->PlaceShip(1);
        m_visualizer = std::make_unique<SpaceVisualizer>(m_scene->Components(), m_scene->World());
        m_visualizer->CreateLineOverlay();
        // A second of play: the effects are running and the arrows are out.
        for (int i = 0; i < 60; ++i) {
            Update();
        }
        Render();
    }

    ~SpaceMapFrame()
    {
        m_visualizer.reset();
        m_scene.reset();
        SettingsHandler::DestroyInstance();
        SetTextureDevice(nullptr);
    }

    void Update() { m_visualizer->Update(FrameTime{.m_step = 1.0f / 60.0f}); }
    void Render()
    {
        RenderContext context;
        context.screenIndex = 0;
        context.quads = &m_batch;
        m_visualizer->Render(context);
    }
    const SpaceVisualizer& Visualizer() const { return *m_visualizer; }

private:
    test::ScopedDefinitionTables m_tables;
    test::TempBundle m_bundle{"SpaceVisualizerBench"};
    std::unique_ptr<test::SpaceVisualsScene> m_scene;
    std::unique_ptr<SpaceVisualizer> m_visualizer;
    NullTextureBatch m_batch{1 << 16};
};

SpaceMapFrame& Frame()
{
    static SpaceMapFrame frame;
    return frame;
}

void BM_SpaceDrawListSort(benchmark::State& state)
{
    std::vector<SpaceDrawItem> items = Frame().Visualizer().GetDrawList();
    std::shuffle(items.begin(), items.end(), std::mt19937(11));
    std::vector<SpaceDrawItem> scratch;
    scratch.reserve(items.size());
    zov::bench::SideBySide(
        state,
        [&] {
            scratch.assign(items.begin(), items.end());
            SortSpaceDrawItems(scratch);
        },
        [&] {
            scratch.assign(items.begin(), items.end());
            std::stable_sort(scratch.begin(), scratch.end(), SpaceDrawItemLess);
        });
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_SpaceDrawListSort);

void BM_SpaceVisualizerUpdate(benchmark::State& state)
{
    SpaceMapFrame& frame = Frame();
    if (bench::CountedInChild(state, "BM_SpaceVisualizerUpdate", kCountedCalls, [&frame] { frame.Update(); })) {
        return;
    }
    for (auto _ : state) {
        frame.Update();
    }
    bench::ReportFrameFraction(state, "BM_SpaceVisualizerUpdate", kCountedCalls);
}
BENCHMARK(BM_SpaceVisualizerUpdate)->Unit(benchmark::kMicrosecond);

void BM_SpaceVisualizerRender(benchmark::State& state)
{
    SpaceMapFrame& frame = Frame();
    if (bench::CountedInChild(state, "BM_SpaceVisualizerRender", kCountedCalls, [&frame] { frame.Render(); })) {
        return;
    }
    for (auto _ : state) {
        frame.Render();
    }
    bench::ReportFrameFraction(state, "BM_SpaceVisualizerRender", kCountedCalls);
    state.counters["items"] = static_cast<double>(frame.Visualizer().GetDrawList().size());
    state.counters["blend_flushes"] = static_cast<double>(frame.Visualizer().GetBlendFlushCount());
}
BENCHMARK(BM_SpaceVisualizerRender)->Unit(benchmark::kMicrosecond);

} // namespace
