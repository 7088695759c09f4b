#pragma once

#include "Color4.h"

#include <cstdint>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace zov {

enum class RarityType : int32_t
{
    Common = 0,
    Default = 1,
    Rare = 2,
    Money = 3,
};

// "common" (or the empty text), "default", "rare", "money", exactly. Anything else is
// a data fault: AssertReleaseError "Invalid rarity type: <text>".
RarityType ParseRarityType(std::string_view text);
// The keyword of a type; "" for a value outside the four.
const char* RarityTypeName(RarityType type);
// The menus' tint of a rarity; common (and anything unknown) keeps the given colour.
Color4 GetRarityColor(RarityType type, const Color4& color);
// Text markup that brackets an item name in its rarity's colour; "" for common.
const char* GetRarityTextStart(RarityType type);
const char* GetRarityTextEnd(RarityType type);

// An item's rarity: its tier and its kind.
struct Rarity
{
    int32_t m_tier = -1;
    RarityType m_type = RarityType::Common;

    // Reads the attributes Tier and Type of a Rarity element (null: nothing changes);
    // an absent attribute keeps its value. Throws for an unknown Type (see ParseRarityType).
    void Read(const pugi::xml_node& element);

    bool operator==(const Rarity&) const = default;
};

} // namespace zov
