#pragma once

#include "HashFunctionsRH.h"
#include "Variant.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pugi {
class xml_node;
}

namespace zov {

class InputArchive;
class OutputArchive;

// A free-form bag of named values attached to definitions, level objects and script
// nodes, for the properties only some of them carry. Values read from XML or from an
// archive are texts; the typed getters convert them on every read, and a missing name
// simply yields the caller's default. Iteration order carries no meaning.
class PropertyMap
{
    // Names hash with the house string hash; lookups by any text build no string.
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const
        {
            return static_cast<size_t>(StringHashRH(name.data(), name.size()));
        }
    };

public:
    using Map = std::unordered_map<std::string, Variant, NameHash, std::equal_to<>>;

    // The stored value converted (Variant::AsInt, AsBool, AsFloat, ToString; the
    // value's has-value flag is not consulted), or the default when the name is absent.
    int32_t GetInt(std::string_view name, int32_t fallback) const;
    bool GetBool(std::string_view name, bool fallback) const;
    float GetFloat(std::string_view name, float fallback) const;
    std::string GetString(std::string_view name, const std::string& fallback) const;

    // The stored value, created empty when absent. The reference stays valid until the
    // entry is erased or the map cleared.
    Variant& GetOrAdd(std::string_view name);
    // The stored value, or null.
    const Variant* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return m_map.find(name) != m_map.end(); }

    void Clear() { m_map.clear(); }
    // Sizes the buckets for count entries.
    void Reserve(size_t count);
    size_t Size() const { return m_map.size(); }
    bool Empty() const { return m_map.empty(); }

    Map::const_iterator begin() const { return m_map.begin(); }
    Map::const_iterator end() const { return m_map.end(); }

    // Archive form: version byte 0, varint entry count, then per entry its name (archive
    // string) and its value (Variant form), in name order.
    void Write(OutputArchive& archive) const;
    // Replaces the content with what Write wrote. Throws InputArchive::CorruptData:
    // "Invalid version", "Duplicate key in map", and the archive's and Variant's own
    // errors; entries read before the failure stay in the map.
    void Read(InputArchive& archive);

private:
    Map m_map;
};

// For every child element of node called elementName, in document order, and every
// attribute of it in order: map[attribute name] = the attribute's value as a text. A
// name met again overwrites the earlier value; other entries stay. Never fails.
void ReadPropertyMap(PropertyMap& map, const pugi::xml_node& node, const char* elementName);

} // namespace zov
