#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace zov {

class Asset;

// The process-wide table of asset types: class, type name ("SpriteSet",
// "Font"...) and a creator making a new, empty asset of the class. Each class
// and each type name appears at most once.
//
// Threading: filled by explicit Register calls during start-up, before any
// worker thread exists; read without a lock afterwards.

using AssetCreator = std::function<std::shared_ptr<Asset>()>;

// Adds a record; a class or a type name already registered leaves the table as it is.
void Register(const std::type_info& type, const std::string& typeName, AssetCreator creator);

// The same for a default-constructible asset class.
template <class T>
void RegisterAssetType(const std::string& typeName)
{
    Register(typeid(T), typeName, [] { return std::shared_ptr<Asset>(std::make_shared<T>()); });
}

// A new asset of the class or of the type name; null when not registered.
std::shared_ptr<Asset> CreateByType(const std::type_info& type);
std::shared_ptr<Asset> CreateByName(const std::string& typeName);

// The class of a type name, or null.
const std::type_info* GetType(const std::string& typeName);
// The type name of a class, or the empty string.
const std::string& GetTypeName(const std::type_info& type);

} // namespace zov
