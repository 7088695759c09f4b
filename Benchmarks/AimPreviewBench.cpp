// The aim preview of one aiming actor, one update's worth: ActorAimingSimulator::UpdatePreview
// (a whole predicted flight of the weapon's projectile from the muzzle), with the aim
// sweeping a little every update as a player's pointer would. The launcher's bouncing
// shell is the dearest sample preview: a straight bullet without a trace distance
// predicts no further than its muzzle. Compare with the 16.7 ms of
// a frame (the "frame_fraction" counter). Run from the source tree, or with ZOV_SOURCE_DIR
// naming it: the world loads the sample definitions. For the cost by function, run it
// under valgrind --tool=callgrind --toggle-collect='zov::ActorAimingSimulator::UpdatePreview*'.

#include "Actor.h"
#include "ActorAimingSimulator.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "Projectile.h"
#include "Random.h"
#include "Simulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace zov {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void BM_AimPreviewOfOneActor(benchmark::State& state)
{
    CreateGlobalRandom(17);
    test::ActorTestShipMission mission;
    Actor& shooter = *mission.fixture.captain;
    ActorSimulator& actors = mission.simulator.GetActorSimulator();
    actors.SetWeapon(shooter, "launcher_shell");
    shooter.m_aimRig.height = 45.0f;
    shooter.m_aim.m_aiming = true;
    ActorAimingSimulator& aiming = actors.GetAiming();

    int64_t points = 0;
    double seconds = 0.0;
    int64_t updates = 0;
    for (auto _ : state) {
        // A lob across the room, sweeping up and down a little.
        shooter.m_aim.m_aimAngle = -0.4f + 0.2f * std::sin(static_cast<float>(updates) * 0.05f);
        const auto start = std::chrono::steady_clock::now();
        aiming.UpdatePreview(shooter);
        const auto stop = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        ++updates;
        if (const Projectile* preview = aiming.GetPreviewProjectile(shooter)) {
            points += static_cast<int64_t>(preview->m_pathPoints.size());
        }
    }
    state.counters["path_points"] = updates > 0 ? static_cast<double>(points) / static_cast<double>(updates) : 0.0;
    state.counters["frame_fraction"] = updates > 0 ? seconds / static_cast<double>(updates) / kFrameSeconds : 0.0;
}
BENCHMARK(BM_AimPreviewOfOneActor)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
