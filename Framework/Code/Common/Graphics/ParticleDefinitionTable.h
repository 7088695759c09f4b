#pragma once

#include "Asset.h"
#include "ParticleDefinition.h"
#include "mapped_const_string_ref.h"

#include <pugixml.hpp>

#include <string>
#include <unordered_map>

namespace zov {

// The effect definitions of one particle-effect file (.pe), by name: an asset
// of type "ParticleDefinitionTable" cached under the file's path. Read-only
// once loaded, so live effects may point into it while they hold the table.
class ParticleDefinitionTable : public Asset
{
public:
    ParticleDefinitionTable() = default;
    ~ParticleDefinitionTable() override;

    // Reads the file at path from the bundle. A file that cannot be read or
    // parsed, a missing required element or a duplicate name throws
    // AssertReleaseError; the table is then empty and failed.
    void Load(const std::string& path, AssetHandler& handler) override;

    // The definitions of the ParticleEffect children of a document's root, as
    // Load does after reading the file (files read elsewhere, tests). Throws
    // as Load, leaving the table empty.
    void Read(const pugi::xml_node& root);

    bool HasDefinition(mapped_const_string_ref name) const { return m_definitions.count(name) != 0; }
    // Throws AssertReleaseError "Missing particle definition: <name>" when absent.
    const ParticleDefinition& GetDefinition(mapped_const_string_ref name) const;

    const std::unordered_map<mapped_const_string_ref, ParticleDefinition>& GetDefinitions() const
    {
        return m_definitions;
    }

private:
    std::unordered_map<mapped_const_string_ref, ParticleDefinition> m_definitions;
};

} // namespace zov
