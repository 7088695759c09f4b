#pragma once

#include "DefinitionTable.h"
#include "PersistentDeck.h"

#include <string>

namespace zov {

class InputArchive;
class OutputArchive;
class PickupDefinition;

// The campaign's deck of one pickup definition's deck of that name.
class PickupDeck : public PersistentDeck
{
public:
    // Refills from the game's pickup table unless another is given; the table must
    // outlive the deck.
    explicit PickupDeck(const DefinitionTable<PickupDefinition>* table = nullptr);
    PickupDeck(std::string pickupName, std::string deckName, const DefinitionTable<PickupDefinition>* table = nullptr);

    // The cards of the definition's first deck of that name, each entry Count times,
    // shuffled; none when the definition or the deck no longer exists.
    void Refill(Random& random) override;
    // The last card; an empty deck is refilled once first, "" when it stays empty.
    std::string DrawCard(Random& random);

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData on a damaged record.
    void Load(InputArchive& archive);

    std::string m_pickupName;
    std::string m_deckName;

private:
    const DefinitionTable<PickupDefinition>* m_table;
};

} // namespace zov
