// The record of a 100 x 60 ship with three layers sharing one tileset, saved and loaded
// through the archive (the load includes the walk-graph rebuild), against a plain memcpy
// of the same bytes.

#include "RecordLoops.h"

#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "HullDefinition.h"
#include "ScriptSystem.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zov;

// Each layer holds 100 * 60 = 6000 cells of one 32-bit word, so the three layers come to 72,000
// bytes of cells.
constexpr int32_t kWidth = 100;
constexpr int32_t kHeight = 60;

// Nothing here is random, so each call fills in the same cells, rooms and doors, and the save,
// load and memcpy runs work on like ships.
std::unique_ptr<TileMap> MakeShip()
{
    static pugi::xml_document hulls;
    // The hull table outlives this call and each benchmark comes through here, so the entry is
    // loaded only when it is not there yet.
    if (HullDefinition::GetTable().Find("hull_plain") == nullptr) {
        hulls.load_string("<HullDefinitions><Hull><Name>hull_plain</Name></Hull></HullDefinitions>");
        LoadDefinitionEntries(HullDefinition::GetTable(), hulls.document_element(), "hulls.xml");
    }
    std::string xml = "<Tileset><Tiles>";
    for (int i = 0; i < 40; ++i) {
        xml += "<Tile Name=\"tile_" + std::to_string(i) + "\" Solid=\"" + (i % 2 ? "true" : "false") + "\"/>";
    }
    xml += "</Tiles></Tileset>";
    pugi::xml_document document;
    document.load_string(xml.c_str());
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/bench.xml");

    auto ship = std::make_unique<TileMap>();
    ship->m_hull = HullDefinition::GetTable().FindShared("hull_plain");
    for (int layerIndex = 0; layerIndex < 3; ++layerIndex) {
        std::shared_ptr<TileMapLayer> layer = TileMapLayer::Create();
        layer->m_tileset = tileset;
        layer->m_depth = static_cast<float>(layerIndex);
        layer->Resize(kWidth, kHeight);
        for (size_t i = 0; i < layer->m_cells.size(); ++i) {
            // Runs of seven cells share a room, counted over the flat index, so a run can wrap
            // into the next row. The modulo matches the 24 entries of m_rooms below. Cell 171 gets
            // tile 171 % 40 = 11, room (171 / 7) % 24 = 0 and, as 171 divides by 3, the solid bit.
            const uint32_t room = static_cast<uint32_t>((i / 7) % 24);
            layer->m_cells[i] =
                static_cast<uint32_t>(i % 40) | (room << TileWord::kRoomShift) | (i % 3 == 0 ? TileWord::kSolid : 0u);
        }
        ship->m_layers.push_back(layer);
    }
    ship->m_currentLayer = 1;
    ship->m_scriptSystem = MakeScriptSystem();
    ship->m_rooms.resize(24);
    for (size_t i = 0; i < ship->m_rooms.size(); ++i) {
        ship->m_rooms[i].m_environmentName = "deck";
        // Neighbouring rooms share a door id: room 0 has 0 and 1, room 1 has 1 and 2, up to 23 and
        // 24 for the last.
        ship->m_rooms[i].m_doorIds = {static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)};
    }
    ship->m_markers.resize(8);
    // Comes last, once the layers and rooms are filled in.
    ship->BuildGraph(true);
    return ship;
}

std::vector<uint8_t> Record(const TileMap& ship)
{
    return bench::RecordBytes([&ship](OutputArchive& archive) { ship.Save(archive); });
}

void BM_TileMapSave(benchmark::State& state)
{
    const std::unique_ptr<TileMap> ship = MakeShip();
    bench::WriteLoop(state, [&ship](OutputArchive& archive) { ship->Save(archive); });
}

void BM_TileMapLoad(benchmark::State& state)
{
    // The record is made as an argument, before ReadLoop starts, so saving is no part of the loop.
    bench::ReadLoop(state, Record(*MakeShip()), [](InputArchive& archive) {
        // A fresh map for each pass, so no load finds the layers or graph of the one before.
        TileMap ship;
        ship.Load(archive);
        benchmark::DoNotOptimize(ship.GetGraph().GetNodes().data());
    });
}

void BM_TileMapMemcpy(benchmark::State& state)
{
    bench::MemcpyLoop(state, Record(*MakeShip()));
}

BENCHMARK(BM_TileMapSave);
BENCHMARK(BM_TileMapLoad);
BENCHMARK(BM_TileMapMemcpy);

} // namespace

BENCHMARK_MAIN();
