// The sequence-queue record of a world save, mutated, read into the fight of the test
// mission (inside the sample encounter, so alarm, spawn and event steps reach real
// content) and played for 300 updates of the whole simulator. Seeds hold "event",
// "spawn", "alarm" and "conversation" steps. A damaged record may only end in the
// reader's CorruptData; a queue that loads must play without a crash, with both pending
// lists empty after every update and no id filed twice.

#include "Entity.h"
#include "EncounterDefinition.h"
#include "EntityRegistry.h"
#include "FrameTime.h"
#include "FuzzInput.h"
#include "GameContext.h"
#include "InputArchive.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestMission.h"
#include "WorldState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

// Compiled in a batch with the other targets: its names stay in here.
namespace QueuedStepsFuzzTarget {

namespace {

using namespace zov;

constexpr int kStepUpdates = 300;

bool QueuedStepIdsAreUnique(const WorldState& world)
{
    std::unordered_set<const Entity*> seen;
    for (const auto& [id, entity] : world.GetRegistry().GetAll()) {
        if (entity->m_id != id || !seen.insert(entity).second) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The fixture mission loads the sample content from the source tree.
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CreateGlobalRandom(7);
    test::RecordingUserInterface userInterface;
    test::TestMission mission;
    WorldState& world = mission.World();
    Simulator simulator(world, userInterface);
    simulator.Init();
    mission.Populate(simulator.GetEntitySimulator());
    world.m_encounter = EncounterDefinition::GetTable().FindShared("encounter_first");
    world.m_encounterShipId = mission.Base().ship->m_id;
    mission.Context().SetState(GameState::Tactics);
    world.m_sequenceQueue.m_sequences.clear();

    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        world.m_sequenceQueue.Read(in);
    } catch (const InputArchive::CorruptData&) {
        return 0;
    }

    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    for (int i = 0; i < kStepUpdates; ++i) {
        frame.m_totalTime += frame.m_step;
        simulator.Update(frame);
        if (!world.m_pendingAdditions.empty() || !world.m_pendingRemovals.empty() || !QueuedStepIdsAreUnique(world)) {
            std::abort();
        }
    }
    return 0;
}

} // namespace QueuedStepsFuzzTarget
