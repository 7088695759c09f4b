// Drives the tile-map record reader over arbitrary bytes: up to two tile maps read from
// one archive, so layers, tilesets and script graphs may be shared between them or
// referenced wrongly. Damaged records may only end in a run-time error. Maps that load
// must save and load again to the same bytes.

#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "HullDefinition.h"
#include "TileMap.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace zov;

struct Fixture
{
    Fixture()
    {
        document.load_string("<HullDefinitions><Hull><Name>hull_plain</Name></Hull></HullDefinitions>");
        LoadDefinitionEntries(HullDefinition::GetTable(), document.document_element(), "hulls.xml");
    }

    pugi::xml_document document;
};

using Maps = std::vector<std::unique_ptr<TileMap>>;

std::vector<uint8_t> Record(const Maps& maps)
{
    OutputArchive out(1024);
    for (const std::unique_ptr<TileMap>& map : maps) {
        map->Save(out);
    }
    const ByteBuffer& buffer = out.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Reads maps until the bytes end (at most two); false when a read fails.
bool Read(const uint8_t* data, size_t size, Maps& maps)
{
    SharedByteArray bytes(new uint8_t[size + 1]);
    if (size != 0) {
        std::memcpy(bytes.get(), data, size);
    }
    InputArchive in(bytes, size);
    try {
        while (in.Remaining() != 0 && maps.size() < 2) {
            maps.push_back(std::make_unique<TileMap>());
            maps.back()->Load(in);
        }
    } catch (const std::runtime_error&) {
        return false;
    }
    return !maps.empty();
}

// Name tables are hash maps: compare them, then empty them so the records compare as bytes.
bool TakeSameNames(Maps& a, Maps& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i]->m_names != b[i]->m_names) {
            return false;
        }
        a[i]->m_names.clear();
        b[i]->m_names.clear();
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Fixture fixture;
    Maps maps;
    if (!Read(data, size, maps)) {
        return 0; // damaged input is reported, never crashes
    }
    const std::vector<uint8_t> record = Record(maps);
    Maps again;
    if (!Read(record.data(), record.size(), again) || again.size() != maps.size() || !TakeSameNames(maps, again) ||
        Record(again) != Record(maps)) {
        std::abort(); // a record we wrote ourselves must read back
    }
    return 0;
}
