// One TacticsCamera::Update while it follows a burst: three "projectile" steps queued by
// a crew actor's shot, the first in flight and following a moving entity (an enemy
// stepped along the ship each update stands in for the bullet); its bullet time starts
// with the first update and runs out during the measurement, as a burst's does. The
// "frame_pct" counter is the update's share of a 16.7 ms frame, in percent (wall time). Run from the source tree,
// or with ZOV_SOURCE_DIR naming it: the test mission loads the sample definitions.

#include "Actor.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TestMission.h"
#include "TestPointerConstants.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace zov {
namespace {

constexpr double kFrameSeconds = 0.0167;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kBurst = 3;

void BM_TacticsCameraFollowingBurst(benchmark::State& state)
{
    test::InstallPointerConstants();
    test::TestMission mission;
    test::RecordingUserInterface userInterface;
    Simulator simulator(mission.World(), userInterface);
    simulator.Init();
    mission.Populate(simulator.GetEntitySimulator());
    mission.Context().SetState(GameState::Tactics);
    WorldState& world = mission.World();
    world.m_sequenceQueue.m_sequences.clear();
    world.m_tacticsCamera.m_view.m_viewport = fpRect(0.0f, 0.0f, 1280.0f, 720.0f);

    Actor& shooter = *mission.crew[0];
    test::Turns(world).m_activeActors = {shooter.m_id};
    test::Turns(world).m_currentActorIndex = 0;
    Actor& bullet = *mission.enemies[0];
    const fpVector2 from = shooter.m_physics.GetPosition();
    const fpVector2 to = mission.enemies[1]->m_physics.GetPosition();
    for (int i = 0; i < kBurst; ++i) {
        SequenceProjectile* shot = simulator.GetSequenceSimulator().PushProjectile();
        shot->m_shooterId = static_cast<int32_t>(shooter.m_id);
        shot->m_followId = static_cast<int32_t>(bullet.m_id);
        shot->m_focusId = static_cast<int32_t>(mission.enemies[1]->m_id);
        shot->m_bulletTime = i == 0 ? 3 : 0;
        shot->m_pathArea = fpRect(from.x, from.y - 100.0f, to.x - from.x, 200.0f);
        shot->m_viewArea = fpRect(0.0f, 0.0f, 1280.0f, 720.0f);
    }

    TacticsCamera& camera = simulator.GetTacticsCamera();
    FrameTime time;
    time.m_step = kStep;
    time.m_totalTime = 100.0;
    time.m_totalTime += kStep;
    camera.Update(time);
    if (!camera.IsBulletTimeActive()) {
        state.SkipWithError("the burst's bullet time did not start");
        return;
    }
    float along = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The followed entity crosses the path and starts over.
        along = along >= 1.0f ? 0.0f : along + 0.01f;
        bullet.m_physics.SetPosition(from + (to - from) * along);
        time.m_totalTime += kStep;
        camera.Update(time);
        benchmark::DoNotOptimize(world.m_tacticsCamera.m_cameraTarget);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["frame_pct"] = 100.0 * elapsed.count() / static_cast<double>(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_TacticsCameraFollowingBurst);

} // namespace
} // namespace zov
