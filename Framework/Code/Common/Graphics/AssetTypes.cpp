#include "AssetTypes.h"

#include "AssetSet.h"
#include "AssetSetDefinition.h"
#include "AssetTypeRegistry.h"

namespace zov {

void RegisterAssetTypes()
{
    // Enters the table in its load group.
    AssetSetDefinition::GetTable();
    RegisterAssetType<AssetSet>("AssetSet");
}

} // namespace zov
