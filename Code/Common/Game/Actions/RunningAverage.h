#pragma once

#include <cstdint>
#include <vector>

namespace zov {

// The mean of the last `capacity` samples, kept as a ring buffer with a running sum.
// The sum is recomputed from the buffer each time the ring wraps, so rounding errors of
// the running updates never pile up over a long stretch of samples.
class RunningAverage
{
public:
    // capacity must be at least 1.
    explicit RunningAverage(int32_t capacity);

    void Push(float sample);
    // Forgets every sample.
    void Clear();
    // 0 when no sample is stored.
    float GetAverage() const;
    int32_t GetFilled() const { return m_filled; }
    int32_t GetCapacity() const { return m_capacity; }

private:
    std::vector<float> m_buffer;
    int32_t m_capacity;
    int32_t m_filled = 0;
    float m_sum = 0.0f;
    int32_t m_next = 0;
};

} // namespace zov
