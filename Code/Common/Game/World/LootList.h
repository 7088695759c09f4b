#pragma once

#include "Rarity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

struct LootRecord;

// What a reward roll hands to the loot menu, in the order it was granted. Held by
// shared pointer: the menu keeps it alive while it is open.
using LootList = std::vector<LootRecord>;

// One granted thing as the loot menu shows it. A container's record holds what it
// yielded; for a container with money, the money record comes first, and the menu
// credits exactly that first record's amount when the container is opened.
struct LootRecord
{
    LootList contents;
    // The definition name.
    std::string name;
    std::string portrait;
    // Localized display text.
    std::string text;
    // Money; 0 for anything else.
    int32_t amount = 0;
    RarityType rarity = RarityType::Common;
};

} // namespace zov
