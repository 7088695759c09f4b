/*
 * Keeps samples in a ring with their sum, so GetAverage is a single division.
 */
#include "RunningAverage.h"

#include "Assert.h"

#include <algorithm>

namespace zov {

RunningAverage::RunningAverage(int32_t capacity) : m_capacity(std::max(capacity, 1))
{
    ASSERT_PROGRAMMER(capacity >= 1, "A running average needs room for one sample");
    m_buffer.assign(static_cast<size_t>(m_capacity), 0.0f);
}

void RunningAverage::Push(float sample)
{
    // The slot holds the oldest sample, or 0 while the ring is still filling, so the subtraction
    // is right in both cases.
    m_sum += sample - m_buffer[static_cast<size_t>(m_next)];
    m_buffer[static_cast<size_t>(m_next)] = sample;
    ++m_next;
    // Must come before the wrap zeroes m_next, or m_filled would stop at capacity - 1.
    m_filled = std::max(m_filled, m_next);
    if (m_next == m_capacity) {
        m_next = 0;
        m_sum = 0.0f;
        for (const float value : m_buffer) {
            m_sum += value;
        }
    }
}

void RunningAverage::Clear()
{
    std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
    m_filled = 0;
    m_sum = 0.0f;
    m_next = 0;
}

float RunningAverage::GetAverage() const
{
    return m_filled == 0 ? 0.0f : m_sum / static_cast<float>(m_filled);
}

} // namespace zov
