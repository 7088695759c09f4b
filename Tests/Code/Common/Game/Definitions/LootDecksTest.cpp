/*
 * Tests the path from item tables to drawn loot. A lookup is built from five item tables and
 * indexes their entries by loot table, tier and name; the decks hold cards with item names for
 * each table and tier, and a draw turns a card back into a lookup entry. The order matters: load
 * the tables, build the lookup, reset or load the decks, then draw. The fixture shares one lookup
 * and one random source among the decks of a test. The last tests save decks to bytes and load
 * them back, including damaged records.
 */
#include "ArchiveIO.h"
#include "HatDefinition.h"
#include "ItemDefinition.h"
#include "LooseTable.h"
#include "LootDecks.h"
#include "LootDefinition.h"
#include "LootTableLookup.h"
#include "Random.h"
#include "ReleaseErrorText.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;
using Cards = std::vector<std::string>;

// A deck with cards set by hand that refills to a fixed list.
class FixedDeck : public PersistentDeck
{
public:
    // Puts the cards back in a known order without using the random source, so tests can say
    // exactly which card comes next, and counts the calls.
    void Refill(Random&) override
    {
        ++m_refills;
        m_cards = m_full;
    }

    // Empty unless a test sets it, so a refill then leaves the deck empty.
    Cards m_full;
    int m_refills = 0;
};

// Scratch item tables and a lookup built from them.
class LootFixture : public ::testing::Test
{
protected:
    // Fills the five tables and has to run before Build. Kinds that a test doesn't name get an
    // empty Root and so no items.
    void Load(const char* weapons, const char* utilities = "<Root/>", const char* loot = "<Root/>")
    {
        m_loot.Load(loot);
        m_weapons.Load(weapons);
        m_utilities.Load(utilities);
        m_treasure.Load("<Root/>");
        m_hats.Load("<Root/>");
    }

    bool Build()
    {
        return m_lookup.Build(m_loot.Table(), m_weapons.Table(), m_utilities.Table(), m_treasure.Table(),
                              m_hats.Table());
    }

    // Takes a copy, so the deck's own order is untouched. It is used where shuffling makes the
    // order of the cards unimportant.
    static Cards Sorted(Cards cards)
    {
        std::sort(cards.begin(), cards.end());
        return cards;
    }

    LooseTable<LootDefinition> m_loot{"Loot", "Name"};
    LooseTable<WeaponDefinition> m_weapons{"Weapon", "Name"};
    LooseTable<UtilityDefinition> m_utilities{"Utility", "Name"};
    LooseTable<TreasureDefinition> m_treasure{"Treasure", "Name"};
    LooseTable<HatDefinition> m_hats{"Hat", "Name"};
    // Declared after the tables and so destroyed before them, which matters because its entries
    // point to definitions inside those tables.
    LootTableLookup m_lookup;
    // Fixed seeds make the shuffles repeat from run to run.
    Random m_random{12345, 67890};
};

// Two loot tables with three decks: guns tier 1 holds pistol and rifle, guns tier 2 holds pistol,
// and heavy tier 3 holds cannon.
constexpr const char* kWeapons = R"(<Root>
    <Weapon><Name>pistol</Name><Loot><Table Name="guns" Tier="1"/><Table Name="guns" Tier="2"/></Loot></Weapon>
    <Weapon><Name>rifle</Name><Loot><Table Name="guns" Tier="1"/></Loot></Weapon>
    <Weapon><Name>cannon</Name><Loot><Table Name="heavy" Tier="3"/></Loot></Weapon>
</Root>)";

