#pragma once

#include "LootDeck.h"
#include "PersistentDeck.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zov {

class InputArchive;
class LootTableEntry;
class LootTableLookup;
class OutputArchive;
class Random;

// The campaign's loot decks, one per (loot table, tier). Used on the main thread only.
// The generator and the lookup are not owned and must outlive the set.
class LootDecks
{
public:
    using TierDecks = std::unordered_map<int32_t, LootDeck>;
    using DeckMap = std::unordered_map<std::string, TierDecks>;

    // Without a lookup the game's is used.
    explicit LootDecks(Random& random, const LootTableLookup* lookup = nullptr);

    // Adds a full deck for every table and tier of the lookup that has none; existing
    // decks keep their cards.
    void AddMissingDecks();
    // Every deck new and full.
    void Reset();
    // Called after the decks are rebuilt or loaded and after each loot hand-out.
    void RefillHook() {}

    // Null when the table and tier have no deck or no card could be drawn; the shared
    // empty entry for a card that names no item any more.
    const LootTableEntry* Draw(std::string_view table, const DeckExclusions& excluded, int32_t tier, float* chance);

    void Save(OutputArchive& archive) const;
    // Replaces the decks; on a damaged record throws InputArchive::CorruptData and
    // keeps the decks it had.
    void Load(InputArchive& archive);

    const DeckMap& GetDecks() const { return m_decks; }

private:
    Random* m_random;
    const LootTableLookup* m_lookup;
    DeckMap m_decks;
};

} // namespace zov
