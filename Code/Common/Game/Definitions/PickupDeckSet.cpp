/*
 * Keeps a list of card decks for each pickup name in m_decks and draws reward cards from them.
 * Build fills the map from the definition table and Load replaces it from an archive, so one of
 * these has to run before a draw can give a card. Draw needs the name in both the table and the
 * map, then passes the two through DrawNested to DrawAtDepth, which goes from deck to deck until a
 * card names no further one. Save and Load must keep the same field order.
 */
#include "PickupDeckSet.h"

#include "ArchiveIO.h"
#include "LogHandler.h"
#include "PickupDefinition.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace zov {

namespace {

constexpr int kPickupLogChannel = 0;
constexpr int kPickupLogLevelWarning = 3;

// The least bytes of an entry of the set record (name length, list version, deck
// count) and of a deck record (version, two name lengths, card count).
constexpr uint64_t kPickupEntryRecordBytes = 3;
constexpr uint64_t kPickupDeckRecordBytes = 4;

} // namespace

PickupDeckSet::PickupDeckSet(Random& random, const DefinitionTable<PickupDefinition>* table)
    : m_random(&random), m_table(table ? table : &PickupDefinition::GetTable())
{
}

void PickupDeckSet::Build()
{
    for (size_t i = 0; i < m_table->GetCount(); ++i) {
        const PickupDefinition& definition = m_table->GetAt(i);
        // Indexing creates an empty list even for a definition without decks, so Draw has to
        // expect empty lists and Save writes such names too.
        DeckList& decks = m_decks[definition.GetName().c_str()];
        for (const PickupDeckDefinition& deckDefinition : definition.m_decks) {
            // Decks are matched by name, not position: a list holding A and C under a definition
            // with A, B and C becomes A, C, B. A name repeated in the definition gets one deck,
            // since the deck just added is found here.
            const bool present = std::any_of(decks.begin(), decks.end(), [&](const PickupDeck& deck) {
                return deck.m_deckName == deckDefinition.m_name;
            });
            if (!present) {
                decks.emplace_back(definition.GetName().c_str(), deckDefinition.m_name, m_table).Refill(*m_random);
            }
        }
    }
}

void PickupDeckSet::Reset()
{
    // Build skips decks that are present, so the map must be emptied first to get full ones.
    m_decks.clear();
    Build();
}

std::string PickupDeckSet::Draw(std::string_view pickupName)
{
    const PickupDefinition* definition = m_table->Find(pickupName);
    if (!definition) {
        return std::string();
    }
    const auto found = m_decks.find(std::string(pickupName));
    // Covers a known pickup whose decks were not built yet, and keeps index 0 below from reaching
    // into an empty list.
    if (found == m_decks.end() || found->second.empty()) {
        return std::string();
    }
    return DrawNested(*definition, found->second, 0);
}

std::string PickupDeckSet::DrawNested(const PickupDefinition& definition, DeckList& decks, size_t index)
{
    return DrawAtDepth(definition, decks, index, 0);
}

// The index must lie within the list. Depth counts the decks already followed: with two decks A
// and B naming each other, A is drawn at depth 0, B at depth 1, and there 1 + 1 >= 2 ends the
// chain.
std::string PickupDeckSet::DrawAtDepth(const PickupDefinition& definition, DeckList& decks, size_t index, size_t depth)
{
    std::string card = decks[index].DrawCard(*m_random);
    const auto named = std::find_if(definition.m_decks.begin(), definition.m_decks.end(),
                                    [&](const auto& deck) { return card == deck.m_name; });
    if (named == definition.m_decks.end()) {
        return card;
    }
    // The named deck is looked up by its name: a list loaded from an older save keeps
    // its decks in that save's order, with the definition's newer decks appended.
    const auto next = std::find_if(decks.begin(), decks.end(),
                                   [&](const PickupDeck& deck) { return deck.m_deckName == named->m_name; });
    // The definition knows the deck but the list does not hold it, so the card's own name is the
    // result.
    if (next == decks.end()) {
        return card;
    }
    // An acyclic chain visits each deck at most once.
    if (depth + 1 >= definition.m_decks.size()) {
        std::ostringstream message;
        message << "Pickup " << definition.GetName().c_str() << ": its decks name one another in a cycle";
        LogMessage(kPickupLogChannel, LogHandler::LevelType(kPickupLogLevelWarning), message, __FILE__, __LINE__, "",
                   "Definitions");
        return std::string();
    }
    return DrawAtDepth(definition, decks, static_cast<size_t>(next - decks.begin()), depth + 1);
}

void PickupDeckSet::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteVarint(archive, m_decks.size());
    // In name order, so a loaded set saves to the bytes it was read from.
    std::vector<const DeckMap::value_type*> sets;
    // Pointers spare copying the decks and stay valid because the map is not changed while saving.
    sets.reserve(m_decks.size());
    for (const auto& entry : m_decks) {
        sets.push_back(&entry);
    }
    std::sort(sets.begin(), sets.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const DeckMap::value_type* set : sets) {
        const auto& [name, decks] = *set;
        ArchiveWriteString(archive, name);
        ArchiveWriteVersion(archive, 0);
        ArchiveWriteVarint(archive, decks.size());
        for (const PickupDeck& deck : decks) {
            deck.Save(archive);
        }
    }
}

void PickupDeckSet::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    // Everything is read into a local map, so an exception part way leaves m_decks untouched.
    DeckMap decks;
    const uint64_t count = ArchiveReadCount(archive, kPickupEntryRecordBytes);
    decks.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        std::string name;
        ArchiveReadStdString(archive, name);
        ArchiveReadVersion(archive, 0);
        const uint64_t deckCount = ArchiveReadCount(archive, kPickupDeckRecordBytes);
        DeckList list(deckCount, PickupDeck(m_table));
        for (PickupDeck& deck : list) {
            deck.Load(archive);
        }
        // A repeated name makes emplace return false, which fails the check instead of silently
        // dropping the second list.
        ArchiveCheck(archive, decks.emplace(std::move(name), std::move(list)).second, "Duplicate key in map");
    }
    // This replaces rather than merges: decks the record lacks stay absent until Build is run.
    m_decks = std::move(decks);
}

} // namespace zov
