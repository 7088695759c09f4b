// World saves taken during a mission (approach, boarding, fight, evacuation), mutated
// with their checksum recomputed, loaded into a Game over the sample content as
// "continue" does, and played on for 300 updates. A load either takes the load-failure
// path (one LoadFailedEvent, the broken-profile menu asked for, the slot left as it
// was) or the mission runs on: no crash, no entity filed twice, nothing left pending
// between updates.

#include "Crc32.h"
#include "Entity.h"
#include "EntityRegistry.h"
#include "FrameTime.h"
#include "GameEvents.h"
#include "PatchsetLibrary.h"
#include "SampleGameHost.h"
#include "SettingsHandler.h"
#include "WorldSaveFile.h"
#include "WorldState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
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

bool MissionIdsAreUnique(const WorldState& world)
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
    g_mission = new MissionSaveFuzzState();
    g_mission->loadFailed = LoadFailedEvent.Connect([] { ++g_mission->loadFailures; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= WorldSaveFile::kRecordsOffset) {
        const uint32_t checksum =
            Crc32(bytes.data() + WorldSaveFile::kRecordsOffset, bytes.size() - WorldSaveFile::kRecordsOffset);
        for (size_t i = 0; i < 4; ++i) {
            bytes[WorldSaveFile::kChecksumOffset + i] = static_cast<uint8_t>(checksum >> (8 * i));
        }
    }
    test::SampleGameHost& host = g_mission->host;
    host.store->files.clear();
    host.Slot() = bytes;
    g_mission->loadFailures = 0;
    {
        std::unique_ptr<Game> game = host.Build(true);
        if (g_mission->loadFailures > 1) {
            std::abort();
        }
        if (g_mission->loadFailures == 1) {
            if (SettingsHandler::GetInstance()->GetString("Menus.TriggerMenu") != "profiles_menu_profile_broken" ||
                host.Slot() != bytes) {
                std::abort();
            }
        } else {
            FrameTime frame;
            frame.m_step = 1.0f / 30.0f;
            for (int i = 0; i < kMissionUpdates; ++i) {
                frame.m_totalTime += frame.m_step;
                game->Update(frame);
                const WorldState& world = game->GetWorld();
                if (!world.m_pendingAdditions.empty() || !world.m_pendingRemovals.empty() ||
                    !MissionIdsAreUnique(world)) {
                    std::abort();
                }
            }
        }
    }
    PatchsetLibrary::Clear();
    return 0;
}

} // namespace MissionSaveFuzzTarget
