#pragma once

#include "Random.h"

#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace zov {

// Deals every card once per cycle, each pick drawn by weight among the cards not yet
// dealt in the cycle. Cards are reordered as they are dealt (the dealt ones move to the
// front). Never empty: the callers build decks only from non-empty lists.
template <class T>
class RandomDeck
{
public:
    explicit RandomDeck(std::vector<T> cards)
    {
        assert(!cards.empty());
        m_cards.reserve(cards.size());
        for (T& card : cards) {
            m_cards.push_back(Card{std::move(card), 1.0f});
        }
        m_totalWeight = static_cast<float>(m_cards.size());
        m_remainingWeight = m_totalWeight;
    }

    const T& Draw(Random& random)
    {
        if (m_position >= m_cards.size()) {
            m_position = 0;
            m_remainingWeight = m_totalWeight;
        }
        const float pick = random.NextFloatRange(0.0f, m_remainingWeight);
        // Unreachable with whole weights; falls on an undealt card all the same.
        size_t chosen = m_position;
        float running = 0.0f;
        for (size_t i = m_position; i < m_cards.size(); ++i) {
            running += m_cards[i].weight;
            if (pick <= running) {
                chosen = i;
                break;
            }
        }
        m_remainingWeight -= m_cards[chosen].weight;
        std::swap(m_cards[chosen], m_cards[m_position]);
        return m_cards[m_position++].value;
    }

    size_t GetSize() const { return m_cards.size(); }

private:
    struct Card
    {
        T value;
        float weight = 1.0f;
    };

    std::vector<Card> m_cards;
    float m_totalWeight = 0.0f;
    float m_remainingWeight = 0.0f;
    // Cards before it were dealt in this cycle.
    size_t m_position = 0;
};

} // namespace zov
