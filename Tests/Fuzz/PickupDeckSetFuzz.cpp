// Drives the pickup-deck set record reader over arbitrary bytes. Damaged records may only
// end in the archive's CorruptData; a record that loads must save and load again to the
// same decks.

#include "ArchiveIO.h"
#include "FuzzInput.h"
#include "PickupDeckSet.h"
#include "Random.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace PickupDeckSetFuzzTarget {

namespace {

using namespace zov;

using PickupCanonical =
    std::map<std::string, std::vector<std::tuple<std::string, std::string, std::vector<std::string>>>>;

PickupCanonical CanonicalOf(const PickupDeckSet& set)
{
    PickupCanonical canonical;
    for (const auto& [name, decks] : set.GetDecks()) {
        auto& list = canonical[name];
        for (const PickupDeck& deck : decks) {
            list.emplace_back(deck.m_pickupName, deck.m_deckName, deck.GetCards());
        }
    }
    return canonical;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Random random(1, 2);
    PickupDeckSet set(random);
    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        set.Load(in);
    } catch (const InputArchive::CorruptData&) {
        if (!set.GetDecks().empty()) {
            std::abort(); // a failed load keeps what was there
        }
        return 0;
    }
    OutputArchive out(256);
    set.Save(out);
    const uint64_t savedSize = out.GetBuffer().Size();
    InputArchive again(out.GetBuffer().MakeShared().GetShared(), savedSize);
    PickupDeckSet reloaded(random);
    reloaded.Load(again);
    if (CanonicalOf(reloaded) != CanonicalOf(set) || again.Remaining() != 0) {
        std::abort();
    }
    return 0;
}

} // namespace PickupDeckSetFuzzTarget
