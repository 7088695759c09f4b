// ActorSimulator::Update with 50 actors walking to and fro on the actor test ship, timed
// alone (manual time around the call; new walks are ordered outside it), to compare with
// the 16.7 ms of a frame. Run from the source tree, or with ZOV_SOURCE_DIR naming it:
// the world loads the sample definitions. For the cost by function, run it under
// valgrind --tool=callgrind --toggle-collect='zov::ActorSimulator::Update*'.

#include "Actor.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "FrameTime.h"
#include "Random.h"
#include "Simulator.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <vector>

namespace zov {
namespace {

constexpr int kWalkers = 50;

// Cells an actor can stand on: the lower floor and the deck.
constexpr std::array<iVector2, 11> kWalkCells = {{
    {1, 6},
    {3, 6},
    {4, 6},
    {5, 6},
    {6, 6},
    {7, 6},
    {10, 6},
    {1, 2},
    {3, 2},
    {4, 2},
    {6, 2},
}};

void BM_ActorUpdateWithWalkers(benchmark::State& state)
{
    CreateGlobalRandom(11);
    test::ActorTestShipMission mission;
    WorldState& world = mission.World();
    ActorSimulator& actors = mission.simulator.GetActorSimulator();
    std::vector<Actor*> walkers = {mission.fixture.captain, mission.fixture.enemy};
    for (int i = static_cast<int>(walkers.size()); i < kWalkers; ++i) {
        walkers.push_back(&mission.fixture.SpawnActor(mission.simulator, i % 2 == 0 ? "ats_captain" : "ats_enemy",
                                                      kWalkCells[static_cast<size_t>(i) % kWalkCells.size()]));
    }
    (void)world;

    FrameTime frame;
    frame.m_step = 1.0f / 60.0f;
    size_t next = 0;
    int64_t walks = 0;
    for (auto _ : state) {
        for (Actor* actor : walkers) {
            if (actor->m_path.IsEmpty()) {
                next = (next + 5) % kWalkCells.size();
                walks += actors.MoveActorTo(*actor, test::ActorTestShip::Tile(kWalkCells[next]), true) ? 1 : 0;
            }
        }
        frame.m_totalTime += frame.m_step;
        const auto start = std::chrono::steady_clock::now();
        actors.Update(frame);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    int walking = 0;
    for (const Actor* actor : walkers) {
        walking += actor->m_path.IsEmpty() ? 0 : 1;
    }
    state.counters["walks"] = static_cast<double>(walks);
    state.counters["walking_at_end"] = walking;
}
BENCHMARK(BM_ActorUpdateWithWalkers)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
