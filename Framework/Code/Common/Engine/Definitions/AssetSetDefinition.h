#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// A named group of assets and textures that an AssetSet loads and pins.
// Each child element of an AssetSet element is one entry: its name is an
// asset type name or "Texture", its text a name or, with Folder set, a folder
// whose files the set collects.
class AssetSetDefinition : public DefinitionBase_AutoDecl<AssetSetDefinition>
{
public:
    struct Entry
    {
        std::string type;
        std::string path;
        bool folder = false;
    };

    // Definitions/assetsets.xml, entries AssetSet keyed by their Name attribute, group 1.
    static DefinitionTable<AssetSetDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // In document order.
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // Asset::Persistence, from the Persistence attribute's name.
    int32_t GetPersistence() const { return m_persistence; }

private:
    std::vector<Entry> m_entries;
    int32_t m_persistence = 0;
};

} // namespace zov