TEST_F(LootFixture, BuildIndexesByTableTierAndName)
{
    Load(kWeapons, R"(<Root><Utility><Name>medkit</Name><Loot><Table Name="guns" Tier="1"/></Loot></Utility></Root>)");
    ASSERT_TRUE(Build());
    EXPECT_FALSE(Build()) << "the lookup builds once";

    std::vector<std::string> names;
    for (const auto& entry : m_lookup.GetEntries("guns", 1)) {
        names.emplace_back(entry->GetName());
    }
    // Weapons come before utilities, and within a kind the order of the file is kept.
    EXPECT_EQ(names, (Cards{"pistol", "rifle", "medkit"}));
    ASSERT_EQ(m_lookup.GetEntries("guns", 2).size(), 1u);
    // The pistol is listed in two tiers but has a single entry that both share, so comparing entry
    // addresses is enough to compare items.
    EXPECT_EQ(m_lookup.GetEntries("guns", 2)[0].get(), m_lookup.GetEntries("guns", 1)[0].get());
    // An unknown tier or table gives an empty list, not an error, so callers can loop over the
    // result directly.
    EXPECT_TRUE(m_lookup.GetEntries("guns", 7).empty());
    EXPECT_TRUE(m_lookup.GetEntries("nothing", 1).empty());

    const LootTableEntry& medkit = m_lookup.FindLootObject("medkit");
    EXPECT_EQ(medkit.m_utility, &m_utilities.Table().Get("medkit"));
    EXPECT_EQ(medkit.m_weapon, nullptr);
    // The entry sets the pointer of its own kind and leaves the weapon pointer null; the general
    // item is the one behind the pointer that is set.
    EXPECT_EQ(&medkit.GetItemDefinition(), medkit.m_utility);

    const LootTableEntry& unknown = m_lookup.FindLootObject("ghost");
    // An unknown name gives one shared empty entry, recognised by its address. Its item and name
    // can be read without a null check.
    EXPECT_EQ(&unknown, &LootTableLookup::GetEmptyEntry());
    EXPECT_EQ(&unknown.GetItemDefinition(), &LootTableLookup::GetEmptyItem());
    EXPECT_STREQ(unknown.GetName(), "");
}

// The utility lists no loot table and still clashes, so names must be unique even for items that
// are never drawn. A failed build keeps nothing: the pistol, which has no clash, can't be found
// either.
TEST_F(LootFixture, SameNameAcrossKindsFailsAndLeavesLookupEmpty)
{
    Load(kWeapons, R"(<Root><Utility><Name>rifle</Name></Utility></Root>)");
    EXPECT_EQ(ReleaseErrorText([&] { Build(); }),
              "Found two loot objects with the same name: rifle. Names must be unique even across type of loot, e.g. "
              "weapons and utilities.");
    EXPECT_FALSE(m_lookup.IsBuilt());
    EXPECT_TRUE(m_lookup.GetTables().empty());
    EXPECT_EQ(&m_lookup.FindLootObject("pistol"), &LootTableLookup::GetEmptyEntry());
}

TEST(PersistentDeck, DrawTakesLastCardNotExcludedAndSplitsChance)
{
    Random random(1, 2);
    FixedDeck deck;
    deck.SetCards({"P", "Q", "R"});
    float chance = 1.0f;
    // Cards are taken from the end. R is excluded, so Q goes and P and R stay in their order. Two
    // cards, P and Q, could have been drawn, so the chance of 1.0 becomes 0.5.
    EXPECT_EQ(deck.Draw(random, DeckExclusions{"R"}, &chance), "Q");
    EXPECT_EQ(deck.GetCards(), (Cards{"P", "R"}));
    EXPECT_FLOAT_EQ(chance, 0.5f);
    EXPECT_EQ(deck.m_refills, 0);

    // Duplicates: the last card of the name goes.
    deck.SetCards({"A", "B", "A", "C"});
    // Null is accepted when the caller doesn't need the chance. From the end, C is skipped and the
    // A at index 2 is taken, while the A at index 0 stays.
    EXPECT_EQ(deck.Draw(random, DeckExclusions{"C"}, nullptr), "A");
    EXPECT_EQ(deck.GetCards(), (Cards{"A", "B", "C"}));
}

TEST(PersistentDeck, AllExcludedRefillsTwiceAndEndsFull)
{
    Random random(1, 2);
    FixedDeck deck;
    deck.m_full = {"X", "Y"};
    deck.SetCards({"X"});
    float chance = 1.0f;
    // Refilling can't help when the full list is excluded too, so the draw gives up after two
    // refills. It returns an empty name, leaves the chance alone and keeps the deck full.
    EXPECT_EQ(deck.Draw(random, DeckExclusions{"X", "Y"}, &chance), "");
    EXPECT_EQ(deck.m_refills, 2);
    EXPECT_EQ(deck.GetCards(), (Cards{"X", "Y"}));
    EXPECT_FLOAT_EQ(chance, 1.0f);

    // An empty deck refills and draws from the fresh cards.
    deck.SetCards({});
    // Y is the last card of the full list, and one refill is enough, which takes the count from 2
    // to 3.
    EXPECT_EQ(deck.Draw(random, DeckExclusions{}, nullptr), "Y");
    EXPECT_EQ(deck.m_refills, 3);
}

