/*
 * Follows pickup decks from their XML definition through refilling and drawing to the saved bytes.
 * The fixture loads inline XML into its table, and the decks and deck sets a test builds take that
 * table's address and draw with the fixture's generator. A set holds one list of decks per pickup
 * name, and a drawn card that names another deck of the same pickup leads on into that deck. The
 * save test turns a set into plain bytes and back, so that damage can be made by cutting or
 * editing single bytes.
 */
#include "ArchiveIO.h"
#include "LogCapture.h"
#include "LooseTable.h"
#include "PickupDeckSet.h"
#include "PickupDefinition.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using Cards = std::vector<std::string>;

// Takes its argument by value, so the deck's own cards keep their order. Used where the order
// depends on the random generator and only the contents matter.
Cards Sorted(Cards cards)
{
    std::sort(cards.begin(), cards.end());
    return cards;
}

class PickupFixture : public ::testing::Test
{
protected:
    const DefinitionTable<PickupDefinition>& Load(const char* xml) { return m_pickups.Load(xml); }

    LooseTable<PickupDefinition> m_pickups{"Pickup", "Name"};
    // The seeds are fixed and the test framework builds a new fixture for each test, so each test
    // starts from the same generator state whatever ran before it.
    Random m_random{4242, 777};
};

// Only the decks stay behind with the template: the child still takes over its game object and
// amounts.
TEST_F(PickupFixture, ReadsAmountsAndDecksWithoutInheritingThem)
{
    const auto& table = Load(R"(<Root>
        <Pickup><Name>base</Name><GameObject>crate</GameObject>
            <Amount Constant="2" DensityConstant="0.5" DensityLinear="0.25" DensityLogarithmic="-1"/>
            <Decks><Deck Name="main"><Entry Name="a" Count="2"/><Entry Name="b"/></Deck><Deck/></Decks>
        </Pickup>
        <Pickup><Name>child</Name><Template>base</Template></Pickup>
    </Root>)");
    const PickupDefinition& base = table.Get("base");
    EXPECT_STREQ(base.m_gameObject.c_str(), "crate");
    EXPECT_FLOAT_EQ(base.m_amountConstant, 2.0f);
    EXPECT_FLOAT_EQ(base.m_amountDensityConstant, 0.5f);
    EXPECT_FLOAT_EQ(base.m_amountDensityLinear, 0.25f);
    EXPECT_FLOAT_EQ(base.m_amountDensityLogarithmic, -1.0f);
    ASSERT_EQ(base.m_decks.size(), 2u);
    EXPECT_EQ(base.m_decks[0].m_name, "main");
    ASSERT_EQ(base.m_decks[0].m_entries.size(), 2u);
    EXPECT_EQ(base.m_decks[0].m_entries[0].m_count, 2);
    // An entry without Count reads as 0, not 1, so it puts no card into the deck.
    EXPECT_EQ(base.m_decks[0].m_entries[1].m_count, 0);
    // The bare Deck element is kept as a second deck with an empty name and is not dropped.
    EXPECT_EQ(base.m_decks[1].m_name, "");

    const PickupDefinition& child = table.Get("child");
    EXPECT_STREQ(child.m_gameObject.c_str(), "crate");
    EXPECT_FLOAT_EQ(child.m_amountConstant, 2.0f);
    EXPECT_TRUE(child.m_decks.empty());
}

TEST_F(PickupFixture, DeckRefillsEachEntryCountTimes)
{
    const auto& table = Load(R"(<Root><Pickup><Name>p</Name><Decks>
        <Deck Name="main"><Entry Name="a" Count="2"/><Entry Name="b" Count="1"/><Entry Name="c"/>
            <Entry Name="d" Count="-3"/></Deck>
        <Deck Name="main"><Entry Name="shadowed" Count="1"/></Deck>
    </Decks></Pickup></Root>)");
    PickupDeck deck("p", "main", &table);
    deck.Refill(m_random);
    // Count 2 gives two cards and Count 1 gives one, while the missing count and -3 give none, so
    // three cards are left. The second deck called main adds nothing, because the first deck of a
    // name is the one used.
    EXPECT_EQ(Sorted(deck.GetCards()), (Cards{"a", "a", "b"}));

    // A deck name or pickup name that the table lacks is no error: the draw answers with an empty
    // string.
    PickupDeck gone("p", "missing", &table);
    EXPECT_EQ(gone.DrawCard(m_random), "");
    PickupDeck unknown("nobody", "main", &table);
    EXPECT_EQ(unknown.DrawCard(m_random), "");
}

