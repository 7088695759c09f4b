/*
 * Keeps the campaign's loot decks in a map of tables, each a map of tiers, and hands every deck
 * the same lookup. The set starts empty: Reset, AddMissingDecks or Load must fill it before Draw
 * can return anything. Draw picks a card name from a deck and resolves it to the entry in the
 * lookup.
 */
#include "LootDecks.h"

#include "ArchiveIO.h"
#include "LootTableLookup.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zov {

namespace {

// The least bytes a table of the record takes (name length, tier count), and a tier
// (its int, then a deck's version, name length, tier and card count).
constexpr uint64_t kLootTableRecordBytes = 2;
// Adds up to 11 bytes, for a tier whose deck has an empty name and no cards. Keep it in step with
// what Save and LootDeck::Save write.
constexpr uint64_t kLootTierRecordBytes = 4 + 1 + 1 + 4 + 1;

} // namespace

LootDecks::LootDecks(Random& random, const LootTableLookup* lookup)
    : m_random(&random), m_lookup(lookup ? lookup : &LootTableLookup::Get())
{
}

void LootDecks::AddMissingDecks()
{
    for (const auto& [table, tiers] : m_lookup->GetTables()) {
        TierDecks& decks = m_decks[table];
        for (const auto& tierEntries : tiers) {
            const int32_t tier = tierEntries.first;
            // Constructs a deck only when the tier has none, and only such a deck is named and
            // filled. One that exists but has run out of cards is left alone.
            const auto [deck, added] = decks.try_emplace(tier, m_lookup);
            if (added) {
                deck->second.m_tableName = table;
                deck->second.m_tier = tier;
                deck->second.Refill(*m_random);
            }
        }
    }
}

void LootDecks::Reset()
{
    m_decks.clear();
    AddMissingDecks();
}

const LootTableEntry* LootDecks::Draw(std::string_view table, const DeckExclusions& excluded, int32_t tier,
                                      float* chance)
{
    // The map is keyed by std::string, so the view is copied for the search. When no deck is
    // found, chance is left unwritten.
    const auto tiers = m_decks.find(std::string(table));
    if (tiers == m_decks.end()) {
        return nullptr;
    }
    const auto deck = tiers->second.find(tier);
    if (deck == tiers->second.end()) {
        return nullptr;
    }
    const std::string card = deck->second.Draw(*m_random, excluded, chance);
    if (card.empty()) {
        return nullptr;
    }
    return &m_lookup->FindLootObject(card);
}

void LootDecks::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteVarint(archive, m_decks.size());
    // In key order: the maps' own order depends on how they were filled, and a world
    // that is loaded and saved again must give the same bytes.
    std::vector<const DeckMap::value_type*> tables;
    tables.reserve(m_decks.size());
    for (const auto& entry : m_decks) {
        tables.push_back(&entry);
    }
    // Keys are unique within a map, so sorting by name alone gives one definite order. The
    // pointers stay valid because nothing changes the map meanwhile.
    std::sort(tables.begin(), tables.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const DeckMap::value_type* table : tables) {
        ArchiveWriteString(archive, table->first);
        const TierDecks& tiers = table->second;
        ArchiveWriteVarint(archive, tiers.size());
        std::vector<int32_t> order;
        order.reserve(tiers.size());
        for (const auto& [tier, deck] : tiers) {
            order.push_back(tier);
        }
        std::sort(order.begin(), order.end());
        for (const int32_t tier : order) {
            ArchiveWriteInt32(archive, tier);
            tiers.at(tier).Save(archive);
        }
    }
}

void LootDecks::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    // Everything is read into a local map and moved into place at the end, so an exception midway
    // leaves m_decks as it was. Tables the lookup has but the record lacks get no deck here;
    // AddMissingDecks supplies them.
    DeckMap decks;
    const uint64_t tableCount = ArchiveReadCount(archive, kLootTableRecordBytes);
    decks.reserve(tableCount);
    for (uint64_t t = 0; t < tableCount; ++t) {
        std::string table;
        ArchiveReadStdString(archive, table);
        TierDecks tiers;
        const uint64_t tierCount = ArchiveReadCount(archive, kLootTierRecordBytes);
        tiers.reserve(tierCount);
        for (uint64_t i = 0; i < tierCount; ++i) {
            int32_t tier = 0;
            ArchiveReadInt32(archive, tier);
            LootDeck deck(m_lookup);
            deck.Load(archive);
            // emplace does not overwrite an existing key but reports false, which is treated as a
            // damaged record.
            ArchiveCheck(archive, tiers.emplace(tier, std::move(deck)).second, "Duplicate key in map");
        }
        ArchiveCheck(archive, decks.emplace(std::move(table), std::move(tiers)).second, "Duplicate key in map");
    }
    m_decks = std::move(decks);
}

} // namespace zov
