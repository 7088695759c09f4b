#pragma once

#include "Color3.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <vector>

namespace zov {

// The ambient lighting of a room as a function of depth: light keys sorted by depth,
// deepest first, never empty (a new definition holds one white key at depth 0). Rooms
// store 1 + the index of their environment in the table, so the table order matters.
class EnvironmentDefinition : public DefinitionBase_AutoDecl<EnvironmentDefinition>
{
public:
    struct LightKey
    {
        float m_depth = 0.0f;
        Color3 m_ambient{1.0f, 1.0f, 1.0f};
        float m_lightMapFactor = 0.0f;
        bool operator==(const LightKey&) const = default;
    };

    // Definitions/environments.xml, entries Environment keyed by their Name child, group 1.
    static DefinitionTable<EnvironmentDefinition>& GetTable();

    EnvironmentDefinition();

    // Each Light element edits the key of exactly its Depth, or inserts a new white key
    // there; its Ambient (three numbers, kept when they do not parse) and
    // LightMapFactor then change only what they give.
    void Read(const pugi::xml_node& node) override;

    // The light at a depth: interpolated between the two keys around it; the first key
    // as it stands above it, the last key as it stands (its own depth too) below it.
    LightKey GetLight(float depth) const;

    const std::vector<LightKey>& GetLightKeys() const { return m_lightKeys; }

private:
    std::vector<LightKey> m_lightKeys;
};

} // namespace zov
