/*
 * Keeps Variants under unique names in a hash map and moves them to and from archives and XML
 * attributes. The typed getters go through Find and leave the conversion to the Variant, so asking
 * for a missing name adds nothing, while GetOrAdd does add it. Write and Read mirror each other
 * field by field, so a change to one needs the same change in the other. Since a Variant archives
 * as text, an int 5 written here comes back as the text "5".
 */
#include "PropertyMap.h"

#include "ArchiveIO.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zov {

int32_t PropertyMap::GetInt(std::string_view name, int32_t fallback) const
{
    const Variant* value = Find(name);
    return value ? value->AsInt() : fallback;
}

bool PropertyMap::GetBool(std::string_view name, bool fallback) const
{
    const Variant* value = Find(name);
    return value ? value->AsBool() : fallback;
}

float PropertyMap::GetFloat(std::string_view name, float fallback) const
{
    const Variant* value = Find(name);
    return value ? value->AsFloat() : fallback;
}

std::string PropertyMap::GetString(std::string_view name, const std::string& fallback) const
{
    const Variant* value = Find(name);
    return value ? value->ToString() : fallback;
}

Variant& PropertyMap::GetOrAdd(std::string_view name)
{
    const auto found = m_map.find(name);
    if (found != m_map.end()) {
        return found->second;
    }
    return m_map.emplace(std::string(name), Variant()).first->second;
}

const Variant* PropertyMap::Find(std::string_view name) const
{
    const auto found = m_map.find(name);
    return found == m_map.end() ? nullptr : &found->second;
}

void PropertyMap::Reserve(size_t count)
{
    // rehash takes buckets, not entries, so the count is divided by the load factor and rounded
    // up: 10 entries ask for 10 buckets at a factor of 1.0 and for 14 at 0.75.
    m_map.rehash(static_cast<size_t>(std::ceil(static_cast<double>(count) / m_map.max_load_factor())));
}

void PropertyMap::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteVarint(archive, m_map.size());
    // By name: the hash order depends on how the map was filled, and a record read and
    // written again must give the same bytes.
    std::vector<const Map::value_type*> entries;
    entries.reserve(m_map.size());
    for (const auto& entry : m_map) {
        entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const Map::value_type* entry : entries) {
        ArchiveWriteString(archive, entry->first);
        entry->second.Write(archive);
    }
}

void PropertyMap::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    uint64_t count = 0;
    ArchiveReadVarint(archive, count);
    // Cleared after the version and count are read, so a failure in those two leaves the old
    // content in place.
    Clear();
    // An entry takes at least 3 bytes (name length, value version, value flag): a
    // damaged count must not size the map beyond what the stream can still hold.
    Reserve(static_cast<size_t>(std::min<uint64_t>(count, archive.Remaining() / 3)));
    for (uint64_t i = 0; i < count; ++i) {
        std::string name;
        ArchiveReadStdString(archive, name);
        Variant value;
        value.Read(archive);
        // emplace keeps the entry already there and reports false for a repeated name, which the
        // check below turns into an error.
        const bool inserted = m_map.emplace(std::move(name), std::move(value)).second;
        ArchiveCheck(archive, inserted, "Duplicate key in map");
    }
}

void ReadPropertyMap(PropertyMap& map, const pugi::xml_node& node, const char* elementName)
{
    for (const pugi::xml_node element : node.children(elementName)) {
        for (const pugi::xml_attribute attribute : element.attributes()) {
            map.GetOrAdd(attribute.name()) = Variant(std::string(attribute.value()));
        }
    }
}

} // namespace zov
