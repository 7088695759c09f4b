#include "ShuffleBag.h"

#include "Random.h"

#include <utility>

namespace zov {

ShuffleBag::ShuffleBag(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        m_items.push_back({i, 1.0f});
        m_total += 1.0f;
    }
    m_remaining = m_total;
}

int32_t ShuffleBag::Draw(Random& random)
{
    if (m_items.empty()) {
        return -1;
    }
    if (m_next >= m_items.size()) {
        m_next = 0;
        m_remaining = m_total;
    }
    const float target = random.NextFloatRange(0.0f, m_remaining);
    // Walk the undrawn items; should rounding keep the sum below the target,
    // the last undrawn item is taken, so no item is drawn twice in a cycle.
    uint64_t chosen = m_items.size() - 1;
    float sum = 0.0f;
    for (uint64_t place = m_next; place < m_items.size(); ++place) {
        sum += m_items[place].m_weight;
        if (sum >= target) {
            chosen = place;
            break;
        }
    }
    const Item item = m_items[chosen];
    m_remaining -= item.m_weight;
    std::swap(m_items[chosen], m_items[m_next]);
    ++m_next;
    return item.m_sampleIndex;
}

} // namespace zov
