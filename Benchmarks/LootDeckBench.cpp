// The campaign's loot decks beside the standard library doing the same jobs: drawing a
// deck through with some names excluded, and indexing items by table and tier.

#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "HatDefinition.h"
#include "LootDefinition.h"
#include "LootTableLookup.h"
#include "PersistentDeck.h"
#include "Random.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using namespace zov;

// Times two pairs of benchmarks. The draw pair takes the names from CardNames and the excluded set
// from Exclusions, then draws one card per iteration, refilling when no allowed card is left. The
// build pair shares the weapons that Tables() loads once from generated XML, and indexes them anew
// in each iteration, with destruction of the index included in the time. Seeds are fixed, so a run
// repeats the same sequence of shuffles.
std::vector<std::string> CardNames(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("loot_item_" + std::to_string(i));
    }
    return names;
}

// Every tenth name excluded, as a mission's master loot would be.
std::unordered_set<std::string> Exclusions(const std::vector<std::string>& names)
{
    std::unordered_set<std::string> excluded;
    // Starts at index 0, so 100 names give 10 exclusions and leave 90 that can be drawn.
    for (size_t i = 0; i < names.size(); i += 10) {
        excluded.insert(names[i]);
    }
    return excluded;
}

// A deck that refills from a fixed list of names. It keeps a reference to that list, so the list
// must outlive the deck; the benchmark declares it first.
class BenchDeck : public PersistentDeck
{
public:
    explicit BenchDeck(const std::vector<std::string>& full) : m_full(full) {}
    void Refill(Random& random) override
    {
        // Starts from the full list each time, so cards left over from the previous round are not
        // doubled.
        m_cards = m_full;
        Shuffle(random);
    }

private:
    const std::vector<std::string>& m_full;
};

// One draw per iteration; the deck refills itself when drawn through.
void BM_PersistentDeckDraw(benchmark::State& state)
{
    const std::vector<std::string> names = CardNames(static_cast<int>(state.range(0)));
    const DeckExclusions excluded = Exclusions(names);
    Random random(12345, 67890);
    BenchDeck deck(names);
    // The first fill happens here, outside the timed loop.
    deck.Refill(random);
    for (auto _ : state) {
        benchmark::DoNotOptimize(deck.Draw(random, excluded, nullptr));
    }
}
BENCHMARK(BM_PersistentDeckDraw)->Arg(100)->Arg(1000);

// std::shuffle with std::mt19937, then a search from the back for a name not excluded.
void BM_StdShuffleDraw(benchmark::State& state)
{
    const std::vector<std::string> names = CardNames(static_cast<int>(state.range(0)));
    const std::unordered_set<std::string> excluded = Exclusions(names);
    std::mt19937 engine(12345);
    std::vector<std::string> cards;
    auto refill = [&] {
        cards = names;
        std::shuffle(cards.begin(), cards.end(), engine);
    };
    refill();
    for (auto _ : state) {
        // Excluded cards met on the way are skipped and stay in the deck.
        auto found = std::find_if(cards.rbegin(), cards.rend(),
                                  [&](const std::string& card) { return !excluded.contains(card); });
        // Only excluded cards are left: with 100 names this comes after 90 draws. A full deck has
        // allowed cards, so the second search finds one and the dereference below is valid.
        if (found == cards.rend()) {
            refill();
            found = std::find_if(cards.rbegin(), cards.rend(),
                                 [&](const std::string& card) { return !excluded.contains(card); });
        }
        std::string pick = std::move(*found);
        // A reverse iterator's base() lies one past its element, hence the step: for a card at
        // index 3, found.base() is index 4 and next(found).base() is index 3. Only the skipped
        // cards behind it have to move.
        cards.erase(std::next(found).base());
        benchmark::DoNotOptimize(pick);
    }
}
BENCHMARK(BM_StdShuffleDraw)->Arg(100)->Arg(1000);

constexpr int kItems = 5000;

// 5,000 weapons over 20 tables and 5 tiers, each in two tables.
struct ItemTables
{
    ItemTables()
    {
        std::ostringstream xml;
        xml << "<Root>";
        for (int i = 0; i < kItems; ++i) {
            // Weapon 23 goes into table_3 at tier 3 and table_10 at tier 2. The offset of 7 keeps
            // a weapon's two tables different, and each table ends up with 500 weapons.
            xml << "<Weapon><Name>weapon_" << i << "</Name><Loot><Table Name=\"table_" << i % 20 << "\" Tier=\""
                << i % 5 << "\"/><Table Name=\"table_" << (i + 7) % 20 << "\" Tier=\"" << i % 3
                << "\"/></Loot></Weapon>";
        }
        xml << "</Root>";
        document.load_string(xml.str().c_str());
        LoadDefinitionEntries(weapons, document.document_element(), "bench.xml");
    }

    // Declared first, so it is destroyed after the tables loaded from it.
    pugi::xml_document document;
    // Of the five tables only weapons gets entries; the others stay empty and are there because
    // Build takes all five.
    DefinitionTable<LootDefinition> loot{"Root", "Loot", "Name", "", 0};
    DefinitionTable<WeaponDefinition> weapons{"Root", "Weapon", "Name", "", 0};
    DefinitionTable<UtilityDefinition> utilities{"Root", "Utility", "Name", "", 0};
    DefinitionTable<TreasureDefinition> treasure{"Root", "Treasure", "Name", "", 0};
    DefinitionTable<HatDefinition> hats{"Root", "Hat", "Name", "", 0};
};

ItemTables& Tables()
{
    static ItemTables tables;
    return tables;
}

void BM_LootTableLookupBuild(benchmark::State& state)
{
    ItemTables& tables = Tables();
    for (auto _ : state) {
        LootTableLookup lookup;
        lookup.Build(tables.loot, tables.weapons, tables.utilities, tables.treasure, tables.hats);
        benchmark::DoNotOptimize(lookup.GetTables().size());
    }
    // Counts weapons, not table references, of which there are twice as many.
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_LootTableLookupBuild);

// The same entries into a std::unordered_map of std::maps, and by name.
void BM_StdMapOfMapsBuild(benchmark::State& state)
{
    ItemTables& tables = Tables();
    for (auto _ : state) {
        std::unordered_map<std::string, std::map<int32_t, std::vector<std::shared_ptr<LootTableEntry>>>> byTable;
        std::unordered_map<std::string, std::shared_ptr<LootTableEntry>> byName;
        for (size_t i = 0; i < tables.weapons.GetCount(); ++i) {
            const WeaponDefinition& weapon = tables.weapons.GetAt(i);
            // One entry per weapon, shared by the name map and both of its tables, so a weapon
            // costs one allocation for the entry however many tables list it.
            auto entry = std::make_shared<LootTableEntry>();
            entry->m_item = &weapon;
            entry->m_weapon = &weapon;
            byName.emplace(weapon.GetName().c_str(), entry);
            for (const LootTableRef& ref : weapon.GetLoot().m_tables) {
                byTable[ref.m_name][ref.m_tier].push_back(entry);
            }
        }
        benchmark::DoNotOptimize(byTable.size());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdMapOfMapsBuild);

} // namespace
