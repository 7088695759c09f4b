/*
 * Hashes and prints asset keys and turns persistence names into levels.
 */
#include "Asset.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <ostream>

namespace zov {

size_t AssetKeyHash::operator()(const AssetKey& key) const
{
    // Hashes the addresses of the type and of the interned text, not the characters, to agree with
    // a key equality based on identity.
    const size_t type = std::hash<const void*>()(key.type);
    const size_t name = std::hash<const void*>()(key.name.c_str());
    return type ^ (name + 0x9e3779b97f4a7c15ull + (type << 6) + (type >> 2));
}

std::ostream& operator<<(std::ostream& stream, const AssetKey& key)
{
    stream << '<';
    if (key.type) {
        int status = 0;
        // The demangler allocates its result with malloc, hence the free below. On failure the raw
        // type name is printed, and freeing null does nothing.
        char* demangled = abi::__cxa_demangle(key.type->name(), nullptr, nullptr, &status);
        stream << (status == 0 && demangled ? demangled : key.type->name());
        std::free(demangled);
    }
    return stream << ">:\"" << key.name << '"';
}

Asset::~Asset() = default;

int32_t Asset::PersistenceFromName(const std::string& name)
{
    if (name == "state" || name == "high") {
        return kPersistenceState;
    }
    if (name == "forever") {
        return kPersistenceForever;
    }
    return kPersistenceNormal;
}

} // namespace zov
