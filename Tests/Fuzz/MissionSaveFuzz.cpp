// World saves taken during a mission (approach, boarding, fight, evacuation) and between
// missions along the campaign (its start, a mission's node, home, the next node), mutated
// with their checksum recomputed, loaded into a Game over the sample content as
// "continue" does, and played on for 300 updates. A load either takes the load-failure
// path (one LoadFailedEvent, the broken-profile menu asked for, the slot left as it
// was) or the game runs on: no crash, no entity filed twice, nothing left pending
// between updates.

#include "FuzzSavedGame.h"
#include "GameEvents.h"
#include "SampleGameHost.h"
#include "WorldSaveFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace MissionSaveFuzzTarget {

namespace {

using namespace zov;

constexpr int kMissionUpdates = 300;

struct MissionSaveFuzzState
{
    test::SampleGameHost host{"MissionSaveFuzz"};
    int loadFailures = 0;
    ConnectionTagPtr loadFailed;
};

MissionSaveFuzzState* g_mission = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_mission = new MissionSaveFuzzState();
    g_mission->loadFailed = LoadFailedEvent.Connect([] { ++g_mission->loadFailures; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    WorldSaveFile::StoreChecksum(bytes.data(), bytes.size());
    fuzz::PlaySavedGame(g_mission->host, bytes, g_mission->loadFailures, kMissionUpdates);
    return 0;
}

} // namespace MissionSaveFuzzTarget
