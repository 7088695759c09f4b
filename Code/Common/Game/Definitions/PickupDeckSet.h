#pragma once

#include "DefinitionTable.h"
#include "PickupDeck.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;
class PickupDefinition;
class Random;

// The campaign's pickup decks, per pickup definition in the definition's deck order.
// Used on the main thread only. The generator and the table are not owned and must
// outlive the set.
class PickupDeckSet
{
public:
    using DeckList = std::vector<PickupDeck>;
    using DeckMap = std::unordered_map<std::string, DeckList>;

    // Without a table the game's pickup definitions are used.
    explicit PickupDeckSet(Random& random, const DefinitionTable<PickupDefinition>* table = nullptr);

    // Adds a full deck for every deck of every definition that has none; existing decks
    // keep their cards.
    void Build();
    // Every deck new and full.
    void Reset();
    // Called after the decks are built or loaded and after each loot hand-out.
    void RefillHook() {}

    // A card drawn from the definition's first deck, following cards that name another
    // of its decks; "" for an unknown definition or one without decks. A chain of decks
    // nested deeper than the definition has decks can only be a cycle: it is logged and
    // gives "".
    std::string Draw(std::string_view pickupName);
    std::string DrawNested(const PickupDefinition& definition, DeckList& decks, size_t index);

    void Save(OutputArchive& archive) const;
    // Replaces the decks; on a damaged record throws InputArchive::CorruptData and
    // keeps the decks it had.
    void Load(InputArchive& archive);

    const DeckMap& GetDecks() const { return m_decks; }
    DeckMap& GetDecks() { return m_decks; }

private:
    std::string DrawAtDepth(const PickupDefinition& definition, DeckList& decks, size_t index, size_t depth);

    Random* m_random;
    const DefinitionTable<PickupDefinition>* m_table;
    DeckMap m_decks;
};

} // namespace zov
