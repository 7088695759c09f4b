#pragma once

#include <cstdint>
#include <vector>

namespace zov {

// Ring buffer of the last `capacity` samples with their running sum. The sum is
// recomputed from the samples once per lap so rounding drift cannot accumulate.
// Copies are independent.
class MovingAverage
{
public:
    // capacity must be at least 1.
    explicit MovingAverage(int32_t capacity);

    void Reset();
    void Push(float sample);

    // sum / filled, or 0 before the first sample.
    float GetAverage() const { return m_filled > 0 ? m_sum / static_cast<float>(m_filled) : 0.0f; }
    float GetSum() const { return m_sum; }
    int32_t GetFilled() const { return m_filled; }
    int32_t GetCapacity() const { return m_capacity; }
    // Raw ring slot i (0 <= i < capacity), in storage order.
    float GetSample(int32_t i) const;

private:
    std::vector<float> m_samples;
    int32_t m_capacity = 0;
    int32_t m_filled = 0;
    float m_sum = 0.0f;
    int32_t m_index = 0;
};

} // namespace zov
