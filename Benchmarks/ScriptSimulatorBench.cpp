// The script simulator over a mission: ScriptSimulator::Update with 20 tile maps of 500
// bound nodes each (watch nodes polled every update, gates and action nodes behind
// them), as a share of a 60 Hz frame: the "frame_fraction" counter is its instructions,
// counted under callgrind (CallgrindCount.h), over the frame's instruction budget; and
// BuildScript for one tile map of 1,000 placements chained by their connections, in ms.

#include "CallgrindCount.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RegisterScriptNodes.h"
#include "ScriptPlacement.h"
#include "ScriptSimulator.h"
#include "ScriptSystem.h"
#include "SequenceKinds.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int32_t kBenchMaps = 20;
constexpr int32_t kBenchNodesPerMap = 500;
constexpr int32_t kBenchPlacements = 1000;
constexpr double kFrameSeconds = 1.0 / 60.0;

// Groups of five: a shape watch and an object watch into an "Or", then a "Not" and an
// "Activate" of nothing. Each node connects to the next of its group; the watches name
// the shape of level id 1.
void AddBenchPlacements(TileMap& map, int32_t count)
{
    static const char* const kGroup[] = {"OnEnter", "OnDamaged", "Or", "Not", "Activate"};
    for (int32_t i = 0; i < count; ++i) {
        auto entity = std::make_shared<Patchset::ScriptEntity>();
        entity->id = 100 + i;
        entity->name = "bench_" + std::to_string(i);
        entity->definition = InternString(kGroup[i % 5]);
        entity->area = fpRect(static_cast<float>(i % 40) * 30.0f, static_cast<float>(i / 40) * 30.0f, 20.0f, 20.0f);
        const int32_t slot = i % 5;
        if (slot < 2) {
            entity->connections.push_back({"target", "shape", 1});
            entity->connections.push_back({"out", "in", 100 + i - slot + 2});
        } else if (slot < 4) {
            entity->connections.push_back({"out", "in", 100 + i + 1});
        }
        map.m_scriptPlacements.push_back(ScriptPlacement{entity, fpVector2(0.0f, 0.0f), 0, entity->id});
    }
}

class BenchScripts
{
public:
    BenchScripts()
    {
        CreateGlobalRandom(3);
        RegisterSequenceKinds();
        RegisterScriptNodes();
        m_simulator.Init();
        EntitySimulator& entities = m_simulator.GetEntitySimulator();
        m_mission.Populate(entities);
        for (int32_t i = 0; i < kBenchMaps; ++i) {
            auto owned = std::make_unique<TileMap>();
            entities.AssignId(*owned);
            TileMap& map = static_cast<TileMap&>(entities.AddEntity(std::move(owned), false));
            ShapeObject* shape = entities.SpawnRectShape(Entity::LevelKey{1, map.m_id}, fpVector2(0.0f, 0.0f),
                                                         fpVector2(120.0f, 60.0f), false);
            shape->m_tileMap = map.m_id;
            AddBenchPlacements(map, kBenchNodesPerMap);
            maps.push_back(&map);
        }
        m_simulator.GetScriptSimulator().UpdateDirtyScripts();
    }

    ScriptSimulator& Scripts() { return m_simulator.GetScriptSimulator(); }

    std::vector<TileMap*> maps;
    FrameTime time{static_cast<float>(kFrameSeconds), 0.0, false};

private:
    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
};

// Updates counted in the callgrind run; the first ones settle the graphs' first outputs.
constexpr int kCountedUpdates = 10;

void BM_ScriptSimulatorUpdate(benchmark::State& state)
{
    BenchScripts bench;
    if (bench::CountedInChild(state, "BM_ScriptSimulatorUpdate", kCountedUpdates,
                              [&bench] { bench.Scripts().Update(bench.time); })) {
        return;
    }
    for (auto _ : state) {
        bench.Scripts().Update(bench.time);
    }
    state.counters["nodes"] = static_cast<double>(kBenchMaps * kBenchNodesPerMap);
    bench::ReportFrameFraction(state, "BM_ScriptSimulatorUpdate", kCountedUpdates);
}
BENCHMARK(BM_ScriptSimulatorUpdate)->Unit(benchmark::kMicrosecond);

void BM_ScriptSimulatorBuildScript(benchmark::State& state)
{
    BenchScripts bench;
    TileMap& map = *bench.maps.front();
    map.m_scriptPlacements.clear();
    AddBenchPlacements(map, kBenchPlacements);
    for (auto _ : state) {
        map.m_scriptSystem.reset();
        bench.Scripts().BuildScript(map);
        benchmark::DoNotOptimize(map.m_scriptSystem.get());
    }
    state.counters["placements"] = static_cast<double>(kBenchPlacements);
}
BENCHMARK(BM_ScriptSimulatorBuildScript)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zov
