/*
 * Builds a deck's cards from the loot lookup and saves or restores them. The lookup pointer is not
 * part of the record: a loaded deck keeps the one it was constructed with.
 */
#include "LootDeck.h"

#include "ArchiveIO.h"
#include "LootTableLookup.h"

namespace zov {

LootDeck::LootDeck(const LootTableLookup* lookup) : m_lookup(lookup ? lookup : &LootTableLookup::Get()) {}

void LootDeck::Refill(Random& random)
{
    // Cards left over are discarded, so a refill never doubles them.
    m_cards.clear();
    for (const auto& entry : m_lookup->GetEntries(m_tableName, m_tier)) {
        m_cards.emplace_back(entry->GetName());
    }
    Shuffle(random);
}

void LootDeck::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteString(archive, m_tableName);
    ArchiveWriteInt32(archive, m_tier);
    ArchiveWriteStringVector(archive, m_cards);
}

void LootDeck::Load(InputArchive& archive)
{
    // Reads the fields in the order Save writes them; change both together.
    ArchiveReadVersion(archive, 0);
    ArchiveReadStdString(archive, m_tableName);
    ArchiveReadInt32(archive, m_tier);
    ArchiveReadStringVector(archive, m_cards);
}

} // namespace zov
