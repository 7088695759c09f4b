/*
 * Keeps a ring of samples whose sum Push updates in constant time, with a full re-addition each
 * time the index wraps.
 */
#include "MovingAverage.h"

#include "Assert.h"

namespace zov {

MovingAverage::MovingAverage(int32_t capacity) : m_capacity(capacity)
{
    // A rejected capacity becomes 1, so Push has a slot to write.
    if (!ASSERT_PROGRAMMER(capacity >= 1, "MovingAverage capacity must be at least 1, got " << capacity)) {
        m_capacity = capacity = 1;
    }
    m_samples.resize(static_cast<size_t>(capacity));
    Reset();
}

void MovingAverage::Reset()
{
    for (float& sample : m_samples) {
        sample = 0.0f;
    }
    m_filled = 0;
    m_sum = 0.0f;
    m_index = 0;
}

void MovingAverage::Push(float sample)
{
    float& slot = m_samples[static_cast<size_t>(m_index)];
    // Unused slots hold 0 after Reset, so this also works on the first lap. With capacity 3,
    // pushing 1, 2, 3, 4 replaces the 1 and gives 9.
    m_sum = m_sum - slot + sample;
    slot = sample;
    const int32_t oldIndex = m_index;
    ++m_index;
    // True only on the first lap; afterwards the count stays at capacity.
    if (oldIndex >= m_filled) {
        m_filled = m_index;
    }
    if (m_index >= m_capacity) {
        m_index = 0;
        float sum = 0.0f;
        for (float value : m_samples) {
            sum += value;
        }
        m_sum = sum;
    }
}

float MovingAverage::GetSample(int32_t i) const
{
    if (!ASSERT_PROGRAMMER(i >= 0 && i < m_capacity, "MovingAverage sample " << i << " out of range")) {
        return 0.0f;
    }
    return m_samples[static_cast<size_t>(i)];
}

} // namespace zov
