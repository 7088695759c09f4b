/*
 * Keeps one table of asset classes that can be searched by class or by type name, and creates
 * assets from it. CreateByName first resolves the name to a class and then goes through
 * CreateByType, so both ways end at the same creator.
 */
#include "AssetTypeRegistry.h"

#include "Asset.h"

#include <typeindex>
#include <unordered_map>
#include <utility>

namespace zov {
namespace {

struct AssetTypeRecord
{
    const std::type_info* type = nullptr;
    std::string typeName;
    AssetCreator creator;
};

struct AssetTypeTable
{
    std::unordered_map<std::type_index, AssetTypeRecord> byType;
    // Rehashing byType does not move its nodes, so these pointers hold as long as no record is
    // erased.
    std::unordered_map<std::string, const AssetTypeRecord*> byName; // points into byType (node-based)
};

AssetTypeTable& AssetTypes()
{
    // Built on the first call, so the table is ready whenever the first registration comes.
    static AssetTypeTable table;
    return table;
}

} // namespace

void Register(const std::type_info& type, const std::string& typeName, AssetCreator creator)
{
    AssetTypeTable& table = AssetTypes();
    // Both keys are checked before either map changes, which keeps the maps in step: a new class
    // under a taken name adds nothing.
    if (table.byType.count(std::type_index(type)) != 0 || table.byName.count(typeName) != 0) {
        return;
    }
    const auto inserted =
        table.byType.emplace(std::type_index(type), AssetTypeRecord{&type, typeName, std::move(creator)});
    table.byName.emplace(typeName, &inserted.first->second);
}

std::shared_ptr<Asset> CreateByType(const std::type_info& type)
{
    const AssetTypeTable& table = AssetTypes();
    const auto found = table.byType.find(std::type_index(type));
    // An empty creator counts as not registered, since calling it would throw
    // std::bad_function_call.
    return found == table.byType.end() || !found->second.creator ? nullptr : found->second.creator();
}

std::shared_ptr<Asset> CreateByName(const std::string& typeName)
{
    const std::type_info* type = GetType(typeName);
    return type ? CreateByType(*type) : nullptr;
}

const std::type_info* GetType(const std::string& typeName)
{
    const AssetTypeTable& table = AssetTypes();
    const auto found = table.byName.find(typeName);
    return found == table.byName.end() ? nullptr : found->second->type;
}

const std::string& GetTypeName(const std::type_info& type)
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    const AssetTypeTable& table = AssetTypes();
    const auto found = table.byType.find(std::type_index(type));
    return found == table.byType.end() ? empty : found->second.typeName;
}

} // namespace zov
