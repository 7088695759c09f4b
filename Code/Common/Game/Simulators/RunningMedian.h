#pragma once

#include <cstdint>
#include <vector>

namespace zov {

// The newest samples of a noisy value (the tactics camera's aim distance) with their
// median and the mean of the samples close to it. The window is a plain shifting array,
// re-sorted on every Add: the camera feeds it at most 50 samples a second, and a copy of
// a few dozen floats sorts faster than any bookkeeping would save.
//
// Invariants: m_samples holds at most m_capacity entries, oldest first; m_sorted holds
// the same values in ascending order; m_capacity is at least 1.
class RunningMedian
{
public:
    // A capacity below 1 (a user-edited sample count of 0 or less) is taken as 1: a
    // window that can hold nothing would have Add erase from an empty array.
    explicit RunningMedian(int32_t capacity);
    RunningMedian(const RunningMedian&) = delete;
    RunningMedian& operator=(const RunningMedian&) = delete;

    // Drops the oldest sample when the window is full, then appends.
    void Add(float sample);
    // 0 when empty; the middle sample, or the mean of the two middle ones for an even count.
    float Median() const;
    // The mean of the samples within maxDeviation (strictly) of the median, written to
    // out only when they make at least minFraction of the window. False, out untouched,
    // when the window is empty, no sample is that close, or too few are.
    bool FilteredMean(float& out, float maxDeviation, float minFraction) const;
    // Empties the window; the capacity stays.
    void Clear();

    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetCount() const { return static_cast<int32_t>(m_samples.size()); }

private:
    int32_t m_capacity = 1;
    std::vector<float> m_samples;
    std::vector<float> m_sorted;
};

} // namespace zov
