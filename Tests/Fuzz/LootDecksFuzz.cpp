// Drives the loot-deck record reader over arbitrary bytes. Damaged records may only end
// in the archive's CorruptData; a record that loads must save and load again to the
// same decks.

#include "ArchiveIO.h"
#include "FuzzInput.h"
#include "LootDecks.h"
#include "Random.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace LootDecksFuzzTarget {

namespace {

using namespace zov;

using LootCanonical =
    std::map<std::string, std::map<int32_t, std::tuple<std::string, int32_t, std::vector<std::string>>>>;

LootCanonical CanonicalOf(const LootDecks& decks)
{
    LootCanonical canonical;
    for (const auto& [table, tiers] : decks.GetDecks()) {
        for (const auto& [tier, deck] : tiers) {
            canonical[table][tier] = {deck.m_tableName, deck.m_tier, deck.GetCards()};
        }
    }
    return canonical;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Random random(1, 2);
    LootDecks decks(random);
    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        decks.Load(in);
    } catch (const InputArchive::CorruptData&) {
        if (!decks.GetDecks().empty()) {
            std::abort(); // a failed load keeps what was there
        }
        return 0;
    }
    OutputArchive out(256);
    decks.Save(out);
    const uint64_t savedSize = out.GetBuffer().Size();
    InputArchive again(out.GetBuffer().MakeShared().GetShared(), savedSize);
    LootDecks reloaded(random);
    reloaded.Load(again);
    if (CanonicalOf(reloaded) != CanonicalOf(decks) || again.Remaining() != 0) {
        std::abort();
    }
    return 0;
}

} // namespace LootDecksFuzzTarget
