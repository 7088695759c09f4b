// Drives the space map's save records over arbitrary bytes: the first byte picks the
// camera pan alone, the header, the body, or the header and then the body, as the world
// save reads them. Damaged records may only end in the archive's CorruptData; a refused
// header or body leaves the world as it was, and a world that loads must save and load
// again to the same bytes.

#include "ArchiveIO.h"
#include "CameraPan.h"
#include "DefinitionLoader.h"
#include "FuzzInput.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"
#include "SpaceWorld.h"
#include "SpaceWorldAccess.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace SpaceWorldRecordsFuzzTarget {

namespace {

using namespace zov;

std::vector<uint8_t> Snapshot(const SpaceWorld& world)
{
    OutputArchive out(64);
    world.SaveHeader(out);
    world.SaveBody(out);
    const auto& buffer = out.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Runs one record's reader; a refusal must leave the world's records unchanged.
template <class Reader>
bool ReadOrKeep(SpaceWorld& world, Reader&& read)
{
    const std::vector<uint8_t> before = Snapshot(world);
    const SpaceActor* shipBefore = world.GetPlayerShip();
    try {
        read();
        return true;
    } catch (const InputArchive::CorruptData&) {
        if (Snapshot(world) != before || world.GetPlayerShip() != shipBefore) {
            std::abort(); // a refused record changed the world
        }
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static pugi::xml_document actors;
    actors.load_string("<SpaceActorDefinitions><SpaceActor><Name>player_ship</Name></SpaceActor>"
                       "<SpaceActor><Name>freighter</Name></SpaceActor></SpaceActorDefinitions>");
    LoadDefinitionEntries(SpaceActorDefinition::GetTable(), actors.document_element(), "space_actors.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0] % 4;
    InputArchive in(fuzz::CopyInput(data + 1, size - 1), size - 1);

    if (mode == 0) {
        CameraPan pan;
        try {
            pan.Load(in);
        } catch (const InputArchive::CorruptData&) {
        }
        return 0;
    }

    SpaceWorld world;
    SpaceActor& ship = world.CreateActor(fpVector2(), "player_ship");
    ship.m_angle = 1.5f;
    world.SetPlayerShip(ship.GetId());
    test::SpaceWorldAccess::Pan(world).m_duration = 2.0f;

    bool loaded = true;
    if (mode == 1 || mode == 3) {
        loaded = ReadOrKeep(world, [&] { world.LoadHeader(in); });
    }
    if (loaded && (mode == 2 || mode == 3)) {
        loaded = ReadOrKeep(world, [&] { world.LoadBody(in); });
    }
    if (!loaded) {
        return 0;
    }
    if (world.GetPlayerShip() == nullptr || world.FindActor(world.GetPlayerShip()->GetId()) != world.GetPlayerShip()) {
        std::abort();
    }
    const std::vector<uint8_t> saved = Snapshot(world);
    SpaceWorld reloaded;
    InputArchive again(fuzz::CopyInput(saved.data(), saved.size()), saved.size());
    reloaded.LoadHeader(again);
    reloaded.LoadBody(again);
    if (Snapshot(reloaded) != saved || again.Remaining() != 0) {
        std::abort();
    }
    // The next id handed out belongs to no loaded ship.
    const int32_t last = world.GetLastActorId();
    const int32_t next = last == -1 ? 1 : last + 1;
    if (next == 0 || world.GetActors().count(next) != 0 || world.CreateActor(fpVector2(), "freighter").GetId() != next) {
        std::abort();
    }
    return 0;
}

} // namespace SpaceWorldRecordsFuzzTarget
