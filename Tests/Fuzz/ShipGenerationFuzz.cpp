// Builds a ship from a fuzzed generator definition and a fuzzed level file, through the
// generator tool's library. Input: a GeneratorDefinition element, a zero byte, then the
// bytes of "Patchsets/fuzz/a.le" (the definition is pointed at that file: its group
// becomes "fuzz", a fixed patch comes from "fuzz/a"). A definition that does not read
// or fails its layout check, and a level file the reader refuses, are rejected inputs;
// otherwise generation must succeed or end in one of the generators' two release
// assertions, and no room id may pass 31.
#include "FuzzBundle.h"
#include "FuzzInput.h"

#include "Assert.h"
#include "CampaignFuzzDefinitions.h"
#include "GeneratorDefinition.h"
#include "PatchsetLibrary.h"
#include "ShipGeneration.h"
#include "TileMapLayer.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace ShipGenerationFuzzTarget {

namespace {

using namespace zov;

void CheckShip(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

const TilesetTable& ShipFuzzTilesets()
{
    static const TilesetTable tilesets = [] {
        fuzz::LoadCampaignDefinitions();
        return tools::LoadBundleTilesets();
    }();
    return tilesets;
}

void CheckRoomIds(const tools::GeneratedShip& ship)
{
    const TileMap& map = *ship.map;
    CheckShip(map.m_rooms.size() <= 32);
    for (const SpawnEntity& spawn : ship.spawns) {
        CheckShip(spawn.m_roomId >= 0 && spawn.m_roomId <= 31);
    }
    for (const auto& layer : map.m_layers) {
        for (const uint32_t word : layer->m_cells) {
            CheckShip(TileWord::GetRoomIndex(word) < std::max<size_t>(map.m_rooms.size(), 1));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TilesetTable& tilesets = ShipFuzzTilesets();
    static const fuzz::FuzzBundle& bundle = fuzz::FuzzBundle::Open("zov_shipgen_fuzz", {});

    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    if (split == nullptr) {
        return 0;
    }
    const auto definitionSize = static_cast<size_t>(split - data);
    const uint8_t* level = split + 1;
    const size_t levelSize = size - definitionSize - 1;

    GeneratorDefinition definition;
    try {
        pugi::xml_document document;
        if (!document.load_buffer(data, definitionSize)) {
            return 0;
        }
        definition.Read(document.document_element());
        if (!definition.m_specificPatchset.empty()) {
            definition.m_specificPatchset = InternString("fuzz/a");
        } else {
            definition.m_patchsetGroup = InternString("fuzz");
        }
        definition.CheckLayout();
        // The reader's own faults are its fuzz target's; here only readable files count.
        Xml::FileInputDocument levelDocument;
        ParseXmlData(levelDocument, fuzz::CopyInput(level, levelSize), levelSize);
        Patchset check(levelDocument.GetRoot(), "Patchsets/fuzz/a.le");
    } catch (const AssertReleaseError&) {
        return 0;
    }

    bundle.Write("Patchsets/fuzz/a.le", level, levelSize);
    fuzz::FuzzBundle::Mount();
    PatchsetLibrary::Clear();
    tools::GeneratedShip ship;
    try {
        tools::GenerateShip(tilesets, definition, 1, ship);
    } catch (const AssertReleaseError& error) {
        const std::string text = error.what();
        CheckShip(text == "Could not fit starting template into tile map." || text == "Invalid spawn entity.");
        return 0;
    }
    CheckRoomIds(ship);
    return 0;
}

} // namespace ShipGenerationFuzzTarget
