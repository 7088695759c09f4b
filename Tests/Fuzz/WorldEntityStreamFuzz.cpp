// Reads a whole world through the entity stream, then brings it to life: every entity
// gets its body as it joins, the ships their walk graphs, linked, and the world runs 30
// frames.
// A save's tile words drive the outlines, the graphs and the bodies, so damaged input
// may only end in the reader's CorruptData, never in a crash later on. Saves name
// the sample content's definitions.

#include "EntitySimulator.h"
#include "FrameTime.h"
#include "FuzzInput.h"
#include "FuzzMissionContent.h"
#include "GameContext.h"
#include "InputArchive.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TileMapSimulator.h"
#include "WorldState.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

// Compiled in a batch with the other targets: its names stay in here.
namespace WorldEntityStreamFuzzTarget {

namespace {

using namespace zov;

// The sample content's definitions, as the game's start-up loads them.
struct Fixture
{
    Fixture() { fuzz::LoadMissionContent(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Fixture fixture;
    // A load keeps its shared patch layers in the process-wide cache: the previous
    // input's go here.
    PatchsetLibrary::Clear();
    GameContext context(std::make_shared<Persistent>());
    WorldState world(&context);
    // Declared after the world: its destruction empties the world first.
    test::RecordingUserInterface userInterface;
    Simulator simulator(world, userInterface);
    simulator.Init();

    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        simulator.GetEntitySimulator().ReadEntityStream(in);
    } catch (const InputArchive::CorruptData&) {
        return 0; // damaged input is reported, never crashes
    }
    // The stream built and rebuilt the graphs; link them as the docking does.
    simulator.GetTileMapSimulator().LinkGraphs();

    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    for (int i = 0; i < 30; ++i) {
        frame.m_totalTime += frame.m_step;
        simulator.Update(frame);
    }
    return 0;
}

} // namespace WorldEntityStreamFuzzTarget