// The only card in R is the name of the second deck, so a draw that starts at R goes on into W and
// ends with X or Y.
constexpr const char* kNested = R"(<Root><Pickup><Name>crate</Name><Decks>
    <Deck Name="R"><Entry Name="W" Count="1"/></Deck>
    <Deck Name="W"><Entry Name="X" Count="1"/><Entry Name="Y" Count="1"/></Deck>
</Decks></Pickup></Root>)";

TEST_F(PickupFixture, CardNamingADeckDrawsFromThatDeck)
{
    const auto& table = Load(kNested);
    PickupDeckSet set(m_random, &table);
    set.Reset();
    const std::string first = set.Draw("crate");
    ASSERT_TRUE(first == "X" || first == "Y") << first;
    const auto& decks = set.GetDecks().at("crate");
    ASSERT_EQ(decks.size(), 2u);
    // The draw used up a card on each level: W left the first deck, and the drawn letter left the
    // second, which keeps the other one.
    EXPECT_TRUE(decks[0].GetCards().empty());
    EXPECT_EQ(decks[1].GetCards(), (Cards{first == "X" ? "Y" : "X"}));

    // R is empty by now and has to be refilled to lead to W again, while W still holds one card
    // and must not be refilled. That is why two draws give X and Y once each, in either order.
    const std::string second = set.Draw("crate");
    EXPECT_EQ(Sorted({first, second}), (Cards{"X", "Y"}));

    // Asking for an unknown pickup must not leave an empty list for it behind in the map.
    EXPECT_EQ(set.Draw("nobody"), "");
    EXPECT_EQ(set.GetDecks().count("nobody"), 0u);
}

TEST_F(PickupFixture, ANamedDeckIsFoundByNameInASavedListOfAnotherOrder)
{
    // Saved while the definition still had a deck between the two: the list keeps it,
    // so the definition's deck 1 is the list's deck 2.
    const auto& table = Load(kNested);
    PickupDeckSet set(m_random, &table);
    auto& decks = set.GetDecks()["crate"];
    // Each deck holds a single card, so the result does not depend on the random generator.
    decks.emplace_back("crate", "R", &table).SetCards({"W"});
    decks.emplace_back("crate", "dropped", &table).SetCards({"Z"});
    decks.emplace_back("crate", "W", &table).SetCards({"X"});
    // R gives the card W. Looking that up by its place in the definition, index 1, would reach the
    // dropped deck and return Z; looking it up by name reaches index 2 and returns X.
    EXPECT_EQ(set.Draw("crate"), "X");
    EXPECT_EQ(decks[1].GetCards(), (Cards{"Z"}));
}

TEST_F(PickupFixture, BuildKeepsRemainingCardsAndAddsMissingDecks)
{
    const auto& table = Load(R"(<Root><Pickup><Name>p</Name><Decks>
        <Deck Name="first"><Entry Name="a" Count="5"/></Deck>
        <Deck Name="second"><Entry Name="b" Count="1"/></Deck>
    </Decks></Pickup><Pickup><Name>empty</Name></Pickup></Root>)");
    PickupDeckSet set(m_random, &table);
    // The first deck starts with two of its five cards, as if three had been drawn already.
    set.GetDecks()["p"].emplace_back("p", "first", &table).SetCards({"a", "a"});
    // Build fills gaps only: the two cards stay as they are, the second deck is added already
    // filled, and a pickup without decks gets an empty list.
    set.Build();
    const auto& decks = set.GetDecks().at("p");
    ASSERT_EQ(decks.size(), 2u);
    EXPECT_EQ(decks[0].GetCards(), (Cards{"a", "a"}));
    EXPECT_EQ(decks[1].m_deckName, "second");
    EXPECT_EQ(decks[1].GetCards(), (Cards{"b"}));
    EXPECT_TRUE(set.GetDecks().at("empty").empty());
    EXPECT_EQ(set.Draw("empty"), "");

    // Unlike Build, Reset discards what is left and fills the first deck to its full five cards.
    set.Reset();
    EXPECT_EQ(set.GetDecks().at("p")[0].GetCards().size(), 5u);
}

