// The world renderer's fixed update over a busy mission: its heap allocations once its
// records and pools are warm (a replaced operator new counts them), and its share of a
// frame in instructions.

#include "ActorTestShip.h"
#include "CallgrindCount.h"
#include "CountingNew.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "SystemComponents.h"
#include "Visualizer.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

using namespace zov;

constexpr int kWarmUpdates = 120;
constexpr int kCountedUpdates = 50;
constexpr int kExtraObjects = 200;

// The fixture ship's mission with 200 more game objects along its floor, followed by a
// world renderer from before the first entity entered; the simulation runs once between
// renderer updates so the world changes as in play.
class BusyMission
{
public:
    BusyMission()
    {
        CreateGlobalRandom(7);
        simulator.Init();
        visualizer = std::make_unique<Visualizer>(components, fixture.World());
        fixture.Populate(simulator);
        fixture.World().m_cameraView.m_visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
        const GameObjectDefinition* plain = nullptr;
        const auto& table = GameObjectDefinition::GetTable();
        for (size_t i = 0; i < table.GetCount() && plain == nullptr; ++i) {
            if (table.GetAt(i).m_specialType == GameObjectType::None) {
                plain = &table.GetAt(i);
            }
        }
        for (int i = 0; plain != nullptr && i < kExtraObjects; ++i) {
            std::unique_ptr<GameObject> object = CreateGameObject(table.FindShared(plain->GetName()));
            object->m_physics.SetPosition(fpVector2(float(120 + (i % 40) * 30), float(200 + (i / 40) * 60)));
            simulator.GetEntitySimulator().AssignId(*object);
            simulator.GetEntitySimulator().AddEntity(std::move(object), false);
        }
        frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < kWarmUpdates; ++i) {
            Step();
        }
    }

    ~BusyMission()
    {
        visualizer.reset();
        simulator.GetEntitySimulator().Clear();
        DestroyGlobalRandom();
    }

    void Step()
    {
        frame.m_totalTime += frame.m_step;
        simulator.Update(frame);
    }

    void UpdateVisuals() { visualizer->Update(frame); }

    test::ActorTestShip fixture;
    test::RecordingUserInterface ui;
    Simulator simulator{fixture.World(), ui};
    SystemComponents components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<Visualizer> visualizer;
    FrameTime frame;
};

void BM_VisualizerUpdate(benchmark::State& state)
{
    BusyMission mission;
    for (int i = 0; i < kWarmUpdates; ++i) {
        mission.UpdateVisuals();
    }
    if (bench::CountedInChild(state, "BM_VisualizerUpdate", kCountedUpdates, [&] { mission.UpdateVisuals(); },
                              [&] { mission.Step(); })) {
        return;
    }
    uint64_t allocations = 0;
    int64_t updates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mission.Step();
        state.ResumeTiming();
        const uint64_t before = bench::AllocationCount();
        mission.UpdateVisuals();
        allocations += bench::AllocationCount() - before;
        ++updates;
    }
    state.counters["allocations_per_update"] =
        static_cast<double>(allocations) / static_cast<double>(updates > 0 ? updates : 1);
    state.counters["records"] = static_cast<double>(mission.visualizer->CountVisuals());
    bench::ReportFrameFraction(state, "BM_VisualizerUpdate", kCountedUpdates);
}
BENCHMARK(BM_VisualizerUpdate);

} // namespace
