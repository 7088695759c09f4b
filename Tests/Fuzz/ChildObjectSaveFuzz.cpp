// A mission save whose child-object registry (child ids, parent ids, bone names) and
// actors' perk records are mutated, loaded into a fresh simulator over the sample
// content and updated 100 times. Every character has the bones "root", "Hat" and "Arm",
// so a mutated bone name either places its child or has it removed. Damaged input may
// only end in the reader's CorruptData; a world that loads must keep both pending lists
// empty after every update, never hold one id twice, and keep only registry entries
// whose child is still in the world.

#include "ChildObjectSimulator.h"
#include "FrameTime.h"
#include "FuzzInput.h"
#include "FuzzMissionContent.h"
#include "FuzzWorldChecks.h"
#include "GameContext.h"
#include "InputArchive.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "RecordingUserInterface.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"
#include "StillRig.h"
#include "WorldState.h"
#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace ChildObjectSaveFuzzTarget {

namespace {

using namespace zov;

constexpr int kChildUpdates = 100;

struct ChildFuzzFixture
{
    ChildFuzzFixture() { fuzz::LoadMissionContent(); }
};

bool ChildEntriesAreLive(const WorldState& world)
{
    for (const auto& [child, link] : world.m_childObjects) {
        if (world.FindEntity(child) == nullptr && world.FindPendingEntity(child) == nullptr) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    zov::fuzz::UseOwnFixtureScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ChildFuzzFixture fixture;
    PatchsetLibrary::Clear();
    GameContext context(std::make_shared<Persistent>());
    context.SetState(GameState::Tactics);
    WorldState world(&context);
    test::RecordingUserInterface userInterface;
    Simulator simulator(world, userInterface);
    simulator.Init();
    world.m_characterSimulator = std::make_unique<RigidCharacterSimulator>(
        std::make_shared<test::StillRigFactory>(
            test::MakeStillRig({{"root", 0.0f, 0.0f}, {"Hat", 0.0f, -80.0f}, {"Arm", 20.0f, -50.0f}})),
        world, &simulator);

    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        simulator.Load(in);
    } catch (const InputArchive::CorruptData&) {
        return 0; // the caller abandons the world
    }

    const bool settled = fuzz::UpdatesKeepWorldSettled(kChildUpdates, [&](const FrameTime& frame) -> const WorldState& {
        simulator.Update(frame);
        return world;
    });
    if (!settled) {
        std::abort();
    }
    // After one more pass of the child rules no entry names a child that is gone.
    simulator.GetChildObjectSimulator().Update();
    if (!ChildEntriesAreLive(world)) {
        std::abort();
    }
    return 0;
}

} // namespace ChildObjectSaveFuzzTarget
