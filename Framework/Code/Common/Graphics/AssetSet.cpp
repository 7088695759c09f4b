/*
 * Fills an asset set from its definition and holds the members by reference. Load looks the
 * definition up by name, LoadFromDefinition walks its entries, and LoadEntry turns a folder entry
 * into one AddAsset or AddTexture call per item found. Single entries go straight to AddAsset,
 * which sends textures to the texture map and the rest through the handler's cache.
 */
#include "AssetSet.h"

#include "AssetHandler.h"
#include "AssetTypeRegistry.h"
#include "FileHandler.h"
#include "Paths.h"
#include "TextureSet.h"

namespace zov {

void AssetSet::Load(const std::string& name, AssetHandler& handler)
{
    SetState(kLoading);
    const AssetSetDefinition* definition = AssetSetDefinition::GetTable().Find(name);
    if (!definition) {
        SetState(kFailed);
        return;
    }
    LoadFromDefinition(*definition, handler);
}

void AssetSet::LoadFromDefinition(const AssetSetDefinition& definition, AssetHandler& handler)
{
    SetState(kLoading);
    SetPersistence(definition.GetPersistence());
    for (const AssetSetDefinition::Entry& entry : definition.GetEntries()) {
        LoadEntry(entry, handler);
    }
    // Reached even when members were left out: a missing member does not fail the set.
    SetState(kLoaded);
}

void AssetSet::LoadEntry(const AssetSetDefinition::Entry& entry, AssetHandler& handler)
{
    if (!entry.folder) {
        AddAsset(entry.type, entry.path, handler);
        return;
    }
    if (entry.type == "Texture") {
        const std::unique_ptr<TextureSet> textures =
            handler.CreateTextureSetFromFolder(entry.path, kTextureSetFullPath);
        for (const auto& [name, texture] : textures->GetTextures()) {
            AddTexture(name, texture);
        }
        return;
    }
    // A sprite set is named by the folder holding its "spriteset.dat".
    std::vector<std::string> files;
    // A folder entry of a type other than the three handled here adds nothing.
    if (entry.type == "SpriteSet") {
        FileHandler::FindFiles(entry.path, "spriteset.dat", files, false);
        for (const std::string& file : files) {
            const const_string_range folder = GetParentPath(file);
            AddAsset(entry.type, std::string(folder.data(), folder.size()), handler);
        }
    } else if (entry.type == "Character") {
        FileHandler::FindFiles(entry.path, "*.irc", files, false);
        for (const std::string& file : files) {
            AddAsset(entry.type, file, handler);
        }
    }
}

void AssetSet::AddAsset(const std::string& typeName, const std::string& name, AssetHandler& handler)
{
    if (typeName == "Texture") {
        const Texture texture = handler.GetTexture(name);
        if (texture.texture) {
            AddTexture(name, texture);
        }
        return;
    }
    const std::type_info* type = zov::GetType(typeName);
    if (!type) {
        return;
    }
    // Get can return an asset that another thread is still loading, so its state means little
    // until WaitUntilLoaded has returned.
    std::shared_ptr<Asset> asset = handler.Get(AssetKey{type, InternString(name)});
    if (!asset) {
        return;
    }
    // Not waitable means a caller further up this very load completes it.
    if (!handler.WaitUntilLoaded(asset) || asset->IsLoaded()) {
        m_assets.push_back(std::move(asset));
    }
}

void AssetSet::AddTexture(const std::string& name, const Texture& texture)
{
    // A repeated name replaces the earlier texture. The name view is then pointed at the map's own
    // key, so it stays valid as long as the entry, whatever string the caller passed.
    const auto [entry, inserted] = m_textures.insert_or_assign(name, texture);
    entry->second.name = const_string_range(entry->first);
}

} // namespace zov
