#pragma once

#include "Asset.h"
#include "AssetSetDefinition.h"
#include "Texture.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

// An asset that loads the assets and textures its AssetSetDefinition (of the
// same name) lists and holds them while it lives, so flushes keep them; its
// persistence is the definition's. Screens and game states load sets to
// preload and pin what they need.
//
// A member that another thread is still loading is waited for; one whose load
// fails, an unregistered type name and a texture nobody can make are left out.
// A set without a definition ends in kFailed holding nothing.
class AssetSet : public Asset
{
public:
    void Load(const std::string& name, AssetHandler& handler) override;

    void LoadFromDefinition(const AssetSetDefinition& definition, AssetHandler& handler);
    void LoadEntry(const AssetSetDefinition::Entry& entry, AssetHandler& handler);
    void AddAsset(const std::string& typeName, const std::string& name, AssetHandler& handler);

    // The member assets, in definition order.
    const std::vector<std::shared_ptr<Asset>>& GetAssets() const { return m_assets; }
    // The textures by name; each Texture's name views its key here.
    const std::unordered_map<std::string, Texture>& GetTextures() const { return m_textures; }

private:
    void AddTexture(const std::string& name, const Texture& texture);

    std::vector<std::shared_ptr<Asset>> m_assets;
    std::unordered_map<std::string, Texture> m_textures; // node-based: keys never move
};

} // namespace zov
