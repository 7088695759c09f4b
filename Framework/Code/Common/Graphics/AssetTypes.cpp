/*
 * Connects type names used in text with asset classes.
 */
#include "AssetTypes.h"

#include "AssetSet.h"
#include "AssetSetDefinition.h"
#include "AssetTypeRegistry.h"
#include "FontInternal.h"
#include "ParticleDefinitionTable.h"
#include "RigidCharacterDefinition.h"
#include "SpriteManager.h"

namespace zov {

void RegisterAssetTypes()
{
    // Enters the table in its load group.
    AssetSetDefinition::GetTable();
    RegisterAssetType<AssetSet>("AssetSet");
    RegisterAssetType<FontInternal>("Font");
    RegisterAssetType<ParticleDefinitionTable>("ParticleDefinitionTable");
    // AssetSet::LoadEntry compares folder entries with "Character" and "SpriteSet" literally, so
    // renaming either here means changing it there too.
    RegisterAssetType<RigidCharacterDefinition>("Character");
    RegisterAssetType<SpriteManager>("SpriteSet");
}

} // namespace zov
