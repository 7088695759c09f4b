#pragma once

#include "PersistentDeck.h"

#include <cstdint>
#include <string>

namespace zov {

class InputArchive;
class LootTableLookup;
class OutputArchive;

// The deck of one loot table at one tier. Its cards are item names.
class LootDeck : public PersistentDeck
{
public:
    // Refills from the game's lookup unless another one is given; the lookup must
    // outlive the deck.
    explicit LootDeck(const LootTableLookup* lookup = nullptr);

    // The names of the lookup's entries of the table and tier, shuffled.
    void Refill(Random& random) override;

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData on a damaged record.
    void Load(InputArchive& archive);

    std::string m_tableName;
    int32_t m_tier = 0;

private:
    const LootTableLookup* m_lookup;
};

} // namespace zov
