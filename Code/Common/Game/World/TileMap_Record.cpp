/*
 * Writes a tile map into an archive and restores it, base entity first. Save and Load must handle
 * the same fields in the same order, as the record carries no field names. Layers and the script
 * system go through the shared-object calls, while the hull is stored only as its name and looked
 * up again in the hull table. Load fills most members as it reads, then checks the hull, layer
 * index and docking state, and builds the graph last.
 */
#include "TileMap.h"

#include "ArchiveIO.h"
#include "HullDefinition.h"
#include "ScriptSystem.h"
#include "TileMapLayer.h"

#include <stdexcept>

namespace zov {

namespace {

constexpr uint8_t kTileMapVersion = 0;
// A stored docking state must be 0, 1 or 2; raise this with a new state, or Load rejects saves
// that hold it.
constexpr int32_t kDockingStateCount = 3;

void WriteLayer(OutputArchive& archive, const TileMapLayer& layer)
{
    layer.Save(archive);
}

void ReadLayer(InputArchive& archive, TileMapLayer& layer)
{
    layer.Load(archive);
}

} // namespace

void TileMap::Save(OutputArchive& archive) const
{
    // Checked before the first byte is written, since the hull's name ends the record and a late
    // failure would leave a partial one.
    if (m_hull == nullptr) {
        throw std::runtime_error("TileMap " + std::to_string(m_id) + " has no hull and cannot be saved");
    }
    Entity::Save(archive);
    ArchiveWriteVersion(archive, kTileMapVersion);
    ArchiveWriteVector(archive, m_layers, [](OutputArchive& out, const std::shared_ptr<TileMapLayer>& layer) {
        ArchiveWriteShared(out, layer, WriteLayer);
    });
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_currentLayer));
    ArchiveWriteShared(archive, m_scriptSystem,
                       [](OutputArchive& out, const ScriptSystem& script) { script.Write(out); });
    ArchiveWriteFloat(archive, m_dockingTimeLeft);
    ArchiveWriteFloat(archive, m_dockingDuration);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_dockingState));
    ArchiveWriteFixed64(archive, m_dockingStart);
    ArchiveWriteFixed64(archive, m_dockingEnd);
    ArchiveWriteU32(archive, m_nearDock);
    ArchiveWriteBool(archive, m_autoUndock);
    ArchiveWriteFixed64(archive, m_referencePosition);
    ArchiveWriteFixed64(archive, m_originTile);
    // An 8-byte block of which only the first four bytes carry the side.
    ArchiveWriteU32(archive, m_side);
    ArchiveWriteU32(archive, 0);
    ArchiveWriteFixed64(archive, m_entryPoint);
    ArchiveWriteMap(
        archive, m_names, [](OutputArchive& out, const std::string& key) { ArchiveWriteString(out, key); },
        [](OutputArchive& out, uint32_t value) { ArchiveWriteU32(out, value); });
    ArchiveWriteVector(archive, m_rooms, [](OutputArchive& out, const RoomInfo& room) { room.Save(out); });
    ArchiveWriteVector(archive, m_zones, [](OutputArchive& out, const TileMapZone& zone) { zone.Save(out); });
    ArchiveWriteVarint(archive, m_ids.size());
    // An empty vector's data() may be null, so the write is skipped; the count of 0 is already
    // stored.
    if (!m_ids.empty()) {
        archive.WriteBytes(m_ids.data(), m_ids.size() * 4);
    }
    ArchiveWriteU32(archive, m_blockingMask);
    ArchiveWriteU32(archive, m_simulatorValues[0]);
    ArchiveWriteU32(archive, m_simulatorValues[1]);
    ArchiveWriteVector(archive, m_markers, [](OutputArchive& out, const TileMapMarker& marker) { marker.Save(out); });
    ArchiveWriteCString(archive, m_hull->GetName());
}

void TileMap::Load(InputArchive& archive)
{
    Entity::Load(archive);
    ArchiveReadVersion(archive, kTileMapVersion);
    ArchiveReadVector(archive, m_layers, [](InputArchive& in, std::shared_ptr<TileMapLayer>& layer) {
        ArchiveReadShared(in, layer, &TileMapLayer::Create, ReadLayer);
    });
    // Held in a local until the checks below, like the docking state: a value that fails them does
    // not reach m_currentLayer or m_dockingState.
    uint32_t currentLayer = 0;
    ArchiveReadU32(archive, currentLayer);
    ArchiveReadShared(archive, m_scriptSystem, &MakeScriptSystem,
                      [](InputArchive& in, ScriptSystem& script) { script.Read(in); });
    ArchiveReadFloat(archive, m_dockingTimeLeft);
    ArchiveReadFloat(archive, m_dockingDuration);
    int32_t dockingState = 0;
    ArchiveReadByteAsInt(archive, dockingState);
    ArchiveReadFixed64(archive, m_dockingStart);
    ArchiveReadFixed64(archive, m_dockingEnd);
    ArchiveReadU32(archive, m_nearDock);
    ArchiveReadBool(archive, m_autoUndock);
    ArchiveReadFixed64(archive, m_referencePosition);
    ArchiveReadFixed64(archive, m_originTile);
    ArchiveReadU32(archive, m_side);
    uint32_t padding = 0;
    ArchiveReadU32(archive, padding); // older saves hold whatever memory followed the side
    ArchiveReadFixed64(archive, m_entryPoint);
    // Drops names held before the load, so that just the record's entries remain.
    m_names.clear();
    ArchiveReadMap(
        archive, m_names, [](InputArchive& in, std::string& key) { ArchiveReadStdString(in, key); },
        [](InputArchive& in, uint32_t& value) { ArchiveReadU32(in, value); });
    ArchiveReadVector(archive, m_rooms, [](InputArchive& in, RoomInfo& room) { room.Load(in); });
    ArchiveReadVector(archive, m_zones, [](InputArchive& in, TileMapZone& zone) { zone.Load(in); });
    // Each id takes 4 bytes; the resize must come before the raw read, which writes straight into
    // the vector.
    const uint64_t idCount = ArchiveReadCount(archive, 4);
    m_ids.resize(idCount);
    ArchiveReadBytes(archive, m_ids.data(), idCount * 4);
    ArchiveReadU32(archive, m_blockingMask);
    ArchiveReadU32(archive, m_simulatorValues[0]);
    ArchiveReadU32(archive, m_simulatorValues[1]);
    ArchiveReadVector(archive, m_markers, [](InputArchive& in, TileMapMarker& marker) { marker.Load(in); });
    mapped_const_string_ref hullName;
    ArchiveReadString(archive, hullName);

    // Hull definitions must be in the table before a save is loaded, or the name is not found and
    // the load fails.
    m_hull = HullDefinition::GetTable().FindShared(hullName);
    ArchiveCheck(archive, m_hull != nullptr, "Invalid hull definition");
    // The entry is tested for null as well as range: with 2 layers, index 2 fails, and so does
    // index 1 if that layer is null.
    ArchiveCheck(archive, currentLayer < m_layers.size() && m_layers[currentLayer] != nullptr,
                 "Invalid tile map foreground layer index");
    m_currentLayer = static_cast<int32_t>(currentLayer);
    ArchiveCheck(archive, dockingState < kDockingStateCount, "Invalid DockingState");
    m_dockingState = static_cast<DockingState>(dockingState);
    // Runs after the checks, so no graph is built from a record that fails them.
    BuildGraph(true);
}

} // namespace zov
