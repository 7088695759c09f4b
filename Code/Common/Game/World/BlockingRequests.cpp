/*
 * Delays changes of the blocking level: Set stores a slot's level and starts the countdown, and
 * the Update that ends it publishes the highest level.
 */
#include "BlockingRequests.h"

#include "Assert.h"

#include <algorithm>

namespace zov {

void BlockingRequests::Set(int32_t slot, int32_t level)
{
    ASSERT_PROGRAMMER(slot >= 0 && slot < kSlotCount, "BlockingRequests: no slot " << slot);
    if (m_levels[slot] == level) {
        return;
    }
    m_levels[slot] = level;
    m_countdown = 2;
}

void BlockingRequests::Update()
{
    if (m_countdown <= 0) {
        return;
    }
    --m_countdown;
    if (m_countdown == 0) {
        // The 0 keeps the result from going below "nothing blocked".
        m_current = std::max({0, m_levels[0], m_levels[1], m_levels[2]});
    }
}

void BlockingRequests::Reset()
{
    m_current = 0;
    std::fill(std::begin(m_levels), std::end(m_levels), 0);
}

} // namespace zov
