// Drives the tile-map record reader over arbitrary bytes: up to two tile maps read from
// one archive, so layers, tilesets and script graphs may be shared between them or
// referenced wrongly. Damaged records may only end in the reader's CorruptData. Maps
// that load must save and load again to the same bytes.

#include "FuzzInput.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "HullDefinition.h"
#include "Patchset.h"
#include "PropertyMap.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Variant.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace TileMapRecordFuzzTarget {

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
    SharedByteArray bytes = fuzz::CopyInput(data, size);
    InputArchive in(bytes, size);
    try {
        while (in.Remaining() != 0 && maps.size() < 2) {
            maps.push_back(std::make_unique<TileMap>());
            maps.back()->Load(in);
        }
    } catch (const InputArchive::CorruptData&) {
        return false;
    }
    return !maps.empty();
}

bool TakeSameProperties(PropertyMap& a, PropertyMap& b)
{
    if (a.Size() != b.Size()) {
        return false;
    }
    for (const auto& [name, value] : a) {
        const Variant* other = b.Find(name);
        if (other == nullptr || other->HasValue() != value.HasValue() || other->ToString() != value.ToString()) {
            return false;
        }
    }
    a.Clear();
    b.Clear();
    return true;
}

bool TakeSameProperties(Patchset::Layer& a, Patchset::Layer& b)
{
    if (a.customEntities.size() != b.customEntities.size() || a.scriptEntities.size() != b.scriptEntities.size()) {
        return false;
    }
    for (size_t i = 0; i < a.customEntities.size(); ++i) {
        if (!TakeSameProperties(a.customEntities[i].properties, b.customEntities[i].properties)) {
            return false;
        }
    }
    for (size_t i = 0; i < a.scriptEntities.size(); ++i) {
        if (!TakeSameProperties(a.scriptEntities[i].properties, b.scriptEntities[i].properties)) {
            return false;
        }
    }
    return true;
}

// Name tables and property maps are hash maps whose order depends on how they were
// filled: compare them, then empty them so the records compare as bytes.
bool TakeSameHashMaps(Maps& a, Maps& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i]->m_names != b[i]->m_names || a[i]->m_layers.size() != b[i]->m_layers.size()) {
            return false;
        }
        a[i]->m_names.clear();
        b[i]->m_names.clear();
        for (size_t k = 0; k < a[i]->m_layers.size(); ++k) {
            TileMapLayer* first = a[i]->m_layers[k].get();
            TileMapLayer* second = b[i]->m_layers[k].get();
            if (first == nullptr || second == nullptr) {
                if (first != second) {
                    return false;
                }
                continue;
            }
            if (first->m_sources.size() != second->m_sources.size()) {
                return false;
            }
            for (size_t j = 0; j < first->m_sources.size(); ++j) {
                Patchset::Layer* x = first->m_sources[j].layer.get();
                Patchset::Layer* y = second->m_sources[j].layer.get();
                if ((x == nullptr) != (y == nullptr) || (x != nullptr && !TakeSameProperties(*x, *y))) {
                    return false;
                }
            }
        }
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
    if (!Read(record.data(), record.size(), again) || again.size() != maps.size() || !TakeSameHashMaps(maps, again) ||
        Record(again) != Record(maps)) {
        std::abort(); // a record we wrote ourselves must read back
    }
    return 0;
}

} // namespace TileMapRecordFuzzTarget
