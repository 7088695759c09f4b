// The script entities of a level file (definitions, properties, areas, connections)
// placed into the fixture mission's enemy ship, with its shape entities as shape
// objects, built by ScriptSimulator::BuildScript and run for 300 updates with the real
// callbacks. A document the reader refuses ends the run; nothing built from one it took
// may crash, and unknown node types or targets are only logged or dropped.

#include "FuzzInput.h"

#include "Assert.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "LogHandler.h"
#include "Patchset.h"
#include "PhysicsSimulator.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RegisterMissionTypes.h"
#include "ScriptPlacement.h"
#include "ScriptSimulator.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"
#include "Xml.h"
#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace LevelScriptFuzzTarget {

namespace {

using namespace zov;

constexpr int kFuzzUpdates = 300;

void RunScripts(const Patchset& patchset)
{
    CreateGlobalRandom(9);
    test::TestMission mission;
    test::RecordingUserInterface ui;
    Simulator simulator(mission.World(), ui);
    simulator.Init();
    EntitySimulator& entities = simulator.GetEntitySimulator();
    mission.Populate(entities);
    TileMapSimulator& tileMaps = simulator.GetTileMapSimulator();
    tileMaps.BuildGraph(*mission.Base().playerShip);
    tileMaps.BuildGraph(*mission.Base().ship);
    tileMaps.RebuildGraphs();
    test::Roster(mission.World()).m_captainId = mission.crew.front()->m_id;

    TileMap& ship = *mission.Base().ship;
    const fpVector2 shipPosition = ship.m_physics.GetPosition();
    int32_t room = 0;
    for (const auto& [name, patch] : patchset.GetPatches()) {
        for (const std::shared_ptr<Patchset::Layer>& layer : patch.layers) {
            for (const Patchset::ShapeEntity& shape : layer->shapeEntities) {
                const Entity::LevelKey key{static_cast<uint32_t>(shape.id), ship.m_id};
                ShapeObject* object = shape.shape == Patchset::ShapeEntity::Shape_Rectangle
                                          ? entities.SpawnRectShape(key, shape.position + shipPosition, shape.size, false)
                                          : entities.SpawnPointShape(key, shape.position + shipPosition, false);
                object->m_tileMap = ship.m_id;
                object->m_placementRoomId = room;
            }
            for (const Patchset::ScriptEntity& script : layer->scriptEntities) {
                ship.m_scriptPlacements.push_back(
                    ScriptPlacement{std::shared_ptr<const Patchset::ScriptEntity>(layer, &script),
                                    fpVector2(0.0f, 0.0f), room, script.id});
            }
        }
        ++room;
    }
    simulator.GetScriptSimulator().UpdateScript(ship);

    FrameTime time;
    time.m_step = 1.0f / 60.0f;
    for (int i = 0; i < kFuzzUpdates; ++i) {
        // Walk the captain across the ship so the entry zones see it come and go.
        Actor& captain = *mission.crew.front();
        captain.m_physics.SetPosition(shipPosition + fpVector2(static_cast<float>(i % 12) * 120.0f + 60.0f,
                                                               static_cast<float>((i / 12) % 6) * 60.0f + 59.0f));
        simulator.GetPhysicsSimulator().Update(time);
        simulator.GetScriptSimulator().Update(time);
        simulator.GetSequenceSimulator().Update(time);
        // What the steps' owners would do: every step ends in its update.
        for (const SequencePtr& step : mission.World().m_sequenceQueue.m_sequences) {
            CameraMove* move = step->GetCameraMove();
            if (step->m_type == SequenceCamera::kTypeName && move != nullptr) {
                move->m_elapsed = move->m_duration;
                move->m_linger += time.m_step;
            } else {
                step->m_finished = true;
            }
        }
        entities.FlushRemovals();
        entities.FlushAdds();
    }
}

} // namespace

// Refused documents and dropped nodes are logged; a log without its console sink keeps
// the run quiet.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The fixture mission loads the sample content's definitions from the source tree.
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    zov::fuzz::UseOwnFixtureScratchFolder();
    LogHandler::CreateInstance();
    LogHandler::GetInstance()->RemoveSink(1);
    RegisterMissionTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Xml::FileInputDocument document;
    std::unique_ptr<Patchset> patchset;
    try {
        ParseXmlData(document, fuzz::CopyInput(data, size), size);
        patchset = std::make_unique<Patchset>(document.GetRoot(), "Patchsets/fuzz.le");
    } catch (const AssertReleaseError&) {
        return 0;
    }
    RunScripts(*patchset);
    return 0;
}

} // namespace LevelScriptFuzzTarget
