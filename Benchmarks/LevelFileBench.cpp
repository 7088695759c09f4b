// Reading a generated 2 MB level file (.le) into a Patchset, parse included, against a
// bare pugixml parse of the same bytes: the cost of building patches, tile grids and
// entities on top of the XML parse. Both copy the bytes first, since a parse works in place.

#include "Patchset.h"
#include "Xml.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstring>
#include <stdexcept>
#include <string>

namespace zov {
namespace {

// Generates one level text in memory and parses it in two benchmarks. LevelText strings together
// blocks from Area until the target size is reached and keeps the result for the whole run. Each
// iteration takes a fresh copy through CopyOf, so the shared text stays unchanged for the next
// one. Copying and tearing down the parsed objects fall inside the timed loop on both sides, and
// both report throughput over the same byte count.
constexpr size_t kTargetBytes = 2 * 1024 * 1024;

// Returns the XML of one area: a tile layer of 18 rows by 32 columns and 16 entities. The index
// goes into the area's name and shifts its tile pattern; the entities are the same in each area,
// ids included.
std::string Area(int index)
{
    const std::string n = std::to_string(index);
    std::string text =
        "    <Area>\n      <Name>area_" + n +
        "</Name>\n      <Properties><Property><Name>Room</Name><Value>room_double</Value></Property>"
        "</Properties>\n      <Layers>\n        <TileLayer>\n          <Name>hull</Name>\n"
        "          <Tileset>Tilesets/plain.xml</Tileset>\n          <TileMapSize>32;18</TileMapSize>\n"
        "          <TileSize>120;60</TileSize>\n          <TileOffset>1;1</TileOffset>\n          <Tiles>\n";
    for (int y = 0; y < 18; ++y) {
        text += "            <Row>";
        for (int x = 0; x < 32; ++x) {
            // Each tile is a single digit; x = 2, y = 1, index = 4 gives 21 % 10 = 1.
            text += std::to_string((x * 7 + y * 3 + index) % 10);
            // The last column closes the row instead of adding a space.
            text += x + 1 < 32 ? " " : "</Row>\n";
        }
    }
    text += "          </Tiles>\n          <Entities>\n";
    for (int e = 0; e < 12; ++e) {
        const std::string id = std::to_string(e + 1);
        // Positions run from 240 for the first crate to 1560 for the twelfth.
        const std::string x = std::to_string(120 * (e + 2));
        text += "            <CustomEntity><Id>" + id + "</Id><Name>object_" + id +
                "</Name><Definition>crate_loot</Definition><Position>" + x +
                ";300</Position><Property><Name>Deck</Name><Value>room_loot</Value></Property></CustomEntity>\n";
    }
    // Ids 40 to 42 keep clear of the crates' 1 to 12. The trigger's connection refers to id 40,
    // the player_proxy entity, so the two numbers must change together.
    text += "            <CustomEntity><Id>40</Id><Definition>player_proxy</Definition></CustomEntity>\n"
            "            <ShapeEntity><Name>NoFlyZone</Name><Id>41</Id><Position>120;60</Position><Shape>Rectangle"
            "</Shape><ShapeDataValue>600;120</ShapeDataValue></ShapeEntity>\n"
            "            <ScriptEntity><Id>42</Id><Name>trigger</Name><Definition>trigger_enter</Definition><Area>"
            "120;60;600;240</Area><Connections><Connection><SourceContact>Entered</SourceContact><TargetContact>"
            "Notify</TargetContact><TargetId>40</TargetId></Connection></Connections></ScriptEntity>\n"
            "            <TextureEntity><Position>240;120</Position><Origin>0;0;1;1</Origin><Size>0.5;0.5</Size>"
            "<AssetName>Decals\\scratch.png</AssetName></TextureEntity>\n"
            "          </Entities>\n        </TileLayer>\n      </Layers>\n    </Area>\n";
    return text;
}

const std::string& LevelText()
{
    static const std::string text = [] {
        std::string level = "<?xml version=\"1.0\"?>\n<Level>\n  <Name>bench</Name>\n  <Areas>\n";
        // The size is tested before an area is added, so the text passes the target by less than
        // one area plus the closing tags.
        for (int i = 0; level.size() < kTargetBytes; ++i) {
            level += Area(i);
        }
        return level + "  </Areas>\n</Level>\n";
    }();
    return text;
}

SharedByteArray CopyOf(const std::string& text)
{
    SharedByteArray bytes(new uint8_t[text.size() + 1]);
    std::memcpy(bytes.get(), text.data(), text.size());
    return bytes;
}

void BM_LevelFile_Patchset(benchmark::State& state)
{
    const std::string& text = LevelText();
    size_t patches = 0;
    for (auto _ : state) {
        Xml::FileInputDocument document;
        ParseXmlData(document, CopyOf(text), text.size());
        const Patchset patchset(document.GetRoot(), "Patchsets/bench.le");
        // The patchset dies with the iteration, so its count is copied out for the counter
        // reported after the loop.
        patches = patchset.GetPatches().size();
        benchmark::DoNotOptimize(patches);
    }
    state.counters["patches"] = static_cast<double>(patches);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LevelFile_Patchset)->Unit(benchmark::kMillisecond);

void BM_LevelFile_BarePugixml(benchmark::State& state)
{
    const std::string& text = LevelText();
    for (auto _ : state) {
        // pugixml's nodes point into this buffer, so it is declared before the document and thus
        // freed after it.
        SharedByteArray bytes = CopyOf(text);
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer_inplace(bytes.get(), text.size());
        // A failed parse can stop early and would give a time that is too short, so it ends the
        // run instead.
        if (!result) {
            throw std::runtime_error("bench level does not parse");
        }
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LevelFile_BarePugixml)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zov
