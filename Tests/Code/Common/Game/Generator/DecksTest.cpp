/*
 * Checks two card decks against a seeded Random: whole cycles deal every card once, and
 * ShuffleDeck also keeps equal cards from meeting where cycles join. ShuffleDeck takes the Random
 * at construction as well as on Draw, while RandomDeck needs it only on Draw. Both refill
 * themselves, so the tests just keep drawing past the end of a cycle.
 */
#include "RandomDeck.h"
#include "Random.h"
#include "ShuffleDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace zov {
namespace {

std::vector<int> DeckTestCards(int count)
{
    std::vector<int> cards;
    for (int i = 0; i < count; ++i) {
        // Ascending multiples of ten match a sorted hand directly and differ from their index:
        // three cards are 0, 10, 20.
        cards.push_back(i * 10);
    }
    return cards;
}

TEST(ShuffleDeck, DealsEveryCardOncePerCycleAndNeverRepeatsAcrossCycles)
{
    for (const int count : {2, 3, 7}) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << count << " cards, seed " << seed);
            Random random(seed, seed * 7919u + 3u);
            ShuffleDeck<int> deck(DeckTestCards(count), random);
            std::vector<int> dealt;
            for (int i = 0; i < count * 6; ++i) {
                dealt.push_back(deck.Draw(random));
            }
            for (int cycle = 0; cycle < 6; ++cycle) {
                // Cycles start at draw 0, so with 3 cards cycle 1 is draws 3 to 5.
                std::vector<int> hand(dealt.begin() + cycle * count, dealt.begin() + (cycle + 1) * count);
                std::sort(hand.begin(), hand.end());
                EXPECT_EQ(hand, DeckTestCards(count)) << "cycle " << cycle;
            }
            // The last card of a cycle has weight 0 when the next cycle opens.
            for (size_t i = 1; i < dealt.size(); ++i) {
                EXPECT_NE(dealt[i], dealt[i - 1]) << "draw " << i;
            }
        }
    }
}

TEST(ShuffleDeck, OneCardDealsItEveryTime)
{
    Random random(5, 6);
    // The only card is also the last one dealt, so here a repeat must be allowed.
    ShuffleDeck<int> deck({42}, random);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(deck.Draw(random), 42);
    }
}

TEST(RandomDeck, OneCardDealsItEveryTime)
{
    Random random(11, 12);
    RandomDeck<int> deck({7});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(deck.Draw(random), 7);
    }
}

TEST(RandomDeck, DealsEveryCardOncePerCycleInVaryingOrders)
{
    std::set<std::vector<int>> orders;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Random random(seed, seed + 100u);
        RandomDeck<int> deck(DeckTestCards(4));
        for (int cycle = 0; cycle < 4; ++cycle) {
            std::vector<int> hand;
            for (int i = 0; i < 4; ++i) {
                hand.push_back(deck.Draw(random));
            }
            // Stored before sorting, since sorted hands would all look alike.
            orders.insert(hand);
            std::sort(hand.begin(), hand.end());
            EXPECT_EQ(hand, DeckTestCards(4)) << "seed " << seed << ", cycle " << cycle;
        }
    }
    // Four cards have 24 orders and 120 hands are dealt.
    EXPECT_GT(orders.size(), 5u);
}

} // namespace
} // namespace zov
