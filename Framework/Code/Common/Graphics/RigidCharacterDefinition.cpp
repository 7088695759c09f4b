#include "RigidCharacterDefinition.h"

namespace zov {

RigidCharacterDefinition::~RigidCharacterDefinition() = default;

int32_t RigidCharacterDefinition::FindNameIndex(const RigidNameMap& map, std::string_view name)
{
    const auto found = map.find(name);
    return found == map.end() ? -1 : static_cast<int32_t>(found->second);
}

int32_t RigidCharacterDefinition::FindNameIndex(const RigidNameMap& map, mapped_const_string_ref name)
{
    const auto found = map.find(name);
    return found == map.end() ? -1 : static_cast<int32_t>(found->second);
}

} // namespace zov