TEST_F(PickupFixture, DecksNamingOneAnotherInACycleEnd)
{
    const auto& table = Load(R"(<Root>
        <Pickup><Name>loop</Name><Decks>
            <Deck Name="R"><Entry Name="W" Count="1"/></Deck>
            <Deck Name="W"><Entry Name="R" Count="1"/></Deck>
        </Decks></Pickup>
        <Pickup><Name>self</Name><Decks><Deck Name="S"><Entry Name="S" Count="2"/></Deck></Decks></Pickup>
    </Root>)");
    PickupDeckSet set(m_random, &table);
    set.Reset();
    // Capturing starts after Reset, so the two lines expected below come from the two draws alone,
    // one for each cycle.
    test::LogCapture log;
    EXPECT_EQ(set.Draw("loop"), "");
    EXPECT_EQ(set.Draw("self"), "");
    ASSERT_EQ(log.m_lines.size(), 2u);
    EXPECT_NE(log.m_lines[0].find("Pickup loop"), std::string::npos) << log.m_lines[0];
    EXPECT_NE(log.m_lines[1].find("Pickup self"), std::string::npos) << log.m_lines[1];
    // The deck started with two cards. The draw took one, and coming back to the same deck ended
    // it before a second was taken.
    EXPECT_EQ(set.GetDecks().at("self")[0].GetCards(), (Cards{"S"}));
}

std::vector<uint8_t> SavedBytes(const PickupDeckSet& set)
{
    OutputArchive out(64);
    set.Save(out);
    return std::vector<uint8_t>(out.GetBuffer().Data(), out.GetBuffer().Data() + out.GetBuffer().Size());
}

// Returns the text of the corruption error, or an empty string when the load succeeds. Any other
// exception passes through and fails the test.
std::string LoadError(PickupDeckSet& set, const std::vector<uint8_t>& bytes)
{
    // The extra element keeps the array from having zero length when there are no bytes; the
    // archive is still told the real size.
    SharedByteArray copy(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    InputArchive in(copy, bytes.size());
    try {
        set.Load(in);
    } catch (const InputArchive::CorruptData& error) {
        return error.what();
    }
    return "";
}

TEST_F(PickupFixture, SavedSetLoadsBackAndDamageFailsWhole)
{
    const auto& table = Load(kNested);
    PickupDeckSet set(m_random, &table);
    set.Reset();
    set.Draw("crate");
    const std::vector<uint8_t> good = SavedBytes(set);

    PickupDeckSet loaded(m_random, &table);
    ASSERT_EQ(LoadError(loaded, good), "");
    ASSERT_EQ(loaded.GetDecks().size(), 1u);
    const auto& decks = loaded.GetDecks().at("crate");
    ASSERT_EQ(decks.size(), 2u);
    for (size_t i = 0; i < decks.size(); ++i) {
        EXPECT_EQ(decks[i].m_pickupName, "crate");
        EXPECT_EQ(decks[i].m_deckName, set.GetDecks().at("crate")[i].m_deckName);
        EXPECT_EQ(decks[i].GetCards(), set.GetDecks().at("crate")[i].GetCards());
    }
    // Saving the loaded set again must give identical bytes, which also covers whatever the field
    // checks above do not compare.
    EXPECT_EQ(SavedBytes(loaded), good);

    // Every shorter prefix, down to no bytes at all, must be refused. The saved set has an empty R
    // while the target's R was just filled with W, so a load that changed the target before
    // failing would show up here.
    for (size_t length = 0; length < good.size(); ++length) {
        PickupDeckSet target(m_random, &table);
        target.Reset();
        EXPECT_NE(LoadError(target, std::vector<uint8_t>(good.begin(), good.begin() + length)), "") << length;
        EXPECT_EQ(target.GetDecks().at("crate")[0].GetCards(), (Cards{"W"}));
    }

    // Two entries of one name: the set's count raised to 2 and the entry repeated.
    std::vector<uint8_t> repeated = good;
    repeated[1] = 2;
    repeated.insert(repeated.end(), good.begin() + 2, good.end());
    std::vector<uint8_t> newerSet = good;
    // The first byte is the version of the whole set, and the second, changed above, is its number
    // of entries.
    newerSet[0] = 1;
    std::vector<uint8_t> newerList = good;
    // Index 8: two bytes of version and count, one byte before the name and its five letters. The
    // byte there is the version of that entry's own list.
    newerList[2 + 1 + 5] = 1; // after the version, the count and "crate"
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"repeated name", repeated, "Duplicate key in map"},
        {"newer set", newerSet, "Invalid version"},
        {"newer list", newerList, "Invalid version"},
        {"count beyond the bytes", {0, 0xFF, 0xFF, 0x03}, "Unexpected end of stream"},
    };
    // The targets start empty and must stay so. In the repeated name case the first entry is
    // intact, so this also shows that entries read before the error are not kept.
    for (const auto& c : cases) {
        PickupDeckSet target(m_random, &table);
        EXPECT_EQ(LoadError(target, c.bytes), c.error) << c.name;
        EXPECT_TRUE(target.GetDecks().empty()) << c.name;
    }
}

} // namespace
} // namespace zov
