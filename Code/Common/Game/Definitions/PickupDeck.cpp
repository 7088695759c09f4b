/*
 * Supplies a persistent deck with the cards of one pickup definition and stores it in an archive.
 * The two names identify the source and are looked up again at each Refill, so edited definitions
 * take effect only once the saved cards are replaced.
 */
#include "PickupDeck.h"

#include "ArchiveIO.h"
#include "PickupDefinition.h"

#include <utility>

namespace zov {

PickupDeck::PickupDeck(const DefinitionTable<PickupDefinition>* table)
    : m_table(table ? table : &PickupDefinition::GetTable())
{
}

PickupDeck::PickupDeck(std::string pickupName, std::string deckName, const DefinitionTable<PickupDefinition>* table)
    : m_pickupName(std::move(pickupName))
    , m_deckName(std::move(deckName))
    , m_table(table ? table : &PickupDefinition::GetTable())
{
}

void PickupDeck::Refill(Random& random)
{
    // Cleared before the lookup, so an unknown definition leaves an empty deck instead of the old
    // cards.
    m_cards.clear();
    const PickupDefinition* definition = m_table->Find(m_pickupName);
    if (!definition) {
        return;
    }
    for (const PickupDeckDefinition& deck : definition->m_decks) {
        if (deck.m_name != m_deckName) {
            continue;
        }
        for (const PickupDeckEntry& entry : deck.m_entries) {
            // Counts of 2 for A and 1 for B give three cards; a zero or negative count adds none.
            for (int32_t i = 0; i < entry.m_count; ++i) {
                m_cards.emplace_back(entry.m_name.c_str());
            }
        }
        break;
    }
    Shuffle(random);
}

std::string PickupDeck::DrawCard(Random& random)
{
    if (m_cards.empty()) {
        Refill(random);
        if (m_cards.empty()) {
            return std::string();
        }
    }
    std::string card = std::move(m_cards.back());
    m_cards.pop_back();
    return card;
}

void PickupDeck::Save(OutputArchive& archive) const
{
    // Load reads the fields in this same order. The table pointer is not stored, so a loaded deck
    // keeps the one from its constructor.
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteString(archive, m_pickupName);
    ArchiveWriteString(archive, m_deckName);
    ArchiveWriteStringVector(archive, m_cards);
}

void PickupDeck::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadStdString(archive, m_pickupName);
    ArchiveReadStdString(archive, m_deckName);
    ArchiveReadStringVector(archive, m_cards);
}

} // namespace zov