TEST(PersistentDeck, ShuffleKeepsCardsAndHandlesTinyDecks)
{
    Random random(7, 9);
    FixedDeck deck;
    deck.Shuffle(random);
    EXPECT_TRUE(deck.GetCards().empty());
    deck.SetCards({"only"});
    deck.Shuffle(random);
    EXPECT_EQ(deck.GetCards(), (Cards{"only"}));
    Cards many;
    for (int i = 0; i < 20; ++i) {
        many.push_back(std::to_string(i));
    }
    deck.SetCards(many);
    deck.Shuffle(random);
    // A shuffle could in principle return the starting order; with the fixed seeds and twenty
    // different cards it doesn't. Changing the seeds or the shuffle may need a new look at this
    // line.
    EXPECT_NE(deck.GetCards(), many);
    Cards shuffled = deck.GetCards();
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(many.begin(), many.end());
    // Both sides are sorted the same way, so this shows that no card was lost or doubled.
    EXPECT_EQ(shuffled, many);
    EXPECT_EQ(JoinCards({"a", "b", "c"}), "a, b, c");
}

TEST_F(LootFixture, DecksDrawThroughEveryCardBeforeRepeating)
{
    Load(kWeapons);
    Build();
    LootDecks decks(m_random, &m_lookup);
    decks.Reset();
    EXPECT_EQ(Sorted(decks.GetDecks().at("guns").at(1).GetCards()), (Cards{"pistol", "rifle"}));

    Cards drawn;
    for (int i = 0; i < 2; ++i) {
        const LootTableEntry* entry = decks.Draw("guns", DeckExclusions{}, 1, nullptr);
        ASSERT_NE(entry, nullptr);
        drawn.emplace_back(entry->GetName());
    }
    EXPECT_EQ(Sorted(drawn), (Cards{"pistol", "rifle"}));
    // The last draw leaves the deck empty; the refill comes with the next draw, not ahead of it.
    EXPECT_TRUE(decks.GetDecks().at("guns").at(1).GetCards().empty());
    EXPECT_NE(decks.Draw("guns", DeckExclusions{}, 1, nullptr), nullptr) << "an empty deck refills";

    // The result is null for an unknown tier, for an unknown table and when the exclusions rule
    // out the deck's only card. In the last case the deck still ends with its card.
    EXPECT_EQ(decks.Draw("guns", DeckExclusions{}, 9, nullptr), nullptr);
    EXPECT_EQ(decks.Draw("none", DeckExclusions{}, 1, nullptr), nullptr);
    EXPECT_EQ(decks.Draw("heavy", DeckExclusions{"cannon"}, 3, nullptr), nullptr);
    EXPECT_EQ(decks.GetDecks().at("heavy").at(3).GetCards(), (Cards{"cannon"}));
}

// A deck-set record of version 0 whose body write gives.
template <typename Body>
std::vector<uint8_t> Record(Body&& write)
{
    OutputArchive out(64);
    // The version comes first in a record, which a later test uses when it changes byte 0.
    ArchiveWriteVersion(out, 0);
    write(out);
    return std::vector<uint8_t>(out.GetBuffer().Data(), out.GetBuffer().Data() + out.GetBuffer().Size());
}

std::vector<uint8_t> SavedBytes(const LootDecks& decks)
{
    OutputArchive out(64);
    decks.Save(out);
    return std::vector<uint8_t>(out.GetBuffer().Data(), out.GetBuffer().Data() + out.GetBuffer().Size());
}

