#pragma once

#include "Random.h"

#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace zov {

// Deals every card once per cycle in a shuffled order. Between cycles the order is
// drawn again with weights that favour the cards dealt early in the cycle before, so
// the card dealt last cannot open the next cycle and no card comes twice in a row.
//
// Never empty: the callers build decks only from non-empty lists.
template <class T>
class ShuffleDeck
{
public:
    ShuffleDeck(std::vector<T> cards, Random& random) : m_cards(std::move(cards))
    {
        assert(!m_cards.empty());
        const int32_t count = static_cast<int32_t>(m_cards.size());
        m_order.resize(m_cards.size());
        for (int32_t i = 0; i < count; ++i) {
            m_order[static_cast<size_t>(i)] = i;
        }
        for (int32_t i = 0; i < count; ++i) {
            std::swap(m_order[static_cast<size_t>(i)], m_order[static_cast<size_t>(random.NextIntRange(i, count))]);
        }
        m_pool = m_order;
    }

    const T& Draw(Random& random)
    {
        if (m_position >= m_order.size()) {
            Reshuffle(random);
        }
        return m_cards[static_cast<size_t>(m_order[m_position++])];
    }

    size_t GetSize() const { return m_cards.size(); }

private:
    void Reshuffle(Random& random)
    {
        m_pool = m_order;
        m_order.clear();
        m_position = 0;
        const float count = static_cast<float>(m_cards.size());
        while (!m_pool.empty()) {
            float total = 0.0f;
            for (size_t i = 0; i < m_pool.size(); ++i) {
                total += Weight(i, count);
            }
            const float pick = random.NextFloatRange(0.0f, total);
            size_t chosen = m_pool.size() - 1;
            float running = 0.0f;
            for (size_t i = 0; i < m_pool.size(); ++i) {
                running += Weight(i, count);
                if (pick <= running) {
                    chosen = i;
                    break;
                }
            }
            m_order.push_back(m_pool[chosen]);
            m_pool.erase(m_pool.begin() + static_cast<std::ptrdiff_t>(chosen));
        }
    }

    // Smoothstep over the first half of the previous cycle's order, counted from its end.
    static float Weight(size_t poolIndex, float count)
    {
        const float t = (count - 1.0f - static_cast<float>(poolIndex)) / count;
        if (t >= 0.5f) {
            return 1.0f;
        }
        const float s = 2.0f * t;
        return 3.0f * s * s - 2.0f * s * s * s;
    }

    std::vector<T> m_cards;
    std::vector<int32_t> m_order;
    std::vector<int32_t> m_pool;
    size_t m_position = 0;
};

} // namespace zov
