// Loads a mission save (world-state record, entity stream, sequence queue) into a fresh
// simulator and runs 60 updates. Damaged input may only end in the reader's CorruptData;
// a world that loads must keep both pending lists empty after every update and never
// hold one id twice.

#include "FrameTime.h"
#include "FuzzInput.h"
#include "FuzzMissionContent.h"
#include "FuzzWorldChecks.h"
#include "GameContext.h"
#include "InputArchive.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "WorldState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace SimulatorLoadFuzzTarget {

namespace {

using namespace zov;

struct LoadFuzzFixture
{
    LoadFuzzFixture() { fuzz::LoadMissionContent(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const LoadFuzzFixture fixture;
    // A load keeps its shared patch layers in the process-wide cache: the previous
    // input's go here.
    PatchsetLibrary::Clear();
    GameContext context(std::make_shared<Persistent>());
    WorldState world(&context);
    test::RecordingUserInterface userInterface;
    Simulator simulator(world, userInterface);
    simulator.Init();

    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        simulator.Load(in);
    } catch (const InputArchive::CorruptData&) {
        return 0; // the caller abandons the world
    }

    const bool settled = fuzz::UpdatesKeepWorldSettled(60, [&](const FrameTime& frame) -> const WorldState& {
        simulator.Update(frame);
        return world;
    });
    if (!settled) {
        std::abort();
    }
    return 0;
}

} // namespace SimulatorLoadFuzzTarget
