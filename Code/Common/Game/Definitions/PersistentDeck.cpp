/*
 * Implements drawing and shuffling for decks whose contents a subclass supplies through Refill.
 * Draw searches from the back, takes the first card that is allowed, and calls Refill when nothing
 * fits, which discards any excluded cards still in the deck.
 */
#include "PersistentDeck.h"

#include "Random.h"

#include <utility>

namespace zov {

PersistentDeck::~PersistentDeck() = default;

std::string PersistentDeck::Draw(Random& random, const DeckExclusions& excluded, float* chance)
{
    constexpr int kMaxRefills = 2;
    for (int refills = 0;; ++refills) {
        // The last card not excluded; only a chance needs the number of the others.
        size_t last = m_cards.size();
        while (last > 0 && excluded.contains(m_cards[last - 1])) {
            --last;
        }
        if (last > 0) {
            --last;
            if (chance) {
                // Counts cards, not distinct names, and starts at 1 for the pick itself. With A,
                // B, C and C excluded, B is picked, A makes two candidates, and chance is halved.
                // A draw that fails leaves chance untouched.
                size_t candidates = 1;
                for (size_t i = 0; i < last; ++i) {
                    candidates += excluded.contains(m_cards[i]) ? 0 : 1;
                }
                *chance /= static_cast<float>(candidates);
            }
            // The last candidate is also the last card of its name.
            std::string pick = std::move(m_cards[last]);
            m_cards.erase(m_cards.begin() + static_cast<std::ptrdiff_t>(last));
            return pick;
        }
        if (refills == kMaxRefills) {
            return std::string();
        }
        Refill(random);
    }
}

void PersistentDeck::Shuffle(Random& random)
{
    const int32_t count = static_cast<int32_t>(m_cards.size());
    for (int32_t i = 0; i < count; ++i) {
        // Starting the range at i leaves the positions already settled alone.
        const int32_t j = random.NextIntRange(i, count);
        std::swap(m_cards[i], m_cards[j]);
    }
}

std::string JoinCards(const std::vector<std::string>& cards)
{
    std::string text;
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i != 0) {
            text += ", ";
        }
        text += cards[i];
    }
    return text;
}

} // namespace zov