std::string LoadError(LootDecks& decks, const std::vector<uint8_t>& bytes)
{
    // The extra byte keeps the array from having zero length when an empty record is tested. The
    // archive is given the true size, so the byte is not part of the data.
    SharedByteArray copy(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    InputArchive in(copy, bytes.size());
    try {
        // An empty result means the load went through. Only corrupt-data errors are turned into
        // text; another exception would leave this helper and fail the test.
        decks.Load(in);
    } catch (const InputArchive::CorruptData& error) {
        return error.what();
    }
    return "";
}

TEST_F(LootFixture, SavedDecksLoadBackAndGainNewTables)
{
    Load(kWeapons);
    Build();
    LootDecks decks(m_random, &m_lookup);
    decks.Reset();
    decks.Draw("guns", DeckExclusions{}, 1, nullptr);
    // A table the save knows but the data no longer has.
    LootDeck retired(&m_lookup);
    retired.m_tableName = "retired";
    retired.SetCards({"old_gun"});
    const std::vector<uint8_t> saved = Record([&](OutputArchive& out) {
        // The layout is the number of tables, then for each table its name and number of tiers,
        // then for each tier its number and its deck.
        ArchiveWriteVarint(out, 1);
        ArchiveWriteString(out, "retired");
        ArchiveWriteVarint(out, 1);
        ArchiveWriteInt32(out, 0);
        retired.Save(out);
    });

    LootDecks loaded(m_random, &m_lookup);
    ASSERT_EQ(LoadError(loaded, SavedBytes(decks)), "");
    // Compared unsorted, because a save must also keep the order of the cards, and with it the
    // coming draws.
    EXPECT_EQ(loaded.GetDecks().at("guns").at(1).GetCards(), decks.GetDecks().at("guns").at(1).GetCards());
    EXPECT_EQ(loaded.GetDecks().at("guns").at(1).GetCards().size(), 1u);

    ASSERT_EQ(LoadError(loaded, saved), "");
    loaded.AddMissingDecks();
    // Loading replaces the whole set. The deck with one card left from the first load is gone, so
    // guns comes back as a fresh deck of two, while the retired table is kept beside the new ones.
    EXPECT_EQ(Sorted(loaded.GetDecks().at("guns").at(1).GetCards()), (Cards{"pistol", "rifle"}));
    EXPECT_EQ(loaded.GetDecks().at("heavy").at(3).GetCards(), (Cards{"cannon"}));
    EXPECT_EQ(loaded.GetDecks().at("retired").at(0).GetCards(), (Cards{"old_gun"}));
    // A card that names no item any more draws the empty entry.
    EXPECT_EQ(loaded.Draw("retired", DeckExclusions{}, 0, nullptr), &LootTableLookup::GetEmptyEntry());
}

TEST_F(LootFixture, DamagedDeckRecordsFailAndKeepTheDecks)
{
    Load(kWeapons);
    Build();
    LootDecks decks(m_random, &m_lookup);
    decks.Reset();
    const std::vector<uint8_t> good = SavedBytes(decks);

    // Tries each shorter cut of a good record, starting with no bytes at all. A cut at any point
    // must be reported as an error.
    for (size_t length = 0; length < good.size(); ++length) {
        LootDecks target(m_random, &m_lookup);
        target.Reset();
        EXPECT_NE(LoadError(target, std::vector<uint8_t>(good.begin(), good.begin() + length)), "") << length;
        // The target still has guns and heavy from its own reset, so a load that fails partway
        // must not have cleared or changed the number of tables.
        EXPECT_EQ(target.GetDecks().size(), 2u);
    }

    LootDeck deck(&m_lookup);
    // Writes one table with two tiers in the record layout. Equal tier numbers give a repeated key
    // inside the table, different ones a valid table.
    auto tableWithTiers = [&](OutputArchive& out, const char* name, int32_t tierA, int32_t tierB) {
        ArchiveWriteString(out, name);
        ArchiveWriteVarint(out, 2);
        for (int32_t tier : {tierA, tierB}) {
            ArchiveWriteInt32(out, tier);
            deck.Save(out);
        }
    };
    const std::vector<uint8_t> duplicateTier = Record([&](OutputArchive& out) {
        ArchiveWriteVarint(out, 1);
        tableWithTiers(out, "a", 1, 1);
    });
    const std::vector<uint8_t> duplicateTable = Record([&](OutputArchive& out) {
        ArchiveWriteVarint(out, 2);
        // The tiers differ here, so the repeated table name is the one thing wrong with this
        // record.
        tableWithTiers(out, "a", 1, 2);
        tableWithTiers(out, "a", 1, 2);
    });

    std::vector<uint8_t> newerSet = good;
    newerSet[0] = 1;
    // A version byte and a table count with nothing behind them. The load must fail at the end of
    // the data and not rely on the count.
    std::vector<uint8_t> hugeCount = {0, 0x80, 0x80, 0x80, 0x01};

    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"newer set", newerSet, "Invalid version"},
        {"duplicate tier", duplicateTier, "Duplicate key in map"},
        {"duplicate table", duplicateTable, "Duplicate key in map"},
        {"count beyond the bytes", hugeCount, "Unexpected end of stream"},
    };
    for (const auto& c : cases) {
        LootDecks target(m_random, &m_lookup);
        EXPECT_EQ(LoadError(target, c.bytes), c.error) << c.name;
        // These targets were not reset, so they start empty and must stay empty: tables read
        // before the error must not show up in the set.
        EXPECT_TRUE(target.GetDecks().empty()) << c.name;
    }
}

} // namespace
} // namespace zov
