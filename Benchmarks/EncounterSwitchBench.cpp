// The encounter switch of a whole Game over the sample content: the sample's
// "encounter_first" requested and built by the switch job on the engine's worker
// (the previous encounter's end, ship generation, population, objectives, crew
// placement), timed from the request to the main-thread follow-up that clears the
// loading flag, as the loading screen sees it. In milliseconds and in 60 Hz frames.
// Beside it the same work on the calling thread (StartEncounterNow), without the
// queues' hand-overs.

#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "GameContext.h"
#include "PatchsetLibrary.h"
#include "SampleGameHost.h"
#include "Simulator.h"
#include "WorkQueues.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using namespace zov;

constexpr const char* kSwitchEncounter = "encounter_first";
constexpr double kFrameMilliseconds = 1000.0 / 60.0;

test::SampleGameHost& SwitchHost()
{
    static test::SampleGameHost host("EncounterSwitchBench");
    return host;
}

void SetSwitchCounters(benchmark::State& state, double seconds)
{
    const double milliseconds = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ms"] = milliseconds;
    state.counters["frames"] = milliseconds / kFrameMilliseconds;
}

void BM_EncounterSwitchOnWorker(benchmark::State& state)
{
    std::unique_ptr<Game> game = SwitchHost().Build(false);
    GameContext& context = game->GetContext();
    EncounterSimulator& encounters = game->GetSimulator().GetEncounterSimulator();
    if (GetThreadedWorkQueue() == nullptr || EncounterDefinition::GetTable().Find(kSwitchEncounter) == nullptr) {
        state.SkipWithError("no worker queue or no sample encounter");
        return;
    }
    const EncounterDefinition& definition = *EncounterDefinition::GetTable().Find(kSwitchEncounter);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // What the accepted loadout menu does.
        context.m_encounterTrigger = std::make_shared<EncounterTrigger>(kSwitchEncounter, "node_bench");
        encounters.PrepareCrew(definition);
        encounters.BeginSwitch();
        while (encounters.IsLoading()) {
            PumpWorkQueues();
            std::this_thread::yield();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (encounters.GetEncounterShip() == nullptr) {
            state.SkipWithError("the switch built no ship");
            break;
        }
    }
    SetSwitchCounters(state, seconds);
    game.reset();
    PatchsetLibrary::Clear();
}
BENCHMARK(BM_EncounterSwitchOnWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncounterStartOnCallingThread(benchmark::State& state)
{
    std::unique_ptr<Game> game = SwitchHost().Build(false);
    EncounterSimulator& encounters = game->GetSimulator().GetEncounterSimulator();
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        encounters.EndEncounter(true);
        const bool built = encounters.StartEncounterNow(kSwitchEncounter, "node_bench", false) != nullptr;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!built) {
            state.SkipWithError("the start built no ship");
            break;
        }
    }
    SetSwitchCounters(state, seconds);
    game.reset();
    PatchsetLibrary::Clear();
}
BENCHMARK(BM_EncounterStartOnCallingThread)->Unit(benchmark::kMillisecond);

} // namespace
