// One Simulator::Update with all its members over a mission of 200 game objects and 30
// idle actors (the test ship with its crew and enemies, and the rest spread over its
// floor), once idle and once with a burst of three projectiles in flight, against the
// 16.7 ms of a 60 Hz frame. Run from the source tree, or with
// ZOV_SOURCE_DIR naming it: the test world loads the sample definitions. For stable
// figures count instructions: valgrind --tool=callgrind --toggle-collect='*SimulatorUpdate*'.

#include "Actor.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestMission.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cmath>
#include <memory>

namespace zov {
namespace {

constexpr int32_t kBenchObjects = 200;
constexpr int32_t kBenchActors = 30;
constexpr size_t kBenchBurst = 3;
constexpr double kFrameSeconds = 1.0 / 60.0;

void LoadBenchObject()
{
    static const bool loaded = [] {
        pugi::xml_document document;
        document.load_string(R"(<GameObjects><GameObject><Name>bench_crate</Name>
            <SpecialType>Cover</SpecialType><HitPoints>3</HitPoints></GameObject></GameObjects>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), document.document_element(), "gameobjects.xml");
        return true;
    }();
    (void)loaded;
}

class BenchMission
{
public:
    BenchMission()
    {
        CreateGlobalRandom(17);
        LoadBenchObject();
        m_simulator.Init();
        EntitySimulator& entities = m_simulator.GetEntitySimulator();
        m_mission.Populate(entities);
        // Free cells of the ship's two floors.
        const iVector2 cells[] = {{1, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4},
                                  {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}};
        const size_t cellCount = std::size(cells);
        int32_t actors = static_cast<int32_t>(m_mission.crew.size() + m_mission.enemies.size()) + 1;
        for (size_t i = 0; actors < kBenchActors; ++i, ++actors) {
            m_mission.SpawnActor(entities, i % 2 == 0 ? "tm_gunner" : "tm_raider", cells[i % cellCount], false);
        }
        for (int32_t i = 0; i < kBenchObjects; ++i) {
            const iVector2 cell = cells[static_cast<size_t>(i) % cellCount];
            const fpVector2 position(static_cast<float>(test::TestWorld::ShipTile(cell).x) * 120.0f + 60.0f,
                                     static_cast<float>(test::TestWorld::ShipTile(cell).y) * 60.0f + 59.0f);
            entities.SpawnGameObject(position, "bench_crate", false);
        }
        m_mission.Context().SetState(GameState::Roaming);
    }

    size_t CountEntities() { return m_mission.World().GetRegistry().GetAll().size(); }
    size_t CountProjectiles() { return m_mission.World().GetRegistry().GetView(EntityType::Projectile).size(); }

    // Tops the projectiles in flight up to a burst of three, crossing the upper room
    // to the right over the heads of the actors there, a little apart.
    void KeepBurstInFlight()
    {
        const size_t inFlight = CountProjectiles();
        const iVector2 tile = test::TestWorld::ShipTile({5, 1});
        const fpVector2 muzzle(static_cast<float>(tile.x) * 120.0f + 60.0f, static_cast<float>(tile.y) * 60.0f + 15.0f);
        for (size_t i = inFlight; i < kBenchBurst; ++i) {
            const float angle = (static_cast<float>(i) - 1.0f) * 0.02f;
            m_simulator.GetEntitySimulator().SpawnProjectile("bullet_plain", muzzle,
                                                             fpVector2(std::cos(angle), std::sin(angle)), false);
        }
    }

    void Update()
    {
        m_time.m_totalTime += m_time.m_step;
        m_simulator.Update(m_time);
    }

private:
    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
    FrameTime m_time{static_cast<float>(kFrameSeconds), 0.0, false};
};

void BM_SimulatorUpdate(benchmark::State& state)
{
    BenchMission mission;
    // Settle the first frames (bodies coming to rest, first flushes).
    for (int i = 0; i < 60; ++i) {
        mission.Update();
    }
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        mission.Update();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["entities"] = static_cast<double>(mission.CountEntities());
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_SimulatorUpdate)->Unit(benchmark::kMicrosecond);

// The same frame with a burst of three projectiles always in flight (topped up outside
// the timing whenever one has ended).
void BM_SimulatorUpdateBurstInFlight(benchmark::State& state)
{
    BenchMission mission;
    for (int i = 0; i < 60; ++i) {
        mission.Update();
    }
    double seconds = 0.0;
    for (auto _ : state) {
        mission.KeepBurstInFlight();
        const auto start = std::chrono::steady_clock::now();
        mission.Update();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["entities"] = static_cast<double>(mission.CountEntities());
    state.counters["in_flight"] = static_cast<double>(mission.CountProjectiles());
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_SimulatorUpdateBurstInFlight)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
