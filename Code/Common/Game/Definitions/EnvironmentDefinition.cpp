/*
 * Loads light keys from XML and works out the light at a given depth. Read and GetLight share one
 * search, FirstNotDeeper, which needs m_lightKeys sorted deepest first; Read keeps that order by
 * inserting at the very spot the search returns. The constructor puts in one default key, so the
 * list is never empty and GetLight can use back() without a check.
 */
#include "EnvironmentDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <algorithm>

namespace zov {

namespace {

using LightKey = EnvironmentDefinition::LightKey;

// The first key not deeper than depth; keys run from the deepest down.
std::vector<LightKey>::const_iterator FirstNotDeeper(const std::vector<LightKey>& keys, float depth)
{
    return std::find_if(keys.begin(), keys.end(), [depth](const LightKey& key) { return !(key.m_depth > depth); });
}

} // namespace

DefinitionTable<EnvironmentDefinition>& EnvironmentDefinition::GetTable()
{
    static DefinitionTable<EnvironmentDefinition> table("EnvironmentDefinitions", "Environment", "Name",
                                                        "Definitions/environments.xml", 1);
    return table;
}

EnvironmentDefinition::EnvironmentDefinition() : m_lightKeys(1) {}

void EnvironmentDefinition::Read(const pugi::xml_node& node)
{
    for (const pugi::xml_node light : node.children("Light")) {
        LightKey added;
        added.m_depth = Xml::ReadAttributeFloat(light, "Depth", 0.0f);
        // The search returns a const_iterator, so its distance from cbegin() is added to begin()
        // to get an iterator through which the key can be edited.
        auto at = m_lightKeys.begin() + (FirstNotDeeper(m_lightKeys, added.m_depth) - m_lightKeys.cbegin());
        if (at == m_lightKeys.end() || at->m_depth != added.m_depth) {
            at = m_lightKeys.insert(at, added);
        }
        at->m_ambient = Xml::ReadAttributeColor3(light, "Ambient", at->m_ambient);
        at->m_lightMapFactor = Xml::ReadAttributeFloat(light, "LightMapFactor", at->m_lightMapFactor);
    }
}

EnvironmentDefinition::LightKey EnvironmentDefinition::GetLight(float depth) const
{
    const auto found = FirstNotDeeper(m_lightKeys, depth);
    if (found == m_lightKeys.end()) {
        return m_lightKeys.back();
    }
    if (found == m_lightKeys.begin() || found->m_depth == depth) {
        return *found;
    }
    const LightKey& deeper = *(found - 1);
    const LightKey& shallower = *found;
    // With keys at depths 10 and 0 and a depth of 4, shallower is the key at 0 and t is (4 - 0) /
    // (10 - 0) = 0.4, so each value moves 40% of the way to the deeper key. Read edits a key of
    // equal depth instead of adding a second one, which keeps the divisor from being zero.
    const float t = (depth - shallower.m_depth) / (deeper.m_depth - shallower.m_depth);
    LightKey result;
    result.m_depth = depth;
    result.m_ambient.r = shallower.m_ambient.r + t * (deeper.m_ambient.r - shallower.m_ambient.r);
    result.m_ambient.g = shallower.m_ambient.g + t * (deeper.m_ambient.g - shallower.m_ambient.g);
    result.m_ambient.b = shallower.m_ambient.b + t * (deeper.m_ambient.b - shallower.m_ambient.b);
    result.m_lightMapFactor = shallower.m_lightMapFactor + t * (deeper.m_lightMapFactor - shallower.m_lightMapFactor);
    return result;
}

} // namespace zov
